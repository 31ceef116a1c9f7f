// The Format menu: the commands that hand the active document to the
// formatting engine (Format, with the batch run of a project's units, and
// Format Messy Code) and the syntax check through the command-line
// compiler. The engine is given the editor's text and the file's name and
// gives the formatted text back, which replaces the editor's text in one
// step that Undo takes back whole.
#include <memory>

#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/bfl.h"
#include "app/fmt.h"
#include "app/result.h"
#include "app/synglb.h"
#include "app/tools/html_tags/htmtag.h"
#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "engine/PasToHtml.h"
#include "engine/SyntaxParser.h"
#include "platform/core/FileUtils.h"
#include "platform/core/ScopeExit.h"

const TMenuTable& FormatMenuTable() {
    static const TMenuTable table = {
        {0, "F&ormat", "", "mnuFormat", &TFrmFmt::FormatMenuOpen},
        {1, "F&ont...", "", "mnuFont", &TFrmFmt::FormatFontClick},
        {1, "Convert &Tabs to Spaces", "Ctrl+T", "mnuConvertTabs", ChangingText(&TEditCommands::ConvertTabsToSpaces)},
        {1, "Format &Messy Code", "", "mnuFormatMessy", ChangingText(&TFrmFmt::FormatMessyClick)},
        {1, "&Format Delphi Code", "F9", "mnuFormatCode", ChangingText(&TFrmFmt::FormatCodeClick)},
        {1, "&HTML Conversion", "", "mnuHtmlConversion", &TFrmFmt::HtmlConversionClick},
        {1, "&Syntax Check", "F4", "mnuSyntaxCheck", &TFrmFmt::SyntaxCheckClick},
    };
    return table;
}

// ---------------------------------------------------------------- HTML Conversion

void TFrmFmt::HtmlConversionClick(TObject*) {
    TCodeEdit& ed = ActiveEditor();
    const std::string name = GetActiveFileName();
    TPasConversion page;
    page.SetDataString(ed.GetText());
    std::string title, heading;
    if (!AskHtmlTitle(title, heading)) return;
    page.SetTitle(title);
    page.SetHeading(heading);
    // Pascal by the file's kind; a name without an extension is text.
    page.SetPlainText(ExtractFileExt(name).empty() || !IsPascalKind(name));
    page.ConvertToHtml();
    LastFile = ChangeFileExt(name, ".html");
    NewTab(LastFile);
    TCodeEdit& html = ActiveEditor();
    try {
        html.SetFocus();
    } catch (const std::exception&) {
        // Not focused: the page is there all the same.
    }
    html.LoadFromStream(page);
    // A page that was never written: closing it asks, saving names it.
    html.SetModified(true);
    EditorChange(&html);
}

// ---------------------------------------------------------------- Format

namespace {

bool FormatsWithCode(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    return ext == ".pas" || ext == ".dpr";
}

}  // namespace

void TFrmFmt::FormatMenuOpen(TObject*) {
    const bool pascal = FormatsWithCode(GetActiveFileName());
    if (TMenuItem* m = MenuItem("mnuFormatCode")) m->SetEnabled(pascal);
    if (TMenuItem* m = MenuItem("mnuSyntaxCheck")) m->SetEnabled(pascal && !SyntaxCheckRunning());
}

void TFrmFmt::FormatFontClick(TObject*) {
    TCodeEdit& ed = ActiveEditor();
    FontDialog1->SetFont(ed.GetFont());
    // OK with nothing changed is no choice: the font stored for new tabs
    // stays the one chosen last.
    if (FontDialog1->Execute() && !FontDialog1->GetFont().SameFace(ed.GetFont())) {
        ed.GetFont().Assign(FontDialog1->GetFont());
        // New tabs take the name only, not the size or style.
        Config().MResFontName = FontDialog1->GetFont().GetName();
    }
    if (ed.CanFocus()) ed.SetFocus();
}

bool TFrmFmt::FormatActiveFile() { return FormatActiveText(nullptr, false); }

bool TFrmFmt::FormatActiveText(const std::string* text, bool changed) {
    TFormatSettings& fs = Settings();
    if (fs.ShowResults && !ResultsPrepared) {
        ResultsPrepared = true;
        NeedResults();
        ClearResults();
    }
    ActiveEditor();
    // What is formatted is the tab the command was given in, whatever
    // opened while its dialogs waited.
    const uint64_t serial = ActiveSheet()->Serial;
    auto backToSheet = [&] { return ReturnToSheet(serial); };
    if (!ActiveFileOnDisk()) {
        if (!SaveActive() || !backToSheet() || !ActiveFileOnDisk()) return false;
    }
    // A text other than the editor's (broken messy code) is a change to the
    // document: the user is asked to save it first, as for one typed.
    AskSaveChanges(changed);
    if (!backToSheet()) return false;
    if (fs.ShowResults) ClearResults();
    const std::string name = GetActiveFileName();
    if (!FileExists(name)) return false;
    auto showResults = [&] {
        if (fs.ShowResults) NeedResults().Show();
    };
    if (ExtractFileExt(name) == ".dpr") {
        std::unique_ptr<TBatchProject> project = ActiveBatchProject(*this, *this, *this);
        TStringList files, missing, unfound;
        {
            std::unique_ptr<TFrmBFL> list = std::make_unique<TFrmBFL>(this, *project);
            FrmBFL = list.get();
            if (list->ShowModal() != mrOk) return false;
            list->GetBatchFiles(files, missing);
            unfound.Assign(list->GetUnfoundUnits());
        }
        TValueScope batch(fs.BatchFormatting, true);
        showResults();
        for (const TStrings* names : {&unfound, &missing})
            for (int i = 0; i < names->GetCount(); ++i) AddResult(MissingUnitMessage((*names)[i]));
        FormatSourceFiles(files, fs, ResWords(), &FormatHost());
        if (!backToSheet()) return false;
        // A project listed among its own units was written here, not by
        // another program: its next save does not ask.
        for (int i = 0; i < files.GetCount(); ++i)
            if (SameFileName(files[i], name)) ActiveSheet()->TakeDiskState();
    }
    showResults();
    const int line = int(ActiveEditor().GetSelLine());
    const std::string formatted =
        FormatSource(text ? *text : ActiveEditor().GetText(), name, fs, ResWords(), &FormatHost());
    ReplaceActiveText(formatted);
    GotoLine(line);
    ActiveSheet()->SetTimeStamp(FileAge(name));
    return true;
}

void TFrmFmt::ReplaceActiveText(std::string_view text) {
    // One edit, modified (the new text is not on disk), told once.
    ActiveEditor().ReplaceAllText(text);
}

void TFrmFmt::FormatCodeClick(TObject*) { FormatActiveFile(); }

void TFrmFmt::FormatMessyClick(TObject*) {
    // A string that does not end raises here, before anything changed.
    const std::string text = ActiveEditor().GetText();
    const std::string broken = FormatMessyCode(text, &FormatHost());
    FormatActiveText(&broken, broken != text);
}

// ---------------------------------------------------------------- syntax check

namespace {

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

bool TFrmFmt::SyntaxCheckRunning() const { return FrmResults && FrmResults->Running(); }

void TFrmFmt::SyntaxCheckClick(TObject*) {
    // One run at a time: its output and its marks belong to one file.
    if (SyntaxCheckRunning()) return;
    // The file checked is the tab the command was given in, whatever opened
    // while the save prompt waited.
    ActiveEditor();
    const uint64_t asked = ActiveSheet()->Serial;
    AskSaveActive();
    if (!ReturnToSheet(asked)) return;
    TFrmResults& w = NeedResults();
    ClearResults();
    const std::string compiler = GetCompilerPath();
    if (compiler.empty() || !FileExists(compiler)) {
        MessageDlg("Sorry unable to find Compilier please email me for more info", mtWarning, mbOK);
        return;
    }
    w.Show();
    GetApplication().ProcessMessages();
    TCodeEdit& ed = ActiveEditor();
    const uint64_t serial = ActiveSheet()->Serial;
    TMenuItem* item = MenuItem("mnuSyntaxCheck");
    if (item) item->SetEnabled(false);
    if (!w.RunCaptured({compiler, ed.GetFileName()}, [this, serial](int) { SyntaxCheckDone(serial); }))
        if (item) item->SetEnabled(true);
}

void TFrmFmt::SyntaxCheckDone(uint64_t serial) {
    if (TMenuItem* item = MenuItem("mnuSyntaxCheck")) item->SetEnabled(true);
    // The tab checked may have been closed while the compiler ran.
    TDocSheet* sheet = FDocuments->BySerial(serial);
    if (!sheet) return;
    TCodeEdit& ed = *sheet->Editor;
    const std::string file = ed.GetFileName();
    int first = -1;
    TStringList lines;
    lines.Assign(Results());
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
    if (sheet == ActiveSheet()) UpdateCaretStatus();
}
