/*
 * Tests the Pascal tokenizer TSyntaxParser, BreakMessyCode (which puts statements and clauses on
 * their own lines) and the FormatMessyCode command that wraps it. Tokens are read one by one and
 * each is checked for kind, text and source line. Other tests check stream positions, the
 * EParserError raised for an unterminated string, a table of break cases, very long input, and the
 * status text the command sets and clears.
 */
#include <gtest/gtest.h>

#include "engine/SyntaxParser.h"

namespace {

// Runs BreakMessyCode over the text in a memory stream and returns what the stream holds
// afterwards, failing the test if it reports false.
std::string Break(const std::string& text) {
    TMemoryStream m;
    m.SetDataString(text);
    EXPECT_TRUE(BreakMessyCode(m));
    return m.GetDataString();
}

TEST(SyntaxParser, Tokens) {
    TMemoryStream m;
    // Doubled quotes and #13#10 fold into one string token, ":=" arrives as two tokens, and "1..5"
    // gives two integers around two '.' tokens rather than a float.
    m.SetDataString("x1 := 'it''s'#13#10 + $FF * 1.5e3; // c\n{ a\nb } (* d *) 1..5 @");
    TSyntaxParser p(m);
    struct {
        int Token;
        const char* Text;
        int Line;
    } expected[] = {
        {toSymbol, "x1", 1}, {':', ":", 1},         {'=', "=", 1},          {toString, "it's\r\n", 1},
        {'+', "+", 1},       {toInteger, "$FF", 1}, {'*', "*", 1},          {toFloat, "1.5e3", 1},
        {';', ";", 1},       {toComment, "// c", 1}, {toComment, "{ a\nb }", 2}, {toComment, "(* d *)", 3},
        {toInteger, "1", 3}, {'.', ".", 3},          {'.', ".", 3},          {toInteger, "5", 3},
        {'@', "@", 3},       {toEOF, "", 3},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(p.GetToken(), e.Token) << e.Text;
        EXPECT_EQ(p.GetTokenString(), e.Text);
        EXPECT_EQ(p.GetSourceLine(), e.Line) << e.Text;
        p.NextToken();
    }
}

TEST(SyntaxParser, PositionsAndTheStreamAfterwards) {
    TMemoryStream m;
    m.SetDataString("ab  cd ef");
    {
        TSyntaxParser p(m);
        EXPECT_EQ(p.GetSourcePos(), 0);
        p.NextToken();
        EXPECT_EQ(p.GetSourcePos(), 4);
    }
    // Destroying the parser leaves the stream just past its current token: "cd" starts at 4 and
    // ends at 6.
    EXPECT_EQ(m.GetPosition(), 6);
}

TEST(SyntaxParser, UnterminatedStringRaises) {
    TMemoryStream m;
    m.SetDataString("x;\ny := 'abc\nz;");
    try {
        TSyntaxParser p(m);
        while (p.NextToken() != toEOF) {
        }
        FAIL() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message(), "Invalid string constant on line 2");
    }
}

TEST(BreakMessyCode, Table) {
    struct {
        const char *In, *Out;
    } cases[] = {
        {"if a then b := 1 else begin c; d; end;",
         "if a then\r\n b := 1 \r\nelse\r\n begin\r\n c;\r\n d;\r\n end;"},
        {"x := 'then; else';", "x := 'then; else';"},
        {"begin // start\r\nx;\r\nend;", "begin // start\r\nx;\r\nend;"},
        {"procedure X; stdcall;", "procedure X;\r\n stdcall;"},
        {"a := b + c", "a := b + c"},
        {"", ""},
        {"while a do x;\ny;", "while a do\n x;\ny;"},  // the text's own line ends
        {"try x; finally y; end;", "try\r\n x;\r\n finally\r\n y;\r\n end;"},
        {"begin { c } x; end", "begin\r\n { c } x;\r\n end"},
        // Letters of 128 and above belong to the name they stand in.
        {"x; begin\xC3\xA9 := 1; \xE9" "end := 2; \xC3\xA9then",
         "x;\r\n begin\xC3\xA9 := 1;\r\n \xE9" "end := 2;\r\n \xC3\xA9then"},
    };
    for (const auto& c : cases) EXPECT_EQ(Break(c.In), c.Out) << c.In;
}

TEST(BreakMessyCode, NoLineIsTooLong) {
    std::string line;
    for (int i = 0; i < 20000; ++i) line += "x := 1; ";
    std::string out = Break(line);
    // A break comes before each statement but the first, so 20000 statements give 19999 line ends.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 19999);
}

TEST(BreakMessyCode, BadStringLeavesTheTextAlone) {
    TMemoryStream m;
    m.SetDataString("begin x := 'oops; end;");
    EXPECT_THROW(BreakMessyCode(m), EParserError);
    // On a failed parse the stream's text is left as it was.
    EXPECT_EQ(m.GetDataString(), "begin x := 'oops; end;");
}

class StatusHost : public TFormatHost {
public:
    // Keeps every status text in the order it was set, so the set-then-clear pair can be checked.
    void SetStatusText(const std::string& text) override { Status.push_back(text); }
    std::vector<std::string> Status;
};

TEST(BreakMessyCode, TheCommandBreaksTheTextSayingSo) {
    StatusHost host;
    EXPECT_EQ(FormatMessyCode("begin x; y; end;", &host), "begin\r\n x;\r\n y;\r\n end;");
    EXPECT_EQ(host.Status, (std::vector<std::string>{"Formatting Messy Code...", ""}));
    // A bad string: nothing comes back, and the status text is cleared.
    EXPECT_THROW(FormatMessyCode("x := 'a", &host), EParserError);
    EXPECT_EQ(host.Status.back(), "");
}

}  // namespace
