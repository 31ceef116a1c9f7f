// The release copier ("Copy All Executables"): finds every ".exe" below a
// folder and copies each into one destination folder, keeping its date and
// mode. Made for one use, shown modally and freed (ShowReleaseCopier).
#pragma once

#include "app/tools/search_in_files/core/FileFind.h"
#include "app/tools/file_routines/FileRoutines.h"
#include "components/controls/xcombobx.h"
#include "components/shell/BrowseFolder.h"
#include "components/toolbars/ToolbarButtons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFrmCopExe : public TForm {
public:
    explicit TFrmCopExe(TComponent* owner);

    TComboBoxW* CbFrom = nullptr;  // "Scan from :"
    TComboBoxW* CbTo = nullptr;    // "Copy to :"
    TToolbarButton* BtnBrowse = nullptr;
    TButton* BtnStart = nullptr;
    TButton* BtnExit = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TFileFind* FileFind1 = nullptr;
    TBrowseDirectoryDlg* BrowseDirectoryDlg1 = nullptr;

    // Checks the boxes (a warning keeps the window open), searches,
    // copies what it found and says how it went.
    void BtnStartClick(TObject* sender);
    // The picker for the box that has (or last had) the focus.
    void BtnBrowseClick(TObject* sender);
    // Stores both histories.
    void FormClose();

    // The last run's counts.
    const TReleaseCopyCounts& GetLastCopy() const { return FLastCopy; }

private:
    TComboBoxW* FLastBox = nullptr;
    TReleaseCopyCounts FLastCopy;
};

// The window while it is shown; null otherwise.
extern TFrmCopExe* FrmCopExe;

// "Release C&opier...": makes the window, shows it modally, stores its
// histories and frees it; the modal result.
int ShowReleaseCopier(TComponent* owner);
