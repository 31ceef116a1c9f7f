// Menus: items with captions ("&" marks the accelerator, "-" is a
// separator), shortcuts, check marks, enabling and click handlers; the main
// menu of a form and popup menus of controls.
//
// The behaviour programs here rely on, which the toolkit does not give by
// itself:
// - a parent item's OnClick runs when its submenu opens, and also before a
//   shortcut of one of its items fires, so the handlers that enable items
//   on opening also gate the shortcuts;
// - a disabled item's shortcut does nothing at all: the key is spent on
//   the menu and never reaches the focused control, whose own meaning of
//   that key (Ctrl+Del in an editor) the disabled command stands for;
// - the popup menu of the focused control (or of its nearest parent that
//   has one) is asked before the form's main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

class TForm;

// A shortcut is a virtual key in the low byte with modifier bits above.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

TShortCut ShortCut(uint16_t key, TShiftState shift);
// "Ctrl+N", "Shift+Ctrl+Z", "Ctrl+Alt+M", "F3", "Alt+Enter", "Ctrl+Del",
// "Ctrl+[" ...; empty for scNone.
std::string ShortCutToText(TShortCut shortCut);
// The reverse; scNone for text it does not know.
TShortCut TextToShortCut(const std::string& text);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool IsLine() const { return FCaption == "-"; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool checked);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool visible);
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& hint);

    // Sub-items. Add and Insert take an item that has no parent; Delete and
    // Remove take it out without freeing it; Clear frees them all. An item
    // frees its sub-items when it is destroyed.
    int GetCount() const { return int(FItems.size()); }
    TMenuItem* GetItems(int index) const;
    TMenuItem* GetParent() const { return FParent; }
    int IndexOf(const TMenuItem* item) const;
    int GetMenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Delete(int index);
    void Remove(TMenuItem* item);
    void Clear();
    // The first sub-item whose caption, without its "&", equals Caption
    // (ASCII case ignored), or null.
    TMenuItem* Find(const std::string& caption) const;

    // Runs OnClick (through the command dispatcher when called by the menu
    // itself). An item with sub-items runs it when its submenu opens.
    virtual void Click();
    TNotifyEvent OnClick;

    // The toolkit's side (layer-internal).
    struct TImpl;
    TImpl& Impl() { return *FImpl; }

private:
    void Changed();
    void ChildrenChanged();
    std::string FCaption;
    std::string FHint;
    TShortCut FShortCut = scNone;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    std::unique_ptr<TImpl> FImpl;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The invisible root item; the menu's items are its sub-items.
    TMenuItem* GetItems() const { return FItems; }
    // The item with this shortcut (searched depth first), or null.
    TMenuItem* FindItem(TShortCut shortCut) const;
    // Runs the item with this shortcut the way a key press does: each
    // parent's OnClick from the top down, then the item's when it and its
    // parents are enabled. True when the menu has an item with this
    // shortcut, run or not: the key is taken either way.
    bool IsShortCut(TShortCut shortCut);

private:
    TMenuItem* FItems;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
};

// Which edge of a popup menu stands at the point it is shown at.
enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    // Runs OnPopup and shows the menu at a screen position; returns when
    // the menu has closed.
    void Popup(int x, int y);
    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment a) { FAlignment = a; }
    // While the menu shows, a press that closes it over Control is not
    // passed on to Control (which opened the menu: its press only closes
    // it); presses elsewhere are. Null: every press is passed on.
    void SetNoReplayFor(TWinControl* control);
    // The control the menu was last shown for (null once it is freed).
    TControl* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TControl* c);
    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Listens for Now going; stops listening for Old once nothing here
    // names it.
    void Follow(TComponent* old, TComponent* now);
    TControl* FPopupComponent = nullptr;
    TPopupAlignment FAlignment = paLeft;
    TWinControl* FNoReplayFor = nullptr;
};

// The popup menu a control shows on a right click and whose shortcuts
// come first while the control (or a child of it) has the focus. Kept
// beside the control; null clears it.
void SetPopupMenu(TControl* control, TPopupMenu* menu);
TPopupMenu* GetPopupMenu(const TControl* control);

// Strips the accelerator marks ("&&" stays one "&").
std::string StripHotkey(const std::string& caption);
