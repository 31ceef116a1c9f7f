/*
 * Runs the Comments menu on the active editor. Most commands take the selection, or the whole text
 * when there is none, pass it through a comment routine with the host for progress, and write the
 * result back in its place. The menu table binds each row to a handler here. Opening the menu
 * enables Unit Header only for a text that mentions a unit. The convert and header dialogs are
 * made on first use, with the window as owner, and then reused.
 */
#include "app/CommentCommands.h"

#include <algorithm>

#include "app/Document.h"
#include "app/MenuTable.h"
#include "app/Workspace.h"
#include "app/tools/code_generation/core/codegen_core.h"
#include "app/tools/code_generation/convertcom.h"
#include "app/tools/code_generation/unithead.h"
#include "editor/CodeEdit.h"
#include "engine/CommentTools.h"
#include "engine/Tidy.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Forms.h"

const TMenuTable& CommentsMenuTable() {
    // Built once, on the first call: level 0 is the menu itself and level 1 its items, each with
    // caption, shortcut, item name and handler.
    static const TMenuTable table = {
        {0, "&Comments", "", "mnuComments", &TCommentCommands::CommentsMenuOpen},
        {1, "&Strip Comments", "", "mnuStripComments", ChangingText(&TCommentCommands::StripCommentsClick)},
        {1, "&Uncomment", "", "mnuUncomment", ChangingText(&TCommentCommands::UncommentClick)},
        {1, "Con&vert Comments...", "", "mnuConvertComments", ChangingText(&TCommentCommands::ConvertCommentsClick)},
        {1, "&Unit Header", "Shift+Ctrl+H", "mnuUnitHeader", ChangingText(&TCommentCommands::UnitHeaderClick)},
        {1, "&Comment Selected Lines", "F6", "mnuCommentLines", ChangingText(&TCommentCommands::CommentLinesClick)},
    };
    return table;
}

TCommentCommands::TCommentCommands(TForm& window, TActiveDocument& active, TMenuItems& menus,
                                   const TFormatSettings& settings, TFormatHost& host)
    : FWindow(window), FActive(active), FMenus(menus), FSettings(settings), FHost(host) {}

namespace {

// The selection, or the whole text when nothing is selected.
void SelectAllWhenEmpty(TCodeEdit& ed) {
    if (ed.GetSelLength() == 0) ed.SelectAll();
}

// The text holds "unit" (any case); a word never runs over a paragraph's end.
bool EditorMentionsUnit(TCodeEdit& ed) {
    for (int64_t p = 0; p < ed.GetParagraphCount(); ++p)
        if (MentionsUnit(ed.GetParagraphText(p))) return true;
    return false;
}

// A line that opens with a compiler directive.
bool IsDirectiveLine(const std::string& line) {
    const std::string_view text = TrimView(line);
    return StartsStr("{$", text) || StartsStr("(*$", text);
}

}  // namespace

void TCommentCommands::StripCommentsClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    SelectAllWhenEmpty(ed);
    // The whole text is already selected when nothing was, so answering No leaves it selected and
    // unchanged.
    if (MessageDlg("Are you sure you want to strip the\rselected comments?", mtConfirmation, mbYesNo) == mrNo) return;
    ed.SetSelText(StripComments(ed.GetSelText(), false, &FHost));
}

void TCommentCommands::UncommentClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    SelectAllWhenEmpty(ed);
    ed.SetSelText(UncommentLines(ed.GetSelText(), &FHost));
}

void TCommentCommands::CommentLinesClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    const int64_t caret = ed.GetSelStart();
    if (ed.GetSelLength() == 0) {
        ed.SetSelLine(ed.GetSelLine());
        // With no selection the line only gets a line comment, and caret + 2 puts the caret after
        // the two inserted characters.
        ed.SetSelText("//");
        ed.SetSelStart(caret + 2);
        return;
    }
    std::string selected = ed.GetSelText();
    // Braces are removed so that none of the code's own can open or close a comment inside the
    // box.
    std::erase_if(selected, [](char c) { return c == '{' || c == '}'; });
    TStringList lines;
    lines.SetText(selected);
    std::vector<std::string> trimmed;
    for (int i = 0; i < lines.GetCount(); ++i) trimmed.push_back(TrimLeft(lines[i]));
    // The box stands at the caret line's indentation.
    const std::string caretLine = ed.GetLineText(ed.GetSelLine());
    // For a blank line, find_first_not_of gives npos, which is capped at the line's length; "    x
    // := 1;" gives four blanks.
    const std::string pad(std::min(caretLine.find_first_not_of(' '), caretLine.size()), ' ');
    std::string out;
    for (const std::string& l : BoxedComment(trimmed, BorderCharOf(FSettings.BorderChar)))
        out += (l.empty() ? l : pad + l) + "\r\n";
    ed.SetSelText(out);
    ed.SetSelStart(ed.CharStartAt(caret));
}

void TCommentCommands::CommentsMenuOpen(TObject*) {
    TDocSheet* sheet = FActive.ActiveSheet();
    // Without a tab the item is disabled.
    FMenus.EnableItem("mnuUnitHeader", sheet && EditorMentionsUnit(*sheet->Editor));
}

void TCommentCommands::ConvertCommentsClick(TObject*) {
    if (!FrmConvertCom) {
        FrmConvertCom = new TFrmConvertCom(&FWindow);
        // A newly made dialog starts with no remembered delimiters.
        CommentStart.clear();
        CommentStop.clear();
    }
    if (FrmConvertCom->ShowModal() != mrOk) return;
    CommentStart = FrmConvertCom->GetCommentStart();
    CommentStop = FrmConvertCom->GetCommentStop();
    // With either delimiter left empty, nothing is converted.
    if (CommentStart.empty() || CommentStop.empty()) return;
    TCodeEdit& ed = FActive.ActiveEditor();
    SelectAllWhenEmpty(ed);
    ed.SetSelText(ConvertComments(ed.GetSelText(), CommentStart, CommentStop, &FHost));
}

void TCommentCommands::UnitHeaderClick(TObject*) { UpdateUnitHeader(false); }

void TCommentCommands::UpdateUnitHeader(bool onSave) {
    TCodeEdit& ed = FActive.ActiveEditor();
    if (!EditorMentionsUnit(ed)) return;
    TStringList lines;
    lines.Assign(ed.GetParagraphStrings());
    const int unit = FindUnitLine(lines);
    // A form text or a program that merely names a unit is not one: a save
    // leaves it alone, and the command deletes nothing of it.
    if (onSave && unit < 0) return;
    if (!FrmHeader) FrmHeader = new TFrmHeader(&FWindow);
    FrmHeader->SetHeader(ReadUnitHeader(lines));
    // Nothing below runs, so the text stays untouched.
    if (FrmHeader->ShowModal() != mrOk) Abort();
    std::string block = UnitHeaderText(FrmHeader->GetHeader(), BorderCharOf(FSettings.BorderChar));
    // The old header goes, the compiler directives above the unit line stay
    // (they are part of the program), just above it.
    for (int i = 0; i < unit; ++i)
        if (IsDirectiveLine(lines[i])) block += lines[i] + "\r\n";
    ed.SetSelStart(0);
    ed.SetSelLength(unit > 0 ? ed.GetParagraphStart(unit) : 0);
    ed.SetSelText(block);
    FActive.UpdateCaretStatus();
}
