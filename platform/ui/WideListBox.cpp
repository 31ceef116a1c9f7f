/*
 * Gives a list box a horizontal scroll range set by its owner, and can draw tabs inside its lines.
 * CreateFace takes the list widget made by TListBox and installs a TExtentDelegate on it. The
 * extent and tab width live in FExtent and FTabWidth; the setters clamp them to 0 or more and call
 * SyncFace only when a value changes. SyncFace copies both into the delegate and lays the lines
 * out again. WM_HSCROLL is answered here on the widget's scroll bar and never reaches TListBox; a
 * font change re-syncs, since tab stops follow the font.
 */
#include "platform/ui/WideListBox.h"

#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "platform/ui/UiInternal.h"

namespace {

// Gives every line the list's extent as its width, so the list scrolls
// over exactly that; draws tabs at the list's stops.
class TExtentDelegate : public QStyledItemDelegate {
public:
    explicit TExtentDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    int Extent = 0;
    int TabStop = 0;

    // Only the height comes from the base delegate. With Extent 0, every line is 0 pixels wide, so
    // the view has nothing to scroll sideways over.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(Extent, s.height());
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The text is taken out of the option before the style draws, so the style paints only the
        // background, selection and focus; the text is then drawn once, here, with the tab stops.
        // Without a style nothing is drawn at all.
        if (TabStop <= 0) return QStyledItemDelegate::paint(p, option, index);
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        QString text = o.text;
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (!style) return;
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        to.setWrapMode(QTextOption::NoWrap);
        to.setTabStopDistance(TabStop);
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(QPalette::Normal, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                          : QPalette::Text));
        p->drawText(QRectF(r), text, to);
        p->restore();
    }
};

// Null when the list has no widget yet or its delegate is not one of ours; SyncFace then leaves
// the widget alone.
TExtentDelegate* DelegateOf(QListWidget* l) { return l ? dynamic_cast<TExtentDelegate*>(l->itemDelegate()) : nullptr; }

}  // namespace

TWideListBox::TWideListBox(TComponent* owner) : TListBox(owner) {}

void* TWideListBox::CreateFace() {
    auto* l = static_cast<QListWidget*>(TListBox::CreateFace());
    // The list is the delegate's parent, so the delegate goes when the list goes.
    l->setItemDelegate(new TExtentDelegate(l));
    l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return l;
}

void TWideListBox::SyncFace() {
    TListBox::SyncFace();
    auto* l = static_cast<QListWidget*>(Face());
    TExtentDelegate* d = DelegateOf(l);
    if (!d) return;
    int stop = TabStopPixels();
    // Nothing changed, so the relayout, which measures every line again, is skipped.
    if (d->Extent == FExtent && d->TabStop == stop) return;
    d->Extent = FExtent;
    d->TabStop = stop;
    // The lines' widths changed: the list measures them again.
    l->doItemsLayout();
    l->viewport()->update();
}

void TWideListBox::SetHorizontalExtent(int pixels) {
    pixels = std::max(0, pixels);
    if (pixels == FExtent) return;
    FExtent = pixels;
    SyncFace();
}

void TWideListBox::SetTabWidth(int value) {
    value = std::max(0, value);
    if (value == FTabWidth) return;
    FTabWidth = value;
    SyncFace();
}

int TWideListBox::TabStopPixels() {
    if (FTabWidth < 1) return 0;
    FCanvas.SetFont(FFont);
    // TabWidth counts quarters of the width of "0" in the control's font. For example, TabWidth 32
    // with a "0" 8 pixels wide gives 32 * 8 / 4 = 64 pixels between stops.
    return int(std::lround(FTabWidth * FCanvas.TextWidth("0") / 4.0));
}

int TWideListBox::GetHorizontalScrollPos() const {
    auto* l = static_cast<QListWidget*>(Face());
    return l ? l->horizontalScrollBar()->value() : 0;
}

void TWideListBox::WndProc(TMessage& m) {
    if (m.Msg == WM_HSCROLL) {
        if (auto* l = static_cast<QListWidget*>(Face())) {
            QScrollBar* bar = l->horizontalScrollBar();
            switch (LoWord(m.WParam)) {
                case SB_TOP: bar->setValue(bar->minimum()); break;
                case SB_BOTTOM: bar->setValue(bar->maximum()); break;
                case SB_THUMBPOSITION:
                // The thumb position is the high word of WParam, so it can reach at most 65535
                // pixels.
                case SB_THUMBTRACK: bar->setValue(HiWord(m.WParam)); break;
                default: break;
            }
        }
        return;
    }
    TListBox::WndProc(m);
    // TabStopPixels measures with the font, so the stops must be computed again after the font
    // changes.
    if (m.Msg == CM_FONTCHANGED) SyncFace();
}
