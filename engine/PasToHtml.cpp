/*
 * Turns the Object Pascal source held in the stream into an HTML page. ConvertToHtml picks the
 * entity table by whether the source is valid UTF-8 and lets ReadColors fill a font style and an
 * open/close tag pair for each token kind. WritePage then writes the page frame around ScanSource,
 * which cuts the source into tokens and hands each to WriteToken or WriteComment. WordKind keeps
 * the one piece of state that runs across tokens, FInProperty, so ConvertToHtml resets it before
 * every run.
 */
#include "engine/PasToHtml.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"

namespace {

// Sorted, upper case: searched by halves.
constexpr std::string_view ReservedWords[] = {
    "ABSOLUTE",      "ABSTRACT",       "AND",       "ARRAY",          "AS",          "ASM",
    "ASSEMBLER",     "AUTOMATED",      "BEGIN",     "CASE",           "CDECL",       "CLASS",
    "CONST",         "CONSTRUCTOR",    "DEFAULT",   "DESTRUCTOR",     "DISPID",      "DISPINTERFACE",
    "DIV",           "DO",             "DOWNTO",    "DYNAMIC",        "ELSE",        "END",
    "EXCEPT",        "EXPORT",         "EXPORTS",   "EXTERNAL",       "FAR",         "FILE",
    "FINALIZATION",  "FINALLY",        "FOR",       "FORWARD",        "FUNCTION",    "GOTO",
    "IF",            "IMPLEMENTATION", "IN",        "INDEX",          "INHERITED",   "INITIALIZATION",
    "INLINE",        "INTERFACE",      "IS",        "LABEL",          "LIBRARY",     "MESSAGE",
    "MOD",           "NAME",           "NEAR",      "NIL",            "NODEFAULT",   "NOT",
    "OBJECT",        "OF",             "OR",        "OUT",            "OVERRIDE",    "PACKED",
    "PASCAL",        "PRIVATE",        "PROCEDURE", "PROGRAM",        "PROPERTY",    "PROTECTED",
    "PUBLIC",        "PUBLISHED",      "RAISE",     "READ",           "READONLY",    "RECORD",
    "REGISTER",      "REPEAT",         "RESIDENT",  "RESOURCESTRING", "SAFECALL",    "SET",
    "SHL",           "SHR",            "STDCALL",   "STORED",         "STRING",      "STRINGRESOURCE",
    "THEN",          "THREADVAR",      "TO",        "TRY",            "TYPE",        "UNIT",
    "UNTIL",         "USES",           "VAR",       "VIRTUAL",        "WHILE",       "WITH",
    "WRITE",         "WRITEONLY",      "XOR",
};
static_assert(std::size(ReservedWords) == 99);
// WordKind's binary search depends on this order; an unsorted entry would make words after it read
// as identifiers.
static_assert(std::is_sorted(std::begin(ReservedWords), std::end(ReservedWords)));

constexpr std::string_view DirectiveWords[] = {
    "AUTOMATED", "INDEX",    "NAME",           "NODEFAULT", "READ",      "READONLY",
    "RESIDENT",  "STORED",   "STRINGRESOURCE", "WRITE",     "WRITEONLY",
};
// Directives that keep their meaning inside a property declaration.
constexpr std::string_view PropertyDirectiveWords[] = {"NAME", "RESIDENT", "STRINGRESOURCE"};
// Any of these words ends a property declaration, so the full DirectiveWords set applies again
// after it.
constexpr std::string_view PropertyEndWords[] = {"END",       "FUNCTION", "PRIVATE",  "PROCEDURE",
                                                 "PROTECTED", "PUBLIC",   "PUBLISHED"};

template <size_t N>
bool InList(const std::string_view (&list)[N], std::string_view w) {
    return std::find(std::begin(list), std::end(list), w) != std::end(list);
}

struct Element {
    int Kind;
    const char* Name;
    const char* Default;
};
// Plain_Text comes first: it sets the page text colour the others are
// compared with.
constexpr Element Elements[] = {
    {TPasConversion::tkPlainText, "Plain_Text", "0,0,,0,1,0,0"},
    {TPasConversion::tkAssembler, "Assembler", "0,16777215,,0,1,0,15"},
    {TPasConversion::tkComment, "Comment", "8388608,16777215,I,0,1,4,15"},
    {TPasConversion::tkIdentifier, "Identifier", "0,16777215,,0,1,0,15"},
    {TPasConversion::tkReservedWord, "Reserved_Word", "0,16777215,B,0,1,0,15"},
    {TPasConversion::tkNumber, "Number", "0,16777215,,0,1,0,15"},
    {TPasConversion::tkWhitespace, "Whitespace", "0,16777215,,1,1,0,0"},
    {TPasConversion::tkString, "String", "32768,16777215,,0,1,2,0"},
    {TPasConversion::tkSymbol, "Symbol", "0,16777215,,0,1,0,15"},
};

const char* const HighlightSection = "HighLight";
const char* const DelphiKeys[] = {"Software\\Borland\\Delphi\\2.0", "Software\\Borland\\Delphi\\3.0"};

// Characters written as entities. A UTF-8 page needs only the four that are
// markup; a Windows-1252 page also names its accented letters.
struct EntityTable {
    // Indexed by byte value; a null entry means the byte is copied unchanged.
    const char* Text[256] = {};
    constexpr EntityTable(bool utf8) {
        Text[34] = "&QUOT;";
        Text[38] = "&AMP;";
        Text[60] = "&LT;";
        Text[62] = "&GT;";
        if (utf8) return;
        Text[169] = "&COPY;";
        Text[192] = "&Agrave;";
        Text[199] = "&Ccedil;";
        Text[200] = "&Egrave;";
        Text[201] = "&Eacute;";
        Text[202] = "&Ecirc;";
        Text[203] = "&Euml;";
        Text[206] = "&Icirc;";
        Text[207] = "&Iuml;";
        Text[219] = "&Ucirc;";
        Text[220] = "&Uuml;";
        Text[224] = "&agrave;";
        Text[231] = "&ccedil;";
        Text[232] = "&egrave;";
        Text[233] = "&eacute;";
        Text[234] = "&ecirc;";
        Text[235] = "&euml;";
        Text[238] = "&icirc;";
        Text[239] = "&iuml;";
        Text[251] = "&ucirc;";
        Text[252] = "&uuml;";
    }
};
constexpr EntityTable Utf8Entities(true);
constexpr EntityTable AnsiEntities(false);

inline bool IsWordStart(unsigned char c) { return IsAsciiLetter(c) || c == '_'; }
inline bool IsWordChar(unsigned char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }
inline bool IsHexDigit(unsigned char c) { return IsAsciiDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
// Codes 0 and 13 are left out: a CR followed by LF becomes a line-break token in ScanSource, and a
// lone CR falls through to the single-character branch.
inline bool IsWhite(unsigned char c) { return (c >= 1 && c <= 12) || (c >= 14 && c <= 32); }

constexpr TCharSet SymbolChars = TCharSet{33, 34, 37, 38, 96, 126} + TCharSet::Range(40, 47) +
                                 TCharSet::Range(58, 64) + TCharSet::Range(91, 94);

// Fields of a highlight value, split at every comma so an empty field keeps
// its place ("0,16777215,,0,1,0,15" has an empty third field).
std::vector<std::string> SplitFields(const std::string& value) {
    // An empty value still gives one empty field, so fields[0] always exists for SetKindFromValue.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// A plain RGB colour from a highlight field; system colours (the high bit
// set) and anything that is no number give false.
bool ParseColor(const std::string& field, int& color) {
    int64_t v = 0;
    // Values outside 0..0xFFFFFF, negatives included, are rejected here and leave Color as it was.
    if (!TryStrToInt64(Trim(field), v) || v < 0 || v > 0xFFFFFF) return false;
    color = int(v);
    return true;
}

}  // namespace

TPasConversion::TPasConversion() = default;

// Bytes are taken from the low end, so 32768 (0x008000) gives "#008000" and 8388608 (0x800000)
// gives "#000080".
std::string TPasConversion::HtmlColor(int color) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "#";
    for (int shift : {0, 8, 16}) {
        const unsigned b = (unsigned(color) >> shift) & 0xFF;
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}

void TPasConversion::SetKindFromValue(int kind, const std::string& value, const std::string& defaultValue) {
    const std::vector<std::string> fields = SplitFields(value);
    TFontStyle font;
    // A colour the caller's value cannot supply comes from the default's first field; if neither
    // parses, Color stays 0.
    if (!ParseColor(fields[0], font.Color)) ParseColor(SplitFields(defaultValue)[0], font.Color);
    // The third field is the style letters; a value with fewer fields keeps every style off.
    if (fields.size() >= 3) {
        const std::string& style = fields[2];
        font.Bold = style.find('B') != std::string::npos;
        font.Italic = style.find('I') != std::string::npos;
        font.Underline = style.find('U') != std::string::npos;
    }
    FFonts[size_t(kind)] = font;
    if (kind == tkPlainText) FTextColor = font.Color;
}

void TPasConversion::BuildMarkup(int kind) {
    const TFontStyle& font = FFonts[size_t(kind)];
    std::string& open = FOpen[size_t(kind)];
    std::string& close = FClose[size_t(kind)];
    open.clear();
    close.clear();
    // A kind drawn in the page text colour gets no FONT tag, because the BODY TEXT attribute
    // already sets that colour.
    const bool colored = font.Color != FTextColor;
    if (colored) open = "<FONT COLOR=\"" + HtmlColor(font.Color) + "\">";
    // Closing tags go in the reverse order of the opening ones, so the
    // elements nest.
    if (font.Bold) open += "<B>", close.insert(0, "</B>");
    if (font.Italic) open += "<I>", close.insert(0, "</I>");
    if (font.Underline) open += "<U>", close.insert(0, "</U>");
    // Example: a coloured, bold, italic kind gets open "<FONT ...><B><I>" and close
    // "</I></B></FONT>".
    if (colored) close += "</FONT>";
}

void TPasConversion::ReadColors() {
    FTextColor = 0;
    FBackgroundColor = 0xFFFFFF;
    for (size_t k = 0; k < TokenKindCount; ++k) {
        FFonts[k] = TFontStyle{};
        FOpen[k].clear();
        FClose[k].clear();
    }
    // In plain text every kind keeps empty markup, and the page uses black on white.
    if (FPlainText) return;

    const char* key = DelphiKeys[0];
    // The first key counts as present only when its Plain_Text value can be read; otherwise the
    // second key is used.
    if (TRegIniFile(key).ReadString(HighlightSection, "Plain_Text", "ERROR") == "ERROR") key = DelphiKeys[1];
    TRegIniFile ini(key);
    for (const Element& e : Elements)
        SetKindFromValue(e.Kind, ini.ReadString(HighlightSection, e.Name, e.Default), e.Default);
    // This is a separate pass so every kind is compared with the final FTextColor. tkDirective and
    // tkLineBreak have no element, so their markup stays empty.
    for (const Element& e : Elements) BuildMarkup(e.Kind);
}

int TPasConversion::WordKind(std::string_view word) {
    std::string upper = UpperCase(word);
    if (!std::binary_search(std::begin(ReservedWords), std::end(ReservedWords), std::string_view(upper)))
        return tkIdentifier;
    // FInProperty persists from word to word until an end word arrives. Example: "read" after
    // "property" is reserved (not in PropertyDirectiveWords), but outside a property it is a
    // directive.
    if (upper == "PROPERTY")
        FInProperty = true;
    else if (InList(PropertyEndWords, upper))
        FInProperty = false;
    const bool directive =
        FInProperty ? InList(PropertyDirectiveWords, upper) : InList(DirectiveWords, upper);
    return directive ? tkDirective : tkReservedWord;
}

void TPasConversion::WriteEscaped(std::string& out, std::string_view text) const {
    const EntityTable& table = FUtf8 ? Utf8Entities : AnsiEntities;
    // Unescaped bytes are copied in runs between entities. Example: "a<b" appends "a", then
    // "&LT;", then "b".
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = table.Text[static_cast<unsigned char>(text[i])];
        if (!entity) continue;
        out.append(text.data() + run, i - run);
        out += entity;
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

void TPasConversion::WriteToken(std::string& out, int kind, std::string_view text) {
    out += FOpen[size_t(kind)];
    WriteEscaped(out, text);
    out += FClose[size_t(kind)];
}

// A comment is written line by line, so its markup never spans a line break.
void TPasConversion::WriteComment(std::string& out, std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (end > start) WriteToken(out, tkComment, text.substr(start, end - start));
        if (end >= text.size()) break;
        // A CR followed by LF is copied as one break; a lone CR or LF is copied as one byte.
        const size_t breakLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        out.append(text.data() + end, breakLength);
        start = end + breakLength;
    }
}

void TPasConversion::ScanSource(std::string_view src, std::string& out) {
    const size_t n = src.size();
    auto at = [&](size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(src[k]) : 0; };
    size_t i = 0;
    while (i < n) {
        const unsigned char c = at(i);
        size_t j = i + 1;
        if (IsWordStart(c)) {
            while (j < n && IsWordChar(at(j))) ++j;
            const std::string_view word = src.substr(i, j - i);
            WriteToken(out, WordKind(word), word);
        } else if (IsAsciiDigit(c)) {
            while (j < n && (IsAsciiDigit(at(j)) || at(j) == '.' || at(j) == 'E' || at(j) == 'e')) ++j;
            WriteToken(out, tkNumber, src.substr(i, j - i));
        } else if (c == '$') {
            while (j < n && IsHexDigit(at(j))) ++j;
            WriteToken(out, tkNumber, src.substr(i, j - i));
        } else if (c == '#') {
            while (j < n && IsAsciiDigit(at(j))) ++j;
            WriteToken(out, tkString, src.substr(i, j - i));
        } else if (c == '\'' && !FPlainText) {
            // A doubled quote stays inside the literal.
            for (;;) {
                while (j < n && at(j) != '\'' && at(j) != '\r' && at(j) != '\n') ++j;
                // Thrown for a literal that reaches a line end or the end of the source without
                // its closing quote; ConvertToHtml does not catch it.
                if (j >= n || at(j) != '\'') throw Exception("Invalid string");
                ++j;
                // at() returns 0 past the end, so a quote that is the last byte ends the literal
                // without reading outside src.
                if (at(j) != '\'') break;
                ++j;
            }
            WriteToken(out, tkString, src.substr(i, j - i));
        } else if (c == '{') {
            // An unclosed brace comment runs to the end of the source.
            const size_t close = src.find('}', j);
            j = close == std::string_view::npos ? n : close + 1;
            WriteComment(out, src.substr(i, j - i));
        } else if (c == '(' && at(j) == '*') {
            // The search starts after the "*" of the opener, so "(*)" does not close itself.
            const size_t close = src.find("*)", j + 1);
            j = close == std::string_view::npos ? n : close + 2;
            WriteComment(out, src.substr(i, j - i));
        } else if (c == '/' && at(j) == '/') {
            while (j < n && at(j) != '\r' && at(j) != '\n') ++j;
            WriteComment(out, src.substr(i, j - i));
        } else if (c == '\r' && at(j) == '\n' && j < n) {
            ++j;
            WriteToken(out, tkLineBreak, src.substr(i, 2));
        } else if (IsWhite(c)) {
            while (j < n && IsWhite(at(j))) ++j;
            WriteToken(out, tkWhitespace, src.substr(i, j - i));
        } else if (SymbolChars.Contains(c)) {
            // A symbol run stops before "(*" or "//", so the comment opener starts its own token
            // on the next loop.
            while (j < n && SymbolChars.Contains(at(j)) && !(at(j) == '(' && at(j + 1) == '*') &&
                   !(at(j) == '/' && at(j + 1) == '/'))
                ++j;
            WriteToken(out, tkSymbol, src.substr(i, j - i));
        } else {
            // Any other byte (a lone CR, a quote in plain text, a byte of 128 or above) is written
            // alone, escaped when the table has an entity for it.
            WriteEscaped(out, src.substr(i, 1));
        }
        i = j;
    }
}

void TPasConversion::WritePage(std::string_view source, std::string& out) {
    const char* const crlf = "\r\n";
    out += "<HTML>\r\n<HEAD>\r\n";
    if (FUtf8) out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n";
    out += "<TITLE>";
    WriteEscaped(out, FTitle);
    out += "</TITLE>\r\n";
    out += "<META NAME=\"GENERATOR\" CONTENT=\"Tolks Delphi Code Formatter (brisko@example.org)\">\r\n";
    out += "</HEAD>\r\n";
    out += "<BODY TEXT=\"" + HtmlColor(FTextColor) + "\" BGCOLOR=\"" + HtmlColor(FBackgroundColor) + "\">";
    out += crlf;
    out += "<H1><CENTER>";
    WriteEscaped(out, FHeading);
    out += "</CENTER></H1>\r\n";
    // The blank line after PRE is copied as part of the page frame, before the source.
    out += "<A NAME=\"top\"></A>\r\n<A HREF=\"#bottom\">Jump to the end</A>\r\n<HR>\r\n<CODE>\r\n<PRE>\r\n\r\n";
    ScanSource(source, out);
    out += "</CODE>\r\n</PRE>\r\n<HR>\r\n<A NAME=\"bottom\"></A>\r\n"
           "<CENTER><A HREF=\"#top\">Jump to the top</A></CENTER>\r\n</BODY>\r\n</HTML>\r\n";
}

void TPasConversion::ConvertToHtml() {
    const std::string& source = GetDataString();
    // Invalid UTF-8 selects the Windows-1252 table, which also writes accented letters as named
    // entities.
    FUtf8 = IsValidUtf8(source);
    FInProperty = false;
    ReadColors();
    std::string page;
    try {
        // Room for the source plus half as much markup and the frame, so most pages avoid
        // reallocating while they are built.
        page.reserve(source.size() + source.size() / 2 + 1024);
        WritePage(source, page);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("conversions buffer to small");
    }
    // Reached only when WritePage succeeded; on an exception the stream keeps its source.
    SetDataString(std::move(page));
}
