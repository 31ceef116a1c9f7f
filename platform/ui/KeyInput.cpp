#include "platform/ui/KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <string_view>

#include "platform/ui/Forms.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/UiInternal.h"

namespace {

// A key as the toolkit names it, with the text it types unshifted and
// shifted (on a US keyboard).
struct TToolkitKey {
    int Key = 0;
    QString Plain;
    QString Shifted;
};

// The printable keys of a US keyboard: each unshifted character with its
// shifted one.
const char* const PlainKeys = "`1234567890-=[]\\;',./";
const char* const ShiftedKeys = "~!@#$%^&*()_+{}|:\"<>?";

TToolkitKey ToolkitKeyOf(uint16_t vk) {
    if (vk >= 'A' && vk <= 'Z') return {Qt::Key_A + (vk - 'A'), QString(QChar(vk - 'A' + 'a')), QString(QChar(vk))};
    for (const char* c = PlainKeys; *c; ++c)
        if (ui_internal::VirtualKeyOf(*c, false) == vk)
            return {*c, QString(QChar(*c)), QString(QChar(ShiftedKeys[c - PlainKeys]))};
    if (vk >= VK_F1 && vk < VK_F1 + 24) return {Qt::Key_F1 + (vk - VK_F1), {}, {}};
    struct TNamed {
        uint16_t Vk;
        int Key;
        const char* Text;
    };
    static const TNamed named[] = {
        {VK_BACK, Qt::Key_Backspace, "\b"}, {VK_TAB, Qt::Key_Tab, "\t"},      {VK_RETURN, Qt::Key_Return, "\r"},
        {VK_ESCAPE, Qt::Key_Escape, "\x1b"}, {VK_SPACE, Qt::Key_Space, " "},  {VK_PRIOR, Qt::Key_PageUp, ""},
        {VK_NEXT, Qt::Key_PageDown, ""},    {VK_END, Qt::Key_End, ""},        {VK_HOME, Qt::Key_Home, ""},
        {VK_LEFT, Qt::Key_Left, ""},        {VK_UP, Qt::Key_Up, ""},          {VK_RIGHT, Qt::Key_Right, ""},
        {VK_DOWN, Qt::Key_Down, ""},        {VK_INSERT, Qt::Key_Insert, ""},  {VK_DELETE, Qt::Key_Delete, "\x7f"},
    };
    for (const TNamed& n : named)
        if (n.Vk == vk) return {n.Key, QString::fromLatin1(n.Text), QString::fromLatin1(n.Text)};
    return {};
}

// Where a key goes now: the focused widget, else the active window. With
// no window of the program active (the program has only just shown its
// window), the main window is activated first, as a person would click on
// it before typing.
QWidget* KeyTarget() {
    // (A window just hidden, a closed dialog, may still name the focus.)
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == active ? focus : active;
    }
    TForm* main = GetMainForm();
    if (!main || !ActivateForm(*main)) return nullptr;
    QWidget* top = static_cast<QWidget*>(main->GetHandle());
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == top ? focus : top;
}

// One press and its release, as the keyboard gives them.
TKeyOutcome Press(int key, Qt::KeyboardModifiers mods, const QString& text) {
    ui_internal::EnsureToolkit();
    QPointer<QWidget> target = KeyTarget();
    if (!target) return koIgnored;
    const int taken = forms_internal::ShortCutsTaken();
    const int refused = forms_internal::ShortCutsRefused();
    ui_internal::LastKeyNote() = {};
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    const ui_internal::TKeyNote note = ui_internal::LastKeyNote();
    // The key may have closed the window it went to.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
    }
    if (forms_internal::ShortCutsTaken() != taken) return koShortCut;
    // A disabled item's key did nothing, and the control never saw it.
    if (forms_internal::ShortCutsRefused() != refused) return koIgnored;
    // The layer's own windows say what they did with a key; the toolkit's
    // controls accept only the keys they use.
    if (note.Reached) return note.Taken ? koControl : koIgnored;
    return press.isAccepted() ? koControl : koIgnored;
}

}  // namespace

bool ActivateForm(TForm& form) {
    QWidget* top = form.HandleAllocated() ? static_cast<QWidget*>(form.GetHandle()) : nullptr;
    if (!top || !top->isVisible()) return false;
    if (QApplication::activeWindow() == top) return true;
    top->activateWindow();
    // Only the activation: no input of the program's is taken meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return true;
}

TKeyOutcome SendKey(TShortCut shortCut) {
    const TToolkitKey k = ToolkitKeyOf(uint16_t(shortCut & 0xFF));
    if (!k.Key) return koIgnored;
    Qt::KeyboardModifiers mods;
    if (shortCut & scShift) mods |= Qt::ShiftModifier;
    if (shortCut & scCtrl) mods |= Qt::ControlModifier;
    if (shortCut & scAlt) mods |= Qt::AltModifier;
    // Ctrl and Alt keys type nothing of their own.
    QString text;
    if (!(shortCut & (scCtrl | scAlt))) text = (shortCut & scShift) ? k.Shifted : k.Plain;
    return Press(k.Key, mods, text);
}

void TypeText(const std::string& text) {
    const QString all = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        } else if (c == QLatin1Char('\t')) {
            Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        } else if (c.unicode() >= 'a' && c.unicode() <= 'z') {
            Press(Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
        } else if (c.unicode() >= 'A' && c.unicode() <= 'Z') {
            Press(c.unicode(), Qt::ShiftModifier, QString(c));
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            const bool shifted = std::string_view(ShiftedKeys).find(char(c.unicode())) != std::string_view::npos;
            Press(c.unicode(), shifted ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        } else {
            // A character beyond the keyboard's (a surrogate pair stays
            // whole).
            QString s(c);
            if (c.isHighSurrogate() && i + 1 < all.size()) s += all[++i];
            Press(Qt::Key_unknown, Qt::NoModifier, s);
        }
    }
}
