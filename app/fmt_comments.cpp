// The Comments menu: strip comments, uncomment, and comment the selected
// lines.
#include <algorithm>

#include "app/MenuTable.h"
#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "engine/CommentTools.h"
#include "engine/Tidy.h"

const TMenuTable& CommentsMenuTable() {
    static const TMenuTable table = {
        {0, "&Comments", "", "mnuComments", &TFrmFmt::CommentsMenuOpen},
        {1, "&Strip Comments", "", "mnuStripComments", &TFrmFmt::StripCommentsClick},
        {1, "&Uncomment", "", "mnuUncomment", &TFrmFmt::UncommentClick},
        {1, "Con&vert Comments...", "", "mnuConvertComments", nullptr},
        {1, "&Unit Header", "Shift+Ctrl+H", "mnuUnitHeader", nullptr},
        {1, "&Comment Selected Lines", "F6", "mnuCommentLines", &TFrmFmt::CommentLinesClick},
    };
    return table;
}

namespace {

// The selection, or the whole text when nothing is selected.
void SelectAllWhenEmpty(TCodeEdit& ed) {
    if (ed.GetSelLength() == 0) ed.SelectAll();
}

}  // namespace

void TFrmFmt::CommentsMenuOpen(TObject*) {
    // Unit Header is enabled whenever "unit" appears anywhere in the lowercased text, even inside
    // a longer word or a comment.
    EnableItem("mnuUnitHeader", LowerCase(ActiveEditor()->GetText()).find("unit") != std::string::npos);
}

void TFrmFmt::StripCommentsClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    SelectAllWhenEmpty(ed);
    // The whole text is selected before the question is asked, so answering No leaves that wider
    // selection in place.
    if (MessageDlg("Are you sure you want to strip the\rselected comments?", mtConfirmation, mbYesNo) == mrNo) return;
    ed.SetSelText(StripComments(ed.GetSelText(), false, &FormatHost()));
}

void TFrmFmt::UncommentClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    SelectAllWhenEmpty(ed);
    ed.SetSelText(UncommentLines(ed.GetSelText(), &FormatHost()));
}

void TFrmFmt::CommentLinesClick(TObject*) {
    TCodeEdit& ed = *ActiveEditor();
    const int64_t caret = ed.GetSelStart();
    // With no selection, "//" is inserted at the line the caret is on, and the caret is put two
    // characters past its old offset, the length of what was inserted.
    if (ed.GetSelLength() == 0) {
        ed.SetSelLine(ed.GetSelLine());
        ed.SetSelText("//");
        ed.SetSelStart(caret + 2);
        return;
    }
    std::string selected = ed.GetSelText();
    // Braces are dropped so no selected text can end the { } comment that each line is wrapped in.
    std::erase_if(selected, [](char c) { return c == '{' || c == '}'; });
    TStringList lines;
    lines.SetText(selected);
    const std::string caretLine = ed.GetLineText(ed.GetSelLine());
    // The indent is the count of leading spaces on the caret's line; a line made only of spaces
    // gives npos, which the min clamps to the line's length.
    const size_t indent = std::min(caretLine.find_first_not_of(' '), caretLine.size());
    size_t width = 10;
    // Width is the longest left-trimmed line, but never under 10: lines "begin" and "x := 1;" give
    // 10, so the rule is the indent, "{", 11 border characters and "}".
    for (int i = 0; i < lines.GetCount(); ++i) width = std::max(width, TrimLeft(lines[i]).size());
    const char border = BorderCharOf(Settings().BorderChar);
    const std::string pad(indent, ' ');
    const std::string rule = pad + "{" + std::string(width + 1, border) + "}";
    std::string out = "\r\n" + rule + "\r\n";
    for (int i = 0; i < lines.GetCount(); ++i) {
        std::string t = TrimLeft(lines[i]);
        // Each line is padded to width+1 so its closing brace lines up with the rule's: with width
        // 10, "begin" gets 6 spaces.
        t.resize(width + 1, ' ');
        out += pad + "{" + t + "}\r\n";
    }
    out += rule + "\r\n";
    ed.SetSelText(out);
    // The old caret offset is clamped to the new text's length.
    ed.SetSelStart(std::min(caret, ed.GetTextLength()));
}
