/*
 * Binds the File Routines menu to TFileRoutineCommands, whose handlers pass the work to separate
 * tools through small host adapters. Each adapter exposes only the pieces of the window, active
 * document, document set, prompts, file operator and recent list that its tool calls. The grep
 * host is made once, together with the search window, and kept in FGrepHost because that window
 * holds a reference to it. The file-routine and find-files hosts are locals that live for one
 * call. Opening the menu enables the routines on the active file only when that file is on disk.
 */
#include "app/FileRoutineCommands.h"

#include "app/Document.h"
#include "app/MenuTable.h"
#include "app/Workspace.h"
#include "app/tools/file_routines/CopyExe.h"
#include "app/tools/file_routines/FileCommands.h"
#include "app/tools/launchers/Launchers.h"
#include "app/tools/find_files/findfile.h"
#include "app/tools/search_in_files/greppas.h"
#include "components/shell/FileOperator.h"
#include "components/shell/MRUList.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LocaleSettings.h"

// The five active-file item names here are the ones FileRoutinesMenuOpen enables and disables as a
// group.
const TMenuTable& FileRoutinesMenuTable() {
    static const TMenuTable table = {
        {0, "File &Routines", "", "mnuFileRoutines", &TFileRoutineCommands::FileRoutinesMenuOpen},
        {1, "&Copy...", "F8", "mnuFileCopy", &TFileRoutineCommands::FileCopyClick},
        {1, "&Move...", "F7", "mnuFileMove", &TFileRoutineCommands::FileMoveClick},
        {1, "&Delete...", "", "mnuFileDelete", &TFileRoutineCommands::FileDeleteClick},
        {1, "&Rename...", "", "mnuFileRename", &TFileRoutineCommands::FileRenameClick},
        {1, "&Find File...", "", "mnuFindFile", &TFileRoutineCommands::FindFileClick},
        {1, "&Grep...", "Ctrl+I", "mnuGrep", &TFileRoutineCommands::GrepClick},
        {1, "R&un...", "", "mnuRun", &TFileRoutineCommands::RunClick},
        {1, "Release C&opier...", "", "mnuReleaseCopier", &TFileRoutineCommands::ReleaseCopierClick},
        {1, "&Properties", "Alt+Enter", "mnuProperties", &TFileRoutineCommands::FilePropertiesClick},
    };
    return table;
}

namespace {

// The window as the search-in-files window reaches it.
class TWindowGrepHost : public TGrepHost {
public:
    // Holds references only; FGrepHost owns it alongside the search window that reaches the editor
    // through it.
    TWindowGrepHost(TForm& window, TActiveDocument& active, TDocuments& documents)
        : FWindow(window), FActive(active), FDocuments(documents) {}
    std::string GetActiveFileName() override { return FActive.GetActiveFileName(); }
    void SetLastFile(const std::string& fileName) override { FDocuments.SetLastFile(fileName); }
    void OpenFile(const std::string& fileName) override { FDocuments.OpenFile(fileName); }
    void FocusEditor() override {
        // The window is shown first, and the editor is focused only when it can take focus.
        FWindow.Show();
        TCodeEdit& ed = FActive.ActiveEditor();
        if (ed.CanFocus()) ed.SetFocus();
    }
    void GotoLine(int line) override { FActive.GotoLine(line); }
    std::string CaretLineText() override {
        TCodeEdit& ed = FActive.ActiveEditor();
        // GetSelLine gives the caret's line, so this is the whole text of the line holding the
        // caret.
        return ed.GetLineText(ed.GetSelLine());
    }
    void SelectInCaretLine(int column, int length) override {
        // The caret moves Column places right, then Length characters from there are selected, and
        // the caret status is refreshed to match.
        FActive.MoveCaretRight(column);
        FActive.ActiveEditor().SetSelLength(length);
        FActive.UpdateCaretStatus();
    }
    void NewTab(const std::string& name) override { FDocuments.NewTab(name); }
    void ReplaceSelection(const std::string& text) override { FActive.ActiveEditor().SetSelText(text); }

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TDocuments& FDocuments;
};

}  // namespace

TFileRoutineCommands::TFileRoutineCommands(TForm& window, TActiveDocument& active, TDocuments& documents,
                                           TPrompts& prompts, TMenuItems& menus, TFileOperator& fileOperator,
                                           TMRUFileList& recentFiles)
    : FWindow(window),
      FActive(active),
      FDocuments(documents),
      FPrompts(prompts),
      FMenus(menus),
      FFileOperator(fileOperator),
      FRecentFiles(recentFiles) {}

TFileRoutineCommands::~TFileRoutineCommands() = default;

void TFileRoutineCommands::GrepClick(TObject*) {
    if (!FrmGrep) {
        // The host is created before the window and assigned to the member, because the window is
        // built with a reference to *FGrepHost and it must outlive that window.
        FGrepHost = std::make_unique<TWindowGrepHost>(FWindow, FActive, FDocuments);
        FrmGrep = new TFrmGrep(&FWindow, *FGrepHost);
    }
    // Cleared on every show, so the window opens with no hit chosen even when it is reused.
    FrmGrep->SelectedFile.clear();
    FrmGrep->Show();
}

void TFileRoutineCommands::FileRoutinesMenuOpen(TObject*) {
    // The file routines work on the active file as it is on disk.
    const bool onDisk = OnDisk(FActive.GetActiveFileName());
    for (const char* name : {"mnuFileCopy", "mnuFileMove", "mnuFileDelete", "mnuFileRename", "mnuProperties"})
        FMenus.EnableItem(name, onDisk);
}

void TFileRoutineCommands::RunClick(TObject*) { RunCommandPrompt(); }

namespace {

// The window as the file routines reach it.
class TWindowFileHost : public TFileCommandHost {
public:
    TWindowFileHost(TForm& window, TActiveDocument& active, TDocuments& documents, TFileOperator& fileOperator,
                    TMRUFileList& recentFiles)
        : FWindow(window),
          FActive(active),
          FDocuments(documents),
          FFileOperator(fileOperator),
          FRecentFiles(recentFiles) {}
    TComponent* Owner() override { return &FWindow; }
    std::string ActiveFileOnDisk() override {
        // The absolute path of the active file, or an empty string when it is not on disk.
        return FActive.ActiveFileOnDisk() ? ExpandFileName(FActive.GetActiveFileName()) : std::string();
    }
    void SetLastFile(const std::string& fileName) override { FDocuments.SetLastFile(fileName); }
    TFileOperator& FileOperator() override { return FFileOperator; }
    void ReplaceRecentFile(const std::string& oldName, const std::string& newName) override {
        // After a move or rename, this and ActiveFileMoved let the recent list and the tab follow
        // the new name.
        FRecentFiles.ReplaceFile(oldName, newName);
    }
    void ActiveFileMoved(const std::string& newName) override { FDocuments.ActiveFileMoved(newName); }
    TTextStatistics ActiveStatistics() override {
        TCodeEdit& ed = FActive.ActiveEditor();
        // Collects the statistics from the active editor: its text, paragraph count, caret offset,
        // line and column, the word and line at the caret, and whether the encoding is UTF-8.
        return TextStatistics(ed.GetTextBuf(), ed.GetParagraphCount(), ed.GetSelStart(), ed.GetSelLine(),
                              ed.GetSelCol(), ed.WordAtCaret(), ed.GetLineText(ed.GetSelLine()),
                              ed.GetEncoding() == teUtf8);
    }
    // Sizes use the locale's decimal separator.
    std::string SizeText(int64_t size) override { return FormatFileSize(size, LocaleSettings().DecimalSeparator); }

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TDocuments& FDocuments;
    TFileOperator& FFileOperator;
    TMRUFileList& FRecentFiles;
};

}  // namespace

void TFileRoutineCommands::FileCopyClick(TObject*) {
    // Each routine builds a fresh host on the stack. foCopy, foMove and foRename pick the
    // operation in the shared copy/move/rename routine.
    TWindowFileHost host(FWindow, FActive, FDocuments, FFileOperator, FRecentFiles);
    CopyMoveRenameActiveFile(host, foCopy);
}

void TFileRoutineCommands::FileMoveClick(TObject*) {
    TWindowFileHost host(FWindow, FActive, FDocuments, FFileOperator, FRecentFiles);
    CopyMoveRenameActiveFile(host, foMove);
}

void TFileRoutineCommands::FileRenameClick(TObject*) {
    TWindowFileHost host(FWindow, FActive, FDocuments, FFileOperator, FRecentFiles);
    CopyMoveRenameActiveFile(host, foRename);
}

void TFileRoutineCommands::FileDeleteClick(TObject*) {
    TWindowFileHost host(FWindow, FActive, FDocuments, FFileOperator, FRecentFiles);
    DeleteActiveFile(host);
}

void TFileRoutineCommands::FilePropertiesClick(TObject*) {
    TWindowFileHost host(FWindow, FActive, FDocuments, FFileOperator, FRecentFiles);
    ShowActiveFileProperties(host);
}

void TFileRoutineCommands::ReleaseCopierClick(TObject*) { ShowReleaseCopier(&FWindow); }

namespace {

// The window as the find-files window reaches it: a file chosen there is
// opened after the active one is offered for saving.
class TWindowFindFilesHost : public TFindFilesHost {
public:
    TWindowFindFilesHost(TActiveDocument& active, TDocuments& documents, TPrompts& prompts)
        : FActive(active), FDocuments(documents), FPrompts(prompts) {}
    std::string GetActiveFileName() override { return FActive.GetActiveFileName(); }
    void SetLastFile(const std::string& fileName) override { FDocuments.SetLastFile(fileName); }
    void OpenFile(const std::string& fileName) override {
        // The active document is offered for saving before the chosen file opens.
        FPrompts.AskSaveActive();
        FDocuments.OpenFile(fileName);
    }

private:
    TActiveDocument& FActive;
    TDocuments& FDocuments;
    TPrompts& FPrompts;
};

}  // namespace

void TFileRoutineCommands::FindFileClick(TObject*) {
    // Made once with the window as owner and reused. The host is a local, so it lives only while
    // Execute runs.
    if (!FrmFind) FrmFind = new TFrmFind(&FWindow);
    TWindowFindFilesHost host(FActive, FDocuments, FPrompts);
    FrmFind->Execute(host);
}
