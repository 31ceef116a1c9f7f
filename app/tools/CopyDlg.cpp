/*
 * Builds the Copy dialog: a current-folder label, From and To boxes, a Browse button that picks a
 * folder for To, and OK and Cancel, which close it with mrOk and mrCancel. It copies nothing
 * itself; the caller reads the boxes, and FrmCopy starts null.
 */
#include "app/tools/CopyDlg.h"

#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

TFrmCopy* FrmCopy = nullptr;

TFrmCopy::TFrmCopy(TComponent* owner) : TForm(owner) {
    SetName("FrmCopy");
    SetCaption("Copy");
    const TRect r = ScreenCentredBounds(420, 170);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    auto label = [this](const char* caption, int left, int top, int width) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetBounds(left, top, width, 18);
        return l;
    };
    label("Current Directory :", 8, 12, 120);
    LblCurrentDir = label("", 130, 12, 280);
    LblCurrentDir->SetName("LblCurrentDir");
    label("&From :", 8, 44, 60);
    label("&To :", 8, 76, 60);
    auto box = [this](const char* name, int top) {
        auto* e = new TTextBox(this);
        e->SetName(name);
        e->SetParent(this);
        e->SetBounds(70, top, 250, 24);
        return e;
    };
    EdFrom = box("EdFrom", 40);
    EdTo = box("EdTo", 72);
    auto button = [this](const char* name, const char* caption, int left, int top, int result) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(left, top, 80, 27);
        b->SetModalResult(result);
        return b;
    };
    // Browse's result is mrNone, so clicking it keeps the dialog open; it starts disabled and only
    // the To box turns it on.
    BtnBrowse = button("BtnBrowse", "&Browse", 330, 71, mrNone);
    BtnBrowse->SetEnabled(false);
    BtnBrowse->OnClick = [this](TObject* s) { BtnBrowseClick(s); };
    BtnOK = button("BtnOK", "&OK", 240, 128, mrOk);
    BtnOK->SetDefault(true);
    BtnCancel = button("BtnCancel", "&Cancel", 330, 128, mrCancel);
    // "&Browse" serves "&To :" only.
    EdTo->OnEnter = [this](TObject*) { BtnBrowse->SetEnabled(true); };
    // Leaving To for Browse itself keeps it enabled so its click still lands; leaving for anything
    // else disables it again.
    EdTo->OnExit = [this](TObject*) {
        if (!BtnBrowse->Focused()) BtnBrowse->SetEnabled(false);
    };

    BrowseDirectoryDlg1 = new TBrowseDirectoryDlg(this);
    BrowseDirectoryDlg1->SetTitle("Select Directory");
    BrowseDirectoryDlg1->SetRoot(idDrives);
    BrowseDirectoryDlg1->SetOptions(bfDirectoriesOnly);
    BrowseDirectoryDlg1->SetParent(this);
}

void TFrmCopy::BtnBrowseClick(TObject*) {
    // The folder dialog opens at the To text; only a confirmed choice replaces it, and focus goes
    // back to To, which keeps Browse enabled through OnEnter.
    BrowseDirectoryDlg1->SetSelection(EdTo->GetText());
    if (BrowseDirectoryDlg1->Execute()) EdTo->SetText(BrowseDirectoryDlg1->GetSelection());
    if (EdTo->CanFocus()) EdTo->SetFocus();
}
