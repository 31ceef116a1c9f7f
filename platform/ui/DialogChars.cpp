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

const char* const kAcceleratorName = "brisko-accelerator";
const char* const kDialogKeyName = "brisko-dialog-key";

std::vector<TWinControl*> ChainOf(TWinControl* c) {
    std::vector<TWinControl*> chain;
    for (; c; c = c->GetParent()) chain.push_back(c);
    return chain;
}

}  // namespace

char GetHotkey(const std::string& caption) {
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
    for (QShortcut* s : w->findChildren<QShortcut*>(kAcceleratorName, Qt::FindDirectChildrenOnly)) delete s;
    char key = GetHotkey(caption);
    if (!key) return;
    auto* shortcut = new QShortcut(QKeySequence(QString(QChar(key)).prepend(QStringLiteral("Alt+"))), w);
    shortcut->setObjectName(kAcceleratorName);
    shortcut->setContext(Qt::WindowShortcut);
    QPointer<QWidget> window(w);
    auto fire = [window, key] {
        if (!window) return;
        if (TWinControl* c = FindControl(window))
            SafeCall([c, key] { c->Perform(CM_DIALOGCHAR, static_cast<unsigned char>(key)); });
    };
    QObject::connect(shortcut, &QShortcut::activated, shortcut, fire);
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, shortcut, fire);
}

void SetDialogKeys(TWinControl& control, bool enter, bool escape) {
    if (!control.HandleAllocated()) return;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    for (QShortcut* s : w->findChildren<QShortcut*>(kDialogKeyName, Qt::FindDirectChildrenOnly)) delete s;
    QPointer<QWidget> window(w);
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
        add(Qt::Key_Enter, VK_RETURN);
    }
    if (escape) add(Qt::Key_Escape, VK_ESCAPE);
}

void EnsureContainerFocusNotices() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ui_internal::EnsureToolkit();
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
        std::vector<TWinControl*> from = ChainOf(FindControl(old));
        std::vector<TWinControl*> to = ChainOf(FindControl(now));
        // The focused controls themselves hear of it by their own messages.
        auto outside = [](const std::vector<TWinControl*>& chain, TWinControl* c) {
            return std::find(chain.begin(), chain.end(), c) == chain.end();
        };
        for (size_t i = 1; i < from.size(); ++i)
            if (outside(to, from[i])) SafeCall([c = from[i]] { c->Perform(CM_EXIT); });
        for (size_t i = to.size(); i-- > 1;)
            if (outside(from, to[i])) SafeCall([c = to[i]] { c->Perform(CM_ENTER); });
    });
}
