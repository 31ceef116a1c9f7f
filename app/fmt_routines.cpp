// The File Routines menu.
#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/tools/findfile.h"
#include "app/tools/greppas.h"
#include "editor/CodeEdit.h"

const TMenuTable& FileRoutinesMenuTable() {
    static const TMenuTable table = {
        {0, "File &Routines", "", "mnuFileRoutines", &TFrmFmt::FileRoutinesMenuOpen},
        {1, "&Copy...", "F8", "mnuFileCopy", nullptr},
        {1, "&Move...", "F7", "mnuFileMove", nullptr},
        {1, "&Delete...", "", "mnuFileDelete", nullptr},
        {1, "&Rename...", "", "mnuFileRename", nullptr},
        {1, "&Find File...", "", "mnuFindFile", &TFrmFmt::FindFileClick},
        {1, "&Grep...", "Ctrl+I", "mnuGrep", &TFrmFmt::GrepClick},
        {1, "R&un...", "", "mnuRun", nullptr},
        {1, "Release C&opier...", "", "mnuReleaseCopier", nullptr},
        {1, "&Properties", "Alt+Enter", "mnuProperties", nullptr},
    };
    return table;
}

void TFrmFmt::FileRoutinesMenuOpen(TObject*) {
    // The file routines work on the active file as it is on disk.
    const bool onDisk = OnDisk(GetActiveFileName());
    for (const char* name : {"mnuFileCopy", "mnuFileMove", "mnuFileDelete", "mnuFileRename", "mnuProperties"})
        EnableItem(name, onDisk);
}

namespace {

// The main window as the search-in-files window reaches it.
class TFmtGrepHost : public TGrepHost {
public:
    explicit TFmtGrepHost(TFrmFmt& form) : FForm(form) {}
    std::string GetActiveFileName() override { return FForm.GetActiveFileName(); }
    void SetLastFile(const std::string& fileName) override { FForm.LastFile = fileName; }
    void OpenFile(const std::string& fileName) override { FForm.OpenFile(fileName); }
    void FocusEditor() override {
        FForm.Show();
        TCodeEdit* ed = FForm.ActiveEditor();
        if (ed->CanFocus()) ed->SetFocus();
    }
    void GotoLine(int line) override { FForm.GotoLine(line); }
    std::string CaretLineText() override {
        TCodeEdit* ed = FForm.ActiveEditor();
        return ed->GetLineText(ed->GetSelLine());
    }
    void SelectInCaretLine(int column, int length) override {
        FForm.MoveCaretRight(column);
        FForm.ActiveEditor()->SetSelLength(length);
        FForm.UpdateCaretStatus();
    }
    void NewTab(const std::string& name) override { FForm.NewTab(name); }
    void ReplaceSelection(const std::string& text) override { FForm.ActiveEditor()->SetSelText(text); }

private:
    TFrmFmt& FForm;
};

}  // namespace

void TFrmFmt::GrepClick(TObject*) {
    if (!FrmGrep) {
        FGrepHost = std::make_unique<TFmtGrepHost>(*this);
        FrmGrep = new TFrmGrep(this, *FGrepHost);
    }
    FrmGrep->SelectedFile.clear();
    FrmGrep->Show();
}

namespace {

// The main window as the find-files window reaches it: the chosen file is
// opened once the active one has been offered for saving.
class TFmtFindFilesHost : public TFindFilesHost {
public:
    explicit TFmtFindFilesHost(TFrmFmt& form) : FForm(form) {}
    std::string GetActiveFileName() override { return FForm.GetActiveFileName(); }
    void SetLastFile(const std::string& fileName) override { FForm.LastFile = fileName; }
    void OpenFile(const std::string& fileName) override {
        FForm.AskSaveActive();
        FForm.OpenFile(fileName);
    }

private:
    TFrmFmt& FForm;
};

}  // namespace

void TFrmFmt::FindFileClick(TObject*) {
    if (!FrmFind) {
        FFindFilesHost = std::make_unique<TFmtFindFilesHost>(*this);
        FrmFind = new TFrmFind(this);
    }
    FrmFind->Execute(*FFindFilesHost);
}
