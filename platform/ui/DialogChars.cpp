/*
 * Turns Qt keyboard shortcuts and application focus changes into control messages. SetAccelerator
 * and SetDialogKeys tag each shortcut they create with an object name, so a later call on the same
 * widget deletes that function's earlier shortcuts before adding new ones. Each shortcut holds its
 * widget through a QPointer and looks the control up again when it fires, so a widget that is gone
 * by then sends nothing. EnsureContainerFocusNotices connects once to the application's
 * focusChanged signal and compares the parent chains of the old and new focused controls, built by
 * TFocusChain.
 */
#include "platform/ui/DialogChars.h"

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowServices.h"

namespace {

// Marks accelerator shortcuts, so SetAccelerator finds and deletes only its own among the widget's
// direct children.
const char* const kAcceleratorName = "brisko-accelerator";
// Kept apart from the accelerator name so that calling either function again leaves the other
// function's shortcuts in place.
const char* const kDialogKeyName = "brisko-dialog-key";

// The controls from one control up to its form, each forgotten (left
// null) when it is freed: a container told of the focus may free another
// before that one's turn comes.
class TFocusChain : public TComponent {
public:
    // Index 0 holds the control itself, then each parent out to the top; a null start gives an
    // empty chain.
    explicit TFocusChain(TWinControl* c) {
        for (; c; c = c->GetParent()) {
            Controls.push_back(c);
            // Keeps the component pointer after its slot in Controls is nulled, so Notification
            // can still match the freed component and the destructor can index in step.
            FKeys.push_back(c);
            FreeNotification(c);
        }
    }
    // Unregisters only from controls still alive, since a freed one has already nulled its slot.
    ~TFocusChain() override {
        for (size_t i = 0; i < Controls.size(); ++i)
            if (Controls[i]) RemoveFreeNotification(FKeys[i]);
    }
    bool Holds(const TWinControl* c) const { return std::find(Controls.begin(), Controls.end(), c) != Controls.end(); }

    std::vector<TWinControl*> Controls;

protected:
    void Notification(TComponent* c, TOperation op) override {
        if (op != opRemove) return;
        // Matched as the component it was: the control itself is gone.
        for (size_t i = 0; i < FKeys.size(); ++i)
            if (FKeys[i] == c) Controls[i] = nullptr;
    }

private:
    std::vector<TComponent*> FKeys;
};

}  // namespace

char GetHotkey(const std::string& caption) {
    // Stops one short of the end, so a trailing "&" yields 0. Example: "Save &&As &Now" skips "&&"
    // and returns 'N'; "&x" gives 'X'. Only ASCII a to z are raised.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = caption[i + 1];
        return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return 0;
}

void SetAccelerator(TWinControl& control, const std::string& caption) {
    if (!control.HandleAllocated()) return;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    // Clears the previous accelerator first, so a changed caption does not leave the old key live.
    for (QShortcut* s : w->findChildren<QShortcut*>(kAcceleratorName, Qt::FindDirectChildrenOnly)) delete s;
    char key = GetHotkey(caption);
    if (!key) return;
    // For example, key 'F' gives the sequence "Alt+F".
    auto* shortcut = new QShortcut(QKeySequence(QString(QChar(key)).prepend(QStringLiteral("Alt+"))), w);
    shortcut->setObjectName(kAcceleratorName);
    shortcut->setContext(Qt::WindowShortcut);
    QPointer<QWidget> window(w);
    // The control is found again when the key fires rather than captured now, so a widget freed in
    // the meantime is skipped by the QPointer check.
    auto fire = [window, key] {
        if (!window) return;
        if (TWinControl* c = FindControl(window))
            SafeCall([c, key] { c->Perform(CM_DIALOGCHAR, static_cast<unsigned char>(key)); });
    };
    QObject::connect(shortcut, &QShortcut::activated, shortcut, fire);
    // Connected as well, so an accelerator shared by two shortcuts in one window still reaches a
    // control instead of being dropped.
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, shortcut, fire);
}

void SetDialogKeys(TWinControl& control, bool enter, bool escape) {
    if (!control.HandleAllocated()) return;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    for (QShortcut* s : w->findChildren<QShortcut*>(kDialogKeyName, Qt::FindDirectChildrenOnly)) delete s;
    QPointer<QWidget> window(w);
    // Captures w and window by reference; it is only called within this function.
    auto add = [&](int key, uint16_t vk) {
        auto* shortcut = new QShortcut(QKeySequence(key), w);
        shortcut->setObjectName(kDialogKeyName);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [window, vk] {
            if (!window) return;
            if (TWinControl* c = FindControl(window)) SafeCall([c, vk] { c->Perform(CM_DIALOGKEY, vk); });
        });
    };
    if (enter) {
        add(Qt::Key_Return, VK_RETURN);
        // Return and keypad Enter are separate Qt keys; both are sent as VK_RETURN.
        add(Qt::Key_Enter, VK_RETURN);
    }
    if (escape) add(Qt::Key_Escape, VK_ESCAPE);
}

void EnsureContainerFocusNotices() {
    // Without this guard a second call would connect the handler twice and every container would
    // hear CM_ENTER and CM_EXIT twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    ui_internal::EnsureToolkit();
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
        // Either widget may be null when focus comes from or goes outside the application, which
        // gives an empty chain.
        const TFocusChain from(FindControl(old)), to(FindControl(now));
        // A control on its way out (its window going with it may be what
        // moved the focus) hears nothing more.
        auto alive = [](const TWinControl* c) { return c && !(c->GetComponentState() & csDestroying); };
        // The focused controls themselves hear of it by their own messages.
        for (size_t i = 1; i < from.Controls.size(); ++i)
            if (TWinControl* c = from.Controls[i]; alive(c) && !to.Holds(c)) SafeCall([c] { c->Perform(CM_EXIT); });
        // Index 0, the focused control, is skipped in both loops, and a container in both chains
        // hears nothing. Example: focus moves from Edit1 in PanelA to Edit2 in PanelB on one form.
        // From is [Edit1, PanelA, Form] and to is [Edit2, PanelB, Form], so PanelA gets CM_EXIT,
        // PanelB gets CM_ENTER, and the form gets neither.
        for (size_t i = to.Controls.size(); i-- > 1;)
            if (TWinControl* c = to.Controls[i]; alive(c) && !from.Holds(c)) SafeCall([c] { c->Perform(CM_ENTER); });
    });
}
