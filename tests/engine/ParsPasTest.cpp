/*
 * Tests the field-splitting helpers, the word-by-word reader TParserList, and TMethodList, which
 * scans Pascal unit text into class, routine and implementation entries, filters them by prefix
 * and locates each one in the text. Entries are compared as "Name|Owner|Kind|FullName" strings.
 * LocateMethod works on the text of the most recent ScanUnit, and a new scan replaces all entries.
 * The parser reports zero-based lines, while LocateMethod reports one-based lines; both report
 * one-based columns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ParsPas.h"
#include "support/FpcSources.h"

namespace {

// Reads a file into a list of lines so it can be passed to ScanUnit by value.
TStringList LoadLines(const std::string& fileName) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    return lines;
}

// Joins the four fields with "|" so one string comparison checks a whole entry, and a failure
// prints every field.
std::string Describe(const TMethod& m) { return m.Name + "|" + m.Owner + "|" + m.Kind + "|" + m.FullName; }

// Field positions are one-based, and 0 means the field does not exist. Runs of delimiters count as
// one break, and leading delimiters are skipped. In ",, a ,b", field 1 is "a" at position 4, and
// field 2 is "b" at position 7.
TEST(FieldRoutines, FieldStartExtractAndTrim) {
    const TCharSet commaBlank{',', ' '};
    struct {
        const char* S;
        int N;
        int Start;
        const char* Field;
    } cases[] = {
        {"a,b,c", 1, 1, "a"},        {"a,b,c", 3, 5, "c"},       {"a,b,c", 4, 0, ""},
        {",, a ,b", 1, 4, "a"},      {",, a ,b", 2, 7, "b"},     {"", 1, 0, ""},
        {",,,", 1, 0, ""},           {"abc", 0, 0, ""},          {"12 34 56", 2, 4, "34"},
        {"x,,y", 2, 4, "y"},  // empty fields are skipped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldStart(c.S, c.N, commaBlank), c.Start) << c.S << " #" << c.N;
        // Seeded with a non-empty value so the cases expecting "" prove that ExtractField
        // overwrites its output when the field is missing.
        std::string field = "stale";
        ExtractField(c.S, c.N, commaBlank, field);
        EXPECT_EQ(field, c.Field) << c.S << " #" << c.N;
    }
    // Only the set's characters are trimmed, and only at the ends.
    std::string s = "..a.b. ";
    // Leading dots and the final blank are the edges here. Only the two leading dots go, because
    // the trailing blank is not in the set and it stops the trim at the right end.
    TrimCharSet(s, TCharSet{'.'});
    EXPECT_EQ(s, "a.b. ");
    s = "....";
    TrimCharSet(s, TCharSet{'.'});
    EXPECT_EQ(s, "");
    // The overload that returns the field is checked against a delimiter set that does not hold
    // the blank.
    EXPECT_EQ(ExtractField("Left=10;Top=20", 2, TCharSet{';'}), "Top=20");
}

// Each NextWord skips blanks, tabs and punctuation. At the end of every line it yields an empty
// word, whose column is one past the last character. For "  TFoo = class(TBar)", which is 20
// characters long, that empty word sits at column 21.
TEST(ParserList, WordsColumnsAndLineEnds) {
    TParserList p;
    p.SetLines(TStringList{"  TFoo = class(TBar)", "", "\tend;", "Implementation"});
    struct {
        const char* Word;
        int Line, Column;
    } expected[] = {
        {"TFoo", 0, 3}, {"class", 0, 10}, {"TBar", 0, 16}, {"", 0, 21},  // the ")" ends the line
        {"", 1, 1},     {"end", 2, 2},    {"", 2, 6},      {"Implementation", 3, 1},
    };
    for (const auto& e : expected) {
        // Checked before every read, so AtEnd stays false until the final word has actually been
        // returned.
        ASSERT_FALSE(p.AtEnd());
        EXPECT_EQ(p.NextWord(), e.Word);
        EXPECT_EQ(p.GetWordLine(), e.Line) << e.Word;
        EXPECT_EQ(p.GetWordColumn(), e.Column) << e.Word;
    }
    EXPECT_TRUE(p.AtEnd());
    // Reading past the end is allowed; it yields an empty word and a NUL peek rather than failing.
    EXPECT_EQ(p.NextWord(), "");
    EXPECT_EQ(p.PeekChar(), '\0');
    // GetImplementationLine gives the zero-based index of the line holding the "Implementation"
    // word.
    EXPECT_EQ(p.GetImplementationLine(), 3);

    // Reset rewinds to the first word without reloading the lines.
    p.Reset();
    EXPECT_EQ(p.NextWord(), "TFoo");
    EXPECT_EQ(p.NextWord(), "class");
    // PeekChar shows the next character that is not a blank, without consuming it. That is the "("
    // straight after "class".
    EXPECT_EQ(p.PeekChar(), '(');
    p.SetLine(2);
    EXPECT_EQ(p.PeekChar(), 'e');  // a tab is skipped like a blank
    EXPECT_EQ(p.GetColumn(), 2);
}

class MethodListTest : public ::testing::Test {
protected:
    // Every test in this fixture starts from a fresh scan of the same sample unit, so tests cannot
    // disturb each other through List.
    void SetUp() override { List.ScanUnit(LoadLines(BRISKO_TEST_DATA "/lister/Unit1.pas")); }
    // Linear search by FullName. It returns the first match, or nullptr so the caller can assert
    // before dereferencing.
    const TMethod* Find(const std::string& fullName) const {
        for (int i = 0; i < List.GetCount(); ++i)
            if (List.GetItems(i)->FullName == fullName) return List.GetItems(i);
        return nullptr;
    }
    TMethodList List;
};

TEST_F(MethodListTest, ScanUnitListsClassesRoutinesAndTheImplementation) {
    // Listed in source order. Classes carry "class" as their Owner and Kind, and free routines
    // have an empty Owner. The implementation marker is last, with Owner "Unit", and nothing after
    // it is listed.
    const std::vector<std::string> expected = {
        // A class with an ancestor list and no body opens nothing, so the
        // routines below it are not taken for its methods.
        "EUnitError|class|EUnitError|EUnitError",
        "TForm1|class|TForm1|TForm1",
        "Button1Click|TForm1|procedure|TForm1.Button1Click",
        "buttonCount|TForm1|function|TForm1.buttonCount",
        "Create|TForm1|constructor|TForm1.Create",
        "Destroy|TForm1|destructor|TForm1.Destroy",
        "TTabbed|class|TTabbed|TTabbed",
        "Tabbed|TTabbed|procedure|TTabbed.Tabbed",
        "Outside||function|Outside",
        "NoBody||procedure|NoBody",
        "Missing||procedure|Missing",
        "implementation|Unit|implementation|implementation",
    };
    std::vector<std::string> actual;
    for (int i = 0; i < List.GetCount(); ++i) actual.push_back(Describe(*List.GetItems(i)));
    EXPECT_EQ(actual, expected);

    // Scanning again replaces the entries. Procedural types add nothing; a
    // unit without an implementation part leaves no implementation line.
    List.ScanUnit(TStringList{"type", "  TProc = procedure;", "  TFunc = function: Integer of object;",
                              "  TNotify = procedure of object;", "  TBox = class(TObject) end;", "procedure Alone;"});
    actual.clear();
    for (int i = 0; i < List.GetCount(); ++i) actual.push_back(Describe(*List.GetItems(i)));
    EXPECT_EQ(actual, (std::vector<std::string>{"TBox|class|TBox|TBox", "Alone||procedure|Alone"}));
    // 0 is what the parser reports when the scanned text has no implementation part.
    EXPECT_EQ(List.GetParser().GetImplementationLine(), 0);
}

// The cases show the rules. Without a dot, the text is matched case-insensitively against the
// start of each entry's Name. With a dot, the left side must match the Owner's start, and an empty
// left side rules out routines that have no owner. The right side then matches the Name's start.
TEST_F(MethodListTest, FilterByPrefix) {
    struct {
        const char* Text;
        std::vector<std::string> FullNames;
    } cases[] = {
        {"tf", {"TForm1"}},
        {"TForm1.b", {"TForm1.Button1Click", "TForm1.buttonCount"}},
        {".b", {"TForm1.Button1Click", "TForm1.buttonCount"}},  // not the outside routines
        {"tform1.", {"TForm1.Button1Click", "TForm1.buttonCount", "TForm1.Create", "TForm1.Destroy"}},
        {"t bb", {"TTabbed.Tabbed"}},  // a blank matches any character
        {"o", {"Outside"}},
        {"TTabbedX", {}},
        {"zz.", {}},
    };
    for (const auto& c : cases) {
        // Each result string is an entry's FullName, and its attached object points back at that
        // entry in the list, as the loop below checks.
        std::unique_ptr<TStringList> found = List.FilterByPrefix(c.Text);
        std::vector<std::string> names;
        for (int i = 0; i < found->GetCount(); ++i) {
            names.push_back(found->GetStrings(i));
            EXPECT_EQ(static_cast<TMethod*>(found->GetObjects(i))->FullName, found->GetStrings(i));
        }
        EXPECT_EQ(names, c.FullNames) << c.Text;
    }
    // An empty prefix matches every entry.
    EXPECT_EQ(List.FilterByPrefix("")->GetCount(), List.GetCount());
}

// A class is located at its "class" word, and the implementation marker at its own word. A routine
// is located at the first word of its body. When nothing is found, the call returns false and sets
// line and column to 1.
TEST_F(MethodListTest, LocateMethod) {
    struct {
        const char* FullName;
        bool Found;
        int Line, Column;
    } cases[] = {
        {"TForm1", true, 13, 12},  // at "class" of the declaration
        {"EUnitError", true, 11, 16},
        {"TTabbed", true, 23, 12},
        {"implementation", true, 32, 1},
        {"TForm1.Create", true, 36, 3},  // the first word of the body
        {"TForm1.Destroy", true, 41, 3},
        {"TForm1.Button1Click", true, 49, 3},  // local declarations skipped
        {"TForm1.buttonCount", true, 54, 3},   // case differs in the body
        {"TTabbed.Tabbed", true, 58, 7},       // tab-separated words
        {"Outside", true, 63, 3},
        {"NoBody", false, 1, 1},   // external: no "begin" before the end of the text
        {"Missing", false, 1, 1},  // no implementation at all
    };
    for (const auto& c : cases) {
        const TMethod* entry = Find(c.FullName);
        ASSERT_NE(entry, nullptr) << c.FullName;
        int line = -1, column = -1;
        // Line and column start at -1 so the test proves the call writes them on success and on
        // failure alike.
        EXPECT_EQ(List.LocateMethod(*entry, line, column), c.Found) << c.FullName;
        EXPECT_EQ(line, c.Line) << c.FullName;
        EXPECT_EQ(column, c.Column) << c.FullName;
    }
}

TEST(MethodList, LocateMethodStopsAtTheEndOfTheText) {
    TMethodList list;
    // "begin" is the last word: nothing follows to report.
    list.ScanUnit(TStringList{"interface", "procedure Run;", "implementation", "procedure Run;", "begin"});
    ASSERT_EQ(list.GetCount(), 2);
    int line = 0, column = 0;
    // The scan reaches "begin", but no body word follows it, so the lookup fails and falls back to
    // 1,1.
    EXPECT_FALSE(list.LocateMethod(*list.GetItems(0), line, column));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);

    // An entry from a text the list no longer holds is simply not found.
    TMethod stale("Gone", "TOld", "procedure", "TOld.Gone");
    list.ScanUnit(TStringList{"procedure Other;"});
    EXPECT_FALSE(list.LocateMethod(stale, line, column));
}

std::vector<std::string> Entries(const TMethodList& list) {
    std::vector<std::string> r;
    for (int i = 0; i < list.GetCount(); ++i) r.push_back(Describe(*list.GetItems(i)));
    return r;
}

// The word is only taken as the unit's implementation part when it stands in code. Inside {}, (*
// *) and // comments, and inside string literals, it is ignored, even when a brace comment spans
// several lines.
TEST(MethodList, OnlyTheWordImplementationInCodeEndsTheListing) {
    TMethodList list;
    list.ScanUnit(TStringList{
        "unit u;",                               // 0
        "interface",                             // 1
        "{ the implementation follows }",        // 2
        "// implementation notes",               // 3
        "(* see implementation *) const",        // 4
        "  S = 'implementation';",               // 5
        "{ over lines:",                         // 6
        "  implementation",                      // 7
        "}",                                     // 8
        "procedure Run;",                        // 9
        "implementation",                        // 10
        "procedure Run;",                        // 11
        "begin",                                 // 12
        "  { implementation } x;",               // 13
        "end;",                                  // 14
    });
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Run||procedure|Run",
                                                       "implementation|Unit|implementation|implementation"}));
    int line = 0, column = 0;
    ASSERT_TRUE(list.LocateMethod(*list.GetItems(1), line, column));
    EXPECT_EQ(line, 11);
    ASSERT_TRUE(list.LocateMethod(*list.GetItems(0), line, column));
    // In "  { implementation } x;", the comment runs over columns 3 to 20, so "x" starts at column
    // 22.
    EXPECT_EQ(line, 14);  // "x", the body's first word outside the comment
    EXPECT_EQ(column, 22);
}

// A bare "class" still opens a class body. "class of" and a "class;" forward declaration add no
// entry. A "class function" inside a body is listed as a function.
TEST(MethodList, AClassWithoutAnAncestorListIsAClass) {
    TMethodList list;
    list.ScanUnit(TStringList{
        "interface",                          // 0
        "type",                               // 1
        "  TFoo = class",                     // 2
        "    procedure Run;",                 // 3
        "  private",                          // 4
        "    FX: Integer;",                   // 5
        "  end;",                             // 6
        "  TBar = class // no ancestor",      // 7
        "    class function Make: TBar;",     // 8
        "  end;",                             // 9
        "  TRef = class of TFoo;",            // 10
        "  TLater = class;",                  // 11
        "  TSealed = class sealed",           // 12
        "    procedure Go;",                  // 13
        "  end;",                             // 14
        "procedure Outside;",                 // 15
        "implementation",                     // 16
        "procedure TFoo.Run;",                // 17
        "begin",                              // 18
        "  x;",                               // 19
        "end;",                               // 20
    });
    EXPECT_EQ(Entries(list), (std::vector<std::string>{
                                 "TFoo|class|TFoo|TFoo",
                                 "Run|TFoo|procedure|TFoo.Run",
                                 "TBar|class|TBar|TBar",
                                 "Make|TBar|function|TBar.Make",
                                 "TSealed|class|TSealed|TSealed",
                                 "Go|TSealed|procedure|TSealed.Go",
                                 "Outside||procedure|Outside",
                                 "implementation|Unit|implementation|implementation",
                             }));
    struct {
        int Entry;
        int Line, Column;
    } located[] = {{0, 3, 10}, {1, 20, 3}, {2, 8, 10}, {4, 13, 13}};
    for (const auto& c : located) {
        int line = 0, column = 0;
        EXPECT_TRUE(list.LocateMethod(*list.GetItems(c.Entry), line, column)) << c.Entry;
        EXPECT_EQ(line, c.Line) << c.Entry;
        EXPECT_EQ(column, c.Column) << c.Entry;
    }
}

// A routine is located at the first word of its own body, even when it is declared forward, is
// written in assembler, or holds a nested external routine.
TEST(MethodList, ARoutineIsLocatedInItsOwnBody) {
    TMethodList list;
    list.ScanUnit(TStringList{
        "interface",                                  // 0
        "procedure Fast;",                            // 1
        "procedure Ext;",                             // 2
        "procedure Early;",                           // 3
        "procedure Next;",                            // 4
        "implementation",                             // 5
        "procedure Fast; assembler;",                 // 6
        "asm",                                        // 7
        "  nop",                                      // 8
        "end;",                                       // 9
        "procedure Ext; external 'libc' name 'ext';", // 10
        "procedure Early; forward;",                  // 11
        "procedure Next;",                            // 12
        "  function Sys: Integer; external 'libc';",  // 13
        "begin",                                      // 14
        "  x;",                                       // 15
        "end;",                                       // 16
        "procedure Early;",                           // 17
        "begin",                                      // 18
        "  y;",                                       // 19
        "end;",                                       // 20
    });
    // Four interface routines plus the implementation marker. Routines written only in the
    // implementation part are never listed.
    ASSERT_EQ(list.GetCount(), 5);
    struct {
        const char* Name;
        bool Found;
        int Line, Column;
    } cases[] = {
        {"Fast", true, 9, 3},    // the first word of its assembler body
        {"Ext", false, 1, 1},    // external: no body here at all
        {"Early", true, 20, 3},  // declared forward: its body is further on
        {"Next", true, 16, 3},   // the external routine nested in it is not its end
    };
    for (const auto& c : cases) {
        const TMethod* entry = nullptr;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItems(i)->Name == c.Name) entry = list.GetItems(i);
        ASSERT_NE(entry, nullptr) << c.Name;
        int line = -1, column = -1;
        EXPECT_EQ(list.LocateMethod(*entry, line, column), c.Found) << c.Name;
        EXPECT_EQ(line, c.Line) << c.Name;
        EXPECT_EQ(column, c.Column) << c.Name;
    }
}

// Real units: every entry listed must be located or cleanly not found, and
// the scan must neither loop nor read past the end.
TEST(MethodList, RunsOnFreePascalSources) {
    // An empty root means the sources are absent, so the test is skipped rather than failed.
    const std::string root = FreePascalSources();
    if (root.empty()) GTEST_SKIP() << "Free Pascal sources not installed";
    const char* files[] = {
        "packages/rtl-objpas/src/inc/strutils.pp", "packages/fcl-base/src/contnrs.pp",
        "packages/fcl-json/src/fpjson.pp",         "packages/fcl-base/src/inifiles.pp",
        "packages/rtl-extra/src/inc/objects.pp",   "compiler/scanner.pas",
        "rtl/objpas/typinfo.pp",
    };
    for (const char* name : files) {
        const std::string path = root + name;
        // A missing file is skipped, so the test survives layouts that lack some of these units.
        if (!std::filesystem::exists(path)) continue;
        TMethodList list;
        list.ScanUnit(LoadLines(path));
        EXPECT_GT(list.GetCount(), 0) << name;
        int located = 0;
        for (int i = 0; i < list.GetCount(); ++i) {
            int line = 0, column = 0;
            if (list.LocateMethod(*list.GetItems(i), line, column)) {
                ++located;
                EXPECT_GE(line, 1);
                // A located line is one-based and must fall within the parser's line count.
                EXPECT_LE(line, list.GetParser().GetCount()) << name;
                EXPECT_GE(column, 1);
            }
        }
        // At least one entry per unit must be located; a scan that lists entries but never finds
        // any would fail here.
        EXPECT_GT(located, 0) << name;
    }
}

}  // namespace
