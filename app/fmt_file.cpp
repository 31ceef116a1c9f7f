// The File menu: new documents from templates, open, reload, save, save
// as, save all, send, close, close all, exit and the recent files.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/synglb.h"
#include "app/tools/launchers/Launchers.h"
#include "app/tools/dialogs/NewFile.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/ScopeExit.h"

// Every File row has a handler, and main toolbar buttons run New, Open, Close, Save, Save All,
// Print and Properties by looking up these item names.
const TMenuTable& FileMenuTable() {
    static const TMenuTable table = {
        {0, "&File", "", "mnuFile", &TFrmFmt::FileMenuOpen},
        {1, "&New", "Ctrl+N", "mnuNew", &TFrmFmt::FileNewClick},
        {1, "&Open...", "Ctrl+O", "mnuOpen", &TFrmFmt::FileOpenClick},
        {1, "&Reload", "", "mnuReload", &TFrmFmt::FileReloadClick},
        {1, "&Save", "Ctrl+S", "mnuSave", &TFrmFmt::FileSaveClick},
        {1, "Save &As...", "", "mnuSaveAs", &TFrmFmt::FileSaveAsClick},
        {1, "Sa&ve All", "", "mnuSaveAll", &TFrmFmt::FileSaveAllClick},
        {1, "Se&nd...", "", "mnuSend", &TFrmFmt::FileSendClick},
        {1, "&Close", "Ctrl+F4", "mnuClose", &TFrmFmt::FileCloseClick},
        {1, "Clos&e All", "", "mnuCloseAll", &TFrmFmt::FileCloseAllClick},
        {1, "&Print", "Ctrl+P", "mnuPrint", &TFrmFmt::FilePrintClick},
        {1, "E&xit", "Alt+F4", "mnuExit", &TFrmFmt::FileExitClick},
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
// Each extension appears once, while descriptions repeat; DefaultOpenFilter groups repeated
// descriptions into one entry.
const TFilterEntry FilterTable[] = {
    {".pas", "Delphi Files"}, {".dpr", "Delphi Files"},   {".dfm", "Delphi Files"},
    {".inc", "Delphi Files"}, {".int", "Delphi Files"},   {".txt", "Text File"},
    {".c", "C Source"},       {".h", "C Source"},         {".cpp", "C Source"},
    {".hpp", "C Source"},     {".htm", "HTML"},           {".html", "HTML"},
    {".frm", "Visual Basic Files"}, {".bas", "Visual Basic Files"}, {".per", "Informix"},
    {".trg", "Informix"},     {".4gl", "Informix"},       {".4gh", "Informix"},
    {".sql", "SQL"},
};

// This is an exact match, so the extension must be lowercase with its dot; FileOpenClick
// lowercases before calling. An unlisted extension gives null.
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
    // Entries keep the order in which each description first appears, giving "Delphi
    // Files|*.pas;*.dpr;*.dfm;*.inc;*.int|Text File|*.txt|…|SQL|*.sql|All Files|*".
    for (const TFilterEntry& e : FilterTable) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& p) { return p.first == e.Filter; });
        if (it == entries.end()) entries.push_back({e.Filter, std::string("*") + e.Ext});
        else it->second += std::string(";*") + e.Ext;
    }
    std::string filter;
    for (auto& [description, masks] : entries) filter += description + "|" + masks + "|";
    return filter + "All Files|*";
}

void TFrmFmt::FileMenuOpen(TObject*) {
    if (TMenuItem* m = MenuItem("mnuReload")) m->SetEnabled(OnDisk(GetActiveFileName()));
}

void TFrmFmt::FileOpenClick(TObject*) {
    const std::string active = GetActiveFileName();
    // The extension comes from the dialog's last file name, or from the active file when the
    // dialog has none, such as before the first open.
    const std::string ext = LowerCase(ExtractFileExt(OD->GetFileName().empty() ? active : OD->GetFileName()));
    if (!ext.empty())
        if (const char* filter = FilterForExtension(ext)) {
            const int index = FilterIndexOf(filter, OD->GetFilter());
            // An index of 0 or less leaves the dialog's filter as it was.
            if (index > 0) OD->SetFilterIndex(index);
        }
    if (OnDisk(active)) OD->SetInitialDir(ExtractFilePath(active));
    // Multi-select is turned on and the read-only box is shown for this run only; the guard hides
    // the box again on every way out, Cancel included.
    OD->SetOptions((OD->GetOptions() | ofAllowMultiSelect) & ~ofHideReadOnly);
    TScopeExit hideReadOnly([this] { OD->SetOptions(OD->GetOptions() | ofHideReadOnly); });
    if (!OD->Execute()) return;
    // The dialog's read-only box is for what it opens; files that come by
    // drops, the other instance or the recent list open writable.
    const bool readOnly = (OD->GetOptions() & ofReadOnly) != 0;
    TStringList files;
    files.Assign(OD->GetFiles());
    // Every chosen file is opened with the one read-only choice.
    for (int i = 0; i < files.GetCount(); ++i) OpenFile(files[i], readOnly);
}

void TFrmFmt::FileReloadClick(TObject*) {
    const std::string name = GetActiveFileName();
    if (!OnDisk(name)) return;
    AskSaveActive();
    ReloadIntoEditor(name);
    // The time stamp is read after the reload, from the file as it is on disk now.
    ActiveSheet()->SetTimeStamp(FileAge(name));
}

void TFrmFmt::FileSaveClick(TObject*) { SaveActive(); }

void TFrmFmt::FileSaveAsClick(TObject*) { SaveActiveAs(); }

void TFrmFmt::FileSaveAllClick(TObject*) {
    // Sheets are saved from last to first, and the count is read again on each pass, so an index
    // past it is skipped.
    for (int i = FDocuments->Count() - 1; i >= 0; --i) {
        if (i >= FDocuments->Count()) continue;
        TDocSheet* doc = FDocuments->At(i);
        // A read-only tab (a hex view, a file opened read-only) cannot be
        // saved; the others still are.
        if (!doc || doc->Editor->GetReadOnly()) continue;
        // SaveActive works on the active sheet, so each sheet is activated and the change
        // announced before it is saved.
        FDocuments->Activate(doc);
        ActiveSheetChanged();
        SaveActive();
    }
}

void TFrmFmt::FileCloseClick(TObject*) { CloseActive(); }

void TFrmFmt::FileCloseAllClick(TObject*) {
    // Pages are closed from last to first, each made active first because FileCloseClick closes
    // the active one.
    for (int i = PgeCtrl->GetPageCount() - 1; i >= 0; --i) {
        if (i >= PgeCtrl->GetPageCount()) continue;
        PgeCtrl->SetActivePage(PgeCtrl->GetPages(i));
        ActiveSheetChanged();
        FileCloseClick(nullptr);
    }
}

void TFrmFmt::FilePrintClick(TObject*) {
    if (!PrintDialog->Execute()) return;
    ActiveEditor().Print(GetActiveFileName());
}

void TFrmFmt::FileExitClick(TObject*) { Close(); }

void TFrmFmt::MRUFileList1MRUItemClick(TObject*, const std::string& fileName) {
    // A recent file that no longer exists is ignored. The dialog's file name is set so the next
    // Open picks that file's extension filter.
    if (!FileExists(fileName)) return;
    LastFile = fileName;
    OD->SetFileName(fileName);
    OpenFile(fileName);
}

void TFrmFmt::FileNewClick(TObject*) {
    const int kind = ChooseNewFileKind(this);
    // A negative kind means no template was chosen.
    if (kind < 0) return;
    const TNewFileTemplate& t = NewFileTemplate(kind);
    NewTab(t.TabName);
    TCodeEdit& ed = ActiveEditor();
    // nhByExtension leaves the new tab's highlighting as NewTab set it. Otherwise keyword and
    // start/stop highlighting both turn on only for nhByExtensionOn.
    if (t.Highlight != nhByExtension) {
        ed.SetApplyKeyWords(t.Highlight == nhByExtensionOn);
        ed.SetApplyStartStopKeys(t.Highlight == nhByExtensionOn);
    }
    const std::string text = NewFileText(kind, Settings().BorderChar);
    // An empty template text leaves the new tab's text untouched.
    if (!text.empty()) ed.SetTextBuf(text);
    ed.SetSelStart(0);
    // The template text counts as unmodified, so the modified panel is emptied as well.
    ed.SetModified(false);
    Stat->GetPanel(3).SetText("");
    UpdateCaretStatus();
    LastFile = t.TabName;
    if (ed.CanFocus()) ed.SetFocus();
}

void TFrmFmt::FileSendClick(TObject*) {
    TCodeEdit& ed = ActiveEditor();
    // The text as a save would write it: the document's own line breaks.
    TMemoryStream text;
    // Saving to a stream gives the bytes a save would write, and the on-disk and modified states
    // travel with them.
    ed.SaveToStream(text);
    SendFileByMail(GetActiveFileName(), ActiveFileOnDisk(), ed.GetModified(), text.GetDataString());
}
