#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/PasToHtml.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "support/FpcSources.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;

const char* const Delphi2 = "Software\\Borland\\Delphi\\2.0";
const char* const Delphi3 = "Software\\Borland\\Delphi\\3.0";

class PasToHtmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Home.UseAsHome();
        RegistryStore::Reset();
    }
    void TearDown() override { RegistryStore::Reset(); }

    static void Store(const char* key, const char* element, const char* value) {
        TRegIniFile(key).WriteString("HighLight", element, value);
    }

    // The page for Source, with the given switch.
    static std::string Convert(const std::string& source, bool plain = false) {
        TPasConversion c;
        c.SetPlainText(plain);
        c.SetDataString(source);
        c.ConvertToHtml();
        EXPECT_EQ(c.GetPosition(), 0);
        return c.GetDataString();
    }

    // The converted tokens only: what lies between the page's fixed pieces.
    static std::string Body(const std::string& page) {
        const std::string open = "<PRE>\r\n\r\n", close = "</CODE>\r\n</PRE>\r\n";
        const size_t start = page.find(open);
        const size_t end = page.rfind(close);
        if (start == std::string::npos || end == std::string::npos || end < start) return "<no body>";
        return page.substr(start + open.size(), end - start - open.size());
    }

    TTempDir Home;
};

TEST_F(PasToHtmlTest, PageWithDefaultColours) {
    // Reserved words and directives in and out of a property, strings and
    // character codes, all three comment kinds over lines, numbers, symbols.
    TPasConversion c;
    c.LoadFromFile(BRISKO_TEST_DATA "/html/Demo.pas");
    c.ConvertToHtml();
    // Compared as bytes, so the CR LF of every line must match too.
    EXPECT_EQ(c.GetDataString(), ReadFileBytes(BRISKO_TEST_DATA "/html/Demo.html"));
    // Reading the colours leaves nothing behind in the store.
    EXPECT_FALSE(std::filesystem::exists(RegistryStore::FileName()));
}

TEST_F(PasToHtmlTest, ColoursFromTheStore) {
    const std::string source = "begin(*c*)x:=$1F;end";
    struct {
        const char* What;
        void (*Setup)();
        const char* BodyTag;
        const char* Body;
    } cases[] = {
        {"defaults", [] {}, "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\">",
         "<B>begin</B><FONT COLOR=\"#000080\"><I>(*c*)</I></FONT>x:=$1F;<B>end</B>"},
        // The 3.0 key, read when 2.0 holds no Plain_Text. Elements compare
        // with the stored page colour; a system colour falls back to the
        // element's default.
        {"3.0",
         [] {
             Store(Delphi2, "Comment", "255,16777215,B,0,1,0,15");
             Store(Delphi3, "Plain_Text", "16711680,16777215,,0,1,0,0");
             Store(Delphi3, "Reserved_Word", "255,16777215,BU,0,1,0,15");
             Store(Delphi3, "Comment", "8388608,16777215,,0,1,4,15");
             Store(Delphi3, "Number", "-16777208,16777215,,0,1,0,15");
             Store(Delphi3, "Identifier", "16711680,16777215,,0,1,0,15");
         },
         "<BODY TEXT=\"#0000FF\" BGCOLOR=\"#FFFFFF\">",
         "<FONT COLOR=\"#FF0000\"><B><U>begin</U></B></FONT><FONT COLOR=\"#000080\">(*c*)</FONT>x"
         "<FONT COLOR=\"#000000\">:=</FONT><FONT COLOR=\"#000000\">$1F</FONT><FONT COLOR=\"#000000\">;</FONT>"
         "<FONT COLOR=\"#FF0000\"><B><U>end</U></B></FONT>"},
        // The 2.0 key wins when it has Plain_Text; what it lacks takes the
        // defaults, never the 3.0 values.
        {"2.0",
         [] {
             Store(Delphi2, "Plain_Text", "0,0,,0,1,0,0");
             Store(Delphi2, "Reserved_Word", "32768,16777215,IU,0,1,0,15");
             Store(Delphi3, "Plain_Text", "16711680,16777215,,0,1,0,0");
             Store(Delphi3, "Comment", "255,16777215,B,0,1,0,15");
         },
         "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\">",
         "<FONT COLOR=\"#008000\"><I><U>begin</U></I></FONT><FONT COLOR=\"#000080\"><I>(*c*)</I></FONT>x:=$1F;"
         "<FONT COLOR=\"#008000\"><I><U>end</U></I></FONT>"},
    };
    for (const auto& c : cases) {
        TTempDir home;
        home.UseAsHome();
        RegistryStore::Reset();
        c.Setup();
        const std::string page = Convert(source);
        EXPECT_NE(page.find(c.BodyTag), std::string::npos) << c.What;
        EXPECT_EQ(Body(page), c.Body) << c.What;
        // The plain-text switch ignores the stored colours.
        const std::string plain = Convert(source, true);
        EXPECT_NE(plain.find("<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\">"), std::string::npos) << c.What;
        EXPECT_EQ(Body(plain), source) << c.What;
    }
}

TEST_F(PasToHtmlTest, PlainTextStringsAndPageText) {
    // Plain text takes no apostrophe for a string and writes no markup.
    const std::string text = "don't <stop> {x} & 'go\r\nnow";
    EXPECT_EQ(Body(Convert(text, true)), "don't &LT;stop&GT; {x} &AMP; 'go\r\nnow");

    // Pascal mode: a literal must close on its own line.
    for (const char* bad : {"x := 'abc", "x := 'abc\r\n'", "s := 'a\n'", "'it''"}) {
        TPasConversion c;
        c.SetDataString(bad);
        try {
            c.ConvertToHtml();
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid string");
        }
        EXPECT_EQ(c.GetDataString(), bad);  // the source is kept
    }

    // Title and heading are escaped.
    TPasConversion c;
    c.SetTitle("a<b>.pas");
    c.SetHeading("\"Q&A\"");
    c.SetDataString("x");
    c.ConvertToHtml();
    const std::string page = c.GetDataString();
    EXPECT_NE(page.find("<TITLE>a&LT;b&GT;.pas</TITLE>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<H1><CENTER>&QUOT;Q&AMP;A&QUOT;</CENTER></H1>\r\n"), std::string::npos);
}

TEST_F(PasToHtmlTest, Encodings) {
    struct {
        const char* What;
        std::string Source;
        std::string Body;
        bool Utf8;
    } cases[] = {
        // Windows-1252: entities with names browsers know; other bytes as they are.
        {"cp1252", "{caf\xE9 \xA9 \xC0\xE4\xFC}", "<FONT COLOR=\"#000080\"><I>{caf&eacute; &COPY; &Agrave;\xE4&uuml;}</I></FONT>",
         false},
        {"cp1252 outside tokens", "\xC7\xE7", "&Ccedil;&ccedil;", false},
        // UTF-8: only the markup characters change.
        {"utf-8", "s := '\xC3\xA9 \xC2\xA9 <';", "s := <FONT COLOR=\"#008000\">'\xC3\xA9 \xC2\xA9 &LT;'</FONT>;", true},
        {"utf-8 outside tokens", "\xC3\x87\xE2\x82\xAC", "\xC3\x87\xE2\x82\xAC", true},
    };
    for (const auto& c : cases) {
        const std::string page = Convert(c.Source);
        EXPECT_EQ(Body(page), c.Body) << c.What;
        EXPECT_EQ(page.find("charset=UTF-8") != std::string::npos, c.Utf8) << c.What;
    }
}

TEST_F(PasToHtmlTest, AnySizeAndAnyByte) {
    // A NUL byte does not end the text; LF-only lines split a comment too.
    EXPECT_EQ(Body(Convert("a\0b {one\ntwo}"s)),
              "a\0b <FONT COLOR=\"#000080\"><I>{one</I></FONT>\n<FONT COLOR=\"#000080\"><I>two}</I></FONT>"s);

    // Long tokens and a large page.
    const std::string word(300000, 'w');
    const std::string comment = "{" + std::string(300000, '<') + "}";
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "if a < b then x := 'q'; // c\r\n";
    std::string expected = word + " <FONT COLOR=\"#000080\"><I>{";
    for (int i = 0; i < 300000; ++i) expected += "&LT;";
    expected += "}</I></FONT>\r\n";
    for (int i = 0; i < 2000; ++i)
        expected += "<B>if</B> a &LT; b <B>then</B> x := <FONT COLOR=\"#008000\">'q'</FONT>; "
                    "<FONT COLOR=\"#000080\"><I>// c</I></FONT>\r\n";
    const std::string page = Convert(word + " " + comment + "\r\n" + big);
    EXPECT_TRUE(Body(page) == expected);  // too large to print on failure
    EXPECT_EQ(page.substr(page.size() - 9), "</HTML>\r\n");
}

TEST_F(PasToHtmlTest, RunsOnFreePascalSources) {
    const std::string root = FreePascalSources();
    if (root.empty()) GTEST_SKIP() << "Free Pascal sources not installed";
    const char* files[] = {
        "packages/rtl-objpas/src/inc/strutils.pp", "packages/fcl-base/src/contnrs.pp",
        "packages/fcl-json/src/fpjson.pp",         "packages/fcl-xml/src/dom.pp",
        "compiler/scanner.pas",                    "rtl/linux/x86_64/si_c.inc",
        "rtl/objpas/classes/classesh.inc",
    };
    for (const char* name : files) {
        const std::string path = root + name;
        if (!std::filesystem::exists(path)) continue;
        TPasConversion c;
        c.LoadFromFile(path);
        const int64_t size = c.GetSize();
        ASSERT_NO_THROW(c.ConvertToHtml()) << name;
        EXPECT_GT(c.GetSize(), size) << name;
        EXPECT_EQ(c.GetDataString().substr(size_t(c.GetSize() - 9)), "</HTML>\r\n") << name;
    }
}

}  // namespace
