// Test control of the dialog shown modally (inert unless a test drives the
// program; see TestHooks.h). Commands name a control of the dialog by its
// name and act as a person would:
//
//   set NAME VALUE     a check box or radio button to 1 or 0, a radio group
//                      or list to an item, a page control to a page, a
//                      colour grid to a cell (by index), a spin edit to a
//                      number (then left, as tabbing away does), an edit or
//                      combo box to a text
//   cell NAME C R TEXT a grid's cell typed over in place
//   click NAME         a button pressed (the reply comes first: the click
//                      may open another dialog or close this one)
#pragma once

#include <functional>
#include <string>

// Runs a dialog command. Returns false when Verb is none of them; otherwise
// Reply is the answer ("ok" or "error <why>") and Then, when set, runs
// after the answer is sent.
bool DialogCommand(const std::string& verb, const std::string& arg, std::string& reply, std::function<void()>& then);
