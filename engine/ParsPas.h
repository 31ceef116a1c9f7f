// The unit lister behind the method toolbar and the method navigator: the
// classes and routines declared in a unit's interface part, found by a plain
// word scanner, filtered by a "Class.Name" prefix and located again in the
// text. Also the field routines the window-placement store shares.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

// ---------------------------------------------------------------- fields

// 1-based start of the N-th run of characters outside Delims (leading
// delimiters skipped); 0 when there is no such run.
int FieldStart(std::string_view s, int n, const TCharSet& delims);
// The text from the start of field N to just before the start of field N + 1
// (or to the end), trimmed of delimiter characters; empty when field N does
// not exist.
void ExtractField(std::string_view s, int n, const TCharSet& delims, std::string& result);
std::string ExtractField(std::string_view s, int n, const TCharSet& delims);
// Removes delimiter characters from both ends of S.
void TrimCharSet(std::string& s, const TCharSet& delims);

// ---------------------------------------------------------------- scanner

// A unit's lines with a word cursor. Words are runs of characters other than
// line ends, blanks, tabs and "( ) , . : ; =", outside comments and string
// literals. Reading the last word of a line moves the cursor to the start of
// the next line, so a line that ends in delimiters or a comment (or is
// empty) gives one empty word.
class TParserList : public TStringList {
public:
    // The next word; "" at a line's end or once the lines are used up.
    std::string NextWord();
    // The same word, viewed in place; valid until the lines change.
    std::string_view NextWordView();
    // The character after any blanks at the cursor (code 0 at the line's
    // end); the cursor stays after the blanks.
    char PeekChar();
    bool AtEnd() const { return FLine >= GetCount(); }
    // Back to the first column of the first line.
    void Reset();
    // Replaces the lines and resets the cursor and the implementation line.
    void SetLines(const TStrings& lines);

    int GetLine() const { return FLine; }      // from 0
    void SetLine(int line);                    // column 1 of Line
    int GetColumn() const { return FColumn; }  // from 1
    // Where the word returned last began: its line (from 0) and column (from 1).
    int GetWordLine() const { return FWordLine; }
    int GetWordColumn() const { return FWordColumn; }
    // The line on which the word "implementation" (any case) was read last.
    int GetImplementationLine() const { return FImplementationLine; }

    static bool IsDelimiter(char c);

private:
    int FLine = 0;
    int FColumn = 1;
    int FWordLine = 0;
    int FWordColumn = 1;
    int FImplementationLine = 0;
    std::string FCloser;  // "}" or "*)" while the cursor is inside a comment
};

// One entry of the list: a class, a routine of a class, a routine outside a
// class, or the end of the interface part (Owner "Unit").
class TMethod : public TObject {
public:
    TMethod() = default;
    TMethod(std::string name, std::string owner, std::string kind, std::string fullName)
        : Name(std::move(name)), Owner(std::move(owner)), Kind(std::move(kind)), FullName(std::move(fullName)) {}

    std::string Name;
    std::string Owner;
    std::string Kind;
    std::string FullName;

    bool IsClass() const { return Owner == "class"; }
    bool IsUnitEnd() const { return Owner == "Unit"; }
};

// The entries of one unit; the list owns them.
class TMethodList : public TList {
public:
    TMethodList();
    ~TMethodList() override;
    TMethodList(const TMethodList&) = delete;
    TMethodList& operator=(const TMethodList&) = delete;

    void Clear() override;
    TMethod* GetItems(int index) const { return static_cast<TMethod*>(TList::GetItems(index)); }

    // Lists the interface part of Lines.
    void ScanUnit(const TStrings& lines);
    // Finds Entry in the scanned lines: a class at its declaration, the end
    // of the interface at the word "implementation", a routine at the first
    // word after the "begin" of its body. Line and Column count from 1 and
    // are 1, 1 when nothing is found.
    bool LocateMethod(const TMethod& entry, int& line, int& column);
    // The entries whose Owner and Name begin with the class and name parts
    // of Text ("Class.Name", ".Name" or "Name"; a blank matches any
    // character), as FullName strings with the entry as object.
    std::unique_ptr<TStringList> FilterByPrefix(std::string_view text) const;

    TParserList& GetParser() { return *FParser; }

private:
    TMethod* AddEntry(std::string name, std::string owner, std::string kind, std::string fullName);
    // The next word that is not empty; "" at the end of the lines.
    std::string_view NextFilledWord();

    std::unique_ptr<TParserList> FParser;
};
