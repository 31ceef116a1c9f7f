// The main window as the formatter's host (the active editor's text, its
// caret) and the commands that hand the active document to the formatter
// and the code tools: Format (with the batch run of a project's units),
// Format Messy Code, the comment commands, the syntax check through the
// command-line compiler, and delimiter matching.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/bfl.h"
#include "app/fmt.h"
#include "app/fmt_tabs.h"
#include "app/result.h"
#include "app/synglb.h"
#include "editor/CodeEdit.h"
#include "engine/CommentTools.h"
#include "engine/Formatter.h"
#include "engine/SyntaxParser.h"
#include "platform/core/FileUtils.h"

// ---------------------------------------------------------------- the formatter's host

std::string TFrmFmt::GetEditorText() { return ActiveEditor()->GetText(); }

void TFrmFmt::SetEditorLines(const TStrings& lines) {
    TCodeEdit& ed = *ActiveEditor();
    ed.LoadFromStrings(lines);
    // The new text is not on disk.
    ed.SetModified(true);
    EditorChange(&ed);
}

int TFrmFmt::GetCaretLine() { return int(ActiveEditor()->GetSelLine()); }

int64_t TFrmFmt::GetCaretOffset() { return ActiveEditor()->GetSelStart(); }

void TFrmFmt::SetCaret(int line, int column) {
    TCodeEdit& ed = *ActiveEditor();
    GotoLineIn(ed, line);
    ed.SetSelCol(column);
    ed.ScrollInView();
    UpdateCaretStatus();
}

void TFrmFmt::RunFormatCommand() { FormatCodeClick(nullptr); }

// ---------------------------------------------------------------- Format

namespace {

// Clears the batch switch however the run ends.
struct TBatchScope {
    TFormatSettings& Settings;
    ~TBatchScope() { Settings.BatchFormatting = false; }
};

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

bool TFrmFmt::FormatActiveFile() {
    TFormatSettings& fs = Settings();
    if (fs.ShowResults && !ResultsPrepared) {
        ResultsPrepared = true;
        NeedResults();
        ClearResults();
    }
    ActiveEditor();
    if (!ActiveFileOnDisk()) {
        if (!SaveActive() || !ActiveFileOnDisk()) return false;
    }
    AskSaveActive();
    if (fs.ShowResults) ClearResults();
    const std::string name = GetActiveFileName();
    if (!FileExists(name)) return false;
    // The window stays out of the way of a run from the command line.
    auto showResults = [&] {
        if (fs.ShowResults && !FormatAndExit) NeedResults().Show();
    };
    {
        TBatchScope batch{fs};
        if (ExtractFileExt(name) == ".dpr") {
            std::unique_ptr<TBatchProject> project = ActiveBatchProject(*this);
            TStringList files, missing;
            {
                std::unique_ptr<TFrmBFL> list = std::make_unique<TFrmBFL>(this, *project);
                FrmBFL = list.get();
                // A run from the command line asks nobody: the list as the
                // project gives it.
                if (!FormatAndExit && list->ShowModal() != mrOk) return false;
                list->GetBatchFiles(files, missing);
            }
            fs.BatchFormatting = true;
            showResults();
            for (int i = 0; i < missing.GetCount(); ++i) AddResult(MissingUnitMessage(missing[i]));
            for (int i = 0; i < files.GetCount(); ++i) FormatSourceFile(files[i]);
        }
    }
    showResults();
    TCodeEdit& ed = *ActiveEditor();
    const int line = int(ed.GetSelLine());
    FormatSourceFile(name);
    GotoLine(line);
    ActiveEditor()->SetFileAge(FileAge(name));
    return true;
}

void TFrmFmt::FormatCodeClick(TObject*) { FormatActiveFile(); }

void TFrmFmt::FormatMessyClick(TObject*) { FormatMessyCode(); }

bool TFrmFmt::FormatActiveAndSave() {
    bool done = false;
    try {
        done = FormatActiveFile() && SaveActive() && !ActiveEditor()->GetModified();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n", e.what());
    }
    if (!done) std::fprintf(stderr, "brisko: %s was not formatted and saved\n", GetActiveFileName().c_str());
    return done;
}

// ---------------------------------------------------------------- comments

namespace {

// The selection, or the whole text when nothing is selected.
void SelectAllWhenEmpty(TCodeEdit& ed) {
    if (ed.GetSelLength() == 0) ed.SelectAll();
}

}  // namespace

void TFrmFmt::StripCommentsClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    SelectAllWhenEmpty(ed);
    if (MessageDlg("Are you sure you want to strip the\rselected comments?", mtConfirmation, mbYesNo) == mrNo) return;
    ed.SetSelText(StripComments(ed.GetSelText(), false));
}

void TFrmFmt::UncommentClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    SelectAllWhenEmpty(ed);
    ed.SetSelText(UncommentLines(ed.GetSelText()));
}

void TFrmFmt::CommentLinesClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    const int64_t caret = ed.GetSelStart();
    if (ed.GetSelLength() == 0) {
        ed.SetSelLine(ed.GetSelLine());
        ed.SetSelText("//");
        ed.SetSelStart(caret + 2);
        return;
    }
    std::string selected = ed.GetSelText();
    std::erase_if(selected, [](char c) { return c == '{' || c == '}'; });
    TStringList lines;
    lines.SetText(selected);
    const std::string caretLine = ed.GetLineText(ed.GetSelLine());
    const size_t indent = std::min(caretLine.find_first_not_of(' '), caretLine.size());
    size_t width = 10;
    for (int i = 0; i < lines.GetCount(); ++i) width = std::max(width, TrimLeft(lines[i]).size());
    const std::string& bc = Settings().BorderChar;
    const char border = bc.empty() || bc[0] == '\0' ? '-' : bc[0];
    const std::string pad(indent, ' ');
    const std::string rule = pad + "{" + std::string(width + 1, border) + "}";
    std::string out = "\r\n" + rule + "\r\n";
    for (int i = 0; i < lines.GetCount(); ++i) {
        std::string t = TrimLeft(lines[i]);
        t.resize(width + 1, ' ');
        out += pad + "{" + t + "}\r\n";
    }
    out += rule + "\r\n";
    ed.SetSelText(out);
    ed.SetSelStart(std::min(caret, ed.GetTextLength()));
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
    AskSaveActive();
    TFrmResults& w = NeedResults();
    ClearResults();
    const std::string compiler = GetCompilerPath();
    if (compiler.empty() || !FileExists(compiler)) {
        MessageDlg("Sorry unable to find Compilier please email me for more info", mtWarning, mbOK);
        return;
    }
    w.Show();
    GetApplication().ProcessMessages();
    TCodeEdit& ed = *ActiveEditor();
    const uint64_t serial = ActiveSheet()->Serial;
    TMenuItem* item = MenuItem("mnuSyntaxCheck");
    if (item) item->SetEnabled(false);
    if (!w.RunCaptured({compiler, ed.GetFileName()}, [this, serial](int) { SyntaxCheckDone(serial); }))
        if (item) item->SetEnabled(true);
}

void TFrmFmt::SyntaxCheckDone(uint64_t serial) {
    if (TMenuItem* item = MenuItem("mnuSyntaxCheck")) item->SetEnabled(true);
    // The tab checked may have been closed while the compiler ran.
    TDocSheet* sheet = SheetBySerial(serial);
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

// ---------------------------------------------------------------- delimiters

void TFrmFmt::MatchDelimiterClick(TObject*) {
    const std::string message = MatchDelimiter(*ActiveEditor());
    if (!message.empty()) Stat->GetPanel(0).SetText(message);
    UpdateCaretStatus();
}
