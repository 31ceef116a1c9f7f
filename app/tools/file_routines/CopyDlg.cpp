/*
 * Builds the destination dialog for copy, move and rename in code. It has a label for the file's
 * folder, the "&From :" and "&To :" boxes, a line under "&To :" saying what it stands for, a
 * folder picker and OK/Cancel. The caller sets the caption and the mode with SetToIsFolder, shows
 * the dialog modally and reads the two boxes afterwards; the dialog touches no file itself.
 * "&Browse" is enabled when "&To :" takes the focus and disabled when the focus leaves it for
 * anything but the button.
 */
#include "app/tools/file_routines/CopyDlg.h"

#include "app/tools/shared/DialogParts.h"

#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

// Assigned by whoever shows the dialog, not by the constructor.
TFrmCopy* FrmCopy = nullptr;

TFrmCopy::TFrmCopy(TComponent* owner) : TForm(owner) {
    SetName("FrmCopy");
    SetCaption("Copy");
    // The caption says Copy, Move or Rename; F1 finds the one page for all.
    SetHelpKeyword("Copy, Move and Rename");
    // A 420 by 170 area centred on the screen; every control below has a fixed place inside it.
    const TRect r = ScreenCentredBounds(420, 170);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    AddLabel(this, "Current Directory :", 8, 12, 120);
    LblCurrentDir = AddLabel(this, "", 130, 12, 280);
    AddLabel(this, "&From :", 8, 44, 60);
    AddLabel(this, "&To :", 8, 76, 60);
    auto box = [this](const char* name, int top) {
        auto* e = new TTextBox(this);
        e->SetName(name);
        e->SetParent(this);
        e->SetBounds(70, top, 250, 24);
        return e;
    };
    EdFrom = box("EdFrom", 40);
    EdTo = box("EdTo", 72);
    // Spans the client width less 78: 70 for the left margin and 8 on the right.
    LblToMeaning = AddLabel(this, "", 70, 100, GetClientWidth() - 78);
    BtnBrowse = AddButton(this, "BtnBrowse", "&Browse", mrNone, 330, 71);
    // Off until "&To :" is entered, since the picker only ever fills that box.
    BtnBrowse->SetEnabled(false);
    BtnBrowse->OnClick = [this](TObject* s) { BtnBrowseClick(s); };
    BtnOK = AddButton(this, "BtnOK", "&OK", mrOk, 250, 128);
    BtnOK->SetDefault(true);
    BtnCancel = AddButton(this, "BtnCancel", "&Cancel", mrCancel, 335, 128);
    BtnCancel->SetCancel(true);
    // "&Browse" serves "&To :" only.
    EdTo->OnEnter = [this](TObject*) { BtnBrowse->SetEnabled(true); };
    // Moving the focus onto the button leaves it enabled, so its click still arrives; any other
    // target disables it.
    EdTo->OnExit = [this](TObject*) {
        if (!BtnBrowse->Focused()) BtnBrowse->SetEnabled(false);
    };

    BrowseDirectoryDlg1 = new TBrowseDirectoryDlg(this);
    BrowseDirectoryDlg1->SetTitle("Select Directory");
    BrowseDirectoryDlg1->SetRoot(idDrives);
    BrowseDirectoryDlg1->SetOptions(bfDirectoriesOnly);
    BrowseDirectoryDlg1->SetParent(this);
    // Starts in the folder meaning, the one Copy and Move use.
    SetToIsFolder(true);
}

void TFrmCopy::SetToIsFolder(bool folder) {
    const char* meaning = folder ? "The folder the file goes into (made if missing)." : "The new name of the file.";
    LblToMeaning->SetCaption(meaning);
    EdTo->SetHint(meaning);
}

void TFrmCopy::BtnBrowseClick(TObject*) {
    // The picker opens at whatever "&To :" already holds, typed or picked before.
    BrowseDirectoryDlg1->SetSelection(EdTo->GetText());
    if (BrowseDirectoryDlg1->Execute()) EdTo->SetText(BrowseDirectoryDlg1->GetSelection());
    // The focus is returned only when the box can take it.
    if (EdTo->CanFocus()) EdTo->SetFocus();
}
