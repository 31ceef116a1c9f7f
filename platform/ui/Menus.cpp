/*
 * Keeps menus as a tree of TMenuItem, each mirrored by a Qt action and, once it has sub-items, by
 * a QMenu. Also holds shortcut codes and their text, main and popup menus, and a table tying
 * controls to popup menus. Setters store a value and call Apply to push it into Qt. Adding or
 * removing sub-items calls ChildrenChanged, which creates the submenu on the first child, after
 * which Rebuild re-adds the children's current actions to the submenu, menu bar or popup. Keys are
 * matched by a depth-first search and run after each parent's Click. A focused widget finds its
 * popup through its nearest registered ancestor control.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/ui/MenusInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

using ui_internal::FromQ;
using ui_internal::ToQ;

// ---------------------------------------------------------------- shortcuts

namespace {

struct TKeyName {
    uint16_t Key;
    const char* Name;
};

// Names for keys other than letters, digits and F-keys. ShortCutToText writes these texts and
// TextToShortCut reads them back.
const TKeyName keyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},       {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
    {VK_OEM_4, "["},     {VK_OEM_6, "]"},     {VK_OEM_MINUS, "-"},  {VK_OEM_PLUS, "="},   {VK_OEM_1, ";"},
    {VK_OEM_COMMA, ","}, {VK_OEM_PERIOD, "."}, {VK_OEM_2, "/"},     {VK_OEM_5, "\\"},     {VK_OEM_7, "'"},
    {VK_OEM_3, "`"},
};

// Letters and digits are their own key codes, and F1 to F24 are consecutive codes from VK_F1. Any
// other key takes its name from the table, or is empty when unnamed.
std::string KeyName(uint16_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    if (key >= VK_F1 && key < VK_F1 + 24) return "F" + std::to_string(key - VK_F1 + 1);
    for (const TKeyName& k : keyNames)
        if (k.Key == key) return k.Name;
    return std::string();
}

}  // namespace

TShortCut ShortCut(uint16_t key, TShiftState shift) {
    // Only codes 1 to 255 are accepted, because ShortCutToText and TextToShortCut read the key
    // back as the low byte.
    if (key == 0 || key > 0xFF) return scNone;
    TShortCut sc = key;
    if (shift & ssShift) sc |= scShift;
    if (shift & ssCtrl) sc |= scCtrl;
    if (shift & ssAlt) sc |= scAlt;
    return sc;
}

std::string ShortCutToText(TShortCut sc) {
    std::string name = KeyName(uint16_t(sc & 0xFF));
    // A key with no name gives empty text even when modifiers are set.
    if (name.empty()) return std::string();
    std::string text;
    if (sc & scShift) text += "Shift+";
    if (sc & scCtrl) text += "Ctrl+";
    if (sc & scAlt) text += "Alt+";
    return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
    TShortCut mods = 0;
    std::string rest = text;
    for (;;) {
        // Each prefix found is removed and its flag added, so "Ctrl+Shift+A" and "Shift+Ctrl+A"
        // give the same code.
        if (StartsText("Shift+", rest)) mods |= scShift, rest.erase(0, 6);
        else if (StartsText("Ctrl+", rest)) mods |= scCtrl, rest.erase(0, 5);
        else if (StartsText("Alt+", rest)) mods |= scAlt, rest.erase(0, 4);
        else break;
    }
    if (rest.empty()) return scNone;
    // Every key code is tried and the first whose name matches wins; text naming no key gives
    // scNone.
    for (unsigned key = 1; key <= 0xFF; ++key)
        if (SameText(KeyName(uint16_t(key)), rest)) return TShortCut(key | mods);
    return scNone;
}

std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A single '&' is dropped and "&&" becomes one '&': "Save &As" gives "Save As" and "R&&D"
        // gives "R&D".
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

// ---------------------------------------------------------------- items

struct TMenuItem::TImpl {
    QPointer<QAction> Action;   // the item as a command
    QPointer<QMenu> Menu;       // its submenu, once it has sub-items
    QPointer<QWidget> Container;  // a root item's menu bar or popup menu

    // The parent shows the submenu's action once a submenu exists, and the plain action before
    // that.
    QAction* Current() const { return Menu ? Menu->menuAction() : Action.data(); }
};

namespace {

void Rebuild(TMenuItem* item);

QString ActionText(const TMenuItem* item) {
    QString text = ToQ(item->GetCaption());
    // Qt menus draw text after a tab in the shortcut column. The key itself is handled by
    // DispatchShortCut, not by Qt.
    if (item->GetShortCut() != scNone) text += QLatin1Char('\t') + ToQ(ShortCutToText(item->GetShortCut()));
    return text;
}

void Apply(TMenuItem* item) {
    TMenuItem::TImpl& d = item->Impl();
    // The plain action and the submenu's action are kept alike, so whichever one Rebuild shows has
    // the current state.
    for (QAction* a : {d.Action.data(), d.Menu ? d.Menu->menuAction() : nullptr}) {
        if (!a) continue;
        // A separator with a text is drawn as a titled section: the "-"
        // would show.
        a->setText(item->IsLine() ? QString() : ActionText(item));
        a->setSeparator(item->IsLine());
        // An item is checkable only while checked, so an unchecked item draws no check box.
        a->setCheckable(item->GetChecked());
        a->setChecked(item->GetChecked());
        a->setEnabled(item->GetEnabled());
        a->setVisible(item->GetVisible());
        a->setStatusTip(ToQ(item->GetHint()));
    }
    if (d.Menu) d.Menu->setTitle(ToQ(item->GetCaption()));
}

// Puts the sub-items' actions into the item's submenu (or the root's bar or
// popup) in their order.
void Rebuild(TMenuItem* item) {
    TMenuItem::TImpl& d = item->Impl();
    // A root item fills its container and any other item its submenu; an item with neither has
    // nothing to fill.
    QWidget* box = d.Container ? d.Container.data() : static_cast<QWidget*>(d.Menu.data());
    if (!box) return;
    // Clearing and re-adding every action is how the order follows any insert or delete.
    for (QAction* a : box->actions()) box->removeAction(a);
    for (int i = 0; i < item->GetCount(); ++i) box->addAction(item->GetItems(i)->Impl().Current());
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<TImpl>()) {
    ui_internal::EnsureToolkit();
    FImpl->Action = new QAction();
    // The action is the connection's context, so the connection ends when the destructor deletes
    // the action.
    QObject::connect(FImpl->Action, &QAction::triggered, FImpl->Action, [this] {
        SafeCall([this] { Click(); });
        // The toolkit flips a check mark on its own; the item's state rules.
        Apply(this);
    });
}

TMenuItem::~TMenuItem() {
    while (!FItems.empty()) delete FItems.back();
    if (FParent) FParent->Remove(this);
    delete FImpl->Action.data();
    delete FImpl->Menu.data();
    // A popup's menu is ours; a menu bar goes with its window.
    if (FImpl->Container && !FImpl->Container->parent()) delete FImpl->Container.data();
}

void TMenuItem::Changed() { Apply(this); }

void TMenuItem::SetCaption(const std::string& caption) {
    FCaption = caption;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
    FShortCut = shortCut;
    Changed();
}

void TMenuItem::SetChecked(bool checked) {
    FChecked = checked;
    Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
    FEnabled = enabled;
    Changed();
}

void TMenuItem::SetVisible(bool visible) {
    FVisible = visible;
    Changed();
}

void TMenuItem::SetHint(const std::string& hint) {
    FHint = hint;
    Changed();
}

TMenuItem* TMenuItem::GetItems(int index) const {
    // Out-of-range indices throw EListError.
    if (index < 0 || index >= int(FItems.size())) throw EListError(SListIndexError);
    return FItems[size_t(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(GetCount(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    // A null item is ignored. An item that already has a parent throws. An index equal to the
    // count appends.
    if (!item) return;
    if (item->FParent) throw EInvalidOperation("Menu inserted twice");
    if (index < 0 || index > GetCount()) throw EListError(SListIndexError);
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    ChildrenChanged();
}

void TMenuItem::Delete(int index) {
    TMenuItem* item = GetItems(index);
    // The item is only detached, not deleted.
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    ChildrenChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
}

void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
    for (TMenuItem* i : FItems)
        if (SameText(StripHotkey(i->FCaption), StripHotkey(caption))) return i;
    return nullptr;
}

void TMenuItem::ChildrenChanged() {
    bool hadMenu = FImpl->Menu;
    // Root items, which have a container, never get a submenu. A submenu once made stays even
    // after its last child goes.
    if (!FImpl->Container && !FItems.empty() && !hadMenu) {
        // The first sub-item makes this item a submenu; the parent then
        // shows the submenu's action in place of the plain one.
        FImpl->Menu = new QMenu();
        TMenuItem* self = this;
        // Runs the item's Click before the submenu opens, so its handler can update the sub-items;
        // RunShortCut does the same for parents.
        QObject::connect(FImpl->Menu, &QMenu::aboutToShow, FImpl->Menu, [self] { SafeCall([self] { self->Click(); }); });
        Apply(this);
        // The parent is rebuilt so it shows the new submenu's action in place of the plain one.
        if (FParent) Rebuild(FParent);
    }
    Rebuild(this);
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- menus

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(this)) {}

TMenu::~TMenu() = default;

namespace {

// Depth-first in order, with an item checked before its children; disabled and hidden items are
// included.
TMenuItem* FindIn(TMenuItem* item, TShortCut sc) {
    for (int i = 0; i < item->GetCount(); ++i) {
        TMenuItem* c = item->GetItems(i);
        if (c->GetShortCut() == sc) return c;
        if (TMenuItem* f = FindIn(c, sc)) return f;
    }
    return nullptr;
}

}  // namespace

TMenuItem* TMenu::FindItem(TShortCut shortCut) const {
    // scNone would match every item without a shortcut.
    if (shortCut == scNone) return nullptr;
    return FindIn(FItems, shortCut);
}

namespace {

// srNone: no item has the key. srRefused: the item or a parent is disabled, so the key is claimed
// but nothing runs. srRan: the item's Click was called.
enum TShortCutRun { srNone, srRefused, srRan };

TShortCutRun RunShortCut(const TMenu& menu, TShortCut shortCut) {
    TMenuItem* item = menu.FindItem(shortCut);
    if (!item) return srNone;
    std::vector<TMenuItem*> chain;
    // Parents up to but not including the root, outermost first.
    for (TMenuItem* p = item->GetParent(); p && p != menu.GetItems(); p = p->GetParent())
        chain.insert(chain.begin(), p);
    // The parents' handlers enable or disable their items, as opening the
    // menus would. A disabled command still owns its key.
    for (TMenuItem* p : chain) {
        if (!p->GetEnabled()) return srRefused;
        p->Click();
    }
    if (!item->GetEnabled()) return srRefused;
    item->Click();
    return srRan;
}

}  // namespace

// Refused keys count as handled too.
bool TMenu::IsShortCut(TShortCut shortCut) { return RunShortCut(*this, shortCut) != srNone; }

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

// Drops this menu from every control it was set for.
TPopupMenu::~TPopupMenu() { SetPopupMenu(nullptr, this); }

void TPopupMenu::SetNoReplayFor(TWinControl* control) {
    TComponent* old = FNoReplayFor;
    FNoReplayFor = control;
    Follow(old, control);
}

void TPopupMenu::SetPopupComponent(TControl* c) {
    TComponent* old = FPopupComponent;
    FPopupComponent = c;
    Follow(old, c);
}

void TPopupMenu::Follow(TComponent* old, TComponent* now) {
    if (now) FreeNotification(now);
    // The same component may sit in both fields, so listening stops only when neither field still
    // refers to the old one.
    if (old && old != now && old != FPopupComponent && old != FNoReplayFor) RemoveFreeNotification(old);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    // When a watched component reports opRemove, each field holding it is cleared.
    if (operation != opRemove) return;
    if (component == FPopupComponent) FPopupComponent = nullptr;
    if (component == FNoReplayFor) FNoReplayFor = nullptr;
}

namespace {

// Marks a press (or double click) that closes the menu over one widget as
// not to be passed on to the widget under the pointer.
class TNoReplayFilter : public QObject {
public:
    TNoReplayFilter(QMenu* menu, QWidget* widget) : Menu(menu), Widget(widget) { menu->installEventFilter(this); }
    ~TNoReplayFilter() override {
        if (Menu) Menu->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
        // Only presses are looked at, and no event is consumed.
        if (!press || !Menu || !Widget) return false;
        QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        // The widget's rectangle in screen coordinates, compared with the press position.
        if (QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size()).contains(at))
            Menu->setAttribute(Qt::WA_NoMouseReplay, true);
        return false;
    }
    // QPointer fields become null if the menu or widget is deleted while the popup is open.
    QPointer<QMenu> Menu;
    QPointer<QWidget> Widget;
};

}  // namespace

void TPopupMenu::Popup(int x, int y) {
    // OnPopup runs first, so its changes to the items are in place before Rebuild.
    if (OnPopup) OnPopup(this);
    TMenuItem::TImpl& d = GetItems()->Impl();
    // Made without a parent on first popup; the root item's destructor deletes it for that reason.
    if (!d.Container) d.Container = new QMenu();
    Rebuild(GetItems());
    QPointer<QMenu> menu = static_cast<QMenu*>(d.Container.data());
    // Cleared each time, because the filter may have set it during an earlier popup.
    menu->setAttribute(Qt::WA_NoMouseReplay, false);
    // The filter exists only for the duration of exec, which returns when the menu closes.
    std::unique_ptr<QObject> filter;
    if (FNoReplayFor && FNoReplayFor->HandleAllocated())
        filter = std::make_unique<TNoReplayFilter>(menu, static_cast<QWidget*>(FNoReplayFor->GetHandle()));
    QSize size = menu->sizeHint();
    // With paRight, x becomes the menu's right edge; with paCenter, its middle.
    if (FAlignment == paRight) x -= size.width();
    else if (FAlignment == paCenter) x -= size.width() / 2;
    menu->exec(QPoint(x, y));
}

// ---------------------------------------------------------------- popup menus of controls

namespace {

// Maps each control to its popup menu. Being a component, it gets remove notifications for both
// controls and menus.
class TPopupTable : public TComponent {
public:
    std::unordered_map<const TComponent*, TPopupMenu*> Menus;

    void Set(TControl* c, TPopupMenu* m) {
        // The entry is erased before Forget runs, so Forget does not count it as a reference.
        if (Menus.count(c)) {
            TPopupMenu* old = Menus[c];
            Menus.erase(c);
            Forget(c);
            Forget(old);
        }
        if (!m) return;
        Menus[c] = m;
        FreeNotification(c);
        FreeNotification(m);
    }

    // Drops every entry that shows Menu.
    void DropMenu(TPopupMenu* m) {
        for (auto it = Menus.begin(); it != Menus.end();) {
            if (it->second == m) {
                const TComponent* c = it->first;
                it = Menus.erase(it);
                Forget(c);
            } else {
                ++it;
            }
        }
        Forget(m);
    }

protected:
    void Notification(TComponent* c, TOperation op) override {
        if (op != opRemove) return;
        // A removed control loses its entry, and a removed menu loses every entry showing it.
        Menus.erase(c);
        for (auto it = Menus.begin(); it != Menus.end();)
            it = static_cast<const TComponent*>(it->second) == c ? Menus.erase(it) : std::next(it);
    }

private:
    // Stops listening to C when no entry refers to it any more.
    void Forget(const TComponent* c) {
        // A component stays watched while it is still a key or a value of any entry.
        if (Menus.count(c)) return;
        for (auto& e : Menus)
            if (static_cast<const TComponent*>(e.second) == c) return;
        RemoveFreeNotification(const_cast<TComponent*>(c));
    }
};

TPopupTable& Popups() {
    static TPopupTable* table = new TPopupTable();  // lives as long as the process
    return *table;
}

// The registered control nearest to Widget (Widget itself or a parent).
std::pair<TControl*, TPopupMenu*> NearestPopup(QWidget* widget) {
    std::pair<TControl*, TPopupMenu*> best{nullptr, nullptr};
    int bestDepth = 1 << 30;
    for (auto& [comp, menu] : Popups().Menus) {
        // Only win controls have widgets; other controls are skipped.
        auto* wc = dynamic_cast<TWinControl*>(const_cast<TComponent*>(comp));
        if (!wc) continue;
        QWidget* w = ui_internal::WindowOf(*wc);
        if (!w) continue;
        int depth = 0;
        QWidget* p = widget;
        while (p && p != w) p = p->parentWidget(), ++depth;
        if (p == w && depth < bestDepth) {
            bestDepth = depth;
            best = {wc, menu};
        }
    }
    return best;
}

}  // namespace

void SetPopupMenu(TControl* control, TPopupMenu* menu) {
    // A null control with a menu drops that menu from every control; both null does nothing.
    if (control) Popups().Set(control, menu);
    else if (menu) Popups().DropMenu(menu);
}

TPopupMenu* GetPopupMenu(const TControl* control) {
    auto& m = Popups().Menus;
    auto it = m.find(static_cast<const TComponent*>(control));
    return it == m.end() ? nullptr : it->second;
}

namespace menus_internal {

bool DispatchShortCut(TMainMenu* menu, uint16_t shortCut, QWidget* focus, bool& ran) {
    // (A command that raises leaves Ran as the caller set it.)
    auto [control, popup] = NearestPopup(focus);
    // The nearest control's popup is tried before the main menu.
    TShortCutRun run = popup ? RunShortCut(*popup, shortCut) : srNone;
    if (run == srNone && menu) run = RunShortCut(*menu, shortCut);
    // The return value tells whether the key was claimed; Ran tells whether a command actually
    // ran.
    ran = run == srRan;
    return run != srNone;
}

bool PopupContextMenu(QWidget* target, int screenX, int screenY) {
    auto [control, popup] = NearestPopup(target);
    if (!popup) return false;
    // The popup records which control it was opened for, so its handlers can read it.
    popup->SetPopupComponent(control);
    popup->Popup(screenX, screenY);
    return true;
}

QWidget* MenuBarOf(TMainMenu* menu, QWidget* parent) {
    if (!menu) return nullptr;
    TMenuItem::TImpl& d = menu->GetItems()->Impl();
    if (!d.Container) {
        if (!parent) return nullptr;
        // Made once, under the first parent given. Later calls only move it to a new parent.
        auto* bar = new QMenuBar(parent);
        // Kept non-native, so the bar is drawn inside the window.
        bar->setNativeMenuBar(false);
        d.Container = bar;
        Rebuild(menu->GetItems());
    } else if (parent && d.Container->parentWidget() != parent) {
        d.Container->setParent(parent);
    }
    return d.Container;
}

}  // namespace menus_internal
