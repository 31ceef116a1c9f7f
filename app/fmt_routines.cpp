// The File Routines menu: copy, move, delete and rename of the active file,
// finding files, the search in files, the Run prompt, the release copier
// and the file's properties.
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/tools/file_routines/CopyExe.h"
#include "app/tools/file_routines/FileCommands.h"
#include "app/tools/launchers/Launchers.h"
#include "app/tools/find_files/findfile.h"
#include "app/tools/search_in_files/greppas.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/LocaleSettings.h"

// The level-0 row's handler, FileRoutinesMenuOpen, enables or disables the file items by whether
// the active file is on disk.
const TMenuTable& FileRoutinesMenuTable() {
    static const TMenuTable table = {
        {0, "File &Routines", "", "mnuFileRoutines", &TFrmFmt::FileRoutinesMenuOpen},
        {1, "&Copy...", "F8", "mnuFileCopy", &TFrmFmt::FileCopyClick},
        {1, "&Move...", "F7", "mnuFileMove", &TFrmFmt::FileMoveClick},
        {1, "&Delete...", "", "mnuFileDelete", &TFrmFmt::FileDeleteClick},
        {1, "&Rename...", "", "mnuFileRename", &TFrmFmt::FileRenameClick},
        {1, "&Find File...", "", "mnuFindFile", &TFrmFmt::FindFileClick},
        {1, "&Grep...", "Ctrl+I", "mnuGrep", &TFrmFmt::GrepClick},
        {1, "R&un...", "", "mnuRun", &TFrmFmt::RunClick},
        {1, "Release C&opier...", "", "mnuReleaseCopier", &TFrmFmt::ReleaseCopierClick},
        {1, "&Properties", "Alt+Enter", "mnuProperties", &TFrmFmt::FilePropertiesClick},
    };
    return table;
}

namespace {

// The main window as the search-in-files window reaches it.
class TFmtGrepHost : public TGrepHost {
public:
    // Holds a reference to the form; GrepClick makes it together with FrmGrep and keeps it in
    // FGrepHost.
    explicit TFmtGrepHost(TFrmFmt& form) : FForm(form) {}
    std::string GetActiveFileName() override { return FForm.GetActiveFileName(); }
    void SetLastFile(const std::string& fileName) override { FForm.LastFile = fileName; }
    void OpenFile(const std::string& fileName) override { FForm.OpenFile(fileName); }
    // The form is shown first, and CanFocus is checked, because a control that cannot take focus
    // must not be given it.
    void FocusEditor() override {
        FForm.Show();
        TCodeEdit* ed = &FForm.ActiveEditor();
        if (ed->CanFocus()) ed->SetFocus();
    }
    void GotoLine(int line) override { FForm.GotoLine(line); }
    // Reading through ActiveEditor means a tab is made if none exists, so there is always a line
    // to return.
    std::string CaretLineText() override {
        TCodeEdit* ed = &FForm.ActiveEditor();
        return ed->GetLineText(ed->GetSelLine());
    }
    // MoveCaretRight clamps the move to what is left of the line and stops at a UTF-8 character's
    // start. For example, with the caret at column 0 of "abc", a column of 10 moves it 3. The
    // selection length then counts from there.
    void SelectInCaretLine(int column, int length) override {
        FForm.MoveCaretRight(column);
        FForm.ActiveEditor().SetSelLength(length);
        FForm.UpdateCaretStatus();
    }
    void NewTab(const std::string& name) override { FForm.NewTab(name); }
    void ReplaceSelection(const std::string& text) override { FForm.ActiveEditor().SetSelText(text); }

private:
    TFrmFmt& FForm;
};

}  // namespace

// The grep window is made once, on first use, with this form as its owner. Its host is made before
// it because the window keeps a reference to it.
void TFrmFmt::GrepClick(TObject*) {
    if (!FrmGrep) {
        FGrepHost = std::make_unique<TFmtGrepHost>(*this);
        FrmGrep = new TFrmGrep(this, *FGrepHost);
    }
    // Each opening starts with no file chosen from an earlier search.
    FrmGrep->SelectedFile.clear();
    FrmGrep->Show();
}

void TFrmFmt::FileRoutinesMenuOpen(TObject*) {
    // The file routines work on the active file as it is on disk.
    const bool onDisk = OnDisk(GetActiveFileName());
    // The on-disk test is made once for all five items. EnableItem also needs the item to have a
    // command or a submenu.
    for (const char* name : {"mnuFileCopy", "mnuFileMove", "mnuFileDelete", "mnuFileRename", "mnuProperties"})
        EnableItem(name, onDisk);
}

void TFrmFmt::RunClick(TObject*) { RunCommandPrompt(); }

namespace {

// The main window as the file commands reach it.
class TFmtFileHost : public TFileCommandHost {
public:
    // Built on the stack by each file command, so it lives only for that one call.
    explicit TFmtFileHost(TFrmFmt& form) : FForm(form) {}
    TComponent* Owner() override { return &FForm; }
    // An empty string means the active document is not on disk; otherwise the full expanded path
    // is returned.
    std::string ActiveFileOnDisk() override {
        return FForm.ActiveFileOnDisk() ? ExpandFileName(FForm.GetActiveFileName()) : std::string();
    }
    void SetLastFile(const std::string& fileName) override { FForm.LastFile = fileName; }
    TFileOperator& FileOperator() override { return *FForm.FileOperator1; }
    void ReplaceRecentFile(const std::string& oldName, const std::string& newName) override {
        FForm.MRUFileList1->ReplaceFile(oldName, newName);
    }
    void ActiveFileMoved(const std::string& newName) override { FForm.ActiveFileMoved(newName); }
    // The last argument is true only for a UTF-8 document.
    TTextStatistics ActiveStatistics() override {
        TCodeEdit& ed = FForm.ActiveEditor();
        return TextStatistics(ed.GetTextBuf(), ed.GetParagraphCount(), ed.GetSelStart(), ed.GetSelLine(),
                              ed.GetSelCol(), ed.WordAtCaret(), ed.GetLineText(ed.GetSelLine()),
                              ed.GetEncoding() == teUtf8);
    }
    // Sizes are written with the locale's decimal separator.
    std::string SizeText(int64_t size) override { return FormatFileSize(size, LocaleSettings().DecimalSeparator); }

private:
    TFrmFmt& FForm;
};

}  // namespace

// Copy, move and rename share one routine and differ only in the operation passed.
void TFrmFmt::FileCopyClick(TObject*) {
    TFmtFileHost host(*this);
    CopyMoveRenameActiveFile(host, foCopy);
}

void TFrmFmt::FileMoveClick(TObject*) {
    TFmtFileHost host(*this);
    CopyMoveRenameActiveFile(host, foMove);
}

void TFrmFmt::FileRenameClick(TObject*) {
    TFmtFileHost host(*this);
    CopyMoveRenameActiveFile(host, foRename);
}

void TFrmFmt::FileDeleteClick(TObject*) {
    TFmtFileHost host(*this);
    DeleteActiveFile(host);
}

void TFrmFmt::FilePropertiesClick(TObject*) {
    TFmtFileHost host(*this);
    ShowActiveFileProperties(host);
}

void TFrmFmt::ReleaseCopierClick(TObject*) { ShowReleaseCopier(this); }

namespace {

// The main window as the find-files window reaches it: a file chosen there
// is opened after the active one is offered for saving.
class TFmtFindFilesHost : public TFindFilesHost {
public:
    // A stack host, made anew for each Execute.
    explicit TFmtFindFilesHost(TFrmFmt& form) : FForm(form) {}
    std::string GetActiveFileName() override { return FForm.GetActiveFileName(); }
    void SetLastFile(const std::string& fileName) override { FForm.LastFile = fileName; }
    void OpenFile(const std::string& fileName) override {
        // AskSaveActive aborts when the user cancels, or when a Save As is cancelled, so the file
        // is then not opened.
        FForm.AskSaveActive();
        FForm.OpenFile(fileName);
    }

private:
    TFrmFmt& FForm;
};

}  // namespace

// The find window is made once, on first use, and then reused; only the host is new each time.
void TFrmFmt::FindFileClick(TObject*) {
    if (!FrmFind) FrmFind = new TFrmFind(this);
    TFmtFindFilesHost host(*this);
    FrmFind->Execute(host);
}
