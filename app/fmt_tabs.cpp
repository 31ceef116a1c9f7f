// Tabs and documents of the main window: the services the rest of the
// program calls (active editor, new tabs, open, reload, save, save
// prompts, go to line), the changed-on-disk check, drops, the editors'
// events and the status bar's upkeep.
#include <sys/stat.h>

#include <algorithm>

#include "app/CommentCommands.h"
#include "app/FileCommands.h"
#include "app/fmt.h"
#include "app/synglb.h"
#include "app/tools/search_in_files/greppas.h"
#include "editor/CodeEdit.h"
#include "engine/CommentTools.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"

namespace {

const char* const UntitledName = "Untitled.txt";

// The editors' word separators. TAB separates words too, so that a word
// after a TAB is found (and coloured) like one after a blank.
std::string EditorSeparators() { return std::string("\t #'()*+,-/:;=^{}[].") + '"'; }

// Only a regular file is opened from a drop: a folder, a pipe or a device
// is no document.
bool IsRegularFile(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string TabCaption(const TFmtConfig& cfg, const std::string& fileName) {
    if (!cfg.ShowFilePathOnTab) return ExtractFileName(fileName);
    if (cfg.MaxFileLength >= 1) return ShortenPath(fileName, cfg.MaxFileLength);
    return fileName;
}

// The window forward and the editor focused, when the window is shown.
void BringForward(TFrmFmt& form, TCodeEdit* editor) {
    if (!form.GetVisible()) return;
    form.Show();
    if (editor && editor->CanFocus()) editor->SetFocus();
}

}  // namespace

// ---------------------------------------------------------------- the active tab

TCodeEdit& TFrmFmt::ActiveEditor() {
    if (PgeCtrl->GetPageCount() == 0) {
        NewTab("");
        // A command on no tab made one: what is typed next goes there.
        FocusActiveEditor();
    }
    if (!PgeCtrl->GetActivePage()) PgeCtrl->SetActivePageIndex(PgeCtrl->GetPageCount() - 1);
    return *EditorOf(PgeCtrl->GetActivePage());
}

std::string TFrmFmt::GetActiveFileName() const {
    TCodeEdit* e = EditorOf(PgeCtrl->GetActivePage());
    return e ? e->GetFileName() : std::string();
}

void TFrmFmt::SetActiveFileName(const std::string& fileName) {
    if (TCodeEdit* e = EditorOf(PgeCtrl->GetActivePage())) e->SetFileName(fileName);
}

void TFrmFmt::ActiveFileMoved(const std::string& fileName) {
    TDocSheet* sheet = ActiveSheet();
    if (!sheet) return;
    sheet->Editor->SetFileName(fileName);
    sheet->SetCaption(TabCaption(Config(), fileName));
    sheet->SetTimeStamp(FileAge(fileName));
    // The program moved the file itself: it is the one the document read.
    sheet->TakeDiskState();
    ActiveSheetChanged();
}

bool TFrmFmt::ActiveFileOnDisk() const {
    TDocSheet* s = ActiveSheet();
    return s && s->OnDisk();
}

void TFrmFmt::ActivateDocument(TDocSheet* doc) {
    FDocuments->Activate(doc);
    ActiveSheetChanged();
}

void TFrmFmt::SelectNextPage(bool forward) {
    PgeCtrl->SelectNextPage(forward);
    ActiveSheetChanged();
}

void TFrmFmt::ActiveDocumentChanged() { EditorChange(nullptr); }

void TFrmFmt::ShowStatusMessage(const std::string& text) { Stat->GetPanel(0).SetText(text); }

void TFrmFmt::ActiveSheetChanged() {
    EditorSelMove(nullptr);
    FocusActiveEditor();
}

void TFrmFmt::FocusActiveEditor() {
    TDocSheet* s = ActiveSheet();
    if (!s || !GetVisible() || GetWindowState() == wsMinimized || !s->Editor->CanFocus()) return;
    s->Editor->SetFocus();
}

// ---------------------------------------------------------------- new tabs, opening, reloading

void TFrmFmt::SetUpEditor(TCodeEdit& ed, const std::string& name) {
    const TFmtConfig& cfg = Config();
    SetAlign(&ed, alClient);
    ed.SetScrollBars(ssBoth);
    ed.SetWordWrap(false);
    ed.SetWantTabs(true);
    ed.SetTabStops(std::max(1, Settings().IndentWidth));
    ed.SetUpdateMode(umBackground);
    ed.SetHideSelection(false);
    if (!cfg.BMPFileName.empty() && FileExists(cfg.BMPFileName)) {
        try {
            ed.GetBackgroundBmp().LoadFromFile(cfg.BMPFileName);
        } catch (const std::exception&) {
            // A picture that does not load leaves the plain background.
        }
    }
    SetPopupMenu(&ed, PopupMenu1);
    ed.SetConvertTabToSpace(cfg.FTabToSpace);
    ed.SetAutoIndent(true);
    ed.GetFont().SetName(cfg.MResFontName.empty() ? std::string("Courier New") : cfg.MResFontName);
    ed.GetFont().SetSize(10);
    ed.SetModified(false);
    ed.SetProgressBar(Prog);
    ed.SetSeparators(EditorSeparators());
    ed.SetNullReplacement(' ');
    TParaMemoOptions options = pmoKeepColumnPos | pmoPutExtraSpaces | pmoAutoScrollBars;
    if (!cfg.DisInsertKey) options |= pmoInsertKeyActive | pmoWideOverwriteCaret;
    if (!cfg.DragnDropEdit) options |= pmoNoDragnDrop;
    ed.SetOptions(options);
    if (TakesUserHighlighting(name)) LoadHighlightSettings(ed, *Reg, ResWords());
    ed.SetLanguageByExtension(name);

    Reg->SetKey(FmtSettingsKey);
    Reg->SetRootKey(hkCurrentUser);
    const TVariant bg = Reg->ReadValue("bg");
    BackgroundText = bg.VarType() == varInteger ? bg.AsString() : std::string();
    if (!BackgroundText.empty()) ed.SetColor(TColor(bg.AsInteger()));

    ed.OnChange = [this](TObject* s) { EditorChange(s); };
    ed.OnSelMove = [this](TObject* s) { EditorSelMove(s); };
    ed.OnContext = [this](TObject* s, int16_t c, int64_t a, int64_t b) { EditorContext(s, c, a, b); };
    ed.OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { EditorKeyDown(s, k, sh); };
    // The lock keys change no text and move no caret: their panels follow
    // the key itself.
    ed.OnKeyUp = [this](TObject*, uint16_t& k, TShiftState) {
        if (k == VK_INSERT || k == VK_CAPITAL) UpdateKeyPanels();
    };
}

void TFrmFmt::NewTab(const std::string& fileName) {
    const std::string name = fileName.empty() ? UntitledName : fileName;
    TDocSheet* sheet =
        FDocuments->Add(name, TabCaption(Config(), name), [&](TCodeEdit& ed) { SetUpEditor(ed, name); });
    EditorSelMove(sheet->Editor);
}

bool TFrmFmt::SelectTabByFileName(const std::string& fileName) {
    TDocSheet* doc = FDocuments->ByFileName(fileName);
    if (!doc) return false;
    FDocuments->Activate(doc);
    ActiveSheetChanged();
    return true;
}

bool TFrmFmt::ReturnToSheet(uint64_t serial) {
    TDocSheet* doc = FDocuments->BySerial(serial);
    if (!doc) return false;
    if (doc != ActiveSheet()) {
        FDocuments->Activate(doc);
        ActiveSheetChanged();
    }
    return true;
}

void TFrmFmt::OpenFile(const std::string& fileName, bool readOnly) {
    const std::string name = ExpandFileName(fileName);
    if (SelectTabByFileName(name)) {
        BringForward(*this, ActiveSheet()->Editor);
        return;
    }
    // Refused before a tab or a recent-files entry is made for it.
    RefuseNonRegularFile(name);
    MRUFileList1->AddFile(0, name);
    NewTab(name);
    TDocSheet* sheet = FDocuments->Newest();
    TCodeEdit& ed = *sheet->Editor;
    const bool keywords = IsKeywordExtension(name);
    ed.SetApplyKeyWords(keywords);
    ed.SetApplyStartStopKeys(keywords);
    try {
        sheet->Load(name, readOnly);
    } catch (...) {
        // The tab stays: the keys go to it, not to the tabs' strip.
        ActiveSheetChanged();
        throw;
    }
    BringForward(*this, &ed);
    Stat->GetPanel(4).SetText(ed.GetReadOnly() ? "ReadOnly" : "");
    ActiveSheetChanged();
    if (sheet->HeldNul)
        MessageDlg("\"" + name + "\" holds NUL bytes, shown as blanks: it is opened read-only, so that no save "
                   "writes blanks in their place.", mtWarning, mbOK);
}

void TFrmFmt::ReloadIntoEditor(const std::string& fileName) {
    TCodeEdit& ed = ActiveEditor();
    TDocSheet* sheet = ActiveSheet();
    // The load replaces the whole text; one that fails keeps it.
    ed.SetApplyKeyWords(IsKeywordExtension(fileName));
    ed.SetApplyStartStopKeys(true);
    // A reload keeps the document as it was opened, writable or not.
    sheet->Load(fileName, ed.GetReadOnly());
    if (GetVisible() && ed.CanFocus()) ed.SetFocus();
    Stat->GetPanel(4).SetText(ed.GetReadOnly() ? "ReadOnly" : "");
    BringForward(*this, nullptr);
    ActiveSheetChanged();
}

// ---------------------------------------------------------------- saving

bool TFrmFmt::SaveFile() {
    ActiveEditor();
    const std::string name = GetActiveFileName();
    // The window need not have lost the focus since another program wrote
    // the file: what it wrote is not replaced unasked. Asked before the
    // header is touched, so that No leaves the text as it was.
    if (ActiveSheet()->ChangedSinceReadOrWritten() &&
        MessageDlg("The file " + name + "\r" +
                       "has been changed by another program since it was opened or saved here. Overwrite it?",
                   mtWarning, mbYesNo) != mrYes)
        return false;
    // Document properties: a unit gets its header brought up to date (the
    // ".bat" extension counts here, its letters summing as a form's do).
    if (Config().DocProp && (IsPascalKind(name) || ExtractFileExt(name) == ".bat")) FCommands.Comments().UpdateUnitHeader(true);
    if (!ActiveSheet()->Save(Config())) return true;
    Stat->GetPanel(3).SetText("");
    UpdateToolButtons();
    MRUFileList1->AddFile(0, ActiveSheet()->FileName());
    return true;
}

namespace {

// Saves the active document; a file that may not be written is left as it
// is, and the user may save the text under another name instead. False
// when the user saved nothing.
bool SaveOrOfferSaveAs(TFrmFmt& form) {
    try {
        return form.SaveFile();
    } catch (const EFileProtected& e) {
        if (MessageDlg(std::string(e.what()) + "\rSave it under another name?", mtWarning, mbYesNo) != mrYes)
            return false;
    }
    return form.SaveActiveAs();
}

}  // namespace

bool TFrmFmt::SaveActive() {
    TCodeEdit& ed = ActiveEditor();
    if (ed.GetReadOnly()) throw Exception("File is read only");
    // A document not loaded from or saved to its name goes through the
    // dialog, which asks before it replaces a file.
    if (HasFolderPart(ed.GetFileName()) && ActiveSheet()->Bound) return SaveOrOfferSaveAs(*this);
    return SaveActiveAs();
}

bool TFrmFmt::SaveActiveAs() {
    TCodeEdit& ed = ActiveEditor();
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
    if (oldExt == ".pas") RenameHeading(ed, {"unit"}, base);
    else if (oldExt == ".dpr") RenameHeading(ed, {"program", "library"}, base);
    ed.SetFileName(name);
    sheet->Bound = false;  // until it is written under the new name
    sheet->SetCaption(TabCaption(Config(), name));
    LastFile = name;
    return SaveOrOfferSaveAs(*this);
}

void TFrmFmt::AskSaveActive() { AskSaveChanges(false); }

void TFrmFmt::AskSaveChanges(bool pendingChange) {
    TCodeEdit& ed = ActiveEditor();
    // A read-only document that holds changes (its file went away, say) is
    // asked about too: closing must not drop them unasked.
    if (!ed.GetModified() && !pendingChange) return;
    std::string name = ed.GetFileName();
    if (name.empty()) name = "Untitled";
    switch (MessageDlg(Format("Save changes to %s?", {name}), mtConfirmation, mbYesNoCancel)) {
        case mrYes:
            // Cancelling the Save As dialog cancels what asked, like Cancel
            // here: nothing is given up unsaved. A read-only document is
            // not written over its file: it goes under another name.
            if (!(ed.GetReadOnly() ? SaveActiveAs() : SaveActive())) Abort();
            break;
        case mrNo: break;
        default: Abort();
    }
}

void TFrmFmt::AskSaveAll() {
    TDocSheet* was = ActiveSheet();
    const uint64_t wasSerial = was ? was->Serial : 0;
    for (int i = PgeCtrl->GetPageCount() - 1; i >= 0; --i) {
        if (i >= PgeCtrl->GetPageCount()) continue;
        PgeCtrl->SetActivePage(PgeCtrl->GetPages(i));
        ActiveSheetChanged();
        AskSaveActive();
    }
    // Every tab answered: the user is back in the tab they were in (which
    // is also the one the close stores for the next start).
    ReturnToSheet(wasSerial);
}

// ---------------------------------------------------------------- closing

void TFrmFmt::CloseActive() {
    {
        TValueScope closing(ClosingTab, true);
        AskSaveActive();
        TDocSheet* sheet = ActiveSheet();
        if (!sheet) return;
        TCodeEdit& ed = *sheet->Editor;
        ed.OnChange = nullptr;
        ed.OnSelMove = nullptr;
        ed.OnContext = nullptr;
        FDocuments->Remove(sheet);
        Stat->GetPanel(4).SetText("");
    }
    ActiveSheetChanged();
}

// ---------------------------------------------------------------- files changed elsewhere, drops

void TFrmFmt::CheckFilesChanged(TObject*) {
    // Answering a prompt activates the program again: one check at a time.
    if (FCheckingFiles) return;
    TValueScope checking(FCheckingFiles, true);
    const uint64_t was = ActiveSheet() ? ActiveSheet()->Serial : 0;
    for (int i = FDocuments->Count() - 1; i >= 0; --i) {
        if (i >= FDocuments->Count()) continue;
        TDocSheet* sheet = FDocuments->At(i);
        // Only a document of its file: not a hex view, not a text that
        // never came from its name.
        if (!sheet || !sheet->Bound || sheet->HexView) continue;
        if (sheet->GoneFromDisk()) {
            // The text is all that is left of it: kept, and never written
            // back to the old name unasked.
            FDocuments->Activate(sheet);
            sheet->Unbind();
            ActiveSheetChanged();
            MessageDlg("The file " + sheet->FileName() + "\r" +
                           "has been deleted or moved. Its text stays here, marked as modified; Save asks where "
                           "to write it.",
                       mtWarning, mbOK);
            continue;
        }
        int64_t age = 0;
        if (!sheet->ChangedOnDisk(age)) continue;
        FDocuments->Activate(sheet);
        ActiveSheetChanged();
        sheet->SetTimeStamp(age);
        const std::string name = sheet->FileName();
        if (MessageDlg("The file " + name + "\r" + "has been modified. Reload?", mtConfirmation, mbYesNo) != mrNo)
            FCommands.File().FileReloadClick(nullptr);
        else
            sheet->SetTimeStamp(age);
    }
    // Each file was shown while it was asked about; the user goes on in the
    // tab they were in.
    ReturnToSheet(was);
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
    GotoLineIn(ActiveEditor(), line);
    UpdateCaretStatus();
}

int TFrmFmt::ActiveLineLength(int line) {
    TCodeEdit& ed = ActiveEditor();
    if (line < 0 || line >= ed.GetLineCount()) return 0;
    return int(ed.GetLineText(line).size());
}

int TFrmFmt::ActiveCaretLine() { return int(ActiveEditor().GetSelLine()); }

void TFrmFmt::MoveCaretRight(int count) {
    TCodeEdit& ed = ActiveEditor();
    const int column = ed.GetSelCol();
    const int room = std::max(0, ActiveLineLength(int(ed.GetSelLine())) - column);
    // A column from the command line or a stored position counts bytes: one
    // that falls inside a UTF-8 character stops at the character's start,
    // or what is typed there would split it.
    ed.SetSelStart(ed.CharStartAt(ed.GetSelStart() + std::clamp(count, 0, room)));
}

void TFrmFmt::UpdateTabCaptions() {
    for (int i = 0; i < FDocuments->Count(); ++i) {
        TDocSheet* doc = FDocuments->At(i);
        doc->SetCaption(TabCaption(Config(), doc->FileName()));
    }
}

void TFrmFmt::UpdateCaretStatus() {
    TDocSheet* s = ActiveSheet();
    CaretLine = s ? int(s->Editor->GetSelLine()) : 0;
    CaretColumn = s ? int(s->Editor->GetSelCharCol()) : 0;
    Stat->GetPanel(1).SetText(IntToStr(CaretLine + 1));
    Stat->GetPanel(2).SetText(IntToStr(CaretColumn + 1));
    UpdateKeyPanels();
}

void TFrmFmt::EditorChange(TObject*) {
    TDocSheet* s = ActiveSheet();
    if (!s) return;
    Stat->GetPanel(3).SetText(s->Editor->GetModified() ? "Modified" : "");
    Stat->GetPanel(4).SetText(s->Editor->GetReadOnly() ? "ReadOnly" : "");
    // A change need not move the caret (a format, an undo at the top):
    // Save and Undo follow the text, not the caret.
    UpdateToolButtons();
}

void TFrmFmt::EditorSelMove(TObject*) {
    if (ClosingTab) return;
    TDocSheet* s = ActiveSheet();
    if (!s) {
        // The last tab closed: what the bar said of it is gone with it.
        Stat->GetPanel(3).SetText("");
        UpdateToolButtons();
        return;
    }
    if (!s->Editor->GetVisible()) return;
    TCodeEdit& ed = *s->Editor;
    Stat->GetPanel(3).SetText(ed.GetModified() ? "Modified" : "");
    Stat->GetPanel(4).SetText(ed.GetReadOnly() ? "ReadOnly" : "");
    Stat->GetPanel(6).SetText(ed.GetOverwrite() ? "Ovr" : "Ins");
    UpdateCaretStatus();
    UpdateToolButtons();
}

void TFrmFmt::EditorContext(TObject* sender, int16_t context, int64_t startOffset, int64_t stopOffset) {
    auto* ed = dynamic_cast<TCodeEdit*>(sender);
    if (context != 2 || !ed) return;
    // A search result: "<<file>> line text".
    std::string name = ed->GetTextRange(startOffset, stopOffset);
    if (StartsStr("<<", name)) name.erase(0, 2);
    if (EndsStr(">>", name)) name.erase(name.size() - 2);
    const std::string line = ed->GetLineText(ed->GetSelLine());
    if (!FileExists(name)) {
        // Deleted or moved since the search: a click must not look ignored.
        MessageDlg(name + "\rdoesn't exist.", mtWarning, mbOK);
        return;
    }
    OpenFile(name);
    // The number is the run of digits after the name, whatever the hit's
    // text begins with.
    std::string named;
    int n = 0;
    if (!ReadGrepResultLine(line, named, n)) n = 0;
    if (n - 1 > 0) GotoLine(n - 1);
}

void TFrmFmt::EditorKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    if ((shift & ssCtrl) && (shift & ssShift) && (key == VK_UP || key == VK_DOWN)) {
        key = 0;
        JumpDeclImpl();
    }
}

void TFrmFmt::JumpDeclImpl() {
    TCodeEdit& ed = ActiveEditor();
    int line = 0, column = 0;
    if (!FindDeclImplTarget(ed.GetText(), int(ed.GetSelLine()), ed.GetSelStart(), line, column)) return;
    GotoLineIn(ed, line);
    ed.SetSelCol(column);
    ed.ScrollInView();
    UpdateCaretStatus();
}
