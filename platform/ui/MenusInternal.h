// What the forms of the user-interface layer need of its menus. Only the
// layer's own .cpp files include this; the menus need nothing of the forms.
#pragma once

#include <cstdint>

class QWidget;
class TMainMenu;

namespace menus_internal {

// A key pressed while Focus has the focus in a window whose main menu is
// Menu (null: none): the popup menu nearest the focus, then the main menu.
// True when a menu item has it as its shortcut (the key is spent then);
// Ran tells whether the item's command ran (it does not when disabled).
bool DispatchShortCut(TMainMenu* menu, uint16_t shortCut, QWidget* focus, bool& ran);
// A context-menu request on Target: true when a popup menu was shown.
bool PopupContextMenu(QWidget* target, int screenX, int screenY);
// The menu bar widget of a main menu, made or moved into Parent.
QWidget* MenuBarOf(TMainMenu* menu, QWidget* parent);

}  // namespace menus_internal
