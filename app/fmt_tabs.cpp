// Tabs and documents of the main window, in their first form: a tab shows
// its file read-only and keeps a caret position. The code editor, saving
// and the Format command replace this with the editor control.
#include <cstdio>

#include "app/fmt.h"
#include "app/fmt_tabs.h"
#include "platform/core/FileUtils.h"

TDocSheet::TDocSheet(TComponent* owner) : TTabSheet(owner) {
    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetReadOnly(true);
    Memo->SetWordWrap(false);
    SetAlign(Memo, alClient);
}

// Lines as an editor counts them: a text that ends with a line break has
// an empty last line after it.
int TDocSheet::LineCount() const {
    const TStringList& l = Lines();
    return l.GetCount() + (l.GetCount() == 0 || l.GetTrailingLineBreak() ? 1 : 0);
}

TDocSheet* TFrmFmt::ActiveSheet() const { return dynamic_cast<TDocSheet*>(PgeCtrl->GetActivePage()); }

std::string TFrmFmt::GetActiveFileName() const {
    TDocSheet* s = ActiveSheet();
    return s ? s->FileName : std::string();
}

void TFrmFmt::NewTab(const std::string& fileName) {
    auto* sheet = new TDocSheet(this);
    sheet->FileName = fileName;
    sheet->SetCaption(ExtractFileName(fileName));
    sheet->Memo->GetFont().SetName(Cfg.MResFontName);
    sheet->Memo->GetFont().SetSize(10);
    SetPopupMenu(sheet->Memo, PopupMenu1);
    sheet->SetPageControl(PgeCtrl);
    PgeCtrl->SetActivePage(sheet);
    NewSheet = sheet;
    UpdateCaretStatus();
}

void TFrmFmt::OpenFile(const std::string& fileName) {
    const std::string full = ExpandFileName(fileName);
    for (int i = 0; i < PgeCtrl->GetPageCount(); ++i) {
        auto* s = dynamic_cast<TDocSheet*>(PgeCtrl->GetPages(i));
        if (s && s->FileName == full) {
            PgeCtrl->SetActivePage(s);
            UpdateCaretStatus();
            if (GetVisible()) Show();
            return;
        }
    }
    if (DirectoryExists(full)) throw EFOpenError("Cannot open file \"" + full + "\". It is a folder.");
    std::string text = ReadFileBytes(full);
    NewTab(full);
    NewSheet->Memo->SetText(text);
    UpdateCaretStatus();
    if (GetVisible()) Show();
}

void TFrmFmt::GotoLine(int line) {
    TDocSheet* s = ActiveSheet();
    if (!s) return;
    int last = s->LineCount() - 1;
    s->CaretLine = std::clamp(line, 0, last);
    s->CaretColumn = 0;
}

int TFrmFmt::ActiveLineLength(int line) const {
    TDocSheet* s = ActiveSheet();
    if (!s || line < 0 || line >= s->Lines().GetCount()) return 0;
    return int(s->Lines()[line].size());
}

int TFrmFmt::ActiveCaretLine() const {
    TDocSheet* s = ActiveSheet();
    return s ? s->CaretLine : 0;
}

void TFrmFmt::MoveCaretRight(int count) {
    TDocSheet* s = ActiveSheet();
    if (!s) return;
    s->CaretColumn = std::clamp(s->CaretColumn + count, 0, ActiveLineLength(s->CaretLine));
}

void TFrmFmt::UpdateCaretStatus() {
    TDocSheet* s = ActiveSheet();
    CaretLine = s ? s->CaretLine : 0;
    CaretColumn = s ? s->CaretColumn : 0;
    Stat->GetPanel(1).SetText(IntToStr(CaretLine + 1));
    Stat->GetPanel(2).SetText(IntToStr(CaretColumn + 1));
}

void TFrmFmt::DropFiles(TObject*, const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        // A dropped folder is not a file to open; the others still open.
        if (!FileExists(f)) continue;
        LastFile = f;
        OpenFile(f);
    }
}

bool TFrmFmt::FormatActiveAndSave() {
    // Formatting a tab and saving it need the code editor's text; until the
    // Format and Save commands exist the file is left as it is, and the
    // caller reports that nothing was done.
    std::fprintf(stderr, "brisko: formatting from the command line is not available in this build; %s is unchanged\n",
                 GetActiveFileName().c_str());
    return false;
}
