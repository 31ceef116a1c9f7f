// What tests of the real program use, inert unless the environment asks:
//
//   BRISKO_TEST_ANSWERS=<file>  every dialog answers from this script
//                               (platform/ui/Dialogs.h) instead of a person;
//   BRISKO_TEST_PROMPTS=<file>  where the prompts are logged (default: the
//                               script's name + ".log");
//   BRISKO_TEST_STATE=<file>    where the state dump goes, on demand and
//                               when the program ends;
//   BRISKO_TEST_CONTROL=1       commands are read from standard input, one
//                               a line, each answered on standard output
//                               ("ok" or "error <why>"); "ready" is written
//                               when the message loop starts. Commands:
//                               dump, close, quit, minimize, restore,
//                               menu <caption>|<caption>..., key <shortcut>
//                               (pressed as on the keyboard: "error
//                               unhandled" when neither a menu nor the
//                               focused control took it), type <text>
//                               (typed into the focused control; \n, \t
//                               and \\ stand for those characters), caret,
//                               select, tab, activate, drop, result, modal,
//                               grep <dir>|<masks>|<text> (in the open
//                               search window), grepopen <row>, grepresults,
//                               link <line> (a click on a result line's
//                               file name), and the dialog commands set,
//                               cell and click (app/TestDialogControl.h).
//
// The state dump is text, one "name=value" a line (line breaks and
// backslashes in values escaped as \n, \r, \\): caption, windowState,
// bounds (left,top,width,height of the client area), frame (left,top,
// right,bottom of the window with its frame), tabs, tab.<i> (caption|file),
// tabView.<i> (what the settings gave the tab's editor, and the colours its
// text shows), activeTab, text, caret (line,column), focus (editor: the
// active tab's; none; or the focused control's name), panel.<i>, results,
// result.<i>, lastFile, once the search window exists grep
// (visible|hidden), grep.searching (yes|no), grep.panel.<i>, grep.rows,
// grep.row.<i> (name|line|text|folder), activeWindow (the caption of the
// program's active form; empty when none is, the help window among them),
// once the help window exists help
// (visible|hidden), help.active (yes|no), help.view
// (contents|index|search), help.page (the URL shown), help.title,
// help.index (the index's search box), help.chooser (the topics a keyword
// offers, "|" between),
// menu.<path> (enabled|disabled,checked|unchecked) for every menu item,
// in menu order, with shortcut.<path> after it for an item that has one,
// the path being its captions joined by "|" ("popup|" first for the
// editors' popup menu), and for the main and the method toolbar
// toolbar.<caption> (visible|hidden,docked|floating) and
// toolbar.<caption>.<i> (<hint>,enabled|disabled; "-" a separator) for its
// controls in order.
#pragma once

#include <string>

class TFrmFmt;

// Loads the answer script when one is asked for; false (with a message on
// standard error) when it cannot be read.
bool InstallTestAnswers();
// Starts reading commands when asked for.
void InstallTestControl(TFrmFmt& form);
// Tells the test that the program is up.
void TestControlReady();
// Writes the dump when one is asked for.
void WriteTestState(TFrmFmt& form);
std::string StateDump(TFrmFmt& form);
