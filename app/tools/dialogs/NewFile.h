// New documents from built-in templates (File > New): the kinds of
// document, the text each starts with, and the "New File" dialog that lists
// them.
#pragma once

#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

// The kinds, in the order the dialog lists them.
enum TNewFileKind { nfUnit, nfTextFile, nfProject, nfLibrary, nfHomePage, nfNewera, nfCpp, nfBasModule, nfSql };
inline constexpr int NewFileKindCount = 9;

// How a new document is highlighted: not at all, by its extension's
// language set-up as a new tab gets it, or by that set-up with keywords and
// start/stop keys switched on.
enum TNewFileHighlight { nhOff, nhByExtension, nhByExtensionOn };

struct TNewFileTemplate {
    const char* Name;     // as the dialog lists it
    const char* TabName;  // the new tab's file name
    TNewFileHighlight Highlight;
};
const TNewFileTemplate& NewFileTemplate(int kind);

// The text a document of Kind starts with: its lines joined by CR LF (none
// after the last); '' for kinds that start empty. A unit's header box is
// drawn with the first character of BorderChar ("-" when it is empty).
std::string NewFileText(int kind, const std::string& borderChar);

class TFrmNewFile : public TForm {
public:
    explicit TFrmNewFile(TComponent* owner);
    // The kinds, the first (a unit) chosen when the dialog opens; a double
    // click, Enter or Escape closes the dialog.
    TListBox* ListView1 = nullptr;
    // The user chose an entry in the list (the one it opens with is no
    // choice of theirs).
    bool Picked = false;
};

// The dialog while it is shown; null otherwise.
extern TFrmNewFile* FrmNewFile;

// Shows the dialog modally; the kind selected when it closed by Enter or a
// double click, else the kind the user picked (not the one the dialog
// opened with), or -1 for none.
int ChooseNewFileKind(TComponent* owner);
