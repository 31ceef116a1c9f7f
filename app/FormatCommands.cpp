#include "app/FormatCommands.h"

#include <algorithm>
#include <memory>

#include "app/Document.h"
#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/ResultsList.h"
#include "app/Workspace.h"
#include "app/bfl.h"
#include "app/result.h"
#include "app/synglb.h"
#include "app/tools/html_tags/htmtag.h"
#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "engine/PasToHtml.h"
#include "engine/SyntaxParser.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

const TMenuTable& FormatMenuTable() {
    static const TMenuTable table = {
        {0, "F&ormat", "", "mnuFormat", &TFormatCommands::FormatMenuOpen},
        {1, "F&ont...", "", "mnuFont", &TFormatCommands::FormatFontClick},
        {1, "Convert &Tabs to Spaces", "Ctrl+T", "mnuConvertTabs", ChangingText(&TEditCommands::ConvertTabsToSpaces)},
        {1, "Format &Messy Code", "", "mnuFormatMessy", ChangingText(&TFormatCommands::FormatMessyClick)},
        {1, "&Format Delphi Code", "F9", "mnuFormatCode", ChangingText(&TFormatCommands::FormatCodeClick)},
        {1, "&HTML Conversion", "", "mnuHtmlConversion", &TFormatCommands::HtmlConversionClick},
        {1, "&Syntax Check", "F4", "mnuSyntaxCheck", &TFormatCommands::SyntaxCheckClick},
    };
    return table;
}

TFormatCommands::TFormatCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TPrompts& prompts,
                                 TResults& results, TMenuItems& menus, TFmtSettings& settings, THold& resWords,
                                 TFontDialog& fontDialog)
    : FWindow(window),
      FActive(active),
      FDocuments(documents),
      FPrompts(prompts),
      FResults(results),
      FMenus(menus),
      FSettings(settings),
      FResWords(resWords),
      FFontDialog(fontDialog) {}

// ---------------------------------------------------------------- HTML Conversion

void TFormatCommands::HtmlConversionClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    const std::string name = FActive.GetActiveFileName();
    TPasConversion page;
    page.SetDataString(ed.GetText());
    std::string title, heading;
    if (!AskHtmlTitle(title, heading)) return;
    page.SetTitle(title);
    page.SetHeading(heading);
    // Pascal by the file's kind; a name without an extension is text.
    page.SetPlainText(ExtractFileExt(name).empty() || !IsPascalKind(name));
    page.ConvertToHtml();
    const std::string pageName = ChangeFileExt(name, ".html");
    FDocuments.SetLastFile(pageName);
    FDocuments.NewTab(pageName);
    TCodeEdit& html = FActive.ActiveEditor();
    try {
        html.SetFocus();
    } catch (const std::exception&) {
        // Not focused: the page is there all the same.
    }
    html.LoadFromStream(page);
    // A page that was never written: closing it asks, saving names it.
    html.SetModified(true);
    FActive.ActiveDocumentChanged();
}

// ---------------------------------------------------------------- the editor's font

void TFormatCommands::FormatFontClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    FFontDialog.SetFont(ed.GetFont());
    // OK with nothing changed is no choice: the font stored for new tabs
    // stays the one chosen last.
    if (FFontDialog.Execute() && !FFontDialog.GetFont().SameFace(ed.GetFont())) {
        ed.GetFont().Assign(FFontDialog.GetFont());
        // New tabs take the name only, not the size or style.
        FSettings.Cfg.MResFontName = FFontDialog.GetFont().GetName();
    }
    if (ed.CanFocus()) ed.SetFocus();
}

// ---------------------------------------------------------------- Format

void TFormatCommands::FormatMenuOpen(TObject*) {
    const bool pascal = IsPascalSourceName(FActive.GetActiveFileName());
    if (TMenuItem* m = FMenus.MenuItem("mnuFormatCode")) m->SetEnabled(pascal);
    if (TMenuItem* m = FMenus.MenuItem("mnuSyntaxCheck")) m->SetEnabled(pascal && !SyntaxCheckRunning());
}

void TFormatCommands::FormatCodeClick(TObject*) { FormatActiveFile(); }

void TFormatCommands::FormatMessyClick(TObject*) {
    // A string that does not end raises here, before anything changed.
    const std::string text = FActive.ActiveEditor().GetText();
    const std::string broken = FormatMessyCode(text, &FResults.FormatHost());
    FormatActiveText(&broken, broken != text);
}

bool TFormatCommands::FormatActiveFile() { return FormatActiveText(nullptr, false); }

bool TFormatCommands::FormatActiveText(const std::string* text, bool changed) {
    PrepareResults();
    FActive.ActiveEditor();
    // What is formatted is the tab the command was given in, whatever
    // opened while its dialogs waited.
    const uint64_t serial = FActive.ActiveSheet()->Serial;
    if (!SaveBeforeFormatting(serial, changed)) return false;
    if (FSettings.Format.ShowResults) FResults.ResultList().Clear();
    const std::string name = FActive.GetActiveFileName();
    if (!FileExists(name)) return false;
    if (ExtractFileExt(name) == ".dpr" && !FormatProjectUnits(serial, name)) return false;
    ShowResults();
    FormatIntoActive(text ? *text : FActive.ActiveEditor().GetText(), name);
    return true;
}

void TFormatCommands::PrepareResults() {
    if (!FSettings.Format.ShowResults || ResultsPrepared) return;
    ResultsPrepared = true;
    FResults.NeedResults();
    FResults.ResultList().Clear();
}

void TFormatCommands::ShowResults() {
    if (FSettings.Format.ShowResults) FResults.ShowResults();
}

bool TFormatCommands::SaveBeforeFormatting(uint64_t serial, bool changed) {
    if (!FActive.ActiveFileOnDisk()) {
        if (!FDocuments.SaveActive() || !FDocuments.ReturnToSheet(serial) || !FActive.ActiveFileOnDisk()) return false;
    }
    // A text other than the editor's (broken messy code) is a change to the
    // document: the user is asked to save it first, as for one typed.
    FPrompts.AskSaveChanges(changed);
    return FDocuments.ReturnToSheet(serial);
}

bool TFormatCommands::FormatProjectUnits(uint64_t serial, const std::string& project) {
    TFormatSettings& fs = FSettings.Format;
    std::unique_ptr<TBatchProject> batch = ActiveBatchProject(FActive, FPrompts, FDocuments);
    TStringList files, missing, unfound;
    {
        std::unique_ptr<TFrmBFL> list = std::make_unique<TFrmBFL>(&FWindow, *batch);
        FrmBFL = list.get();
        if (list->ShowModal() != mrOk) return false;
        list->GetBatchFiles(files, missing);
        unfound.Assign(list->GetUnfoundUnits());
    }
    TValueScope batchMode(fs.BatchFormatting, true);
    ShowResults();
    for (const TStrings* names : {&unfound, &missing})
        for (int i = 0; i < names->GetCount(); ++i) FResults.ResultList().Add(MissingUnitMessage((*names)[i]));
    FormatSourceFiles(files, fs, FResWords, &FResults.FormatHost());
    // The dialog and the run let other files open meanwhile.
    if (!FDocuments.ReturnToSheet(serial)) return false;
    // A project listed among its own units was written here, not by
    // another program: its next save does not ask.
    for (int i = 0; i < files.GetCount(); ++i)
        if (SameFileName(files[i], project)) FActive.ActiveSheet()->TakeDiskState();
    return true;
}

void TFormatCommands::FormatIntoActive(const std::string& text, const std::string& name) {
    const int line = int(FActive.ActiveEditor().GetSelLine());
    const std::string formatted = FormatSource(text, name, FSettings.Format, FResWords, &FResults.FormatHost());
    // One edit, modified (the new text is not on disk), told once; Undo
    // takes it back whole.
    FActive.ActiveEditor().ReplaceAllText(formatted);
    FActive.GotoLine(line);
    FActive.ActiveSheet()->SetTimeStamp(FileAge(name));
}

// ---------------------------------------------------------------- syntax check

namespace {

// Puts Editor's caret at the start of a line and shows it.
void GotoLineIn(TCodeEdit& editor, int line) {
    editor.SetSelLine(std::max(line, 0));
    editor.ScrollInView();
}

// Whether a compiler message's file part (the text before "(") names File:
// no name at all, the same absolute name, or a relative name File ends
// with. Letter case counts.
bool MessageNamesFile(const std::string& messageName, const std::string& file) {
    const std::string name = Trim(messageName);
    if (name.empty()) return true;
    if (name[0] == '/') return ExpandFileName(name) == ExpandFileName(file);
    return file == name || EndsStr("/" + name, file);
}

}  // namespace

std::string NotCheckedMessage(const std::string& tab) {
    // Short enough to be read whole in the results window.
    return tab + " is not saved on disk: nothing was checked.";
}

bool TFormatCommands::SyntaxCheckRunning() const { return FrmResults && FrmResults->Running(); }

void TFormatCommands::SyntaxCheckClick(TObject*) {
    // One run at a time: its output and its marks belong to one file.
    if (SyntaxCheckRunning()) return;
    // The file checked is the tab the command was given in, whatever opened
    // while the save prompt waited.
    FActive.ActiveEditor();
    const uint64_t asked = FActive.ActiveSheet()->Serial;
    // The compiler reads the file, never the editor, so the document must
    // be a file on disk first. One that is not (a new tab, one whose file
    // went away) is saved under a name: its name alone would have the
    // compiler read whatever file of that name lies in the current folder.
    // A read-only one goes under another name, as the save question sends
    // it. One on disk is asked about its edits; No checks the file as it is.
    bool saved = true;
    if (!FActive.ActiveFileOnDisk())
        saved = FActive.ActiveEditor().GetReadOnly() ? FDocuments.SaveActiveAs() : FDocuments.SaveActive();
    else
        FPrompts.AskSaveActive();
    if (!FDocuments.ReturnToSheet(asked)) return;
    TFrmResults& w = FResults.NeedResults();
    FResults.ResultList().Clear();
    // The file could also have gone while a prompt waited.
    if (!saved || !FActive.ActiveFileOnDisk()) {
        FResults.ResultList().Add(NotCheckedMessage(FActive.ActiveSheet()->GetCaption()));
        FResults.ShowResults();
        return;
    }
    const std::string compiler = GetCompilerPath();
    if (compiler.empty() || !FileExists(compiler)) {
        MessageDlg("Sorry unable to find Compilier please email me for more info", mtWarning, mbOK);
        return;
    }
    FResults.ShowResults();
    GetApplication().ProcessMessages();
    TCodeEdit& ed = FActive.ActiveEditor();
    const uint64_t serial = FActive.ActiveSheet()->Serial;
    TMenuItem* item = FMenus.MenuItem("mnuSyntaxCheck");
    if (item) item->SetEnabled(false);
    // By its full name, so that the compiler reads the tab's own file
    // whatever folder it runs in.
    if (!w.RunCaptured({compiler, ExpandFileName(ed.GetFileName())}, [this, serial](int) { SyntaxCheckDone(serial); }))
        if (item) item->SetEnabled(true);
}

void TFormatCommands::SyntaxCheckDone(uint64_t serial) {
    if (TMenuItem* item = FMenus.MenuItem("mnuSyntaxCheck")) item->SetEnabled(true);
    // The tab checked may have been closed while the compiler ran.
    TDocSheet* sheet = FDocuments.Documents().BySerial(serial);
    if (!sheet) return;
    TCodeEdit& ed = *sheet->Editor;
    const std::string file = ed.GetFileName();
    int first = -1;
    TStringList lines;
    lines.Assign(FResults.ResultList().Lines());
    for (int i = 0; i < lines.GetCount(); ++i) {
        const std::string& l = lines[i];
        const size_t open = l.find('('), close = l.find(')');
        if (open == std::string::npos || close == std::string::npos || open > close) continue;
        int n = 0;
        if (!TryStrToInt(Trim(l.substr(open + 1, close - open - 1)), n) || n <= 0) continue;
        if (LowerCase(l).find("error:") == std::string::npos) continue;
        if (!MessageNamesFile(l.substr(0, open), file)) continue;
        if (first < 0) first = n - 1;
        GotoLineIn(ed, n - 1);
        const int64_t start = ed.GetSelStart();
        ed.ApplyDynStyle(start, start + int64_t(ed.GetLineText(ed.GetSelLine()).size()), clWhite, clRed, 0, 0, false,
                         0);
    }
    if (first >= 0) GotoLineIn(ed, first);
    if (sheet == FActive.ActiveSheet()) {
        FActive.UpdateCaretStatus();
        // The caret went to the first error after the window was shown.
        FResults.KeepCaretLineFree();
    }
}
