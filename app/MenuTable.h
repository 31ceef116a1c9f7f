// How a menu of the main window is described: a table of entries, each with
// its caption, shortcut and name and the command behind it, the entries of
// a submenu following their item one level deeper. Each menu of the bar
// has its table in the file of its commands (a row names a handler of a
// command class, Commands.h); fmt_menus.cpp builds the bar from them in
// order and binds each item to the window's object of that class. An item is built once its command exists (a handler
// in the table); a submenu or menu with no built item is left out. A top
// menu's handler runs when it opens, and before a shortcut of one of its
// items fires: that is where items are enabled.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "app/Commands.h"

class TObject;

// The command behind an item: a handler of one of the window's command
// objects (Commands.h), given the item clicked or not, or none yet.
struct TMenuCommand {
    TMenuCommand(std::nullptr_t = nullptr) {}
    template <class TCommands>
    TMenuCommand(void (TCommands::*handler)(TObject*))
        : Run([handler](TCommandSet& commands, TObject* sender) {
              (commands.Of(static_cast<TCommands*>(nullptr)).*handler)(sender);
          }) {}
    template <class TCommands>
    TMenuCommand(void (TCommands::*handler)())
        : Run([handler](TCommandSet& commands, TObject*) { (commands.Of(static_cast<TCommands*>(nullptr)).*handler)(); }) {}
    explicit operator bool() const { return bool(Run); }
    // Runs the handler on its object of Commands.
    std::function<void(TCommandSet& commands, TObject* sender)> Run;
    // The command changes the active document's text: on a read-only
    // document the item refuses it before it asks or does anything, as the
    // editor's keys and mouse leave such a text alone.
    bool ChangesText = false;
};

// The command of an item that changes the active document's text.
template <class THandler>
TMenuCommand ChangingText(THandler handler) {
    TMenuCommand command(handler);
    command.ChangesText = true;
    return command;
}

struct TMenuEntry {
    int Level;              // 0 a menu of the bar, 1 its item, 2 a submenu's item
    const char* Caption;
    const char* ShortCut;   // as ShortCutToText writes it
    const char* Name;       // for TMenuItems::MenuItem(); may be empty
    TMenuCommand Handler;   // none: the command is not built yet
    bool Checked = false;
    int Tag = 0;
};

using TMenuTable = std::vector<TMenuEntry>;

// The menus of the bar, in their order there.
const TMenuTable& FileMenuTable();
const TMenuTable& EditMenuTable();
const TMenuTable& SearchMenuTable();
const TMenuTable& InsertMenuTable();
const TMenuTable& CommentsMenuTable();
const TMenuTable& ViewMenuTable();
const TMenuTable& FormatMenuTable();
const TMenuTable& ToolsMenuTable();
const TMenuTable& FileRoutinesMenuTable();
const TMenuTable& HelpMenuTable();
// The editors' popup menu: its items at level 1.
const TMenuTable& PopupMenuTable();
