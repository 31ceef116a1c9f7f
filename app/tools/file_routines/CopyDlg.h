// The destination dialog of the main window's copy, move and rename
// commands: the folder of the file, its name ("&From :") and where it goes
// ("&To :"), with a folder picker behind "&Browse" while "&To :" has the
// focus. The commands run the file operation themselves.
#pragma once

#include "components/controls/Ednew.h"
#include "components/shell/BrowseFolder.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFrmCopy : public TForm {
public:
    explicit TFrmCopy(TComponent* owner);

    TLabel* LblCurrentDir = nullptr;
    // Under "&To :": what the box stands for.
    TLabel* LblToMeaning = nullptr;
    TTextBox* EdFrom = nullptr;
    TTextBox* EdTo = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;
    TButton* BtnBrowse = nullptr;
    TBrowseDirectoryDlg* BrowseDirectoryDlg1 = nullptr;

    // "&To :" is the folder the file goes into (Copy, Move: a name typed
    // there is made a folder holding the file) or the file's new name
    // (Rename); the dialog says which, under the box and in its hint.
    void SetToIsFolder(bool folder);

    // The picker starts at the "&To :" text; its folder becomes that text,
    // and the focus goes back to "&To :".
    void BtnBrowseClick(TObject* sender);
};

// The dialog while it is shown; null otherwise.
extern TFrmCopy* FrmCopy;
