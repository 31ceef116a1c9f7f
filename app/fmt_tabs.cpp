// Tabs and documents of the main window: one tab sheet per document, each
// holding one code editor; the services the rest of the program calls
// (active editor, open, reload, save, save prompts, go to line), the file
// commands, the changed-on-disk check and the status bar's upkeep.
#include "app/fmt_tabs.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/fmt.h"
#include "app/synglb.h"
#include "editor/CodeEdit.h"
#include "engine/CommentTools.h"
#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Screen.h"

namespace {

uint64_t nextSerial = 1;

const char* const UntitledName = "Untitled.txt";
const char* const SettingsKey = "Software\\Vorn\\Tadrix\\";

// The editors' word separators. TAB separates words too, so that a word
// after a TAB is found (and coloured) like one after a blank.
std::string EditorSeparators() { return std::string("\t #'()*+,-/:;=^{}[].") + '"'; }

// Only a regular file is opened from a drop: a folder, a pipe or a device
// is no document.
bool IsRegularFile(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasFolderPart(const std::string& name) { return !ExtractFilePath(name).empty(); }

// The filter description the Open command selects for an extension.
const char* FilterForExtension(const std::string& ext) {
    struct TEntry {
        const char* Ext;
        const char* Filter;
    };
    static const TEntry table[] = {
        {".pas", "Delphi Files"}, {".dpr", "Delphi Files"},   {".dfm", "Delphi Files"},
        {".inc", "Delphi Files"}, {".int", "Delphi Files"},   {".txt", "Text File"},
        {".c", "C Source"},       {".h", "C Source"},         {".cpp", "C Source"},
        {".hpp", "C Source"},     {".htm", "HTML"},           {".html", "HTML"},
        {".frm", "Visual Basic Files"}, {".bas", "Visual Basic Files"}, {".per", "Informix"},
        {".trg", "Informix"},     {".4gl", "Informix"},       {".4gh", "Informix"},
        {".sql", "SQL"},
    };
    for (const TEntry& e : table)
        if (ext == e.Ext) return e.Filter;
    return nullptr;
}

// Sets a flag for the length of a scope.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

}  // namespace

TDocSheet::TDocSheet(TComponent* owner) : TTabSheet(owner), Serial(nextSerial++) { Tag = 1; }

bool IsPascalKind(const std::string& fileName) {
    const std::string ext = ExtractFileExt(fileName);
    if (ext == ".bat") return false;
    switch (ExtSum(LowerCase(ext))) {
        case 0:
        case 357:
        case 360:
        case 370:
        case 372:
        case 377: return true;
        default: return false;
    }
}

bool IsKeywordExtension(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    for (const char* e : {".dfm", ".pas", ".dpr", ".dpk", ".inc", ".int", ".sql"})
        if (ext == e) return true;
    return false;
}

bool SameFileName(const std::string& a, const std::string& b) {
    // A name without a folder ("Untitled.txt") names no file on disk yet:
    // it is only the same as itself.
    if (!HasFolderPart(a) || !HasFolderPart(b)) return a == b;
    return ExpandFileName(a) == ExpandFileName(b);
}

// ---------------------------------------------------------------- the active tab

TCodeEdit* TFrmFmt::EditorOf(TTabSheet* sheet) {
    if (!sheet || sheet->GetControlCount() == 0) return nullptr;
    return dynamic_cast<TCodeEdit*>(sheet->GetControls(0));
}

TDocSheet* TFrmFmt::ActiveSheet() const { return dynamic_cast<TDocSheet*>(PgeCtrl->GetActivePage()); }

TDocSheet* TFrmFmt::SheetBySerial(uint64_t serial) const {
    for (int i = 0; i < PgeCtrl->GetPageCount(); ++i)
        if (auto* s = dynamic_cast<TDocSheet*>(PgeCtrl->GetPages(i)); s && s->Serial == serial) return s;
    return nullptr;
}

TCodeEdit* TFrmFmt::ActiveEditor() {
    if (PgeCtrl->GetPageCount() == 0) NewTab("");
    if (!PgeCtrl->GetActivePage()) PgeCtrl->SetActivePageIndex(PgeCtrl->GetPageCount() - 1);
    return EditorOf(PgeCtrl->GetActivePage());
}

std::string TFrmFmt::GetActiveFileName() const {
    TCodeEdit* e = EditorOf(PgeCtrl->GetActivePage());
    return e ? e->GetFileName() : std::string();
}

void TFrmFmt::SetActiveFileName(const std::string& fileName) {
    if (TCodeEdit* e = EditorOf(PgeCtrl->GetActivePage())) e->SetFileName(fileName);
}

bool TFrmFmt::ActiveFileOnDisk() const {
    TDocSheet* s = ActiveSheet();
    return s && s->Bound && HasFolderPart(s->Editor->GetFileName()) && FileExists(s->Editor->GetFileName());
}

void TFrmFmt::ActiveSheetChanged() { EditorSelMove(nullptr); }

// ---------------------------------------------------------------- new tabs, opening, reloading

namespace {

std::string TabCaption(const TFmtConfig& cfg, const std::string& fileName) {
    if (!cfg.ShowFilePathOnTab) return ExtractFileName(fileName);
    if (cfg.MaxFileLength >= 1) return ShortenPath(fileName, cfg.MaxFileLength);
    return fileName;
}

}  // namespace

void TFrmFmt::NewTab(const std::string& fileName) {
    const std::string name = fileName.empty() ? UntitledName : fileName;
    auto* sheet = new TDocSheet(this);
    sheet->SetCaption(TabCaption(Cfg, name));
    sheet->SetPageControl(PgeCtrl);
    PgeCtrl->SetActivePage(sheet);
    NewSheet = sheet;

    auto* ed = new TCodeEdit(sheet);
    sheet->Editor = ed;
    ed->SetParent(sheet);
    SetAlign(ed, alClient);
    ed->SetScrollBars(ssBoth);
    ed->SetWordWrap(false);
    ed->SetWantTabs(true);
    ed->SetTabStops(std::max(1, Settings().IndentWidth));
    ed->SetUpdateMode(umBackground);
    ed->SetHideSelection(false);
    if (!Cfg.BMPFileName.empty() && FileExists(Cfg.BMPFileName)) {
        try {
            ed->GetBackgroundBmp().LoadFromFile(Cfg.BMPFileName);
        } catch (const std::exception&) {
            // A picture that does not load leaves the plain background.
        }
    }
    SetPopupMenu(ed, PopupMenu1);
    ed->SetConvertTabToSpace(Cfg.FTabToSpace);
    ed->SetAutoIndent(true);
    ed->GetFont().SetName(Cfg.MResFontName.empty() ? std::string("Courier New") : Cfg.MResFontName);
    ed->GetFont().SetSize(10);
    ed->SetModified(false);
    ed->SetFileName(name);
    ed->SetProgressBar(Prog);
    ed->SetSeparators(EditorSeparators());
    ed->SetNullReplacement(' ');
    TParaMemoOptions options = pmoKeepColumnPos | pmoPutExtraSpaces | pmoAutoScrollBars;
    if (!Cfg.DisInsertKey) options |= pmoInsertKeyActive | pmoWideOverwriteCaret;
    if (!Cfg.DragnDropEdit) options |= pmoNoDragnDrop;
    ed->SetOptions(options);
    // Every Object Pascal editor shows the user's colours: also a package
    // (".dpk"), which the extension set-up colours as Pascal too.
    if (IsPascalKind(name) || TCodeEdit::LanguageOfExtension(ExtractFileExt(name)) == lsPascal)
        LoadHighlightSettings(*ed, *Reg, ResWords());
    ed->SetLanguageByExtension(name);

    Reg->SetKey(SettingsKey);
    Reg->SetRootKey(hkCurrentUser);
    const TVariant bg = Reg->ReadValue("bg");
    BackgroundText = bg.VarType() == varInteger ? bg.AsString() : std::string();
    if (!BackgroundText.empty()) ed->SetColor(TColor(bg.AsInteger()));

    ed->OnChange = [this](TObject* s) { EditorChange(s); };
    ed->OnSelMove = [this](TObject* s) { EditorSelMove(s); };
    ed->OnContext = [this](TObject* s, int16_t c, int64_t a, int64_t b) { EditorContext(s, c, a, b); };
    ed->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { EditorKeyDown(s, k, sh); };
    EditorSelMove(ed);
}

bool TFrmFmt::SelectTabByFileName(const std::string& fileName) {
    if (fileName.empty()) return false;
    for (int i = 0; i < PgeCtrl->GetPageCount(); ++i) {
        TCodeEdit* e = EditorOf(PgeCtrl->GetPages(i));
        if (e && SameFileName(e->GetFileName(), fileName)) {
            PgeCtrl->SetActivePage(PgeCtrl->GetPages(i));
            ActiveSheetChanged();
            return true;
        }
    }
    return false;
}

namespace {

// The window forward and the editor focused, when the window is shown.
void BringForward(TFrmFmt& form, TCodeEdit* editor) {
    if (!form.GetVisible()) return;
    form.Show();
    if (editor && editor->CanFocus()) editor->SetFocus();
}

}  // namespace

void TFrmFmt::OpenFile(const std::string& fileName) {
    const std::string name = ExpandFileName(fileName);
    if (SelectTabByFileName(name)) {
        BringForward(*this, ActiveSheet()->Editor);
        return;
    }
    NewTab(name);
    TDocSheet* sheet = NewSheet;
    TCodeEdit& ed = *sheet->Editor;
    const bool keywords = IsKeywordExtension(name);
    ed.SetApplyKeyWords(keywords);
    ed.SetApplyStartStopKeys(keywords);
    ed.SetReadOnly(false);
    ed.LoadFromFile(name);
    sheet->Bound = true;
    BringForward(*this, &ed);
    ed.SetModified(false);
    if (!ed.GetReadOnly()) ed.SetReadOnly((OD->GetOptions() & ofReadOnly) != 0);
    Stat->GetPanel(4).SetText(ed.GetReadOnly() ? "ReadOnly" : "");
    ActiveSheetChanged();
}

void TFrmFmt::ReloadIntoEditor(const std::string& fileName) {
    TCodeEdit& ed = *ActiveEditor();
    TDocSheet* sheet = ActiveSheet();
    // The load replaces the whole text; one that fails keeps it.
    ed.SetApplyKeyWords(IsKeywordExtension(fileName));
    ed.SetApplyStartStopKeys(true);
    ed.SetReadOnly(false);
    ed.LoadFromFile(fileName);
    sheet->Bound = true;
    sheet->HexView = false;
    if (GetVisible() && ed.CanFocus()) ed.SetFocus();
    ed.SetModified(false);
    if (!ed.GetReadOnly()) ed.SetReadOnly((OD->GetOptions() & ofReadOnly) != 0);
    Stat->GetPanel(4).SetText(ed.GetReadOnly() ? "ReadOnly" : "");
    BringForward(*this, nullptr);
    ActiveSheetChanged();
}

// ---------------------------------------------------------------- saving

void TFrmFmt::SaveFile() {
    TCodeEdit& ed = *ActiveEditor();
    TDocSheet* sheet = ActiveSheet();
    const std::string name = ed.GetFileName();
    if (Cfg.AutoBack) ed.SetAutoBackUp(true);
    if (Cfg.UnixSave) {
        // An empty text writes nothing (the editor says so): the document
        // is not on disk, and stays modified.
        if (ed.GetCharCount() == 0) {
            ed.SaveToFileUnix(name);
            return;
        }
        ed.SaveToFileUnix(name);
    } else {
        ed.SaveToFile(name);
    }
    ed.SetModified(false);
    sheet->Bound = true;
    Stat->GetPanel(3).SetText("");
    ed.SetFileAge(FileAge(name));
}

namespace {

// Saves the active document; a file that may not be written is left as it
// is, and the user may save the text under another name instead. False
// when the user saved nothing.
bool SaveOrOfferSaveAs(TFrmFmt& form) {
    try {
        form.SaveFile();
        return true;
    } catch (const EFileProtected& e) {
        if (MessageDlg(std::string(e.what()) + "\rSave it under another name?", mtWarning, mbYesNo) != mrYes)
            return false;
    }
    return form.SaveActiveAs();
}

}  // namespace

bool TFrmFmt::SaveActive() {
    TCodeEdit& ed = *ActiveEditor();
    if (ed.GetReadOnly()) throw Exception("File is read only");
    // A document not loaded from or saved to its name goes through the
    // dialog, which asks before it replaces a file.
    if (HasFolderPart(ed.GetFileName()) && ActiveSheet()->Bound) return SaveOrOfferSaveAs(*this);
    return SaveActiveAs();
}

namespace {

// Replaces the first line whose trimmed, lower-cased text starts with one of
// Heads (all of one length) by Head + " " + Name + ";".
void RenameHeadLine(TCodeEdit& ed, std::initializer_list<const char*> heads, const std::string& name) {
    TParaParagraphStrings& lines = ed.GetParagraphStrings();
    for (int i = 0; i < lines.GetCount(); ++i) {
        const std::string start = LowerCase(Trim(lines[i])).substr(0, std::string(*heads.begin()).size());
        for (const char* h : heads)
            if (start == h) {
                lines.SetStrings(i, std::string(h) + " " + name + ";");
                return;
            }
    }
}

}  // namespace

bool TFrmFmt::SaveActiveAs() {
    TCodeEdit& ed = *ActiveEditor();
    TDocSheet* sheet = ActiveSheet();
    const std::string old = ed.GetFileName();
    if (!old.empty()) SD->SetFileName(old);
    LastFile = old;
    SD->SetOptions(SD->GetOptions() | ofOverwritePrompt);
    if (!SD->Execute()) return false;
    const std::string name = ExpandFileName(SD->GetFileName());
    // The unit or program takes the new name, without its extension
    // whatever that is.
    const std::string base = ChangeFileExt(ExtractFileName(name), "");
    const std::string oldExt = LowerCase(ExtractFileExt(old));
    if (oldExt == ".pas") RenameHeadLine(ed, {"unit"}, base);
    else if (oldExt == ".dpr") RenameHeadLine(ed, {"program", "library"}, base);
    ed.SetFileName(name);
    sheet->Bound = false;  // until it is written under the new name
    sheet->SetCaption(TabCaption(Cfg, name));
    LastFile = name;
    return SaveOrOfferSaveAs(*this);
}

void TFrmFmt::FileSaveClick(TObject*) { SaveActive(); }

void TFrmFmt::FileSaveAsClick(TObject*) { SaveActiveAs(); }

void TFrmFmt::FileSaveAllClick(TObject*) {
    for (int i = PgeCtrl->GetPageCount() - 1; i >= 0; --i) {
        if (i >= PgeCtrl->GetPageCount()) continue;
        TCodeEdit* e = EditorOf(PgeCtrl->GetPages(i));
        // A read-only tab (a hex view, a file opened read-only) cannot be
        // saved; the others still are.
        if (!e || e->GetReadOnly()) continue;
        PgeCtrl->SetActivePage(PgeCtrl->GetPages(i));
        ActiveSheetChanged();
        SaveActive();
    }
}

void TFrmFmt::AskSaveActive() {
    TCodeEdit& ed = *ActiveEditor();
    if (!ed.GetModified() || ed.GetReadOnly()) return;
    std::string name = ed.GetFileName();
    if (name.empty()) name = "Untitled";
    switch (MessageDlg(Format("Save changes to %s?", {name}), mtConfirmation, mbYesNoCancel)) {
        case mrYes:
            // Cancelling the Save As dialog cancels what asked, like Cancel
            // here: nothing is given up unsaved.
            if (!SaveActive()) Abort();
            break;
        case mrNo: break;
        default: Abort();
    }
}

void TFrmFmt::AskSaveAll() {
    for (int i = PgeCtrl->GetPageCount() - 1; i >= 0; --i) {
        if (i >= PgeCtrl->GetPageCount()) continue;
        PgeCtrl->SetActivePage(PgeCtrl->GetPages(i));
        ActiveSheetChanged();
        AskSaveActive();
    }
}

// ---------------------------------------------------------------- closing

void TFrmFmt::FileCloseClick(TObject*) {
    {
        TFlagScope closing(ClosingTab);
        AskSaveActive();
        TDocSheet* sheet = ActiveSheet();
        if (!sheet) return;
        TCodeEdit& ed = *sheet->Editor;
        ed.OnChange = nullptr;
        ed.OnSelMove = nullptr;
        ed.OnContext = nullptr;
        delete sheet;
        if (PgeCtrl->GetPageCount() > 0) PgeCtrl->SetActivePageIndex(PgeCtrl->GetPageCount() - 1);
        Stat->GetPanel(4).SetText("");
    }
    ActiveSheetChanged();
}

void TFrmFmt::FileCloseAllClick(TObject*) {
    for (int i = PgeCtrl->GetPageCount() - 1; i >= 0; --i) {
        if (i >= PgeCtrl->GetPageCount()) continue;
        PgeCtrl->SetActivePage(PgeCtrl->GetPages(i));
        ActiveSheetChanged();
        FileCloseClick(nullptr);
    }
}

// ---------------------------------------------------------------- other file commands

namespace {

// A file of that name exists (a name without a folder names none).
bool OnDisk(const std::string& name) { return HasFolderPart(name) && FileExists(name); }

}  // namespace

void TFrmFmt::FileMenuOpen(TObject*) {
    if (TMenuItem* m = MenuItem("mnuReload")) m->SetEnabled(OnDisk(GetActiveFileName()));
}

void TFrmFmt::FileOpenClick(TObject*) {
    const std::string active = GetActiveFileName();
    const std::string ext = LowerCase(ExtractFileExt(OD->GetFileName().empty() ? active : OD->GetFileName()));
    if (!ext.empty())
        if (const char* filter = FilterForExtension(ext)) {
            const int index = FilterIndexOf(filter, OD->GetFilter());
            if (index > 0) OD->SetFilterIndex(index);
        }
    if (OnDisk(active)) OD->SetInitialDir(ExtractFilePath(active));
    OD->SetOptions((OD->GetOptions() | ofAllowMultiSelect) & ~ofHideReadOnly);
    struct THideReadOnly {
        TOpenDialog* Dialog;
        ~THideReadOnly() { Dialog->SetOptions(Dialog->GetOptions() | ofHideReadOnly); }
    } hide{OD};
    if (!OD->Execute()) return;
    TStringList files;
    files.Assign(OD->GetFiles());
    for (int i = 0; i < files.GetCount(); ++i) OpenFile(files[i]);
}

void TFrmFmt::FileReloadClick(TObject*) {
    const std::string name = GetActiveFileName();
    if (!OnDisk(name)) return;
    AskSaveActive();
    ReloadIntoEditor(name);
    ActiveEditor()->SetFileAge(FileAge(name));
}

void TFrmFmt::ViewAsHexClick(TObject*) {
    const std::string name = GetActiveFileName();
    LastFile = name;
    if (!OnDisk(name)) {
        ShowMessage("You need to save the file before hex viewing can work");
        return;
    }
    NewTab(ChangeFileExt(name, ".hex"));
    TDocSheet* sheet = NewSheet;
    sheet->HexView = true;
    sheet->Editor->LoadHexView(name);
    ActiveSheetChanged();
}

void TFrmFmt::MarkCleanClick(TObject*) {
    Beep();
    ActiveEditor()->SetModified(false);
    Stat->GetPanel(3).SetText("");
}

void TFrmFmt::OpenFileAtCursorClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    const std::string word = ed.WordAtCaret();
    const std::string active = GetActiveFileName();
    const std::string base = HasFolderPart(active) ? ExtractFilePath(ExpandFileName(active)) : std::string();
    std::string name = word;
    FindOnLibraryPath(name, base);
    if (!name.empty() && name != word && FileExists(name)) {
        OpenFile(name);
        return;
    }
    if (!word.empty()) {
        // Searched as the library path was: a unit name is its ".pas" file.
        const std::string file = word.find('.') == std::string::npos ? word + ".pas" : word;
        const std::string found =
            SearchFileInTree(SearchTreeStartFolder(), file, [] { GetApplication().ProcessMessages(); });
        if (!found.empty()) {
            OpenFile(found);
            return;
        }
    }
    OD->SetFileName(word);
    if (!OD->Execute()) return;
    OpenFile(OD->GetFileName());
}

void TFrmFmt::CheckFilesChanged(TObject*) {
    // Answering a prompt activates the program again: one check at a time.
    if (FCheckingFiles) return;
    TFlagScope checking(FCheckingFiles);
    for (int i = PgeCtrl->GetPageCount() - 1; i >= 0; --i) {
        if (i >= PgeCtrl->GetPageCount()) continue;
        auto* sheet = dynamic_cast<TDocSheet*>(PgeCtrl->GetPages(i));
        // Only a document of its file: not a hex view, not a text that
        // never came from its name.
        if (!sheet || !sheet->Bound || sheet->HexView) continue;
        TCodeEdit& ed = *sheet->Editor;
        const std::string name = ed.GetFileName();
        if (!HasFolderPart(name)) continue;
        const int64_t age = FileAge(name);
        if (age <= 0 || age == ed.GetFileAge()) continue;
        PgeCtrl->SetActivePage(sheet);
        ActiveSheetChanged();
        ed.SetFileAge(age);
        if (MessageDlg("The file " + name + "\r" + "has been modified. Reload?", mtConfirmation, mbYesNo) != mrNo)
            FileReloadClick(nullptr);
        else
            ed.SetFileAge(age);
    }
}

void TFrmFmt::DropFiles(TObject*, const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        // A dropped folder (or anything else that is no file) is skipped;
        // the files among them still open.
        if (!IsRegularFile(f)) continue;
        LastFile = f;
        SafeCall([&] { OpenFile(f); });
    }
    if (TDocSheet* s = ActiveSheet()) s->Editor->Repaint();
}

// ---------------------------------------------------------------- caret and status

void TFrmFmt::GotoLineIn(TCodeEdit& editor, int line) {
    editor.SetSelLine(std::max(line, 0));
    editor.ScrollInView();
}

void TFrmFmt::GotoLine(int line) {
    GotoLineIn(*ActiveEditor(), line);
    UpdateCaretStatus();
}

int TFrmFmt::ActiveLineLength(int line) {
    TCodeEdit& ed = *ActiveEditor();
    if (line < 0 || line >= ed.GetLineCount()) return 0;
    return int(ed.GetLineText(line).size());
}

int TFrmFmt::ActiveCaretLine() { return int(ActiveEditor()->GetSelLine()); }

void TFrmFmt::MoveCaretRight(int count) {
    TCodeEdit& ed = *ActiveEditor();
    const int column = ed.GetSelCol();
    const int room = std::max(0, ActiveLineLength(int(ed.GetSelLine())) - column);
    ed.SetSelStart(ed.GetSelStart() + std::clamp(count, 0, room));
}

void TFrmFmt::UpdateCaretStatus() {
    TDocSheet* s = ActiveSheet();
    CaretLine = s ? int(s->Editor->GetSelLine()) : 0;
    CaretColumn = s ? int(s->Editor->GetSelCol()) : 0;
    Stat->GetPanel(1).SetText(IntToStr(CaretLine + 1));
    Stat->GetPanel(2).SetText(IntToStr(CaretColumn + 1));
    // The toolkit gives no state of the Caps Lock key: the panel stays
    // empty.
    Stat->GetPanel(5).SetText("");
}

void TFrmFmt::EditorChange(TObject*) {
    TDocSheet* s = ActiveSheet();
    if (!s) return;
    Stat->GetPanel(3).SetText(s->Editor->GetModified() ? "Modified" : "");
    Stat->GetPanel(4).SetText(s->Editor->GetReadOnly() ? "ReadOnly" : "");
}

void TFrmFmt::EditorSelMove(TObject*) {
    if (ClosingTab) return;
    TDocSheet* s = ActiveSheet();
    if (!s || !s->Editor->GetVisible()) return;
    TCodeEdit& ed = *s->Editor;
    Stat->GetPanel(3).SetText(ed.GetModified() ? "Modified" : "");
    Stat->GetPanel(4).SetText(ed.GetReadOnly() ? "ReadOnly" : "");
    Stat->GetPanel(6).SetText(ed.GetOverwrite() ? "Ovr" : "Ins");
    UpdateCaretStatus();
}

void TFrmFmt::EditorContext(TObject* sender, int16_t context, int64_t startOffset, int64_t stopOffset) {
    auto* ed = dynamic_cast<TCodeEdit*>(sender);
    if (context != 2 || !ed) return;
    // A search result: "<<file>> line text".
    std::string name = ed->GetTextRange(startOffset, stopOffset);
    if (StartsStr("<<", name)) name.erase(0, 2);
    if (EndsStr(">>", name)) name.erase(name.size() - 2);
    const std::string line = ed->GetLineText(ed->GetSelLine());
    if (!FileExists(name)) return;
    OpenFile(name);
    const size_t close = line.find(">>");
    std::string number;
    for (size_t i = close == std::string::npos ? line.size() : close + 2; i < line.size(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\r' || c == '\n') break;
        number += c;
    }
    const int n = StrToIntDef(Trim(number), 0);
    if (n - 1 > 0) GotoLine(n - 1);
}

void TFrmFmt::EditorKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    if ((shift & ssCtrl) && (shift & ssShift) && (key == VK_UP || key == VK_DOWN)) {
        key = 0;
        JumpDeclImpl();
    }
}
