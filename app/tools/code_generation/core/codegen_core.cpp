#include "app/tools/code_generation/core/codegen_core.h"

#include <algorithm>

#include "engine/SyntaxParser.h"
#include "engine/Utils.h"
#include "platform/core/SysUtils.h"

// ---------------------------------------------------------------- new routine

namespace {

int FirstLineHolding(const TStrings& lines, std::string_view text) {
    for (int i = 0; i < lines.GetCount(); ++i)
        if (ContainsText(lines[i], text)) return i;
    return -1;
}

// The line's first word is "end" (any case).
bool StartsWithEnd(std::string_view line) {
    const std::string t = LowerCase(TrimView(line));
    if (!t.starts_with("end")) return false;
    if (t.size() == 3) return true;
    return !IsAsciiIdentChar(t[3]);
}

// Where the declaration goes, -1 for nowhere.
int DeclarationIndex(const TStrings& lines, TDeclaration declaration) {
    switch (declaration) {
        case dcGlobal:
        case dcPrivate: {
            // The line before the first "implementation" (or "public"); a
            // first line stays the first.
            const int at = FirstLineHolding(lines, declaration == dcGlobal ? "implementation" : "public");
            return at < 0 ? -1 : std::max(at - 1, 0);
        }
        case dcPublic: {
            // The public members end where the form class does.
            const int priv = FirstLineHolding(lines, "private");
            if (priv < 0) return -1;
            for (int i = priv + 1; i < lines.GetCount(); ++i)
                if (StartsWithEnd(lines[i])) return i;
            return -1;
        }
    }
    return -1;
}

}  // namespace

std::string FindClassPrefix(const TStrings& lines) {
    for (int i = 0; i < lines.GetCount(); ++i) {
        const std::string& line = lines[i];
        if (!ContainsText(line, "class(TForm)")) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = Trim(std::string_view(line).substr(0, eq));
        if (!name.empty()) return name + ".";
    }
    return std::string();
}

std::string NameBoxOnExit(const std::string& text) {
    if (text.empty() || EndsStr(";", text)) return text;
    return text + ";";
}

bool RoutineNameEmpty(std::string_view text) {
    if (EndsStr(";", text)) text.remove_suffix(1);
    return TrimView(text).empty();
}

bool InsertNewRoutine(TStrings& lines, const TNewRoutine& routine, int& caretLine, int& caretColumn) {
    int endLine = -1;
    for (int i = lines.GetCount() - 1; i >= 0 && endLine < 0; --i)
        if (ContainsText(lines[i], "end.")) endLine = i;
    if (endLine < 0) return false;

    const std::string kind = routine.Function ? "Function" : "Procedure";
    const std::string name = NameBoxOnExit(routine.Name);
    const std::string border = "{" + std::string(78, '-') + "}";
    std::vector<std::string> body{border};
    for (const std::string& c : routine.Comment) body.push_back("{" + PadToWidth(c, 78) + "}");
    if (routine.Comment.size() >= 2) body.push_back(border);
    body.push_back(LowerCase(kind) + " " + name);
    body.insert(body.end(), {"begin", "   ", "end;", ""});
    for (size_t k = 0; k < body.size(); ++k) lines.Insert(endLine + int(k), body[k]);
    // The three-blank line, third from the end of what went in.
    int caret = endLine + int(body.size()) - 3;

    const int at = DeclarationIndex(lines, routine.Declaration);
    if (at >= 0) {
        std::string declared = name;
        if (routine.Declaration != dcGlobal && !routine.ClassPrefix.empty() && StartsStr(routine.ClassPrefix, declared))
            declared.erase(0, routine.ClassPrefix.size());
        lines.Insert(at, kind + " " + declared);
        if (at <= caret) ++caret;
    }
    caretLine = caret;
    caretColumn = 3;
    return true;
}

// ---------------------------------------------------------------- comments

std::vector<std::string> BoxedComment(const std::vector<std::string>& lines, char border) {
    // Right after the brace, a line such as "$R *.res" would be a compiler
    // directive again.
    std::vector<std::string> texts = lines;
    for (std::string& l : texts)
        if (StartsStr("$", l)) l.insert(0, 1, ' ');
    size_t width = 10;
    for (const std::string& l : texts) width = std::max(width, l.size());
    const std::string rule = "{" + std::string(width + 1, border) + "}";
    std::vector<std::string> out{"", rule};
    for (const std::string& l : texts) out.push_back("{" + l + std::string(width + 1 - l.size(), ' ') + "}");
    out.push_back(rule);
    return out;
}

// ---------------------------------------------------------------- unit header

const char* const RevisionHeadings[RevisionColumns] = {"v#", "Date", "Author Name", "Description"};
const int RevisionColumnWidths[RevisionColumns] = {40, 70, 141, 141};

namespace {

constexpr int HeaderWidth = 73;
const std::string Indent(11, ' ');

// The characters a revision column holds in the header: its width in the
// grid's character cells of 6 pixels.
int RevisionChars(int column) { return RevisionColumnWidths[column] / 6; }

// A row with its columns aligned; commas are taken out of the cells, and
// an empty first cell keeps its room, so the columns can be read back.
std::string RevisionText(const std::vector<std::string>& cells) {
    std::string out;
    for (int c = 0; c < RevisionColumns; ++c) {
        std::string cell = c < int(cells.size()) ? cells[size_t(c)] : std::string();
        std::erase(cell, ',');
        out += PadToWidth(cell, RevisionChars(c));
    }
    return TrimRight(out);
}

// A row read back: the text after the line's brace and indent, split at
// the columns it was aligned to, or at commas when it holds any.
std::vector<std::string> RevisionCells(std::string_view line) {
    std::string_view s = TrimRightView(line);
    if (s.starts_with('{')) s.remove_prefix(1);
    if (s.ends_with('}')) s.remove_suffix(1);
    for (int n = 0; n < int(Indent.size()) && s.starts_with(' '); ++n) s.remove_prefix(1);
    std::vector<std::string> cells;
    if (s.find(',') != std::string_view::npos) {
        size_t from = 0;
        for (size_t comma; (comma = s.find(',', from)) != std::string_view::npos; from = comma + 1)
            cells.push_back(Trim(s.substr(from, comma - from)));
        cells.push_back(Trim(s.substr(from)));
    } else {
        size_t at = 0;
        for (int c = 0; c < RevisionColumns; ++c) {
            const size_t n = c + 1 < RevisionColumns ? size_t(RevisionChars(c)) : std::string_view::npos;
            cells.push_back(at < s.size() ? Trim(s.substr(at, n)) : std::string());
            at += size_t(RevisionChars(c));
        }
    }
    cells.resize(RevisionColumns);
    return cells;
}

std::string Boxed(std::string_view text) { return PadToWidth(text, HeaderWidth - 1) + "}"; }

std::string BoxedLine(std::string_view line) { return "{" + Indent + PadToWidth(line, 60) + "}"; }

// A line that ends a section: "{" and then nine times one character other
// than a blank (the border of whichever border character wrote it).
bool IsBorderLine(std::string_view line) {
    if (line.size() < 10 || line[0] != '{' || line[1] == ' ') return false;
    for (size_t k = 2; k < 10; ++k)
        if (line[k] != line[1]) return false;
    return true;
}

std::string WithoutChars(std::string s, std::string_view chars) {
    std::erase_if(s, [&](char c) { return chars.find(c) != std::string_view::npos; });
    return s;
}

}  // namespace

int FindUnitLine(const TStrings& lines) { return FindLeadingCodeWord(lines, {"unit"}).Line; }

bool MentionsUnit(std::string_view text) { return ContainsText(text, "unit"); }

std::vector<std::string> UnitHeaderLines(const TUnitHeader& h, char border) {
    const std::string rule = "{" + std::string(HeaderWidth - 2, border) + "}";
    const std::string blank = "{" + std::string(HeaderWidth - 2, ' ') + "}";
    std::vector<std::string> out{rule, blank};
    out.push_back(Boxed("{" + Indent + "Subprogram Name:  " + h.SubName));
    out.push_back(Boxed("{" + Indent + "Purpose:          " + h.Purpose));
    out.push_back(Boxed("{" + Indent + "Source Language:  " + h.Language));
    auto section = [&](const std::vector<std::string>& lines) {
        // Empty lines are left out.
        for (const std::string& l : lines)
            if (!TrimView(l).empty()) out.push_back(BoxedLine(l));
    };
    out.push_back(Boxed("{" + Indent + "Author Name and Contact Information:"));
    section(h.Author);
    out.insert(out.end(), {blank, rule, blank, Boxed("{" + Indent + "Description:")});
    section(h.Description);
    out.insert(out.end(), {blank, rule, blank, Boxed("{" + Indent + "Revision History")});
    std::vector<std::string> rows{RevisionText({RevisionHeadings, RevisionHeadings + RevisionColumns})};
    for (const std::vector<std::string>& r : h.Revisions) rows.push_back(RevisionText(r));
    section(rows);
    out.insert(out.end(), {blank, rule, ""});
    return out;
}

std::string UnitHeaderText(const TUnitHeader& header, char border) {
    std::string out;
    for (const std::string& l : UnitHeaderLines(header, border)) out += l + "\r\n";
    return out;
}

TUnitHeader ReadUnitHeader(const TStrings& lines) {
    TUnitHeader h;
    const int unit = FindUnitLine(lines);
    const int end = unit >= 0 ? unit : lines.GetCount() - 1;
    // The section's lines after line I, up to its border; I ends on the
    // last line read.
    auto gather = [&](int& i, std::vector<std::string>* texts, std::vector<std::string>* raw) {
        for (; i + 1 < end && !IsBorderLine(lines[i + 1]); ++i) {
            // Blank lines only pad a section: the header is written without them.
            std::string text = Trim(WithoutChars(Copy(lines[i + 1], 3), "}"));
            if (texts && !text.empty()) texts->push_back(std::move(text));
            if (raw) raw->push_back(lines[i + 1]);
        }
    };
    for (int i = 0; i < end; ++i) {
        const std::string t = Trim(WithoutChars(Copy(lines[i], 3), "{}"));
        const int64_t colon = Pos(":", t);
        const std::string behind = colon > 0 ? Trim(Copy(t, colon + 1)) : std::string();
        if (ContainsText(t, "Subprogram Name:")) {
            h.SubName = behind;
        } else if (ContainsText(t, "Purpose:")) {
            h.Purpose = behind;
        } else if (ContainsText(t, "Source Language:")) {
            h.Language = behind;
        } else if (ContainsText(t, "Author Name and Contact Information:") || ContainsText(t, "Description:")) {
            std::vector<std::string>& field =
                ContainsText(t, "Author Name and Contact Information:") ? h.Author : h.Description;
            if (!behind.empty()) field.push_back(behind);
            gather(i, &field, nullptr);
        } else if (ContainsText(t, "Revision History")) {
            std::vector<std::string> raw;
            gather(i, nullptr, &raw);
            bool first = true;
            for (const std::string& line : raw) {
                std::vector<std::string> cells = RevisionCells(line);
                if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) continue;
                // The headings' own row comes back first; the grid has them.
                const bool headings = first && std::equal(cells.begin(), cells.end(), RevisionHeadings);
                first = false;
                if (!headings) h.Revisions.push_back(std::move(cells));
            }
        }
    }
    return h;
}

void ApplyUnitHeader(TStrings& lines, const TUnitHeader& header, char border) {
    const int unit = FindUnitLine(lines);
    for (int i = unit - 1; i >= 0; --i) lines.Delete(i);
    const std::vector<std::string> block = UnitHeaderLines(header, border);
    for (size_t k = 0; k < block.size(); ++k) lines.Insert(int(k), block[k]);
}
