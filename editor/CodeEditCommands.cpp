// The code editor's commands: find and replace, block indent and unindent,
// the keys that indent (Enter, Backspace, Tab), the word at the caret, and
// printing.
#include <algorithm>
#include <cmath>

#include "editor/CodeEdit.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Printers.h"

namespace {

// Only letters and digits make words for the search.
bool IsDelimiter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c <= 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c >= 123;
}

bool IsIdentChar(char c) {
    return IsAsciiLetter(static_cast<unsigned char>(c)) || IsAsciiDigit(c) || c == '_' || c == '.';
}
bool IsLetterOrUnderscore(char c) { return IsAsciiLetter(static_cast<unsigned char>(c)) || c == '_'; }

int LeadingSpaces(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && s[n] == ' ') ++n;
    return int(n);
}

// Whole-word matches start a word (a word character after a delimiter or
// the text's start) and are followed by a delimiter or the text's end;
// Before and After are the characters around the match, -1 at the text's
// ends.
bool WholeWordAt(char first, int before, int after) {
    return !IsDelimiter(first) && (before < 0 || IsDelimiter(char(before))) && (after < 0 || IsDelimiter(char(after)));
}

// Where Text occurs in Buffer from From on (downwards) or at From and
// before it (upwards); -1 when nowhere. Buffer is the text as it was
// before the replacements behind the search: the character at Edge (when
// not -1) is now EdgeChar (-1: the text's edge).
int64_t Search(const std::string& buffer, const TKeyScanner& key, int64_t from, bool down, bool wholeWord,
               int64_t edge = -1, int edgeChar = -1) {
    const int64_t n = int64_t(buffer.size()), m = int64_t(key.Length());
    if (m == 0 || m > n) return -1;
    auto at = [&](int64_t i) {
        if (i == edge) return edgeChar;
        return i < 0 || i >= n ? -1 : int(static_cast<unsigned char>(buffer[size_t(i)]));
    };
    auto accept = [&](size_t p) {
        return !wholeWord || WholeWordAt(buffer[p], at(int64_t(p) - 1), at(int64_t(p) + m));
    };
    return down ? key.Find(buffer, from, n, true, accept) : key.Find(buffer, 0, from, false, accept);
}

}  // namespace

// ---------------------------------------------------------------- lines

std::string TCodeEdit::CaretLineText(int64_t* lineStart) {
    TParaNavigator& caret = CaretPos();
    const int64_t offset = caret.GetOffset();
    const int32_t column = caret.Column();
    if (lineStart) *lineStart = offset - column;
    return GetLineText(caret.DisplayLine());
}

void TCodeEdit::ForLinesAbove(const std::function<bool(std::string_view)>& f) {
    TParaNavigator& caret = CaretPos();
    int64_t p = caret.ParagraphIndex();
    int32_t li = caret.LineIndex();
    TParagraphsList& store = Paragraphs();
    while (true) {
        if (li > 0) {
            --li;
        } else {
            if (p == 0) return;
            --p;
            if (!Layout().Formatted(p)) FormatParagraphs(p, p, false);
            li = Layout().LineCount(p) - 1;
        }
        const TLineRecord l = Layout().Line(p, li);
        if (f(store.Text(p).substr(size_t(l.Start), size_t(l.End - l.Start)))) return;
    }
}

// ---------------------------------------------------------------- keys

bool TCodeEdit::SmartTab() {
    const int col = GetSelCol();
    int count = 0;
    // The first line above that reaches past the caret's column: up to its
    // next word there.
    ForLinesAbove([&](std::string_view t) {
        if (int64_t(t.size()) <= col) return false;
        size_t i = size_t(col);
        while (i < t.size() && t[i] != ' ' && t[i] != '\t') ++i;
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
        count = int(i) - col;
        return true;
    });
    if (count == 0) {
        // Blanks through the next 1-based column that is a multiple of the
        // tab width: the caret lands where a TAB would take it, on the
        // indentation steps the formatter and block indent use.
        const int width = std::max(1, GetTabStops());
        count = width - col % width;
    }
    TypeText(std::string(size_t(count), ' '));
    return true;
}

bool TCodeEdit::SmartBackspace() {
    if (GetSelLength() != 0 || GetVirtualSpaces() != 0) return false;
    const int col = CaretPos().Column();
    if (col <= 0) return false;
    if (LeadingSpaces(CaretLineText()) != col) return false;
    // Back to the indentation of the nearest line above indented less.
    int target = 0;
    ForLinesAbove([&](std::string_view t) {
        const int lead = LeadingSpaces(t);
        if (lead >= col) return false;
        target = lead;
        return true;
    });
    const int64_t caret = CaretPos().GetOffset();
    SetSelStart(caret);
    SetSelLength(-(col - target));
    SetSelText("");
    return true;
}

bool TCodeEdit::SmartEnter() {
    const int indent = std::min(LeadingSpaces(CaretLineText()), GetSelCol());
    TypeText("\r\n" + std::string(size_t(indent), ' '));
    return true;
}

void TCodeEdit::KeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_TAB && !(shift & (ssShift | ssCtrl | ssAlt)) && FConvertTabToSpace && KeysMayEdit() &&
        SmartTab()) {
        key = 0;
        return;
    }
    // Decided here, instead of the base control's deletion: one Backspace
    // deletes once.
    if (key == VK_BACK && !(shift & (ssCtrl | ssAlt)) && KeysMayEdit() && SmartBackspace()) {
        key = 0;
        return;
    }
    TParaMemo::KeyDown(key, shift);
}

void TCodeEdit::KeyPress(char& key) {
    if (key == '\r' && FAutoIndent && GetSelLength() == 0 && KeysMayEdit() && SmartEnter()) {
        key = 0;
        return;
    }
    TParaMemo::KeyPress(key);
}

// ---------------------------------------------------------------- find and replace

bool TCodeEdit::FindIn(const std::string& buffer, std::string_view text, bool down, bool wholeWord,
                       bool matchCase) {
    if (text.empty()) return false;
    const int64_t from = down ? SelEndPos().GetOffset() : SelStartPos().GetOffset() - int64_t(text.size());
    if (from < 0) return false;
    const int64_t at = Search(buffer, TKeyScanner(text, matchCase), from, down, wholeWord);
    if (at < 0) return false;
    SetSelStart(at);
    SetSelLength(int64_t(text.size()));
    ScrollInView();
    return true;
}

bool TCodeEdit::FindNext(std::string_view text, bool down, bool wholeWord, bool matchCase) {
    if (text.empty()) return false;
    const int64_t from = down ? SelEndPos().GetOffset() : SelStartPos().GetOffset() - int64_t(text.size());
    if (from < 0) return false;
    // Searched where the text lies: a big text is not copied for it.
    const TKeyScanner key(text, matchCase);
    const char first = text[0];
    const int64_t at = Text().FindText(key, from, down, [&](int before, int after) {
        return !wholeWord || WholeWordAt(first, before, after);
    });
    if (at < 0) return false;
    SetSelStart(at);
    SetSelLength(int64_t(text.size()));
    ScrollInView();
    return true;
}

bool TCodeEdit::SelectionMatches(std::string_view find, bool wholeWord, bool matchCase) {
    const int64_t lo = SelStartPos().GetOffset(), hi = SelEndPos().GetOffset();
    if (hi - lo != int64_t(find.size())) return false;
    const std::string sel = GetTextRange(lo, hi);
    if (matchCase ? sel != find : !SameText(sel, find)) return false;
    if (!wholeWord) return true;
    return !IsDelimiter(sel[0]) && (lo == 0 || IsDelimiter(GetCharAt(lo - 1))) &&
           (hi >= GetCharCount() || IsDelimiter(GetCharAt(hi)));
}

// Replaces the selected match and keeps Buffer equal to the text.
void TCodeEdit::ReplaceMatch(std::string_view replace, bool down, std::string& buffer) {
    const int64_t start = SelStartPos().GetOffset();
    const int64_t length = SelEndPos().GetOffset() - start;
    SetSelText(replace);
    const int64_t end = CaretPos().GetOffset();
    if (!buffer.empty()) {
        buffer.replace(size_t(start), size_t(length), GetTextRange(start, end));
        if (int64_t(buffer.size()) != GetCharCount()) buffer = GetTextBuf();
    }
    // Searching up goes on before what was put in, never inside it.
    if (!down) SetSelStart(start);
}

bool TCodeEdit::ReplaceText(std::string_view find, std::string_view replace, bool wholeWord, bool matchCase,
                            bool down, bool prompt, bool replaceAll) {
    if (find.empty()) return true;
    // Replacing every match without asking is one edit: undone and redone
    // in one step, laid out and painted once. It begins with the first
    // replacement it makes.
    bool bulk = false;
    auto beginBulk = [&] {
        if (bulk) return;
        bulk = true;
        BeginUpdate();
        Text().BeginCompound();
    };
    TScopeExit endBulk([&] {
        if (!bulk) return;
        Text().EndCompound();
        EndUpdate();
        ScrollInView();
    });
    std::string buffer;
    if (SelectionMatches(find, wholeWord, matchCase)) {
        if (replaceAll && !prompt) beginBulk();
        ReplaceMatch(replace, down, buffer);
    }
    buffer = GetTextBuf();
    bool found = FindIn(buffer, find, down, wholeWord, matchCase);
    if (!found) replaceAll = false;
    const std::string question = "Replace this occurrence of '" + std::string(find) + "'?";
    bool cancelled = false;
    while (found) {
        if (prompt) {
            const int answer = MessageDlg(question, mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
            if (answer == mrAll) {
                replaceAll = true;
                prompt = false;
            } else {
                if (answer == mrYes) {
                    ReplaceMatch(replace, down, buffer);
                } else if (answer != mrNo) {
                    cancelled = true;
                    break;
                }
                if (!replaceAll) break;
                found = FindIn(buffer, find, down, wholeWord, matchCase);
                continue;
            }
        }
        if (!replaceAll) {
            ReplaceMatch(replace, down, buffer);
            break;
        }
        beginBulk();
        ReplaceRest(buffer, find, replace, wholeWord, matchCase, down);
        found = false;
    }
    if (!found && !replaceAll) ShowMessage("    Cannot find \"" + std::string(find) + "\".");
    return !cancelled;
}

void TCodeEdit::ReplaceRest(const std::string& buffer, std::string_view find, std::string_view replace,
                            bool wholeWord, bool matchCase, bool down) {
    // One search of the text as it was, in one pass: replacements lie
    // behind the search, so what lies ahead of it is the text as it was;
    // only the character just behind it may differ, and that one is read
    // from the text as it is now.
    const TKeyScanner key(find, matchCase);
    const int64_t m = int64_t(find.size()), r = int64_t(replace.size());
    int64_t at = SelStartPos().GetOffset();  // the selected match; the buffer is the text now
    int64_t shift = 0;                       // what the replacements added before the search (downwards)
    while (at >= 0) {
        const int64_t start = down ? at + shift : at;
        SetSelStart(start);
        SetSelLength(m);
        SetSelText(replace);
        int64_t from, edge;
        int edgeChar;
        if (down) {
            shift += r - m;
            from = at + m;
            edge = from - 1;
            const int64_t caret = start + r;
            edgeChar = caret > 0 ? static_cast<unsigned char>(GetCharAt(caret - 1)) : -1;
        } else {
            // Searching up goes on before what was put in.
            SetSelStart(start);
            from = at - m;
            edge = at;
            edgeChar = start < GetCharCount() ? static_cast<unsigned char>(GetCharAt(start)) : -1;
        }
        if (from < 0) break;
        at = Search(buffer, key, from, down, wholeWord, edge, edgeChar);
    }
}

// ---------------------------------------------------------------- indenting

void TCodeEdit::Reselect(int64_t start, int64_t length, bool backwards) {
    if (backwards) {
        SetSelStart(start + length);
        SetSelLength(-length);
    } else {
        SetSelStart(start);
        SetSelLength(length);
    }
}

void TCodeEdit::ReplaceLines(bool indent, int count) {
    const int64_t start = SelStartPos().GetOffset();
    const bool backwards = GetSelLength() < 0;
    std::string text = GetSelText();
    const bool endsWithBreak = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    if (endsWithBreak) text.resize(text.size() - 2);
    std::string out;
    out.reserve(text.size() + text.size() / 8 + size_t(count));
    size_t at = 0;
    while (true) {
        size_t end = text.find("\r\n", at);
        std::string_view line =
            std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (indent) {
            out.append(size_t(count), ' ');
        } else {
            line.remove_prefix(size_t(std::min(LeadingSpaces(line), count)));
        }
        out += line;
        if (end == std::string::npos) break;
        out += "\r\n";
        at = end + 2;
    }
    if (endsWithBreak) out += "\r\n";
    SetSelText(out);
    Reselect(start, int64_t(out.size()), backwards);
}

void TCodeEdit::IndentBlock(int count) {
    if (count <= 0) return;
    if (GetSelLength() == 0) {
        SetSelText(std::string(size_t(count), ' '));
        return;
    }
    ReplaceLines(true, count);
}

void TCodeEdit::UnindentBlock(int count) {
    if (count <= 0) return;
    if (GetSelLength() != 0) {
        ReplaceLines(false, count);
        return;
    }
    int64_t lineStart = 0;
    const std::string line = CaretLineText(&lineStart);
    const int col = CaretPos().Column();
    int64_t from;
    if (col >= count && line.compare(size_t(col - count), size_t(count), std::string(size_t(count), ' ')) == 0) {
        from = lineStart + col - count;
    } else if (LeadingSpaces(line) >= count) {
        from = lineStart;
    } else {
        return;
    }
    // The caret moves back only by what went from before it.
    const int64_t caret = lineStart + col;
    const int64_t newCaret = caret <= from ? caret : std::max(from, caret - count);
    SetSelStart(from);
    SetSelLength(count);
    SetSelText("");
    SetSelStart(newCaret);
    ScrollInView();
}

// ---------------------------------------------------------------- the word at the caret

std::string TCodeEdit::WordAtCaret() {
    const std::string s = CaretLineText();
    if (s.empty()) return "";
    // Positions count from 1 here.
    const int64_t len = int64_t(s.size());
    int64_t p = std::clamp<int64_t>(int64_t(GetSelCol()) + 1 + GetSelLength(), 1, len);
    auto at = [&](int64_t i) { return s[size_t(i - 1)]; };
    if (!IsIdentChar(at(p)) && p != len) return "";
    if (!IsIdentChar(at(p)) && p > 1) --p;
    while (p > 1 && IsLetterOrUnderscore(at(p - 1))) --p;
    while (p <= len && !IsIdentChar(at(p))) ++p;
    const int64_t start = p;
    FWordStart = int(start - 1);
    while (p <= len && IsIdentChar(at(p))) ++p;
    return s.substr(size_t(start - 1), size_t(p - start));
}

// ---------------------------------------------------------------- printing

void TCodeEdit::Print(const std::string& title) {
    TPrinter& printer = Printer();
    const int64_t selStart = GetSelStart(), selLength = GetSelLength();
    SetSelStart(selStart);
    // However printing ends, the selection is as it was.
    TScopeExit reselect([&] {
        SetSelStart(selStart);
        SetSelLength(selLength);
    });
    printer.SetTitle(title);
    printer.BeginDoc();
    const bool wrap = GetWordWrap();
    // Long lines wrap at the page width instead of running off the page.
    // The switch only marks the text for layout; the layout for the page
    // follows at once.
    auto setWrap = [this](bool v) {
        BeginUpdate();
        SetWordWrap(v);
        EndUpdate();
    };
    {
        TScopeExit aborted([&] {
            if (printer.GetPrinting()) printer.Abort();
        });
        TScopeExit screenLayout([&] {
            setWrap(wrap);
            LayoutForCanvas(nullptr, 0);
        });
        const int dpiX = printer.GetPixelsPerInchX(), dpiY = printer.GetPixelsPerInchY();
        const int pageHeight = printer.GetPageHeight();
        TCanvas& canvas = printer.GetCanvas();
        setWrap(true);
        LayoutForCanvas(&canvas, printer.GetPageWidth() - 2 * dpiX);
        const int left = int(std::lround(dpiX * 0.8));
        const int top = int(std::lround(dpiY * 0.8));
        const int step = std::max(1, int(std::lround(GetLineHeight() * 0.8)));
        const int bottom = pageHeight - int(std::lround(dpiY * 0.5));
        auto pageFont = [&] {
            canvas.GetFont().SetName("COURIER NEW");
            canvas.GetFont().SetSize(10);
        };
        pageFont();
        int y = top;
        const int64_t lines = GetLineCount();
        for (int64_t i = 0; i < lines; ++i) {
            PaintLinesTo(i, i, 0, TPoint{left, y}, canvas);
            y += step;
            if (y > bottom && i + 1 < lines) {
                printer.NewPage();
                pageFont();
                y = top;
            }
        }
        aborted.Release();
    }
    printer.EndDoc();
}
