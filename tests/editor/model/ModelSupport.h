// Helpers for the tests of the memo control's text: its paragraphs, the
// store's integrity rules, and edits made the way the control makes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/model/ParaLayout.h"
#include "editor/model/ParaText.h"

// The text as the store keeps it: LF, a lone CR and CR LF each a paragraph
// break (CR LF), as a paste and a whole-text replacement take them.
inline std::string CrLfBreaks(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\r' && t[i] != '\n') {
            out += t[i];
            continue;
        }
        out += "\r\n";
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    }
    return out;
}

// The paragraphs of the text, one string each.
inline std::vector<std::string> Paras(const TParagraphsList& s) {
    std::vector<std::string> out;
    for (int64_t p = 0; p < s.Count(); ++p) out.push_back(std::string(s.Text(p)));
    return out;
}
inline std::vector<std::string> Paras(const TParaText& t) { return Paras(t.Store()); }

// The integrity rules of the text store, numbered as the control's own
// check numbers them, then the store's internal sums and links.
inline std::string Integrity(const TParagraphsList& s) {
    if (s.Count() < 1) return "no paragraph";
    int64_t offset = 0;
    for (int64_t p = 0; p < s.Count(); ++p) {
        if (s.Start(p) != offset) return "Error 2 at " + std::to_string(p);
        offset += s.Length(p) + 2;
    }
    if (s.CharCount() + 2 != offset) return "Error 5";
    return s.Verify();
}
inline std::string Integrity(const TParaText& t) { return Integrity(t.Store()); }

// The rules of a view's display lines over its text, numbered as the
// control's check numbers them, then the layout's own sums and links.
inline std::string Integrity(const TParaLayout& l) {
    const TParagraphsList& s = l.Text().Store();
    if (std::string e = Integrity(s); !e.empty()) return e;
    if (l.Count() != s.Count()) return "the layout has " + std::to_string(l.Count()) + " paragraphs";
    int64_t line = 0;
    for (int64_t p = 0; p < s.Count(); ++p) {
        if (l.FirstLine(p) != line) return "Error 1 at " + std::to_string(p);
        int32_t prev = 0;
        for (int32_t i = 0; i < l.LineCount(p); ++i) {
            TLineRecord r = l.Line(p, i);
            if (r.Start != prev) return "Error 3 at " + std::to_string(p);
            prev = r.End;
        }
        if (prev != s.Length(p)) return "Error 4 at " + std::to_string(p);
        if (l.IndexOfLine(line) != p) return "line " + std::to_string(line) + " not found";
        line += l.LineCount(p);
    }
    if (l.LineCount() != line) return "Error 6";
    return l.Verify();
}

// Replaces Length characters from Start (a negative length: before it)
// by Text, as the control's selection would.
inline void Edit(TParaText& t, int64_t start, int64_t length, std::string_view text) {
    TParaNavigator s(&t), e(&t);
    s.SetOffset(start);
    e.SetOffset(start + length);
    t.Replace(s, e, text);
}

// The whole text, breaks as CR LF.
inline std::string TextOf(TParaText& t) { return t.GetTextRange(0, t.CharCount()); }

// Breaks as the text stores them when an edit puts them in: CR and CR LF
// are one break each, written CR LF; a lone LF is a character.
inline std::string EditBreaks(std::string_view t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\r') {
            out += t[i];
            continue;
        }
        out += "\r\n";
        if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    }
    return out;
}
