#include <gtest/gtest.h>

#include <algorithm>

#include "engine/CommentTools.h"
#include "engine/Formatter.h"
#include "engine/Tidy.h"
#include "engine/WordRoutines.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "support/FpcSources.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Lines(const TStrings& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.GetCount(); ++i) r.push_back(l[i]);
    return r;
}

TStringList List(std::initializer_list<std::string> items) { return TStringList(items); }

TEST(TidyDelimiters, Table) {
    struct {
        const char *In, *Out;
    } cases[] = {
        {"x:=a+b*c;", "x := a + b * c;"},
        {"a<=b", "a<= b"},
        {"a>=b", "a>= b"},
        {"a<>b", "a<>b"},
        {"f(a,b)", "f(a, b)"},
        {"x := 'a+b';", "x := 'a+b';"},
        {"x:=1; // a+b", "x := 1; // a+b"},
        {"x:=1; { a+b } y:=2", "x := 1; { a+b } y := 2"},
        {"x:=1; (* a,b *) y:=2", "x := 1; (* a,b *) y := 2"},
        {"a,", "a,"},                   // no trailing blank
        {"a;", "a;"},
        {"a ;b", "a; b"},
        {"x : Integer", "x: Integer"},
        {"x:Integer", "x: Integer"},
        {"a = b", "a = b"},
        {"a=b", "a = b"},
        {"(a*)", "(a *)"},
        {"a/b", "a / b"},
        {"y:=1.5e-3+2E+5;", "y := 1.5e-3 + 2E+5;"},  // exponent signs stay
        {"y:=x1e-3", "y := x1e - 3"},               // an identifier is no number
        {"y:=$1E-3", "y := $1E - 3"},               // nor is a hex number
        {"y:=x\xC3\xA9" "1e-3", "y := x\xC3\xA9" "1e - 3"},  // a letter of 128 and above is a letter
        {"x := a + b;", "x := a + b;"},             // nothing is doubled
        {"-1", "- 1"},
        {"s := 'unterminated+", "s := 'unterminated+"},
        {"", ""},
        // Free Pascal's operators of two characters stay whole.
        {"a+=b", "a += b"},
        {"a-=b", "a -= b"},
        {"a*=b", "a *= b"},
        {"a/=b", "a /= b"},
        {"a:=b**c", "a := b ** c"},
        {"a := b ** c;", "a := b ** c;"},
        {"a**-1", "a ** - 1"},
        {"x+=1;// a+=b", "x += 1; // a+=b"},
        {"a<<b", "a<<b"},
        {"a>>b", "a>>b"},
        {"a><b", "a><b"},
        {"a..b", "a..b"},
        {"p:=@a", "p := @a"},
    };
    for (const auto& c : cases) EXPECT_EQ(TidyDelimiters(c.In, true), c.Out) << c.In;
    EXPECT_EQ(TidyDelimiters("a:=1;\r\nb:=2,\r\n", false), "a := 1;\r\nb := 2,\r\n");
}

// Only blanks and tabs are trimmed: any other control byte at a line's end
// is text (an end-of-file mark, a bell in a comment) and stays.
TEST(TidyDelimiters, TrimsBlanksAndTabsOnly) {
    EXPECT_EQ(TidyDelimiters("x:=1;\x1a", true), "x := 1; \x1a");
    EXPECT_EQ(TidyDelimiters("x:=1; \x07\t ", true), "x := 1; \x07");
    EXPECT_EQ(TidyDelimiters("a,\x0c", true), "a, \x0c");
}

TEST(BoxComment, LineComments) {
    TStringList l = List({"// note", "// closed //", "   // indented", "//"});
    for (int i = 0; i < l.GetCount(); ++i) BoxComment(l[i], l, i, '-');
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"// note //", "// closed //", "   // indented", "//"}));
}

TEST(TidyComments, BoxesMultiLineCommentsOnly) {
    TStringList l = List({"x;", "{ one line }", "  { first", "    second line here", "  last } y := 1;", "// note",
                          "z;"});
    TidyComments(l, '*');
    EXPECT_EQ(Lines(l), (std::vector<std::string>{
                            "x;",
                            "{ one line }",
                            "",
                            "{*****************}",
                            "{first            }",
                            "{second line here }",
                            "{last             }",
                            "{*****************}",
                            " y := 1;",
                            "// note //",
                            "z;",
                        }));
}

TEST(TidyComments, NarrowCommentsAreTenWide) {
    TStringList l = List({"(* a", "b *)", "end."});
    TidyComments(l, '-');
    EXPECT_EQ(Lines(l),
              (std::vector<std::string>{"", "{-----------}", "{a          }", "{b          }", "{-----------}", "", "end."}));
}

TEST(TidyComments, CommentsThatMustStayAsTheyAre) {
    // A "(*" comment holding "}" would break as brace lines; an unclosed
    // one would swallow the file; the last line is never looked at.
    TStringList keep = List({"(* a", "  { inner } *)", "x;", "{ never", "closed", "y;"});
    const auto before = Lines(keep);
    TidyComments(keep, '-');
    EXPECT_EQ(Lines(keep), before);
    // A compiler directive over several lines is no comment: boxed, its
    // condition would change. The comments after it are boxed as ever.
    TStringList directive = List({"{$IF Defined(A) or", "    Defined(B)}", "x;"});
    const auto directiveBefore = Lines(directive);
    TidyComments(directive, '-');
    EXPECT_EQ(Lines(directive), directiveBefore);
    TStringList paren = List({"(*$IF Defined(A) or", "    Defined(B)*)", "{ b", "c }", "x;"});
    TidyComments(paren, '-');
    EXPECT_EQ(Lines(paren), (std::vector<std::string>{"(*$IF Defined(A) or", "    Defined(B)*)", "", "{-----------}",
                                                      "{b          }", "{c          }", "{-----------}", "", "x;"}));
    // A line inside a comment opened by the code before it is comment
    // text, whatever it starts with: boxed, the code after the outer
    // comment's end would become comment.
    for (auto inside : {List({"x; (* a", "{ b *) y;", "z;", "w; { c }", "v;"}),
                        List({"{a} x; { b", "// c", "(* d } y;", "z; *)", "v;"}),
                        List({"s := '{'; (* it's", "{ b *) y;", "w; { c }", "v;"})}) {
        const auto insideBefore = Lines(inside);
        TidyComments(inside, '-');
        EXPECT_EQ(Lines(inside), insideBefore);
    }
    // A "(*" comment holding "{" or "(*": as brace lines the first would
    // open a comment that Free Pascal nests, and reads on to the file's
    // end; the second already nests there, so the comment ends later
    // than its first "*)".
    for (auto nests : {List({"(* a {", " b *)", "x;"}), List({"(* outer", "  (* inner *)", "  more *)", "x;"})}) {
        const auto nestsBefore = Lines(nests);
        TidyComments(nests, '-');
        EXPECT_EQ(Lines(nests), nestsBefore);
    }
    TStringList last = List({"x;", "{ starts on the last line"});
    TidyComments(last, '-');
    EXPECT_EQ(last[1], "{ starts on the last line");
}

TEST(TidyComments, ALineStartingWithADollarStaysAComment) {
    // "{$Id: ...}" would be a compiler directive.
    TStringList l = List({"{", "    $Id: u.pas,v 1.1 $", "    $R+ is needed here", "}", "y;"});
    TidyComments(l, '-');
    const std::string border = "{" + std::string(20, '-') + "}";
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"", border, "{" + std::string(20, ' ') + "}",
                                                  "{ $Id: u.pas,v 1.1 $ }", "{ $R+ is needed here }", border, "",
                                                  "y;"}));
}

TEST(TidyComments, UsesTheBorderSettingAndNeverANul) {
    TStringList l = List({"{ a", "b }", "x;"});
    TidyComments(l, BorderCharOf(""));
    EXPECT_EQ(l[1], "{-----------}");
    TStringList m = List({"{ a", "b }", "x;"});
    TidyComments(m, BorderCharOf("=+"));
    EXPECT_EQ(m[1], "{===========}");
}

// A border character that would open or close a comment, make the border a
// compiler directive, or is no one ASCII character is not used: "-" is.
TEST(TidyComments, BorderCharactersThatAreNoCommentTextGiveWayToTheDefault) {
    const struct {
        const char* Setting;
        char Used;
    } cases[] = {
        {"*", '*'}, {"=", '='}, {"#", '#'}, {"~", '~'}, {"(", '('}, {")", ')'}, {"/", '/'}, {"x", 'x'},
        {"}", '-'}, {"{", '-'}, {"$", '-'}, {" ", '-'}, {"", '-'}, {"\x07", '-'}, {"\x7f", '-'},
        {"\xC3\xA9", '-'},  // a letter's UTF-8 form
        {"\xE9", '-'},       // and its Windows-1252 byte
    };
    for (const auto& c : cases) EXPECT_EQ(BorderCharOf(c.Setting), c.Used) << c.Setting;
    EXPECT_EQ(BorderCharOf(std::string(1, '\0')), '-');
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(IsBorderChar(char(c)), c > ' ' && c < 127 && c != '{' && c != '}' && c != '$') << c;
}

// Boxing trims blanks and tabs only: a control byte at the start or end of
// a comment's line is its text.
TEST(TidyComments, ControlBytesOfACommentsLinesAreKept) {
    TStringList l = List({"{\x07 bell", "\x0c page \x1a", "}", "x;"});
    TidyComments(l, '-');
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"", "{-----------}", "{\x07 bell     }", "{\x0c page \x1a   }",
                                                  "{-----------}", "", "x;"}));
    // Free Pascal's OS/2 calls hold five bells, three at the start of a
    // boxed comment's lines.
    const std::string tree = FreePascalSources();
    if (tree.empty()) return;
    const std::string text = ReadFileBytes(tree + "rtl/os2/doscalls.pas");
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    TFormatSettings s;
    s.TidyCmt = true;
    const std::string boxed = FormatSource(text, "doscalls.pas", s, words);
    EXPECT_NE(boxed, text);
    EXPECT_EQ(std::count(boxed.begin(), boxed.end(), '\x07'), std::count(text.begin(), text.end(), '\x07'));
}

TEST(TidyComments, WidthCountsCharactersOfUtf8Text) {
    TStringList l = List({"{ caf\xC3\xA9", "x }", "y;"});
    TidyComments(l, '-');
    EXPECT_EQ(l[2], "{caf\xC3\xA9       }");
    EXPECT_EQ(l[3], "{x          }");
}

// Formatted with comment boxing on, a program that the installed Free
// Pascal compiler took in a mode still compiles in it: in its own mode and
// objfpc, where brace comments nest, and in Delphi's, where they do not.
TEST(TidyComments, BoxedProgramsCompileWhereTheyCompiledBefore) {
    const std::string fpc = FindOnPath("fpc");
    if (fpc.empty()) GTEST_SKIP() << "fpc is not installed";
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    struct TCase {
        const char* Name;
        std::string Text;
        const char* Border;
    };
    const std::string run = "begin\n  writeln(1);\nend.\n";
    std::vector<TCase> cases = {
        {"a (* comment holding {", "program n;\n(* a {\n b *)\n" + run, "-"},
        {"a (* comment holding (*", "program n;\n(* outer\n  (* inner *)\n  more *)\n" + run, "-"},
        {"a brace comment holding {", "program n;\n{ outer\n  { inner }\n  more }\n" + run, "-"},
        {"a brace comment holding (*", "program n;\n{ a (*\n b }\n" + run, "-"},
    };
    for (const char* border : {"}", "{", "$", "\xC3\xA9", "*"})
        cases.push_back({"a box bordered by the setting", "program n;\n{ a\n b }\n(* c\n d *)\n" + run, border});
    if (const std::string tree = FreePascalSources(); !tree.empty())
        cases.push_back({"lua", ReadFileBytes(tree + "packages/lua/src/lua.pas"), "-"});

    TTempDir dir;
    std::string source;
    // (Compiled to assembler only: the parse is what tells.)
    auto compiles = [&](const std::string& text, const char* mode, std::string& output) {
        ReplaceFileContents(source, text);
        return TProcess::Run({fpc, mode, "-s", "-FE" + dir.Path(), source}, output, dir.Path()) == 0;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + ", border " + c.Border);
        // (A unit's file bears its name.)
        source = dir / (StartsStr("program", c.Text) ? "n.pas" : std::string(c.Name) + ".pas");
        TFormatSettings s;
        s.TidyCmt = true;
        s.BorderChar = c.Border;
        TFormatHost host;
        const std::string formatted = FormatSource(c.Text, source, s, words, &host);
        int compiledBefore = 0;
        for (const char* mode : {"-Mfpc", "-Mobjfpc", "-Mdelphi"}) {
            std::string output;
            if (!compiles(c.Text, mode, output)) continue;
            ++compiledBefore;
            EXPECT_TRUE(compiles(formatted, mode, output)) << mode << "\n" << output << "\n" << formatted;
        }
        EXPECT_GT(compiledBefore, 0) << "compiles in no mode as it stands";
    }
}

TEST(CommentTools, StripUncommentConvert) {
    struct {
        const char *In, *Stripped, *Uncommented, *Converted;
    } cases[] = {
        {"x := 1; // set", "x := 1; ", "x := 1;  set", "x := 1; { set}"},
        {"a {b} c", "a  c", "a b c", "a {b} c"},
        {"a (* b *) c", "a  c", "a  b  c", "a { b } c"},
        {"{$R *.RES}", "{$R *.RES}", "{$R *.RES}", "{$R *.RES}"},
        {"(*$I defs.inc*) x", "(*$I defs.inc*) x", "(*$I defs.inc*) x", "(*$I defs.inc*) x"},
        {"{ X}", "", " X", "{ X}"},
        // The new end inside the text would end the comment early: it stays.
        {"(* {$R *.res} *)", "", " {$R *.res} ", "(* {$R *.res} *)"},
        {"x; // a } b", "x; ", "x;  a } b", "x; // a } b"},
        {"{ $X}", "{ $X}", "{ $X}", "{ $X}"},
        {"{  $R x}", "{  $R x}", "{  $R x}", "{  $R x}"},
        // A directive is passed over whole, whatever it holds.
        {"{$I a//b.inc} x; {c}", "{$I a//b.inc} x; ", "{$I a//b.inc} x; c", "{$I a//b.inc} x; {c}"},
        {"(*$I a{b}.inc*) x; (* c *)", "(*$I a{b}.inc*) x; ", "(*$I a{b}.inc*) x;  c ",
         "(*$I a{b}.inc*) x; { c }"},
        {"{$MESSAGE it's} x := 'a'; {c}", "{$MESSAGE it's} x := 'a'; ", "{$MESSAGE it's} x := 'a'; c",
         "{$MESSAGE it's} x := 'a'; {c}"},
        {"s := '{no comment}';", "s := '{no comment}';", "s := '{no comment}';", "s := '{no comment}';"},
        {"// note", "", " note", "{ note}"},
        {"(* a *)", "", " a ", "{ a }"},
        {"x; // a\r\ny; { b\r\nc }", "x; \r\ny; ", "x;  a\r\ny;  b\r\nc ", "x; { a}\r\ny; { b\r\nc }"},
        {"s := 'a // b", "s := 'a // b", "s := 'a // b", "s := 'a // b"},
        {"{ open", "", " open", "{ open}"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripComments(c.In, true), c.Stripped) << c.In;
        EXPECT_EQ(StripComments(c.In, false), c.Stripped) << c.In;
        EXPECT_EQ(UncommentLines(c.In), c.Uncommented) << c.In;
        EXPECT_EQ(ConvertComments(c.In, "{", "}"), c.Converted) << c.In;
    }
    EXPECT_EQ(ConvertComments("x; { a }", "//", ""), "x; // a ");
    // A line comment cannot hold more than one line.
    EXPECT_EQ(ConvertComments("x; { a\r\nb }", "//", ""), "x; { a\r\nb }");
}

const char* JumpUnit =
    "unit Unit1;\r\n"                                     // 0
    "interface\r\n"                                       // 1
    "type\r\n"                                            // 2
    "  TForm1 = class(TForm)\r\n"                         // 3
    "    procedure Button1Click(Sender: TObject);\r\n"    // 4
    "    procedure Button1ClickX;\r\n"                    // 5
    "  end;\r\n"                                          // 6
    "procedure Outside;\r\n"                              // 7
    "procedure External; external 'lib';\r\n"             // 8
    "implementation\r\n"                                  // 9
    "procedure TForm1.Button1ClickX;\r\n"                 // 10
    "begin\r\n"                                           // 11
    "end;\r\n"                                            // 12
    "procedure TForm1.Button1Click(Sender: TObject);\r\n" // 13
    "begin\r\n"                                           // 14
    "  x := 1;\r\n"                                       // 15
    "end;\r\n"                                            // 16
    "procedure Outside;\r\n"                              // 17
    "begin\r\n"                                           // 18
    "  y;\r\n"                                            // 19
    "end;\r\n"                                            // 20
    "end.";

int64_t OffsetOf(const std::string& text, int line) {
    size_t at = 0;
    for (int i = 0; i < line; ++i) at = text.find("\r\n", at) + 2;
    return int64_t(at);
}

TEST(CommentTools, JumpBetweenDeclarationAndImplementation) {
    const std::string text = JumpUnit;
    struct {
        int CaretLine;
        bool Found;
        int Line, Column;
    } cases[] = {
        {4, true, 15, 0},    // to the line after the method's begin, not to Button1ClickX
        {5, true, 12, 0},
        {7, true, 19, 0},    // a routine outside the class
        {8, false, 0, 0},    // no body
        {3, false, 0, 0},    // not a routine header
        {15, true, 4, 4},    // back to the declaration's "procedure"
        {19, true, 7, 0},
    };
    for (const auto& c : cases) {
        int line = -1, column = -1;
        EXPECT_EQ(FindDeclImplTarget(text, c.CaretLine, OffsetOf(text, c.CaretLine), line, column), c.Found)
            << c.CaretLine;
        if (c.Found) {
            EXPECT_EQ(line, c.Line) << c.CaretLine;
            EXPECT_EQ(column, c.Column) << c.CaretLine;
        }
    }
}

TEST(CommentTools, JumpInAUnitWhoseReservedWordsAreUpperCase) {
    // As Format leaves a unit in the upper-case mode.
    const std::string text = UpperCase(JumpUnit);
    int line = -1, column = -1;
    ASSERT_TRUE(FindDeclImplTarget(text, 4, OffsetOf(text, 4), line, column));
    EXPECT_EQ(line, 15);
    ASSERT_TRUE(FindDeclImplTarget(text, 15, OffsetOf(text, 15), line, column));
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 4);
}

TEST(CommentTools, JumpFromAMethodDeclaredBelowAClassMethod) {
    // "class function" above names no class: the class is the header's.
    const std::string text =
        "unit j;\r\ninterface\r\ntype\r\n  TFoo = class(TObject)\r\n"  // 0..3
        "    class function Make: TFoo;\r\n"                                // 4
        "    procedure Run; virtual;\r\n"                                   // 5
        "  end;\r\nimplementation\r\n"                                     // 6, 7
        "class function TFoo.Make: TFoo;\r\nbegin\r\nend;\r\n"            // 8..10
        "procedure TFoo.Run;\r\nbegin\r\n  x;\r\nend;\r\nend.";           // 11..15
    int line = -1, column = -1;
    ASSERT_TRUE(FindDeclImplTarget(text, 5, OffsetOf(text, 5), line, column));
    EXPECT_EQ(line, 13);
    EXPECT_EQ(column, 0);
}

TEST(CommentTools, JumpOnlyTakesTheWordImplementationInCode) {
    const std::string text =
        "unit j;\r\ninterface\r\n"                           // 0, 1
        "{ the implementation follows }\r\n"                 // 2
        "const S = 'implementation';\r\n"                    // 3
        "procedure Run;\r\n"                                 // 4
        "implementation\r\n"                                 // 5
        "procedure Run;\r\nbegin\r\n  x;\r\nend;\r\nend.";   // 6..10
    int line = -1, column = -1;
    ASSERT_TRUE(FindDeclImplTarget(text, 4, OffsetOf(text, 4), line, column));
    EXPECT_EQ(line, 8);
    ASSERT_TRUE(FindDeclImplTarget(text, 8, OffsetOf(text, 8), line, column));
    EXPECT_EQ(line, 4);
}

TEST(CommentTools, JumpLandsInTheRoutinesOwnBody) {
    const std::string text =
        "unit j;\r\ninterface\r\n"                                      // 0, 1
        "procedure Fast;\r\nprocedure Early;\r\nprocedure Ext;\r\n"      // 2..4
        "implementation\r\n"                                            // 5
        "procedure Fast; assembler;\r\nasm\r\n  nop\r\nend;\r\n"         // 6..9
        "procedure Early; forward;\r\n"                                 // 10
        "procedure Ext; external 'lib' name 'ext';\r\n"                 // 11
        "procedure Next;\r\nbegin\r\n  x;\r\nend;\r\n"                  // 12..15
        "procedure Early;\r\n{ begin }\r\nbegin\r\n  y;\r\nend;\r\nend.";  // 16..21
    struct {
        int CaretLine;
        bool Found;
        int Line;
    } cases[] = {
        {2, true, 8},    // the line after its "asm", not the next routine's body
        {3, true, 19},   // declared forward: its body further on, past a comment
        {4, false, 0},   // external: no body at all
    };
    for (const auto& c : cases) {
        int line = -1, column = -1;
        EXPECT_EQ(FindDeclImplTarget(text, c.CaretLine, OffsetOf(text, c.CaretLine), line, column), c.Found)
            << c.CaretLine;
        if (c.Found) {
            EXPECT_EQ(line, c.Line) << c.CaretLine;
        }
    }
}

TEST(CommentTools, JumpFromAColumnInsideTheLine) {
    const std::string text = JumpUnit;
    int line = -1, column = -1;
    ASSERT_TRUE(FindDeclImplTarget(text, 4, OffsetOf(text, 4) + 10, line, column));
    EXPECT_EQ(line, 15);
    EXPECT_EQ(column, 0);
    // A header split over lines has no name: nothing to go to.
    const std::string split = "interface\r\nprocedure\r\n  X;\r\nimplementation\r\nprocedure X;\r\nbegin\r\nend;";
    EXPECT_FALSE(FindDeclImplTarget(split, 1, OffsetOf(split, 1), line, column));
}

}  // namespace
