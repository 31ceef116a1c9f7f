/*
 * Builds the standard controls (label, panel, button, edit, memo, combo box, list box) on Qt
 * widgets. TWidgetControl makes a face widget when its window is made and ties a THostLink to it.
 * The link turns the face's focus and key events into the control's messages and key handlers, and
 * forgets the control when the window goes. Each control keeps its state in fields, with text as
 * UTF-8 bytes and selections as byte offsets. SyncFace pushes that state to the face with signals
 * blocked, and face signals come back through the link to FaceChanged, which reads the face into
 * the fields and fires change events. Label and panel paint their text and frame on the canvas.
 */
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

#include "platform/ui/DialogChars.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/InputInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

using ui_internal::FromQ;
using ui_internal::ToQ;

namespace {

// Byte offset in the UTF-8 form of S of the character index Index.
int ByteOffsetOf(const QString& s, int index) {
    // The index is clamped, so one past the end gives the byte length of the whole string; in "aé"
    // index 2 gives 3, since é is two UTF-8 bytes.
    index = std::clamp(index, 0, int(s.size()));
    return int(s.left(index).toUtf8().size());
}

// Character index in S of the byte offset Offset (rounded down to a whole
// character).
int IndexOfByte(const QString& s, int offset) {
    // Walks the characters, taking a surrogate pair as one, and returns the first whose bytes
    // would pass Offset. In "aé" offset 2 falls inside é and gives index 1; an offset at or past
    // the end gives the string's length.
    int bytes = 0;
    for (int i = 0; i < s.size(); ++i) {
        int n = int(s.mid(i, s.at(i).isHighSurrogate() ? 2 : 1).toUtf8().size());
        if (bytes + n > offset) return i;
        bytes += n;
        if (s.at(i).isHighSurrogate()) ++i;
    }
    return int(s.size());
}

QString DisplayText(const std::string& text) {
    // Bytes that are not valid UTF-8 are shown as Latin-1, one character per byte, instead of
    // being dropped.
    if (IsValidUtf8(text)) return ToQ(text);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

// ---------------------------------------------------------------- TWidgetControl

// Carries the face's events to the control; forgets it when the control's
// window goes, so a face that outlives it stays silent.
class THostLink : public QObject {
public:
    explicit THostLink(TWidgetControl* control, QObject* parent) : QObject(parent), Control(control) {}
    // Cleared by the control's destructor and by DestroyWnd; every event handler and signal lambda
    // checks it before use.
    TWidgetControl* Control;
    bool eventFilter(QObject* obj, QEvent* e) override;
};

// QPointers read null once Qt deletes the widget, and the link is the face's child, so both go
// together.
struct TWidgetControl::TImpl {
    QPointer<QWidget> Face;
    QPointer<THostLink> Link;
    // True only while the base CreateWnd runs, so that child windows wait until the face exists.
    bool MakingWindow = false;
};

struct TWidgetControlAccess {
    static void Changed(TWidgetControl& c) { c.FaceChanged(); }
    // A key released: the control's KeyUp hears it (the face acts on it
    // anyway).
    static void KeyUp(TWidgetControl& c, QKeyEvent* e) {
        // Auto-repeated releases arrive between repeated presses; only the real release reaches
        // KeyUp.
        if (e->isAutoRepeat()) return;
        uint16_t key = forms_internal::VirtualKeyOf(e);
        if (!key) return;
        TShiftState shift = ui_internal::ShiftOf(e->modifiers(), Qt::NoButton);
        SafeCall([&] { c.KeyUp(key, shift); });
    }
    // The key as the control's KeyDown and KeyPress see it; true when the
    // control swallowed it.
    static bool Key(TWidgetControl& c, QKeyEvent* e, QPointer<THostLink> link) {
        TShiftState shift = 0;
        Qt::KeyboardModifiers m = e->modifiers();
        if (m & Qt::ShiftModifier) shift |= ssShift;
        if (m & Qt::ControlModifier) shift |= ssCtrl;
        if (m & Qt::AltModifier) shift |= ssAlt;
        uint16_t vk = forms_internal::VirtualKeyOf(e);
        if (vk) {
            uint16_t key = vk;
            // KeyDown may set the key to 0, which swallows it so that no KeyPress follows.
            bool swallowed = false;
            SafeCall([&] {
                c.KeyDown(key, shift);
                swallowed = key == 0;
            });
            // The handler may have destroyed the control or its window. The link is then gone or
            // cleared, and the event is eaten so the face does not act for a dead control.
            if (!link || !link->Control) return true;
            if (swallowed) return true;
        }
        // Builds the character KeyPress sees: Enter, Escape and Backspace as control characters,
        // Ctrl+letter as 1 to 26 (Ctrl+C gives 3), otherwise one printable ASCII character of the
        // typed text. Other Ctrl and Alt combinations give none.
        char ch = 0;
        if (vk == VK_RETURN) ch = '\r';
        else if (vk == VK_ESCAPE) ch = 27;
        else if (vk == VK_BACK) ch = 8;
        else if ((shift & ssCtrl) && !(shift & ssAlt)) ch = (vk >= 'A' && vk <= 'Z') ? char(vk - 'A' + 1) : 0;
        else if (!(shift & ssAlt)) {
            std::string t = FromQ(e->text());
            if (t.size() == 1 && static_cast<unsigned char>(t[0]) >= 32 && static_cast<unsigned char>(t[0]) < 127) ch = t[0];
        }
        if (!ch) {
            // Typed text beyond ASCII: the control may refuse it.
            std::string text = (shift & (ssCtrl | ssAlt)) ? std::string() : FromQ(e->text());
            if (text.empty() || static_cast<unsigned char>(text[0]) < 0x80) return false;
            SafeCall([&] { c.KeyPressText(text); });
            // KeyPressText refuses the text by emptying it, and that swallows the key.
            return text.empty() || !link || !link->Control;
        }
        bool swallowed = false;
        SafeCall([&] {
            char key = ch;
            c.KeyPress(key);
            swallowed = key == 0;
        });
        return swallowed || !link || !link->Control;
    }
};

// Returns true only to stop a key press the control swallowed; focus and key release events always
// go on to the face.
bool THostLink::eventFilter(QObject*, QEvent* e) {
    if (!Control) return false;
    switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // The drop-down list of a combo box takes the focus for a
            // moment; the control keeps it.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) return false;
            TWidgetControl* c = Control;
            SafeCall([&] { c->Perform(e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS); });
            return false;
        }
        case QEvent::KeyPress: return TWidgetControlAccess::Key(*Control, static_cast<QKeyEvent*>(e), this);
        case QEvent::KeyRelease: TWidgetControlAccess::KeyUp(*Control, static_cast<QKeyEvent*>(e)); return false;
        default: return false;
    }
}

TWidgetControl::TWidgetControl(TComponent* owner) : TCustomControl(owner), FWidgetImpl(std::make_unique<TImpl>()) {
    FFont.SetName(DefaultFontName);
}

TWidgetControl::~TWidgetControl() {
    // The face may outlive the control while its window is still alive; with Control cleared, its
    // later signals reach nothing.
    if (FWidgetImpl->Link) FWidgetImpl->Link->Control = nullptr;
}

// Null until the window is made. CreateFace implementations connect their signals with the link as
// context, so Qt drops those connections when the link dies with the face.
void* TWidgetControl::FaceLink() const { return static_cast<QObject*>(FWidgetImpl->Link.data()); }

TWidgetControl* forms_internal::LinkedControl(QObject* link) {
    auto* l = dynamic_cast<THostLink*>(link);
    return l ? l->Control : nullptr;
}

// There is no face without a window handle, so before CreateWnd every SyncFace returns at once and
// the getters fall back to the fields.
void* TWidgetControl::Face() const { return HandleAllocated() ? FWidgetImpl->Face.data() : nullptr; }

void TWidgetControl::CreateWnd() {
    // The keyboard's order follows the order windows join their form: the
    // face (a page control's tabs, say) comes before the children it sits
    // above, so their windows are made after it.
    FWidgetImpl->MakingWindow = true;
    TCustomControl::CreateWnd();
    FWidgetImpl->MakingWindow = false;
    // The link exists first so that the face's signals can be tied to it.
    auto* link = new THostLink(this, nullptr);
    FWidgetImpl->Link = link;
    // A control whose CreateFace returns null gets no face, and its link is deleted at once.
    if (auto* face = static_cast<QWidget*>(CreateFace())) {
        // Parented to the face, the link is deleted with it.
        link->setParent(face);
        forms_internal::HostWidget(*this, face);
        face->setFont(ui_internal::ToQFont(FFont));
        // The link's filter sees the face's events before the face does.
        face->installEventFilter(link);
        FWidgetImpl->Face = face;
        // Lowered below its siblings, so the child controls made next sit above it.
        face->lower();
        // Pushes the state that was set while there was no face, before the children are made.
        SyncFace();
    } else {
        delete link;
    }
    TCustomControl::CreateChildWindows();
}

void TWidgetControl::CreateChildWindows() {
    // Skipped while the base CreateWnd runs, so CreateWnd's own call at its end makes them.
    if (!FWidgetImpl->MakingWindow) TCustomControl::CreateChildWindows();
}

void TWidgetControl::DestroyWnd() {
    // The link is cut before the pointers are dropped, so signals the face emits while the base
    // tears the window down reach no control.
    if (FWidgetImpl->Link) FWidgetImpl->Link->Control = nullptr;
    FWidgetImpl->Face.clear();
    FWidgetImpl->Link.clear();
    TCustomControl::DestroyWnd();
}

// Fills the client area with Color; label and panel paint their text and frame over it.
void TWidgetControl::Paint() {
    FCanvas.GetBrush().SetColor(FColor);
    FCanvas.GetBrush().SetStyle(bsSolid);
    FCanvas.FillRect(GetClientRect());
}

void TWidgetControl::Resize() {
    AlignControls(this, GetClientRect());
    TCustomControl::Resize();
}

void TWidgetControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        // CM_REALIGN is handled here alone and is not passed on.
        case forms_internal::CM_REALIGN: AlignControls(this, GetClientRect()); return;
        case CM_FONTCHANGED:
            // The new font goes to the face, and the base handler still runs after the switch.
            if (auto* f = static_cast<QWidget*>(Face())) f->setFont(ui_internal::ToQFont(FFont));
            Invalidate();
            break;
        case CM_VISIBLECHANGED:
            TCustomControl::WndProc(m);
            // An aligned control that appears or hides changes the space its siblings get, so the
            // parent realigns them.
            if (GetAlign(this) != alNone && GetParent()) GetParent()->Perform(forms_internal::CM_REALIGN);
            return;
        default: break;
    }
    TCustomControl::WndProc(m);
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* owner) : TWidgetControl(owner) {}

void TLabel::SetCaption(const std::string& caption) {
    FCaption = caption;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment a) {
    FAlignment = a;
    Invalidate();
}

void TLabel::SetWordWrap(bool w) {
    FWordWrap = w;
    Invalidate();
}

void TLabel::Paint() {
    TWidgetControl::Paint();
    FCanvas.SetFont(FFont);
    FCanvas.GetBrush().SetStyle(bsClear);
    std::string text = StripHotkey(FCaption);
    if (FWordWrap) {
        TRect r = GetClientRect();
        const unsigned align = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        // Word wrap goes through DrawText with the alignment as flags; DT_NOPREFIX because hotkey
        // marks were already stripped.
        DrawText(FCanvas, text, r, DT_WORDBREAK | DT_NOPREFIX | align);
        return;
    }
    int w = FCanvas.TextWidth(text);
    // Without wrap the text is one line at the top. A client width of 100 and centred text 40 wide
    // give x = 30, while text wider than the label gives a negative x and is cut.
    int x = FAlignment == taCenter ? (GetClientWidth() - w) / 2 : FAlignment == taRightJustify ? GetClientWidth() - w : 0;
    FCanvas.TextOut(x, 0, text);
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* owner) : TWidgetControl(owner) { FControlStyle |= csAcceptsControls; }

void TPanel::SetCaption(const std::string& caption) {
    FCaption = caption;
    Invalidate();
}

// Draws a raised frame one pixel inside the client rect, light on the left and top and shadow on
// the right and bottom, then centres the caption both ways.
void TPanel::Paint() {
    TWidgetControl::Paint();
    TRect r = GetClientRect();
    FCanvas.GetPen().SetColor(clBtnHighlight);
    FCanvas.MoveTo(r.Left, r.Bottom - 1);
    FCanvas.LineTo(r.Left, r.Top);
    FCanvas.LineTo(r.Right - 1, r.Top);
    FCanvas.GetPen().SetColor(clBtnShadow);
    FCanvas.LineTo(r.Right - 1, r.Bottom - 1);
    FCanvas.LineTo(r.Left, r.Bottom - 1);
    if (FCaption.empty()) return;
    FCanvas.SetFont(FFont);
    FCanvas.GetBrush().SetStyle(bsClear);
    TSize sz = FCanvas.TextExtent(FCaption);
    FCanvas.TextOut((r.Width() - sz.cx) / 2, (r.Height() - sz.cy) / 2, FCaption);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* owner) : TWidgetControl(owner) { FTabStop = true; }

void TButton::SetCaption(const std::string& caption) {
    FCaption = caption;
    SyncFace();
}

void TButton::SetDefault(bool d) {
    FDefault = d;
    SyncFace();
    // Default and Cancel are registered with the form's dialog keys after each change, and
    // CreateWnd does it again once the window exists.
    SetDialogKeys(*this, FDefault, FCancel);
}

void TButton::SetCancel(bool c) {
    FCancel = c;
    SetDialogKeys(*this, FDefault, FCancel);
}

void TButton::CreateWnd() {
    TWidgetControl::CreateWnd();
    SetDialogKeys(*this, FDefault, FCancel);
}

void TButton::WndProc(TMessage& m) {
    // Dialog keys reach the button as CM_DIALOGKEY. Result 1 tells the sender the key was used; a
    // disabled or hidden button leaves it untouched. This message never reaches the base handler.
    if (m.Msg == CM_DIALOGKEY) {
        if (((m.WParam == VK_RETURN && FDefault) || (m.WParam == VK_ESCAPE && FCancel)) && GetEnabled() &&
            GetVisible()) {
            Click();
            m.Result = 1;
        }
        return;
    }
    TWidgetControl::WndProc(m);
}

void* TButton::CreateFace() {
    auto* b = new QPushButton();
    THostLink* link = FWidgetImpl->Link;
    // The user's click reaches Click through the link; once the control is gone the lambda does
    // nothing.
    QObject::connect(b, &QPushButton::clicked, link, [link] {
        if (auto* c = static_cast<TButton*>(link->Control)) SafeCall([c] { c->Click(); });
    });
    return b;
}

void TButton::SyncFace() {
    auto* b = static_cast<QPushButton*>(Face());
    if (!b) return;
    b->setText(ToQ(FCaption));
    b->setDefault(FDefault);
}

void TButton::Click() {
    // A button with a ModalResult sets it on its form before the base Click runs.
    if (FModalResult != 0)
        if (TForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
    TWidgetControl::Click();
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWidgetControl(owner) {
    FTabStop = true;
    FColor = clWindow;
}

void* TEdit::CreateFace() {
    auto* e = new QLineEdit();
    THostLink* link = FWidgetImpl->Link;
    QObject::connect(e, &QLineEdit::textChanged, link, [link] {
        if (auto* c = static_cast<TEdit*>(link->Control)) SafeCall([c] { c->FaceChanged(); });
    });
    return e;
}

// Colour and font colour go into the face's palette; the horizontal alignment is always joined
// with vertical centring.
void TEdit::ApplyLook() {
    auto* e = static_cast<QLineEdit*>(Face());
    if (!e) return;
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, ui_internal::ToQColor(FColor));
    pal.setColor(QPalette::Text, ui_internal::ToQColor(FFont.GetColor()));
    e->setPalette(pal);
    Qt::Alignment a = FAlignment == taRightJustify ? Qt::AlignRight : FAlignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    e->setAlignment(a | Qt::AlignVCenter);
}

void TEdit::SetAlignment(TAlignment a) {
    if (a == FAlignment) return;
    FAlignment = a;
    ApplyLook();
}

void TEdit::Undo() {
    if (auto* e = static_cast<QLineEdit*>(Face())) e->undo();
}

void TEdit::WndProc(TMessage& m) {
    TWidgetControl::WndProc(m);
    if (m.Msg == CM_COLORCHANGED || m.Msg == CM_FONTCHANGED) ApplyLook();
}

void TEdit::SyncFace() {
    auto* e = static_cast<QLineEdit*>(Face());
    if (!e) return;
    ApplyLook();
    QSignalBlocker block(e);
    // A MaxLength of 0 or less sets no limit of its own, and 32767 becomes the box's cap.
    e->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    e->setReadOnly(FReadOnly);
    QString t = DisplayText(FText);
    // The text is set only when it differs, leaving an unchanged box as it is.
    if (e->text() != t) e->setText(t);
    // The selection fields are byte offsets in the UTF-8 text and become character indexes of the
    // shown text: FSelStart 3 in "aéb" is index 2.
    int start = IndexOfByte(t, FSelStart);
    int end = IndexOfByte(t, FSelStart + FSelLength);
    e->setSelection(start, end - start);
}

void TEdit::FaceChanged() {
    auto* e = static_cast<QLineEdit*>(Face());
    if (!e) return;
    // Only the text is read back; the selection getters read the face directly while it exists.
    FText = FromQ(e->text());
    Change();
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

void TEdit::SetText(const std::string& text) {
    // The same text gives no sync and no OnChange. Any other text puts the caret at the end and
    // fires OnChange, even when the program set it.
    if (text == FText) return;
    FText = text;
    FSelStart = int(text.size());
    FSelLength = 0;
    SyncFace();
    Change();
}

void TEdit::SetReadOnly(bool r) {
    FReadOnly = r;
    SyncFace();
}

void TEdit::SetMaxLength(int n) {
    FMaxLength = n;
    SyncFace();
}

int TEdit::GetSelStart() const {
    if (auto* e = static_cast<QLineEdit*>(Face()))
        return ByteOffsetOf(e->text(), e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
    return FSelStart;
}

int TEdit::GetSelLength() const {
    if (auto* e = static_cast<QLineEdit*>(Face())) {
        if (!e->hasSelectedText()) return 0;
        // The length is in bytes, so selecting é alone gives 2.
        return ByteOffsetOf(e->text(), e->selectionEnd()) - ByteOffsetOf(e->text(), e->selectionStart());
    }
    return FSelLength;
}

void TEdit::SetSelStart(int start) {
    // Clamped to the text's byte length; an offset inside a character is rounded down by
    // IndexOfByte at the next sync.
    FSelStart = std::clamp(start, 0, int(FText.size()));
    FSelLength = 0;
    SyncFace();
}

void TEdit::SetSelLength(int length) {
    // The start is read from the face first, so a selection the user made is kept; the length is
    // cut to what remains. With 10 bytes of text, start 7 and length 5 give 3.
    FSelStart = GetSelStart();
    FSelLength = std::clamp(length, 0, int(FText.size()) - FSelStart);
    SyncFace();
}

void TEdit::SelectAll() {
    FSelStart = 0;
    FSelLength = int(FText.size());
    SyncFace();
}

// ---------------------------------------------------------------- TMemo

TMemo::TMemo(TComponent* owner) : TWidgetControl(owner), FLines(std::make_unique<TStringList>()) {
    FTabStop = true;
    FColor = clWindow;
    // Every edit of Lines shows in the face and fires OnChange, except while FaceChanged itself
    // writes the lines back.
    FLines->OnChange = [this](TObject*) {
        if (FSyncing) return;
        SyncFace();
        if (OnChange) OnChange(this);
    };
}

// Unhooked so that the list no longer calls back into the memo once it is being destroyed.
TMemo::~TMemo() { FLines->OnChange = nullptr; }

std::string TMemo::GetText() const { return FLines->GetText(); }

void TMemo::SetText(const std::string& text) { FLines->SetText(text); }

void TMemo::SetReadOnly(bool r) {
    FReadOnly = r;
    SyncFace();
}

void TMemo::SetWordWrap(bool w) {
    FWordWrap = w;
    SyncFace();
}

void* TMemo::CreateFace() {
    auto* e = new QPlainTextEdit();
    // A dialog's text box: Tab goes on to the next control, as it does
    // from every other box, instead of typing a tab into the text.
    e->setTabChangesFocus(true);
    THostLink* link = FWidgetImpl->Link;
    QObject::connect(e, &QPlainTextEdit::textChanged, link, [link] {
        if (auto* c = static_cast<TMemo*>(link->Control)) SafeCall([c] { c->FaceChanged(); });
    });
    return e;
}

void TMemo::SyncFace() {
    auto* e = static_cast<QPlainTextEdit*>(Face());
    if (!e) return;
    QSignalBlocker block(e);
    e->setReadOnly(FReadOnly);
    e->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // The lines are joined by single '\n' characters, the way the face's plain text holds them.
    std::string joined;
    for (int i = 0; i < FLines->GetCount(); ++i) {
        if (i) joined += '\n';
        joined += (*FLines)[i];
    }
    QString t = DisplayText(joined);
    if (e->toPlainText() != t) e->setPlainText(t);
}

void TMemo::FaceChanged() {
    auto* e = static_cast<QPlainTextEdit*>(Face());
    if (!e) return;
    FSyncing = true;
    // FSyncing keeps the list's OnChange from syncing the face it is being read from; OnChange
    // then fires once here.
    FLines->SetText(FromQ(e->toPlainText()));
    FSyncing = false;
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TComponent* owner) : TWidgetControl(owner), FItems(std::make_unique<TStringList>()) {
    FTabStop = true;
    FColor = clWindow;
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TComboBox::~TComboBox() { FItems->OnChange = nullptr; }

void TComboBox::ItemsChanged() {
    // An index past the new end of the list becomes -1 before the face is synced.
    if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
    SyncFace();
}

void* TComboBox::CreateFace() {
    auto* c = new QComboBox();
    // NoInsert means Enter in the text box never adds the typed text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Style decides at creation whether there is a text box, which is why SetStyle recreates the
    // window.
    c->setEditable(FStyle != csDropDownList);
    // A box out of the tab order (one on a toolbar) is not where the focus
    // lands when its window is activated either.
    if (!GetTabStop()) c->setFocusPolicy(Qt::ClickFocus);
    // Completing from the list is the program's choice (history combo
    // boxes do it themselves), never the toolkit's; a list without a text
    // box has none to take away.
    if (c->isEditable()) c->setCompleter(nullptr);
    // Only what the user does is a change; the program's own settings of
    // text and index are not.
    THostLink* link = FWidgetImpl->Link;
    auto changed = [link] {
        auto* self = static_cast<TComboBox*>(link->Control);
        if (self && !self->FSyncing) SafeCall([self] { self->FaceChanged(); });
    };
    // activated fires only for a choice made by the user and textEdited only for typing, never for
    // the program's setText or setCurrentIndex.
    QObject::connect(c, &QComboBox::activated, link, changed);
    if (c->lineEdit()) QObject::connect(c->lineEdit(), &QLineEdit::textEdited, link, changed);
    return c;
}

void TComboBox::SyncFace() {
    auto* c = static_cast<QComboBox*>(Face());
    if (!c) return;
    FSyncing = true;
    QSignalBlocker block(c);
    // At least one row is shown, even with a DropDownCount of 0 or less.
    c->setMaxVisibleItems(std::max(1, FDropDownCount));
    QStringList items;
    for (int i = 0; i < FItems->GetCount(); ++i) items << DisplayText((*FItems)[i]);
    // The items are rebuilt only when they differ, so a sync that changes only the text or the
    // index keeps the list.
    bool same = c->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = c->itemText(i) == items[i];
    if (!same) {
        c->clear();
        c->addItems(items);
    }
    c->setCurrentIndex(FItemIndex);
    if (QLineEdit* e = c->lineEdit()) {
        QSignalBlocker blockEdit(e);
        QString t = DisplayText(FText);
        if (e->text() != t) e->setText(t);
        int start = IndexOfByte(t, FSelStart);
        int end = IndexOfByte(t, FSelStart + FSelLength);
        e->setSelection(start, end - start);
        if (FSelLength == 0) e->setCursorPosition(start);
    }
    FSyncing = false;
}

void TComboBox::FaceChanged() {
    auto* c = static_cast<QComboBox*>(Face());
    if (!c) return;
    FItemIndex = c->currentIndex();
    if (QLineEdit* e = c->lineEdit()) {
        FText = FromQ(e->text());
        // Typing that no longer matches the entry unselects it.
        if (FItemIndex >= 0 && FItemIndex < FItems->GetCount() && (*FItems)[FItemIndex] != FText) {
            FItemIndex = -1;
            FSyncing = true;
            QSignalBlocker block(c);
            QString keep = e->text();
            int pos = e->cursorPosition();
            // Clearing the index also clears an editable box's text, so the typed text and the
            // caret are put back under the signal blocker.
            c->setCurrentIndex(-1);
            e->setText(keep);
            e->setCursorPosition(pos);
            FSyncing = false;
        }
    } else {
        // Without a text box the text is the chosen item, or empty when none is chosen.
        FText = FItemIndex >= 0 && FItemIndex < FItems->GetCount() ? (*FItems)[FItemIndex] : std::string();
    }
    Change();
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    RecreateWnd();
}

void TComboBox::SetItemIndex(int index) {
    // An index out of range means none. With none, an editable box keeps its text and a drop-down
    // list clears it; an editable box gets its whole text selected.
    if (index < -1 || index >= FItems->GetCount()) index = -1;
    FItemIndex = index;
    if (index >= 0) FText = (*FItems)[index];
    else if (FStyle == csDropDownList) FText.clear();
    FSelStart = 0;
    FSelLength = FStyle == csDropDownList ? 0 : int(FText.size());
    SyncFace();
}

// The index follows the first item equal to the text. A drop-down list clears text that matches no
// item. Neither path fires Change.
void TComboBox::SetText(const std::string& text) {
    FText = text;
    FItemIndex = -1;
    for (int i = 0; i < FItems->GetCount(); ++i)
        if ((*FItems)[i] == text) {
            FItemIndex = i;
            break;
        }
    if (FStyle == csDropDownList && FItemIndex < 0) FText.clear();
    FSelStart = int(FText.size());
    FSelLength = 0;
    SyncFace();
}

int TComboBox::GetSelStart() const {
    if (auto* c = static_cast<QComboBox*>(Face()))
        if (QLineEdit* e = c->lineEdit())
            return ByteOffsetOf(e->text(), e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
    return FSelStart;
}

int TComboBox::GetSelLength() const {
    if (auto* c = static_cast<QComboBox*>(Face()))
        if (QLineEdit* e = c->lineEdit()) {
            if (!e->hasSelectedText()) return 0;
            return ByteOffsetOf(e->text(), e->selectionEnd()) - ByteOffsetOf(e->text(), e->selectionStart());
        }
    return FSelLength;
}

void TComboBox::SetSelStart(int start) {
    FSelStart = std::clamp(start, 0, int(FText.size()));
    FSelLength = 0;
    SyncFace();
}

void TComboBox::SetSelLength(int length) {
    FSelStart = GetSelStart();
    FSelLength = std::clamp(length, 0, int(FText.size()) - FSelStart);
    SyncFace();
}

std::string TComboBox::GetSelText() const {
    int s = GetSelStart();
    // The start is capped at the text length, so substr gets a start within FText even when the
    // face reports a larger one.
    return FText.substr(size_t(std::min<int>(s, int(FText.size()))), size_t(GetSelLength()));
}

bool TComboBox::GetDroppedDown() const {
    // While there is a face, the popup's view is asked; otherwise FDropped holds only the last
    // request.
    if (auto* c = static_cast<QComboBox*>(Face())) return c->view() && c->view()->isVisible();
    return FDropped;
}

void TComboBox::SetDroppedDown(bool down) {
    FDropped = down;
    if (auto* c = static_cast<QComboBox*>(Face())) {
        if (down) c->showPopup();
        else c->hidePopup();
    }
}

// ---------------------------------------------------------------- TListBox

TListBox::TListBox(TComponent* owner) : TWidgetControl(owner), FItems(std::make_unique<TStringList>()) {
    FTabStop = true;
    FColor = clWindow;
    FItems->OnChange = [this](TObject*) {
        // An index past the new end of the list becomes -1 before the face is synced.
        if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
        SyncFace();
    };
}

TListBox::~TListBox() { FItems->OnChange = nullptr; }

void* TListBox::CreateFace() {
    auto* l = new QListWidget();
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    THostLink* link = FWidgetImpl->Link;
    // A click makes its row current before it selects it: the choice is
    // known only once the selection follows.
    auto changed = [link] {
        auto* self = static_cast<TListBox*>(link->Control);
        if (self && !self->FSyncing) SafeCall([self] { self->FaceChanged(); });
    };
    QObject::connect(l, &QListWidget::currentRowChanged, link, changed);
    QObject::connect(l, &QListWidget::itemSelectionChanged, link, changed);
    // A double click reaches DblClick and does not change ItemIndex itself.
    QObject::connect(l, &QListWidget::itemDoubleClicked, link, [link] {
        if (auto* self = static_cast<TListBox*>(link->Control)) SafeCall([self] { self->DblClick(); });
    });
    return l;
}

void TListBox::SyncFace() {
    auto* l = static_cast<QListWidget*>(Face());
    if (!l) return;
    FSyncing = true;
    QSignalBlocker block(l);
    // A string added at the end of the rows shown is only added: a list
    // that grows line by line (the results of a long run) is not compared
    // and rebuilt whole at every line.
    const uint64_t stamp = FItems->GetChangeStamp();
    const int count = FItems->GetCount();
    // The last item is added alone only when FShownStamp is set and equals the list's
    // GetAppendedAfter, and the face is exactly one row short. Otherwise every row is compared,
    // and the list is rebuilt on any difference.
    if (FShownStamp != 0 && FItems->GetAppendedAfter() == FShownStamp && l->count() + 1 == count) {
        l->addItem(DisplayText((*FItems)[count - 1]));
    } else {
        bool same = l->count() == count;
        for (int i = 0; same && i < l->count(); ++i) same = l->item(i)->text() == DisplayText((*FItems)[i]);
        if (!same) {
            l->clear();
            for (int i = 0; i < count; ++i) l->addItem(DisplayText((*FItems)[i]));
        }
    }
    FShownStamp = stamp;
    // A row of -1 leaves no current row.
    l->setCurrentRow(FItemIndex);
    FSyncing = false;
}

void TListBox::FaceChanged() {
    auto* l = static_cast<QListWidget*>(Face());
    if (!l) return;
    // The focus alone makes a row current without choosing it, as a list
    // box's focus rectangle did.
    const int row = l->currentRow();
    // A current row that is not selected is ignored; the selection signal of the same click calls
    // this again.
    if (row >= 0 && l->item(row) && !l->item(row)->isSelected()) return;
    // Once the row is recorded, the second of a click's two signals finds it unchanged, so Click
    // fires once.
    if (row == FItemIndex) return;
    FItemIndex = row;
    Click();
}

void TListBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems->GetCount()) index = -1;
    FItemIndex = index;
    SyncFace();
}

int TListBox::GetTopIndex() const {
    if (auto* l = static_cast<QListWidget*>(Face())) {
        // The item under the view's top-left pixel gives the top row; an empty list or no face
        // gives 0.
        QListWidgetItem* it = l->itemAt(0, 0);
        return it ? l->row(it) : 0;
    }
    return 0;
}
