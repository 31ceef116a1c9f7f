/*
 * Lets a combo box draw its own entries through the pure virtual DrawItem. A delegate on the
 * toolkit combo box paints each row of the open list, and its event filter takes over the combo's
 * paint events to draw the closed box's face. Both routes go through Draw, which binds the
 * control's canvas to the toolkit painter, calls DrawBound to set the brush and font for the
 * entry's state, and unbinds again. The delegate reaches the control only through a guarded link
 * object, so once that is gone it sizes rows the default way and paints nothing. DrawItemTo sends
 * the same drawing into a bitmap.
 */
#include "platform/ui/OwnerDrawCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

#include "platform/core/ScopeExit.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/UiInternal.h"

namespace {

// Passes the toolkit rectangle's origin and size to Bounds.
TRect ToRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

}  // namespace

// The entries of the open list, and the closed box's face, drawn by the
// control.
class TOwnerDrawFace : public QStyledItemDelegate {
public:
    // The delegate is parented to the combo box, so the toolkit frees it with the combo, and it
    // filters the combo's own events so it can take over the face's painting.
    TOwnerDrawFace(QObject* link, QComboBox* combo) : QStyledItemDelegate(combo), Link(link), Combo(combo) {
        combo->installEventFilter(this);
    }
    // Guarded pointer: it turns null when the link object is destroyed, and Control then yields
    // null.
    QPointer<QObject> Link;
    QComboBox* Combo;

    TOwnerDrawComboBox* Control() const {
        return Link ? dynamic_cast<TOwnerDrawComboBox*>(forms_internal::LinkedControl(Link)) : nullptr;
    }

    // Every row gets the control's one item height; only the width comes from the default size
    // hint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (TOwnerDrawComboBox* c = Control()) s.setHeight(c->GetItemHeight());
        return s;
    }

    // Maps the toolkit's selection and focus flags onto the owner-draw state; with no control
    // left, the row stays unpainted.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TOwnerDrawComboBox* c = Control();
        if (!c) return;
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        Draw(*c, p, index.row(), option.rect, state);
    }

    static void Draw(TOwnerDrawComboBox& c, QPainter* p, int index, const QRect& r, TOwnerDrawState state) {
        p->save();
        TCanvas& canvas = c.GetCanvas();
        ui_internal::BindCanvas(canvas, p);
        // Save and restore, and bind and unbind, bracket the user's drawing, so the painter leaves
        // in the state it came in.
        SafeCall([&] { c.DrawBound(index, ToRect(r), state); });
        ui_internal::UnbindCanvas(canvas);
        p->restore();
    }

    // Replaces the combo's own painting: the style draws the frame and arrow, then the current
    // entry is drawn into the edit field. Returning true keeps the combo from painting over it;
    // other events pass on.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj != Combo || e->type() != QEvent::Paint) return false;
        TOwnerDrawComboBox* c = Control();
        if (!c) return false;
        QStylePainter p(Combo);
        QStyleOptionComboBox opt;
        opt.initFrom(Combo);
        opt.editable = false;
        opt.frame = true;
        opt.subControls = QStyle::SC_All;
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        QRect edit = Combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, Combo);
        // With no entry chosen (index -1), only the empty frame is drawn.
        if (Combo->currentIndex() >= 0) {
            // The closed box counts as selected while it has the focus: focused with an entry
            // chosen gives odComboBoxEdit|odSelected|odFocused = 0x1011.
            TOwnerDrawState state = odComboBoxEdit | (Combo->hasFocus() ? (odSelected | odFocused) : 0);
            p.setClipRect(edit);
            Draw(*c, &p, Combo->currentIndex(), edit, state);
        }
        return true;
    }
};

// Always a drop-down list, so the face shows a drawn entry and never editable text.
TOwnerDrawComboBox::TOwnerDrawComboBox(TComponent* owner) : TComboBox(owner) { SetStyle(csDropDownList); }

void TOwnerDrawComboBox::SetItemHeight(int value) {
    // Clamped to at least 1 (0 or -5 become 1); an unchanged height skips the relayout.
    value = std::max(1, value);
    if (value == FItemHeight) return;
    FItemHeight = value;
    SyncFace();
}

// The base class makes the combo box; the delegate goes on top of it, so both the list and the
// face are drawn by DrawItem.
void* TOwnerDrawComboBox::CreateFace() {
    auto* c = static_cast<QComboBox*>(TComboBox::CreateFace());
    c->setItemDelegate(new TOwnerDrawFace(static_cast<QObject*>(FaceLink()), c));
    return c;
}

void TOwnerDrawComboBox::SyncFace() {
    TComboBox::SyncFace();
    if (auto* c = static_cast<QComboBox*>(Face())) {
        // Makes the list ask for its row sizes again, so a new item height shows at once.
        c->view()->doItemsLayout();
        c->update();
    }
}

// Selected entries get the highlight colours. Others get the control's colour for the brush, and
// the font colour stays as FFont has it.
void TOwnerDrawComboBox::DrawBound(int index, const TRect& rect, TOwnerDrawState state) {
    FCanvas.SetFont(FFont);
    FCanvas.GetBrush().SetStyle(bsSolid);
    if (state & odSelected) {
        FCanvas.GetBrush().SetColor(clHighlight);
        FCanvas.GetFont().SetColor(clHighlightText);
    } else {
        FCanvas.GetBrush().SetColor(FColor);
    }
    DrawItem(index, rect, state);
}

void TOwnerDrawComboBox::DrawItemTo(TBitmap& bitmap, int index, const TRect& rect, TOwnerDrawState state) {
    QImage& image = ui_internal::BitmapImage(bitmap);
    // A bitmap with no image gets nothing drawn into it.
    if (image.isNull()) return;
    QPainter p(&image);
    ui_internal::BindCanvas(FCanvas, &p);
    // Unbinds the canvas even when the drawing throws.
    TScopeExit unbind([this] { ui_internal::UnbindCanvas(FCanvas); });
    DrawBound(index, rect, state);
}
