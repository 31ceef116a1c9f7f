/*
 * Binds the File menu's entries to TFileCommands handlers and carries them out through the active
 * document, the set of open documents, the save prompts and the window's open and print dialogs.
 * One extension table drives two things: the filter the Open dialog preselects and the default
 * filter string. Save All and Close All walk the tabs by index, activating each one in turn. Save
 * All then goes back to the starting tab by its serial. The recent-files handler sets the open
 * dialog's file name, so the next Open picks its filter from that file.
 */
#include "app/FileCommands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/MenuTable.h"
#include "app/Document.h"
#include "app/Workspace.h"
#include "app/synglb.h"
#include "app/tools/launchers/Launchers.h"
#include "app/tools/dialogs/NewFile.h"
#include "components/shell/FavOpenDialog.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

// Built once on first call. The item names are the keys FMenus.MenuItem looks up, as FileMenuOpen
// does with "mnuReload".
const TMenuTable& FileMenuTable() {
    static const TMenuTable table = {
        {0, "&File", "", "mnuFile", &TFileCommands::FileMenuOpen},
        {1, "&New", "Ctrl+N", "mnuNew", &TFileCommands::FileNewClick},
        {1, "&Open...", "Ctrl+O", "mnuOpen", &TFileCommands::FileOpenClick},
        {1, "&Reload", "", "mnuReload", &TFileCommands::FileReloadClick},
        {1, "&Save", "Ctrl+S", "mnuSave", &TFileCommands::FileSaveClick},
        {1, "Save &As...", "", "mnuSaveAs", &TFileCommands::FileSaveAsClick},
        {1, "Sa&ve All", "", "mnuSaveAll", &TFileCommands::FileSaveAllClick},
        {1, "Se&nd...", "", "mnuSend", &TFileCommands::FileSendClick},
        {1, "&Close", "Ctrl+F4", "mnuClose", &TFileCommands::FileCloseClick},
        {1, "Clos&e All", "", "mnuCloseAll", &TFileCommands::FileCloseAllClick},
        {1, "&Print", "Ctrl+P", "mnuPrint", &TFileCommands::FilePrintClick},
        {1, "E&xit", "Alt+F4", "mnuExit", &TFileCommands::FileExitClick},
    };
    return table;
}

namespace {

// The extensions the tabs know, each with the filter description the Open
// command selects for it.
struct TFilterEntry {
    const char* Ext;
    const char* Filter;
};
// The order of the rows sets the order of descriptions in DefaultOpenFilter. Extensions are lower
// case with a leading dot, because FilterForExtension compares them exactly.
const TFilterEntry FilterTable[] = {
    {".pas", "Delphi Files"}, {".dpr", "Delphi Files"},   {".dfm", "Delphi Files"},
    {".inc", "Delphi Files"}, {".int", "Delphi Files"},   {".txt", "Text File"},
    {".c", "C Source"},       {".h", "C Source"},         {".cpp", "C Source"},
    {".hpp", "C Source"},     {".htm", "HTML"},           {".html", "HTML"},
    {".frm", "Visual Basic Files"}, {".bas", "Visual Basic Files"}, {".per", "Informix"},
    {".trg", "Informix"},     {".4gl", "Informix"},       {".4gh", "Informix"},
    {".sql", "SQL"},
};

// Linear search returning the first match, or nullptr for an extension not listed. Callers
// lower-case first, so ".CPP" only matches once it becomes ".cpp".
const char* FilterForExtension(const std::string& ext) {
    for (const TFilterEntry& e : FilterTable)
        if (ext == e.Ext) return e.Filter;
    return nullptr;
}

}  // namespace

std::string DefaultOpenFilter() {
    // One entry a description, in the table's order, with the masks of its
    // extensions; then every file.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const TFilterEntry& e : FilterTable) {
        // Groups rows by description in first-seen order. ".c" starts {"C Source", "*.c"} and ".h"
        // then extends it to "*.c;*.h", giving "C Source|*.c;*.h;*.cpp;*.hpp|".
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& p) { return p.first == e.Filter; });
        if (it == entries.end()) entries.push_back({e.Filter, std::string("*") + e.Ext});
        else it->second += std::string(";*") + e.Ext;
    }
    std::string filter;
    for (auto& [description, masks] : entries) filter += description + "|" + masks + "|";
    // Each pair already ends in "|", so "All Files|*" completes the description|mask alternation
    // without a trailing bar.
    return filter + "All Files|*";
}

TFileCommands::TFileCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TPrompts& prompts,
                             TMenuItems& menus, const TFormatSettings& settings, TFavOpenDialog& openDialog,
                             TPrintDialog& printDialog)
    : FWindow(window),
      FActive(active),
      FDocuments(documents),
      FPrompts(prompts),
      FMenus(menus),
      FSettings(settings),
      FOpenDialog(openDialog),
      FPrintDialog(printDialog) {}

void TFileCommands::FileMenuOpen(TObject*) {
    // MenuItem may return null. Reload is enabled only while the active file exists on disk.
    if (TMenuItem* m = FMenus.MenuItem("mnuReload")) m->SetEnabled(OnDisk(FActive.GetActiveFileName()));
}

void TFileCommands::FileOpenClick(TObject*) {
    const std::string active = FActive.GetActiveFileName();
    // The extension comes from the file last chosen in the dialog, or from the active file when
    // the dialog has none. So a recent-list pick or an earlier Open decides the filter.
    const std::string ext = LowerCase(ExtractFileExt(FOpenDialog.GetFileName().empty() ? active : FOpenDialog.GetFileName()));
    if (!ext.empty())
        if (const char* filter = FilterForExtension(ext)) {
            const int index = FilterIndexOf(filter, FOpenDialog.GetFilter());
            // An index of zero or less leaves the dialog's current filter as it was.
            if (index > 0) FOpenDialog.SetFilterIndex(index);
        }
    if (OnDisk(active)) FOpenDialog.SetInitialDir(ExtractFilePath(active));
    // Multi-select stays on after return. The read-only box is shown only for this run, and the
    // scope guard hides it again on every way out, including Cancel and exceptions.
    FOpenDialog.SetOptions((FOpenDialog.GetOptions() | ofAllowMultiSelect) & ~ofHideReadOnly);
    TScopeExit hideReadOnly([this] { FOpenDialog.SetOptions(FOpenDialog.GetOptions() | ofHideReadOnly); });
    if (!FOpenDialog.Execute()) return;
    // The dialog's read-only box is for what it opens; files that come by
    // drops, the other instance or the recent list open writable.
    const bool readOnly = (FOpenDialog.GetOptions() & ofReadOnly) != 0;
    TStringList files;
    files.Assign(FOpenDialog.GetFiles());
    // One chosen file that cannot be opened (a pipe, say) is reported; the
    // others still open.
    for (int i = 0; i < files.GetCount(); ++i) SafeCall([&] { FDocuments.OpenFile(files[i], readOnly); });
}

// Does nothing for a tab with no file on disk. Otherwise it offers to save edits before the file
// is read back over them.
void TFileCommands::FileReloadClick(TObject*) {
    const std::string name = FActive.GetActiveFileName();
    if (!OnDisk(name)) return;
    FPrompts.AskSaveActive();
    FDocuments.ReloadIntoEditor(name);
    // Sets the stamp from the file just read, so the tab matches the disk again.
    FActive.ActiveSheet()->SetTimeStamp(FileAge(name));
}

void TFileCommands::FileSaveClick(TObject*) { FDocuments.SaveActive(); }

void TFileCommands::FileSaveAsClick(TObject*) { FDocuments.SaveActiveAs(); }

void TFileCommands::FileSaveAllClick(TObject*) {
    TDocumentList& docs = FDocuments.Documents();
    // Zero stands for no active tab; ReturnToSheet(was) uses it to restore the user's tab.
    const uint64_t was = docs.Active() ? docs.Active()->Serial : 0;
    for (int i = docs.Count() - 1; i >= 0; --i) {
        // If saving an earlier tab shrank the list, indices past its end are skipped rather than
        // read.
        if (i >= docs.Count()) continue;
        TDocSheet* doc = docs.At(i);
        // A read-only tab (a hex view, a file opened read-only) cannot be
        // saved; the others still are.
        if (!doc || doc->Editor->GetReadOnly()) continue;
        FDocuments.ActivateDocument(doc);
        FDocuments.SaveActive();
    }
    // Each tab was shown while it was saved; the user goes on in theirs.
    FDocuments.ReturnToSheet(was);
}

void TFileCommands::FileCloseClick(TObject*) { FDocuments.CloseActive(); }

void TFileCommands::FileCloseAllClick(TObject*) {
    TDocumentList& docs = FDocuments.Documents();
    // Works from the last tab down, activating each one and closing it through the same path as
    // Close. The guard skips indices that a close has made stale.
    for (int i = docs.Count() - 1; i >= 0; --i) {
        if (i >= docs.Count()) continue;
        FDocuments.ActivateDocument(docs.At(i));
        FileCloseClick(nullptr);
    }
}

void TFileCommands::FilePrintClick(TObject*) {
    // Prints only when the print dialog is confirmed, passing the file name along with the active
    // editor.
    if (!FPrintDialog.Execute()) return;
    FActive.ActiveEditor().Print(FActive.GetActiveFileName());
}

void TFileCommands::FileExitClick(TObject*) { FWindow.Close(); }

void TFileCommands::MRUFileList1MRUItemClick(TObject*, const std::string& fileName) {
    if (!FileExists(fileName)) {
        // Deleted or moved since: the list has let the chosen name go
        // already, and the user hears why nothing opens.
        MessageDlg("The file " + fileName + "\r" + "was not found; it is taken off the list.", mtWarning, mbOK);
        return;
    }
    // The dialog's file name is set so that the next Open starts from this file and its
    // extension's filter.
    FDocuments.SetLastFile(fileName);
    FOpenDialog.SetFileName(fileName);
    FDocuments.OpenFile(fileName);
}

void TFileCommands::FileNewClick(TObject*) {
    const int kind = ChooseNewFileKind(&FWindow);
    // A negative kind means the New File dialog was cancelled.
    if (kind < 0) return;
    const TNewFileTemplate& t = NewFileTemplate(kind);
    FDocuments.NewTab(t.TabName);
    TCodeEdit& ed = FActive.ActiveEditor();
    // nhByExtension leaves the editor's own highlighting alone. Any other value turns keywords and
    // start/stop keys on together for nhByExtensionOn, and off otherwise.
    if (t.Highlight != nhByExtension) {
        ed.SetApplyKeyWords(t.Highlight == nhByExtensionOn);
        ed.SetApplyStartStopKeys(t.Highlight == nhByExtensionOn);
    }
    const std::string text = NewFileText(kind, FSettings.BorderChar);
    // An empty template text leaves the new buffer as NewTab made it.
    if (!text.empty()) ed.SetTextBuf(text);
    ed.SetSelStart(0);
    // Caret at the start and unmodified, so the template text does not count as an edit.
    ed.SetModified(false);
    FActive.ActiveDocumentChanged();
    FActive.UpdateCaretStatus();
    FDocuments.SetLastFile(t.TabName);
    if (ed.CanFocus()) ed.SetFocus();
}

void TFileCommands::FileSendClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    // The text as a save would write it: the document's own line breaks.
    TMemoryStream text;
    ed.SaveToStream(text);
    // Passes the mail step the name, whether the file is on disk, whether it has unsaved edits,
    // and the text.
    SendFileByMail(FActive.GetActiveFileName(), FActive.ActiveFileOnDisk(), ed.GetModified(), text.GetDataString());
}

void TFileCommands::OpenFileAtCursorClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    const std::string word = ed.WordAtCaret();
    const std::string active = FActive.GetActiveFileName();
    // A bare file name gives an empty base. A name with a folder gives that folder as an absolute
    // path.
    const std::string base = HasFolderPart(active) ? ExtractFilePath(ExpandFileName(active)) : std::string();
    std::string name = word;
    FindOnLibraryPath(name, base);
    // FindOnLibraryPath rewrites name in place. A result equal to the word means nothing was
    // resolved, so it is taken only when it changed and exists.
    if (!name.empty() && name != word && FileExists(name)) {
        FDocuments.OpenFile(name);
        return;
    }
    if (!word.empty()) {
        // Searched as the library path was: a unit name is its ".pas" file.
        const std::string file = word.find('.') == std::string::npos ? word + ".pas" : word;
        const std::string found =
            SearchFileInTree(SearchTreeStartFolder(), file, [] { GetApplication().ProcessMessages(); });
        if (!found.empty()) {
            FDocuments.OpenFile(found);
            return;
        }
    }
    // Last resort: the dialog opens with the word as its file name, which is empty when the caret
    // is on no word.
    FOpenDialog.SetFileName(word);
    if (!FOpenDialog.Execute()) return;
    FDocuments.OpenFile(FOpenDialog.GetFileName());
}
