// The Edit and Insert commands, Go to, bookmarks and the Help items, with
// the tables of the Edit and Help menus.
#include "app/EditCommands.h"

#include <algorithm>
#include <climits>

#include "app/InsertCommands.h"
#include "app/MenuTable.h"
#include "app/Workspace.h"
#include "app/tools/dialogs/About.h"

#include "app/tools/character_map/CharGrid.h"
#include "app/tools/html_tags/htmtag.h"
#include "app/tools/dialogs/findrepl.h"
#include "editor/CodeEdit.h"
#include "engine/Utils.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"

// The first field places each entry: 0 is the menu itself, 1 its items, and 2 the items under the
// nearest 1-level entry above that has no handler (Change Case, Trim, Sort File, the two indents).
// Entries wrapped in ChangingText are the commands that alter the text. Copy, Select All, Code
// Template, Word Wrap and Mark Clean are bound bare.
const TMenuTable& EditMenuTable() {
    // The function-local static is built once, on the first call, so the returned reference stays
    // valid for the rest of the program.
    static const TMenuTable table = {
        {0, "&Edit", "", "mnuEdit", &TEditCommands::EditMenuOpen},
        {1, "Redo", "Shift+Ctrl+Z", "mnuRedo", ChangingText(&TEditCommands::Redo)},
        {1, "Und&o", "Ctrl+Z", "mnuUndo", ChangingText(&TEditCommands::Undo)},
        {1, "C&ut", "", "mnuCut", ChangingText(&TEditCommands::Cut)},
        {1, "&Copy", "", "mnuCopy", &TEditCommands::Copy},
        {1, "&Paste", "", "mnuPaste", ChangingText(&TEditCommands::Paste)},
        {1, "&Delete", "Ctrl+Del", "mnuDelete", ChangingText(&TEditCommands::Delete)},
        {1, "Select &All", "Ctrl+A", "mnuSelectAll", &TEditCommands::SelectAll},
        {1, "Code &Template", "", "mnuCodeTemplate", &TInsertCommands::CodeTemplateClick},
        {1, "C&hange Case", "", "mnuChangeCase", nullptr},
        {2, "&Upper Case", "Ctrl+U", "mnuUpperCase", ChangingText(&TEditCommands::UpperCase)},
        {2, "Lower Case", "Ctrl+L", "mnuLowerCase", ChangingText(&TEditCommands::LowerCase)},
        {2, "Capitalise", "", "mnuCapitalise", ChangingText(&TEditCommands::Capitalise)},
        {1, "&Trim", "", "mnuTrim", nullptr},
        {2, "Trim &Right Spaces", "", "mnuTrimRight", ChangingText(&TEditCommands::TrimRight)},
        {2, "Trim &Left Spaces", "", "mnuTrimLeft", ChangingText(&TEditCommands::TrimLeft)},
        {2, "Trim &Both", "", "mnuTrimBoth", ChangingText(&TEditCommands::TrimBoth)},
        {1, "&Number Lines", "", "mnuNumberLines", ChangingText(&TEditCommands::NumberLines)},
        {1, "Sort File", "", "mnuSortFile", nullptr},
        {2, "Ascending", "", "mnuSortAscending", ChangingText(&TEditCommands::SortAscending)},
        {2, "Descending", "", "mnuSortDescending", ChangingText(&TEditCommands::SortDescending)},
        {1, "&Word Wrap", "", "mnuWordWrap", &TEditCommands::WordWrapClick},
        {1, "Block Indent", "", "mnuBlockIndent", nullptr},
        {2, "&Indent", "Shift+Ctrl+I", "mnuBlockIndentIn", ChangingText(&TEditCommands::BlockIndent)},
        {2, "&Unindent", "Shift+Ctrl+U", "mnuBlockIndentOut", ChangingText(&TEditCommands::BlockUnindent)},
        {1, "Character Indent", "", "mnuCharIndent", nullptr},
        {2, "&Indent", "Shift+Ctrl+1", "mnuCharIndentIn", ChangingText(&TEditCommands::CharacterIndent)},
        {2, "&Unindent", "Shift+Ctrl+0", "mnuCharIndentOut", ChangingText(&TEditCommands::CharacterUnindent)},
        {1, "&Quote String", "", "mnuQuoteString", ChangingText(&TEditCommands::QuoteString)},
        {1, "&Remove Quotes", "", "mnuRemoveQuotes", ChangingText(&TEditCommands::RemoveQuotes)},
        {1, "&Mark Clean", "", "mnuMarkClean", &TEditCommands::MarkCleanClick},
    };
    return table;
}

// Same layout as the Edit table, but the Help menu itself has no handler for its opening.
const TMenuTable& HelpMenuTable() {
    static const TMenuTable table = {
        {0, "&Help", "", "mnuHelp", nullptr},
        {1, "&Contents", "F1", "mnuHelpContents", &TEditCommands::HelpContents},
        {1, "&Search from help on...", "", "mnuHelpSearch", &TEditCommands::HelpSearch},
        {1, "About Zarad Erov Uvovazari...", "", "mnuAbout", &TEditCommands::AboutClick},
    };
    return table;
}

namespace {

// Any encoding other than teUtf8 is taken as single-byte Windows-1252 by the helpers below.
bool IsUtf8(const TCodeEdit& ed) { return ed.GetEncoding() == teUtf8; }

// UTF-8 text (what the desktop's prompts and the locale give) in the
// document's encoding; a character Windows-1252 cannot hold becomes "?",
// as in pasted text.
std::string ForDocument(const TCodeEdit& ed, const std::string& utf8) {
    // A UTF-8 document takes the text as it is. Only the other encoding goes through
    // Utf8ToWin1252.
    if (IsUtf8(ed)) return utf8;
    std::string out;
    Utf8ToWin1252(utf8, out);
    return out;
}

// The first Count characters of S (whole UTF-8 sequences in UTF-8 text).
size_t CharsEnd(std::string_view s, size_t count, bool utf8) {
    // The result is a byte offset, capped at the string's end. For "héllo" with count 2, UTF-8
    // steps over 'h' (1 byte) and 'é' (2 bytes) and gives 3. The same bytes read as Windows-1252
    // give 2.
    size_t at = 0;
    for (size_t i = 0; i < count && at < s.size(); ++i) at = NextCharEnd(s, at, utf8);
    return at;
}

// Counts by stepping NextCharEnd until the end, so an empty string gives 0.
size_t CharCount(std::string_view s, bool utf8) {
    size_t n = 0;
    for (size_t at = 0; at < s.size(); at = NextCharEnd(s, at, utf8)) ++n;
    return n;
}

// The selection's ends and the side the caret is on.
struct TRange {
    int64_t Start;
    int64_t End;
    bool CaretAtEnd;
};

TRange Selection(TCodeEdit& ed) {
    // A negative selection length means SelStart is the far end, where the caret sits, and the
    // length reaches back from it. Select rebuilds that form: Select(ed, 10, 15, true) sets
    // SelStart 15 and SelLength -5.
    return {ed.SelStartPos().GetOffset(), ed.SelEndPos().GetOffset(), ed.GetSelLength() < 0};
}

void Select(TCodeEdit& ed, int64_t start, int64_t end, bool caretAtEnd) {
    ed.SetSelStart(caretAtEnd ? end : start);
    ed.SetSelLength(caretAtEnd ? start - end : end - start);
}

// Start..End replaced by Text in one edit; Text then selected (in the
// direction given) or the caret after it. Nothing is edited when the text
// there is Text already.
void ReplaceRange(TCodeEdit& ed, int64_t start, int64_t end, const std::string& text, bool select,
                  bool caretAtEnd = false) {
    if (ed.GetTextRange(start, end) != text) {
        // The range is selected first so that SetSelText replaces exactly Start..End, whatever the
        // user had selected.
        ed.SetSelStart(start);
        ed.SetSelLength(end - start);
        ed.SetSelText(text);
    }
    // Offsets are bytes. Replacing 3..7 with "abc" leaves 3..6 selected, or the caret at 6.
    if (select) Select(ed, start, start + int64_t(text.size()), caretAtEnd);
    else ed.SetSelStart(start + int64_t(text.size()));
}


// The whole text replaced as one edit, when it changes.
void ReplaceWholeText(TCodeEdit& ed, const std::string& text) {
    // The whole buffer is compared first. Sorting lines that are already in order therefore never
    // calls ReplaceAllText.
    if (text != ed.GetTextBuf()) ed.ReplaceAllText(text);
}

// The document's lines as a string list has them: a text that ends with a
// line break has no line for the empty paragraph after it.
struct TLines {
    std::vector<std::string> Lines;
    bool EndsWithBreak = false;
};

// "a\r\nb\r\n" gives paragraphs "a", "b", "" and so Lines {a, b} with EndsWithBreak. A text of
// just "\r\n" gives Lines {""} with EndsWithBreak. An empty document gives no lines at all.
TLines ReadLines(TCodeEdit& ed) {
    TLines out;
    int64_t n = ed.GetParagraphCount();
    if (n > 1 && ed.GetParagraphText(n - 1).empty()) {
        out.EndsWithBreak = true;
        --n;
    } else if (n == 1 && ed.GetParagraphText(0).empty()) {
        n = 0;
    }
    out.Lines.reserve(size_t(n));
    for (int64_t p = 0; p < n; ++p) out.Lines.push_back(ed.GetParagraphText(p));
    return out;
}

// Two bytes are reserved per line for its CR LF. Lines {a, b} with endsWithBreak give
// "a\r\nb\r\n", which undoes ReadLines exactly. No lines gives "" even with endsWithBreak.
std::string JoinLines(const std::vector<std::string>& lines, bool endsWithBreak) {
    size_t size = 0;
    for (const std::string& l : lines) size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    if (endsWithBreak && !lines.empty()) out += "\r\n";
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    // Only CR LF splits, so a lone LF stays inside its line. The result always has at least one
    // element: "" gives {""} and "a\r\n" gives {"a", ""}. Callers run TrimRight first so that a
    // trailing break adds no empty line.
    std::vector<std::string> out;
    size_t at = 0;
    while (true) {
        const size_t end = text.find("\r\n", at);
        out.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return out;
        at = end + 2;
    }
}

// Any line break (CR LF, LF, a lone CR) as CR LF.
std::string NormaliseBreaks(std::string_view text) {
    std::string out;
    // Each LF or lone CR grows by one byte, so the reserve is a rough allowance. "a\nb\rc\r\n"
    // becomes "a\r\nb\r\nc\r\n".
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR followed by LF is one break: the LF is skipped so the pair does not become two
            // breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The hourglass for the length of a scope.
class THourglass {
public:
    // The cursor shown before is saved and put back, so nested hourglasses end where they began.
    // The destructor also runs when the scope ends by an exception.
    THourglass() : FSaved(GetScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~THourglass() { SetScreenCursor(FSaved); }
    // Copying is deleted so that no second destructor can restore the cursor early.
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    TCursor FSaved;
};

// These mode values reach ChangeCase and Trim.
enum { cmUpper, cmLower, cmProper };
enum { tmRight, tmLeft, tmBoth };

std::string TrimLine(std::string_view s, int mode) {
    switch (mode) {
        case tmRight: return ::TrimRight(s);
        case tmLeft: return ::TrimLeft(s);
        // Any mode other than tmRight and tmLeft trims both sides.
        default: return ::Trim(s);
    }
}

}  // namespace

void CheckWritable(const TParaMemo& editor) {
    // Throws before any edit is made, so a refused command leaves the text as it was.
    if (editor.GetReadOnly()) throw Exception(SFileReadOnly);
}

void InsertAtSelection(TCodeEdit& editor, const std::string& text) {
    // The check comes before SetSelText, so a read-only editor raises an exception instead of
    // being changed.
    CheckWritable(editor);
    editor.SetSelText(text);
}

TEditCommands::TEditCommands(TComponent* owner, TEditHost& host) : FOwner(owner), FHost(host) {}

TEditCommands::~TEditCommands() = default;

// Looked up on every call, never cached, so a command that runs after a tab switch acts on the new
// tab's editor.
TCodeEdit& TEditCommands::Editor() { return FHost.ActiveEditor(); }

// ---------------------------------------------------------------- Edit menu

void TEditCommands::EditMenuOpen(TObject*) {
    TCodeEdit& ed = Editor();
    TMenuItems& menus = FHost.Menus();
    // A selection of either direction (negative or positive length) counts.
    const bool selection = ed.GetSelLength() != 0;
    menus.EnableItem("mnuUndo", ed.CanUndo());
    menus.EnableItem("mnuRedo", ed.CanRedo());
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete", "mnuCodeTemplate"}) menus.EnableItem(name, selection);
    // Uses the same test RemoveQuotes makes: the selection's lower end must hold a single quote.
    menus.EnableItem("mnuRemoveQuotes", selection && ed.GetCharAt(ed.SelStartPos().GetOffset()) == '\'');
    // Each tab wraps or not on its own: the check shows the active one's.
    if (TMenuItem* m = menus.MenuItem("mnuWordWrap")) m->SetChecked(Editor().GetWordWrap());
}

void TEditCommands::Undo() {
    // The caret moves with Undo and Redo, so the status bar is refreshed after them.
    Editor().Undo();
    FHost.UpdateCaretStatus();
}

void TEditCommands::Redo() {
    Editor().Redo();
    FHost.UpdateCaretStatus();
}

void TEditCommands::Cut() {
    TCodeEdit& ed = Editor();
    TForm* form = GetParentForm(&ed);
    // A null parent form does not block the cut. Only a form whose active control is another one
    // does.
    if (form && form->GetActiveControl() != &ed) return;
    ed.CutToClipboard();
}

void TEditCommands::Copy() {
    TCodeEdit& ed = Editor();
    if (ed.Focused()) ed.CopyToClipboard();
}

void TEditCommands::Paste() {
    TCodeEdit& ed = Editor();
    if (ed.Focused()) ed.PasteFromClipboard();
    // The status is refreshed even when the paste was skipped.
    FHost.UpdateCaretStatus();
}

void TEditCommands::Delete() {
    Editor().ClearSelection();
    FHost.UpdateCaretStatus();
}

void TEditCommands::SelectAll() { Editor().SelectAll(); }

void TEditCommands::WordWrap(TMenuItem& item) {
    // The editor follows the item's new state, not its own. EditMenuOpen keeps the check equal to
    // the active tab's wrap so that this toggle flips the right way.
    item.SetChecked(!item.GetChecked());
    Editor().SetWordWrap(item.GetChecked());
}

void TEditCommands::WordWrapClick(TObject*) {
    // Without that menu item nothing happens.
    if (TMenuItem* m = FHost.Menus().MenuItem("mnuWordWrap")) WordWrap(*m);
}

void TEditCommands::MarkCleanClick(TObject*) {
    Beep();
    Editor().SetModified(false);
    FHost.ActiveDocumentChanged();
}

void TEditCommands::ChangeCase(int mode) {
    TCodeEdit& ed = Editor();
    if (ed.GetSelLength() == 0) {
        // The one character after the caret: a line break, or a whole
        // UTF-8 sequence.
        const int64_t at = ed.CaretPos().GetOffset();
        // With the caret at the end of the text there is no character to change, and nothing
        // happens.
        if (at >= ed.GetCharCount()) return;
        // Four bytes are read, which covers the longest UTF-8 sequence. A CR counts as the whole
        // two-byte break. In UTF-8, an 'é' after the caret selects 2 bytes.
        const std::string next = ed.GetTextRange(at, at + 4);
        const int64_t length = next[0] == '\r' ? 2 : int64_t(NextCharEnd(next, 0, IsUtf8(ed)));
        ed.SetSelStart(at);
        ed.SetSelLength(length);
    }
    // Taken after the one-character selection, so the range covers it and the caret's side is
    // kept.
    const TRange r = Selection(ed);
    const std::string text = ed.GetSelText();
    // Any mode other than cmUpper and cmLower capitalises with ProperCase.
    const std::string changed = mode == cmUpper ? ::UpperCase(text) : mode == cmLower ? ::LowerCase(text) : ProperCase(text);
    ReplaceRange(ed, r.Start, r.End, changed, true, r.CaretAtEnd);
    FHost.UpdateCaretStatus();
}

void TEditCommands::UpperCase() { ChangeCase(cmUpper); }
void TEditCommands::LowerCase() { ChangeCase(cmLower); }
void TEditCommands::Capitalise() { ChangeCase(cmProper); }

void TEditCommands::Trim(int mode) {
    TCodeEdit& ed = Editor();
    if (ed.GetSelLength() == 0) {
        const int64_t caret = ed.CaretPos().GetOffset();
        const int64_t p = ed.GetCaretParagraph();
        const std::string line = ed.GetParagraphText(p);
        const std::string trimmed = TrimLine(line, mode);
        const int64_t start = ed.GetParagraphStart(p);
        // The whole line is replaced, without its break. Its start offset stays valid because only
        // text after it changes.
        ReplaceRange(ed, start, start + int64_t(line.size()), trimmed, false);
        // The caret keeps its offset, on its own line.
        ed.SetSelStart(ed.CharStartAt(std::min(caret, start + int64_t(trimmed.size()))));
    } else {
        const TRange r = Selection(ed);
        // The right trim first drops trailing blanks and breaks, so SplitLines yields no empty
        // last line. "  a \r\n b \r\n" trimmed on both sides becomes "a\r\nb", selected.
        std::vector<std::string> lines = SplitLines(::TrimRight(ed.GetSelText()));
        for (std::string& l : lines) l = TrimLine(l, mode);
        ReplaceRange(ed, r.Start, r.End, ::TrimRight(JoinLines(lines, false)), true, r.CaretAtEnd);
    }
    FHost.UpdateCaretStatus();
}

void TEditCommands::TrimRight() { Trim(tmRight); }
void TEditCommands::TrimLeft() { Trim(tmLeft); }
void TEditCommands::TrimBoth() { Trim(tmBoth); }

void TEditCommands::NumberLines() {
    TCodeEdit& ed = Editor();
    TLines text = ReadLines(ed);
    const size_t count = text.Lines.size();
    // An empty document shows no progress and is left alone.
    if (count == 0) return;
    THourglass wait;
    FHost.ProgressShow(int64_t(count));
    // THide's destructor hides the progress bar on every way out, exceptions included. It is made
    // only after ProgressShow, so a bar is hidden only once shown.
    struct THide {
        TEditHost& Host;
        ~THide() { Host.ProgressHide(); }
    } hide{FHost};
    const int width = int(IntToStr(int64_t(count)).size()) + 2;
    for (size_t i = 0; i < count; ++i) {
        std::string number = IntToStr(int64_t(i + 1));
        number.resize(size_t(width), ' ');
        text.Lines[i].insert(0, number);
        FHost.ProgressPosition(int64_t(i + 1));
    }
    // EndsWithBreak is passed on, so a final line break survives the numbering.
    ReplaceWholeText(ed, JoinLines(text.Lines, text.EndsWithBreak));
    FHost.UpdateCaretStatus();
}

void TEditCommands::Sort(bool descending) {
    TCodeEdit& ed = Editor();
    TLines text = ReadLines(ed);
    SortTextsByLocale(text.Lines, IsUtf8(ed));
    // Descending is the ascending result reversed, not a sort of its own.
    if (descending) std::reverse(text.Lines.begin(), text.Lines.end());
    ReplaceWholeText(ed, JoinLines(text.Lines, text.EndsWithBreak));
    FHost.UpdateCaretStatus();
}

void TEditCommands::SortAscending() { Sort(false); }
void TEditCommands::SortDescending() { Sort(true); }

void TEditCommands::BlockIndent() {
    // The block commands indent by the settings' width; the character commands by one column.
    Editor().IndentBlock(FHost.IndentWidth());
    FHost.UpdateCaretStatus();
}

void TEditCommands::BlockUnindent() {
    Editor().UnindentBlock(FHost.IndentWidth());
    FHost.UpdateCaretStatus();
}

void TEditCommands::CharacterIndent() {
    Editor().IndentBlock(1);
    FHost.UpdateCaretStatus();
}

void TEditCommands::CharacterUnindent() {
    Editor().UnindentBlock(1);
    FHost.UpdateCaretStatus();
}

void TEditCommands::QuoteString() {
    TCodeEdit& ed = Editor();
    const TRange r = Selection(ed);
    // Quotes inside are doubled first: it's becomes 'it''s'. With no selection, Start equals End
    // and '' is inserted and selected.
    ReplaceRange(ed, r.Start, r.End, "'" + StringReplace(ed.GetSelText(), "'", "''", rfReplaceAll) + "'", true,
                 r.CaretAtEnd);
    FHost.UpdateCaretStatus();
}

void TEditCommands::RemoveQuotes() {
    TCodeEdit& ed = Editor();
    std::string text = ed.GetSelText();
    // The same test that enables the menu item; anything else is left unchanged.
    if (text.empty() || text[0] != '\'') return;
    const TRange r = Selection(ed);
    text.erase(0, 1);
    // A closing quote is removed only if there is one; a lone ' leaves an empty text. 'it''s'
    // becomes it''s and then it's.
    if (!text.empty() && text.back() == '\'') text.pop_back();
    ReplaceRange(ed, r.Start, r.End, StringReplace(text, "''", "'", rfReplaceAll), true, r.CaretAtEnd);
    FHost.UpdateCaretStatus();
}

void TEditCommands::ConvertTabsToSpaces() {
    TCodeEdit& ed = Editor();
    // A negative width counts as 0, in which case the tabs are removed.
    const std::string blanks(size_t(std::max(FHost.IndentWidth(), 0)), ' ');
    if (ed.GetSelLength() != 0) {
        const std::string text = ed.GetSelText();
        // Without a tab the command ends before any edit or status refresh.
        if (text.find('\t') == std::string::npos) return;
        const TRange r = Selection(ed);
        ReplaceRange(ed, r.Start, r.End, StringReplace(text, "\t", blanks, rfReplaceAll), true, r.CaretAtEnd);
    } else {
        const std::string text = ed.GetTextBuf();
        if (text.find('\t') == std::string::npos) return;
        ReplaceWholeText(ed, StringReplace(text, "\t", blanks, rfReplaceAll));
    }
    FHost.UpdateCaretStatus();
}

// ---------------------------------------------------------------- Insert menu

void TEditCommands::InsertFile() {
    TOpenDialog& dialog = FHost.OpenDialog();
    if (!dialog.Execute()) return;
    std::string text = ReadFileBytes(dialog.GetFileName());
    TCodeEdit& ed = Editor();
    // The file's text in the document's encoding.
    if (IsUtf8(ed) && !IsValidUtf8(text)) text = Win1252ToUtf8(text);
    else if (!IsUtf8(ed) && IsValidUtf8(text)) text = ForDocument(ed, text);
    // The read-only check comes only here, after the dialog and the file read.
    InsertAtSelection(ed, NormaliseBreaks(text));
    FHost.UpdateCaretStatus();
}

void TEditCommands::LineBefore() {
    TCodeEdit& ed = Editor();
    const int64_t caret = ed.CaretPos().GetOffset();
    const int64_t start = ed.GetParagraphStart(ed.GetCaretParagraph());
    ReplaceRange(ed, start, start, "\r\n", false);
    // The break goes in at the line's start, before the caret, so the caret moves by its two bytes
    // to stay on its text.
    ed.SetSelStart(caret + 2);
    ed.ScrollInView();
    FHost.UpdateCaretStatus();
}

void TEditCommands::LineAfter() {
    TCodeEdit& ed = Editor();
    const int64_t caret = ed.CaretPos().GetOffset();
    const int64_t p = ed.GetCaretParagraph();
    const int64_t end = ed.GetParagraphStart(p) + int64_t(ed.GetParagraphText(p).size());
    ReplaceRange(ed, end, end, "\r\n", false);
    // The break goes in at the line's end, after the caret, so the caret's offset is unchanged.
    ed.SetSelStart(caret);
    ed.ScrollInView();
    FHost.UpdateCaretStatus();
}

void TEditCommands::InsertDateText(const std::string& utf8) {
    TCodeEdit& ed = Editor();
    // The clock texts arrive as UTF-8 and are converted to the document's encoding first.
    InsertAtSelection(ed, ForDocument(ed, utf8));
    FHost.UpdateCaretStatus();
}

void TEditCommands::LongDate() { InsertDateText(LongDateText(Clock())); }
void TEditCommands::ShortDate() { InsertDateText(ShortDateText(Clock())); }
void TEditCommands::Time() { InsertDateText(TimeText(Clock())); }

void TEditCommands::WhiteSpaces() {
    std::string answer = "1";
    if (!InputQuery("Insert Spaces", "Enter the number of spaces", answer)) return;
    // StrToIntDef turns a non-number into 0, so junk, zero or a negative count inserts nothing.
    const int count = StrToIntDef(answer, 0);
    if (count <= 0) return;
    TCodeEdit& ed = Editor();
    // A count no line can hold is refused before the blanks are made.
    const int64_t line = int64_t(ed.GetParagraphText(ed.GetCaretParagraph()).size());
    // For example, 10 blanks on a 40-byte line with 5 virtual spaces need 55 against
    // ParagraphLengthLimit().
    if (int64_t(count) + line + ed.GetVirtualSpaces() > ParagraphLengthLimit()) throw Exception(STextTooLong);
    InsertAtSelection(ed, std::string(size_t(count), ' '));
    FHost.UpdateCaretStatus();
}

void TEditCommands::InsertText(int tag) {
    const char* prompt;
    switch (tag) {
        // Tags outside 1 to 4 return before any prompt.
        case 1: prompt = "To begining of all lines"; break;
        case 2: prompt = "To end of all lines"; break;
        case 3: prompt = "To begining and end of all lines"; break;
        case 4: prompt = "To current column position of all lines"; break;
        default: return;
    }
    std::string answer;
    if (!InputQuery("Add Text", prompt, answer) || answer.empty()) return;
    TCodeEdit& ed = Editor();
    const bool utf8 = IsUtf8(ed);
    const std::string add = ForDocument(ed, answer);
    const int64_t caret = ed.CaretPos().GetOffset();
    // The caret's column in characters (its virtual spaces included).
    const std::string caretLine = ed.GetLineText(ed.GetSelLine());
    const size_t column =
        CharCount(std::string_view(caretLine).substr(0, size_t(ed.CaretPos().Column())), utf8) + size_t(ed.GetVirtualSpaces());
    // Trailing blanks and breaks of the whole text are dropped first, so trailing empty lines get
    // no text and the result ends without a break.
    std::vector<std::string> lines = SplitLines(::TrimRight(ed.GetTextBuf()));
    for (std::string& l : lines) {
        switch (tag) {
            case 1: l.insert(0, add); break;
            case 2: l += add; break;
            case 3: l = add + l + add; break;
            // CharsEnd stops at the line's end, so a line shorter than the column gets the text at
            // its end.
            default: l.insert(CharsEnd(l, column, utf8), add); break;
        }
    }
    ReplaceWholeText(ed, ::TrimRight(JoinLines(lines, false)));
    // The caret goes back to its old offset, not with its text, snapped to a character start.
    ed.SetSelStart(ed.CharStartAt(caret));
    FHost.UpdateCaretStatus();
}

void TEditCommands::SpecialCharacter() {
    // The map lives only for this call and is destroyed when its modal window closes.
    TFrmCharMap map(FOwner, FHost);
    map.ShowModal();
}

TFrmHTMLTags& TEditCommands::HtmlTagsWindow() {
    // Made with no owner; the unique_ptr keeps it and deletes it with these commands.
    if (!FHtmlTags) FHtmlTags.reset(new TFrmHTMLTags(nullptr, FHost));
    return *FHtmlTags;
}

void TEditCommands::ShowHtmlTags() { HtmlTagsWindow().Show(); }

// ---------------------------------------------------------------- Search menu: go to and bookmarks

void TEditCommands::GoTo() {
    std::string answer = "1";
    if (!InputQuery("Go To Line", "Enter the line number", answer)) return;
    // Only the digits count; a number too large for a line is the last.
    int64_t line = 0;
    bool digits = false;
    for (char c : answer) {
        if (c < '0' || c > '9') continue;
        digits = true;
        line = std::min<int64_t>(line * 10 + (c - '0'), INT_MAX);
    }
    if (!digits) return;
    FHost.GotoLine(int(line - 1));
}

void TEditCommands::SetNewBookmark(TMenuItem& bookmarks) {
    TCodeEdit& ed = Editor();
    const int64_t line = ed.GetSelLine();
    const std::string text = ed.GetLineText(line);
    auto* item = new TMenuItem(FOwner);
    // The number after & is the menu's count before this item is added, used as its accelerator.
    // The caption shows at most the line's first 50 characters.
    item->SetCaption("&" + IntToStr(bookmarks.GetCount()) + " " + text.substr(0, CharsEnd(text, 50, IsUtf8(ed))));
    item->Tag = int(line);
    TEditHost* host = &FHost;
    // The line is stored in Tag and read at click time. It stays that number when lines are added
    // above it later.
    item->OnClick = [host, item](TObject*) { host->GotoLine(int(item->Tag)); };
    bookmarks.Add(item);
}

// ---------------------------------------------------------------- Help menu

void TEditCommands::HelpContents() { ::HelpContents(); }

// The empty string gives HelpIndex an empty search box.
void TEditCommands::HelpSearch() { HelpIndex(""); }

void TEditCommands::AboutClick(TObject*) { ShowAboutBox(FOwner); }
