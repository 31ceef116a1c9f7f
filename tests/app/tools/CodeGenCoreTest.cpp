// The code-generation commands on text: a new routine for each place its
// declaration can go (text and caret), the name box's rules, boxed
// comments, and the unit header block written, read back and put in place.
#include <gtest/gtest.h>

#include "app/tools/code_generation/core/codegen_core.h"
#include "platform/core/Classes.h"

namespace {

TStringList Lines(const std::string& text) {
    TStringList l;
    l.SetText(text);
    return l;
}

// Every line is ended with "\n", so a list read from text that ends in a newline joins back to
// that same text.
std::string Joined(const TStrings& l) {
    std::string out;
    for (int i = 0; i < l.GetCount(); ++i) out += l[i] + "\n";
    return out;
}

const std::string FormUnit =
    "unit Unit1;\n"
    "\n"
    "interface\n"
    "\n"
    "type\n"
    "  TForm1 = class(TForm)\n"
    "  private\n"
    "    { Private declarations }\n"
    "  public\n"
    "    { Public declarations }\n"
    "  end;\n"
    "\n"
    "implementation\n"
    "\n"
    "end.\n";

// This border goes above each new routine's body, and also below its comment lines when there are
// two or more.
const std::string Border = "{------------------------------------------------------------------------------}";

// A comment line as the new routine boxes it (78 characters in braces).
std::string Boxed78(const std::string& text) { return "{" + text + std::string(78 - text.size(), ' ') + "}"; }

TEST(NewRoutine, DeclarationPlacesBodyAndCaret) {
    struct Case {
        const char* What;
        std::string Unit;
        TNewRoutine Routine;
        std::string Expected;
        int CaretLine;
    };
    // The prefix is taken off the declaration only, so "TForm1.Helper;" is declared as "Helper". A
    // name without ";" gets one, and a program with no interface gets only the body.
    const Case cases[] = {
        {"global procedure", FormUnit, {false, dcGlobal, "DoIt;", {}, ""},
         "unit Unit1;\n\ninterface\n\ntype\n  TForm1 = class(TForm)\n  private\n    { Private declarations }\n"
         "  public\n    { Public declarations }\n  end;\nProcedure DoIt;\n\nimplementation\n\n" +
             Border + "\nprocedure DoIt;\nbegin\n   \nend;\n\nend.\n",
         18},
        {"global function with a comment line", FormUnit, {true, dcGlobal, "Add: Integer;", {"Adds two numbers"}, ""},
         "unit Unit1;\n\ninterface\n\ntype\n  TForm1 = class(TForm)\n  private\n    { Private declarations }\n"
         "  public\n    { Public declarations }\n  end;\nFunction Add: Integer;\n\nimplementation\n\n" +
             Border + "\n" + Boxed78("Adds two numbers") + "\nfunction Add: Integer;\nbegin\n   \nend;\n\nend.\n",
         19},
        {"private, the prefix off the declaration only", FormUnit,
         {false, dcPrivate, "TForm1.Helper;", {"First line", "second line"}, "TForm1."},
         "unit Unit1;\n\ninterface\n\ntype\n  TForm1 = class(TForm)\n  private\nProcedure Helper;\n"
         "    { Private declarations }\n  public\n    { Public declarations }\n  end;\n\nimplementation\n\n" +
             Border + "\n" + Boxed78("First line") + "\n" + Boxed78("second line") + "\n" + Border +
             "\nprocedure TForm1.Helper;\nbegin\n   \nend;\n\nend.\n",
         21},
        {"public, before the end of the class", FormUnit, {true, dcPublic, "TForm1.Count: Integer;", {}, "TForm1."},
         "unit Unit1;\n\ninterface\n\ntype\n  TForm1 = class(TForm)\n  private\n    { Private declarations }\n"
         "  public\n    { Public declarations }\nFunction Count: Integer;\n  end;\n\nimplementation\n\n" +
             Border + "\nfunction TForm1.Count: Integer;\nbegin\n   \nend;\n\nend.\n",
         18},
        // The name box left without its ";" (Enter on the Insert button).
        {"no place for the declaration", "program P;\nbegin\nEnd.\n", {false, dcGlobal, "Run", {}, ""},
         "program P;\nbegin\n" + Border + "\nprocedure Run;\nbegin\n   \nend;\n\nEnd.\n", 5},
        {"implementation on the first line", "implementation\nend.\n", {false, dcGlobal, "P;", {}, ""},
         "Procedure P;\nimplementation\n" + Border + "\nprocedure P;\nbegin\n   \nend;\n\nend.\n", 5},
        {"before the last end.", "unit A;\ninterface\n\nimplementation\n{ the end. }\nEND.\n",
         {false, dcGlobal, "Q;", {}, ""},
         "unit A;\ninterface\nProcedure Q;\n\nimplementation\n{ the end. }\n" + Border +
             "\nprocedure Q;\nbegin\n   \nend;\n\nEND.\n",
         9},
    };
    for (const Case& c : cases) {
        TStringList lines = Lines(c.Unit);
        int line = -1, column = -1;
        // ASSERT ends the test at once, since a failed insertion leaves nothing to compare.
        ASSERT_TRUE(InsertNewRoutine(lines, c.Routine, line, column)) << c.What;
        EXPECT_EQ(Joined(lines), c.Expected) << c.What;
        EXPECT_EQ(line, c.CaretLine) << c.What;
        EXPECT_EQ(lines[line], "   ") << c.What;
        EXPECT_EQ(column, 3) << c.What;
    }

    // With no "end." line there is nowhere for the body, so the call fails and leaves the lines
    // untouched.
    TStringList noEnd = Lines("unit A;\ninterface\nimplementation\n");
    int line = -1, column = -1;
    EXPECT_FALSE(InsertNewRoutine(noEnd, {false, dcGlobal, "P;", {}, ""}, line, column));
    EXPECT_EQ(Joined(noEnd), "unit A;\ninterface\nimplementation\n");
}

// The prefix comes from a type declared "= class(TForm)", in any letter case and with any spacing
// around "=". A class of TObject, or a field typed "class(TForm)", gives no prefix. On leaving the
// name box, a ";" is added unless the text is empty or already ends in one. A name counts as empty
// when it holds nothing but blanks and ";".
TEST(NewRoutine, ClassPrefixAndNameBox) {
    EXPECT_EQ(FindClassPrefix(Lines(FormUnit)), "TForm1.");
    EXPECT_EQ(FindClassPrefix(Lines("type\n  TMain=Class(TForm)\n")), "TMain.");
    EXPECT_EQ(FindClassPrefix(Lines("type\n  TThing = class(TObject)\n  x: class(TForm)\n")), "");
    EXPECT_EQ(FindClassPrefix(Lines("")), "");

    const std::pair<std::string, std::string> exits[] = {{"", ""}, {"Foo", "Foo;"}, {"Foo;", "Foo;"}, {"TForm1.", "TForm1.;"}};
    for (const auto& [in, out] : exits) EXPECT_EQ(NameBoxOnExit(in), out) << in;
    for (const char* empty : {"", ";", "  ;", "   "}) EXPECT_TRUE(RoutineNameEmpty(empty)) << empty;
    for (const char* name : {"a", "a;", " a ;"}) EXPECT_FALSE(RoutineNameEmpty(name)) << name;
}

// The inner width is one more than the greater of 10 and the longest line: "abc" gives 11, and "a
// longer line" (13) gives 14. An empty line comes first, then the border, each padded line and the
// border again; with no lines there are just the two borders. A line starting with "$" gets a
// blank in front, so "{$" never forms.
TEST(CommentBox, AtLeastTenWideAndBorderedWithTheBorderCharacter) {
    struct Case {
        std::vector<std::string> In;
        char Border;
        std::vector<std::string> Out;
    };
    const Case cases[] = {
        {{"abc"}, '-', {"", "{-----------}", "{abc        }", "{-----------}"}},
        {{"a longer line", "x"}, '*', {"", "{**************}", "{a longer line }", "{x             }", "{**************}"}},
        {{}, '=', {"", "{===========}", "{===========}"}},
        {{"", "  indented"}, '-', {"", "{-----------}", "{           }", "{  indented }", "{-----------}"}},
        // A line commented out of "{$R *.res}" stays commented out, not a
        // directive again.
        {{"$R *.res"}, '-', {"", "{-----------}", "{ $R *.res  }", "{-----------}"}},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxedComment(c.In, c.Border), c.Out) << c.In.size();
}

// ---------------------------------------------------------------- unit header

TUnitHeader Filled() {
    // Every field is set, including a blank middle author line and a comma in a revision
    // description, to show what the writer drops.
    TUnitHeader h;
    h.SubName = "Parser";
    h.Purpose = "Reads Pascal";
    h.Language = "Object Pascal";
    h.Author = {"Jane Doe", "", "jane@example.org"};
    h.Description = {"Splits a unit into words."};
    h.Revisions = {{"1.0", "2024-01-02", "Jane Doe", "First cut"}, {"1.1", "2024-02-03", "Jane Doe", "Comments, tidied"}};
    return h;
}

// Each line is 73 characters, with the labels in fixed columns. The blank author line is not
// written, and the comma in "Comments, tidied" is dropped, since commas split cells when a row is
// read back. The final empty string ends the block with a blank line.
const std::vector<std::string> FilledBlock = {
    "{-----------------------------------------------------------------------}",
    "{                                                                       }",
    "{           Subprogram Name:  Parser                                    }",
    "{           Purpose:          Reads Pascal                              }",
    "{           Source Language:  Object Pascal                             }",
    "{           Author Name and Contact Information:                        }",
    "{           Jane Doe                                                    }",
    "{           jane@example.org                                            }",
    "{                                                                       }",
    "{-----------------------------------------------------------------------}",
    "{                                                                       }",
    "{           Description:                                                }",
    "{           Splits a unit into words.                                   }",
    "{                                                                       }",
    "{-----------------------------------------------------------------------}",
    "{                                                                       }",
    "{           Revision History                                            }",
    "{           v#    Date       Author Name            Description         }",
    "{           1.0   2024-01-02 Jane Doe               First cut           }",
    "{           1.1   2024-02-03 Jane Doe               Comments tidied     }",
    "{                                                                       }",
    "{-----------------------------------------------------------------------}",
    "",
};

TEST(UnitHeader, BlockOfSeventyThreeCharacterLines) {
    EXPECT_EQ(UnitHeaderLines(Filled(), '-'), FilledBlock);
    // UnitHeaderText joins the same lines with CR LF, the last empty one included.
    std::string text;
    for (const std::string& l : FilledBlock) text += l + "\r\n";
    EXPECT_EQ(UnitHeaderText(Filled(), '-'), text);

    // Long values are cut to the box; the border is the setting's.
    TUnitHeader h;
    h.SubName = std::string(60, 'n');
    h.Author = {std::string(70, 'a')};
    const std::vector<std::string> block = UnitHeaderLines(h, '#');
    EXPECT_EQ(block[0], "{" + std::string(71, '#') + "}");
    // The label part takes 30 characters and the closing brace 1, leaving room for 42 of the 60.
    EXPECT_EQ(block[2], "{           Subprogram Name:  " + std::string(42, 'n') + "}");
    // Author lines start after an 11-blank indent, leaving room for 60 of the 70 characters.
    EXPECT_EQ(block[6], "{           " + std::string(60, 'a') + "}");
    // The closing empty line is the only one not 73 wide.
    for (size_t i = 0; i + 1 < block.size(); ++i) EXPECT_EQ(block[i].size(), 73u) << i;
}

// Only lines above the unit line are read, so the Purpose-shaped line after it is ignored. What
// the writer dropped cannot come back: the expected author loses its blank line, and the revision
// loses its comma.
TEST(UnitHeader, ReadBackFromAboveTheUnitLine) {
    TStringList lines;
    for (const std::string& l : FilledBlock) lines.Add(l);
    lines.Add("unit Parser;");
    lines.Add("{           Purpose:          not a header line                         }");
    // The blank lines that pad a section are not read back.
    TUnitHeader expected = Filled();
    expected.Author = {"Jane Doe", "jane@example.org"};
    expected.Revisions[1][3] = "Comments tidied";
    EXPECT_EQ(ReadUnitHeader(lines), expected);

    // Written with another border character than today's: each section
    // still ends at its border.
    TStringList starred;
    for (const std::string& l : UnitHeaderLines(Filled(), '*')) starred.Add(l);
    starred.Add("unit Parser;");
    EXPECT_EQ(ReadUnitHeader(starred), expected);

    // A first-line comment of another kind, labels in other letter cases.
    TStringList other = Lines("// purpose: ignored, it is no brace line\n"
                              "{ SUBPROGRAM NAME: Lexer }\n"
                              "{ Description: first line\n"
                              "{   second line }\n"
                              "Unit Lexer;\n");
    // Labels match in any case, a "//" first line is read like a brace line, and a description
    // continues onto its next line.
    TUnitHeader o = ReadUnitHeader(other);
    EXPECT_EQ(o.SubName, "Lexer");
    EXPECT_EQ(o.Purpose, "ignored, it is no brace line");
    EXPECT_EQ(o.Description, (std::vector<std::string>{"first line", "second line"}));
}

// Writing what was read back must give the same text again, three rounds running.
TEST(UnitHeader, RevisionsSurviveBeingReadBackAndWrittenAgain) {
    TStringList lines = Lines("unit Parser;\n\ninterface\n");
    ApplyUnitHeader(lines, Filled(), '-');
    const std::string once = Joined(lines);
    for (int round = 0; round < 3; ++round) {
        ApplyUnitHeader(lines, ReadUnitHeader(lines), '-');
        EXPECT_EQ(Joined(lines), once) << round;
    }
    // A row whose first cell is empty, and a hand-written row with commas.
    TUnitHeader h;
    h.Revisions = {{"", "2024-05-06", "Ann", "no version"}};
    TStringList l2 = Lines("unit A;\n");
    ApplyUnitHeader(l2, h, '-');
    // This is a hand-typed row with commas between its cells. Read back, it follows the written
    // row and splits at the commas into four cells, while the written row keeps its empty first
    // cell.
    l2.Insert(16, "{           2.0, 2024-07-08, Bob, by hand                               }");
    EXPECT_EQ(ReadUnitHeader(l2).Revisions,
              (std::vector<std::vector<std::string>>{{"", "2024-05-06", "Ann", "no version"},
                                                      {"2.0", "2024-07-08", "Bob", "by hand"}}));
}

// Everything above the unit line is replaced by the block, and the unit line keeps its own indent.
// Without a unit line, the block goes on top and nothing is removed. A line inside a {}, (* *) or
// // comment never counts as the unit line, even when it begins with "unit"; neither does a line
// starting with "units".
TEST(UnitHeader, PutInPlaceOfWhatIsAboveTheUnitLine) {
    std::string block;
    for (const std::string& l : FilledBlock) block += l + "\n";
    struct Case {
        const char* What;
        std::string In, Out;
    };
    const Case cases[] = {
        {"a unit with an old header", "{ old }\n// old too\n  Unit Parser;\ninterface\n",
         block + "  Unit Parser;\ninterface\n"},
        {"a unit without one", "unit Parser;\n", block + "unit Parser;\n"},
        // No line begins with "unit": nothing is deleted.
        {"no unit line", "object Form1: TForm1\n  Caption = 'Units'\nend\n",
         block + "object Form1: TForm1\n  Caption = 'Units'\nend\n"},
        // Only the keyword in code is the unit line: an old header whose
        // comment has a line that begins with "Unit" goes whole.
        {"a comment line that begins with Unit",
         "{ Parser\n  Unit tests live in tests/ }\n(* old\nunit Old; *)\n// unit Older;\nunit Parser;\ninterface\n",
         block + "unit Parser;\ninterface\n"},
        {"a code line that begins with a longer word", "{ x }\nunits := 1;\nunit Parser;\n", block + "unit Parser;\n"},
    };
    for (const Case& c : cases) {
        TStringList lines = Lines(c.In);
        ApplyUnitHeader(lines, Filled(), '-');
        EXPECT_EQ(Joined(lines), c.Out) << c.What;
    }
    // The whole word unit must begin a code line, in any case, possibly after blanks or a
    // directive. So "UNIT a;" after a tab line is at 2, while "unity;" gives -1.
    EXPECT_EQ(FindUnitLine(Lines("program x;\nuses unit1;\n")), -1);
    EXPECT_EQ(FindUnitLine(Lines("\n\t\nUNIT a;\n")), 2);
    EXPECT_EQ(FindUnitLine(Lines("{ unit tests }\n'unit';\n{$I x} unit a;\n")), 2);
    EXPECT_EQ(FindUnitLine(Lines("unity;\n")), -1);
    EXPECT_TRUE(MentionsUnit("uses Unit1;"));
    EXPECT_FALSE(MentionsUnit("program x;"));
}

}  // namespace
