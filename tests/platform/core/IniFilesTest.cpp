/*
 * Tests TIniFile against a file in a temporary directory. Reads of a sample follow Windows profile
 * rules; then come integer and boolean parsing, writes that change only their own line and save at
 * once, two objects sharing one file, and a save that fails. The fixture's Write replaces the file
 * and Text reads it back raw, so expected contents are compared byte for byte, line breaks
 * included.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "support/TempDir.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Returns the path so it can be passed straight to a TIniFile.
    std::string Write(const std::string& text) {
        ReplaceFileContents(FFile, text);
        return FFile;
    }
    std::string Text() const { return ReadFileBytes(FFile); }
    // Copies the lines into a vector so EXPECT_EQ can compare whole lists.
    static std::vector<std::string> Items(const TStrings& s) {
        std::vector<std::string> r;
        for (int i = 0; i < s.GetCount(); ++i) r.push_back(s[i]);
        return r;
    }

    TTempDir FTemp;
    // Declared after FTemp, so the directory exists before this path is built from it.
    std::string FFile = FTemp / "BRISKO.INI";
};

// "ASCII Chart" appears twice with different case, and "Font Size" twice within it. The cases
// below expect the first of each to win.
const char* const Sample =
    "stray=before any section\r\n"
    "[ASCII Chart]\r\n"
    "; Font Size=99\r\n"
    "Font Size = 12 \r\n"
    "Font Name=Courier New\r\n"
    "Quoted=\"kept\" as is\r\n"
    "Equals=a=b=c\r\n"
    "Empty=\r\n"
    "font size=13\r\n"
    "no equals sign here\r\n"
    "\r\n"
    "  [ Version ]  \r\n"
    "Major=1\r\n"
    "[ascii chart]\r\n"
    "Later=second section of the name\r\n";

TEST_F(IniFileTest, ReadsFollowTheWindowsProfileRules) {
    TIniFile ini(Write(Sample));
    struct Case {
        const char* Section;
        const char* Ident;
        const char* Value;
    } cases[] = {
        {"ASCII Chart", "Font Size", "12"},       // blanks around key and value trimmed
        {"ascii CHART", "FONT NAME", "Courier New"},  // names without case
        {"ASCII Chart", "Quoted", "\"kept\" as is"},   // quotes are data
        {"ASCII Chart", "Equals", "a=b=c"},            // after the first "="
        {"ASCII Chart", "Empty", ""},                  // empty, not the default
        {"ASCII Chart", "; Font Size", "default"},     // comments are no keys
        {"ASCII Chart", "no equals sign here", "default"},
        {"ASCII Chart", "Later", "default"},  // the first section of a name counts
        {"ASCII Chart", "stray", "default"},
        {"Version", "Major", "1"},
        {"Missing", "Major", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Ident, "default"), c.Value) << c.Section << "/" << c.Ident;

    // The "stale" entry shows that ReadSection clears the list first. The comment line, the line
    // without "=" and the repeated "font size" are left out.
    TStringList list{"stale"};
    ini.ReadSection("ascii chart", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Font Size", "Font Name", "Quoted", "Equals", "Empty"}));
    // Values are written as name=value with the blanks trimmed.
    ini.ReadSectionValues("ASCII Chart", list);
    EXPECT_EQ(list[0], "Font Size=12");
    EXPECT_EQ(list[3], "Equals=a=b=c");
    // Each section name is listed once, trimmed, in its first spelling.
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"ASCII Chart", "Version"}));
    EXPECT_TRUE(ini.SectionExists("VERSION"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("Version", "major"));
    EXPECT_FALSE(ini.ValueExists("Version", "Minor"));

    // A missing file reads as empty.
    TIniFile missing(FTemp / "none.ini");
    EXPECT_EQ(missing.ReadString("A", "B", "d"), "d");
    missing.ReadSections(list);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(FileExists(FTemp / "none.ini"));  // reading creates nothing
}

TEST_F(IniFileTest, NumbersAndBooleans) {
    // "$", "0x" and "0X" prefixes are read as hex. Trailing junk, an empty value and a missing key
    // give the default.
    Write("[N]\nDec=12\nNeg=-7\nDollar=$1F\nZeroX=0x1f\nBigX=0X10\nJunk=12abc\nEmpty=\nTwo=2\nZero=0\nYes=yes\n");
    TIniFile ini(FFile);
    struct Case {
        const char* Ident;
        int Value;
    } cases[] = {{"Dec", 12},   {"Neg", -7},  {"Dollar", 31}, {"ZeroX", 31},   {"BigX", 16},
                 {"Junk", -1},  {"Empty", -1}, {"Missing", -1}, {"Two", 2}, {"Yes", -1}};
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.Ident, -1), c.Value) << c.Ident;
    // ReadBool is true for any nonzero number and gives the default when the value is not a
    // number.
    EXPECT_TRUE(ini.ReadBool("N", "Two", false));
    EXPECT_FALSE(ini.ReadBool("N", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "Yes", true));  // not a number: the default
    EXPECT_FALSE(ini.ReadBool("N", "Missing", false));

    // Booleans are written as 1 and 0.
    ini.WriteInteger("N", "Dec", -40);
    ini.WriteBool("N", "Zero", true);
    ini.WriteBool("N", "Two", false);
    EXPECT_NE(Text().find("\nDec=-40\n"), std::string::npos);
    EXPECT_NE(Text().find("\nZero=1\n"), std::string::npos);
    EXPECT_NE(Text().find("\nTwo=0\n"), std::string::npos);
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLineAndSaveAtOnce) {
    struct Case {
        const char* What;
        std::string Before;
        std::function<void(TIniFile&)> Change;
        std::string After;
    } cases[] = {
        {"a value changes in place, keeping the key's spelling and the CR LF breaks",
         "; settings\r\n[Sec]\r\nKey = old\r\nOther=1\r\n",
         [](TIniFile& i) { i.WriteString("sec", "KEY", "new value"); },
         "; settings\r\n[Sec]\r\nKey=new value\r\nOther=1\r\n"},
        {"a new key goes after the section's last line, before its blank lines",
         "[A]\nx=1\n\n[B]\ny=2\n", [](TIniFile& i) { i.WriteString("A", "z", "3"); },
         "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"a new section is appended after a blank line", "[A]\nx=1\n",
         [](TIniFile& i) { i.WriteString("New", "k", "v"); }, "[A]\nx=1\n\n[New]\nk=v\n"},
        {"a last line without a break keeps that", "[A]\nx=1",
         [](TIniFile& i) { i.WriteString("A", "y", "2"); }, "[A]\nx=1\ny=2"},
        {"a line break in a value cannot add a line", "[A]\n",
         [](TIniFile& i) { i.WriteString("A", "k", "one\r\n[B]\nz=1"); }, "[A]\nk=one  [B] z=1\n"},
        {"erasing removes every section of the name with its lines",
         "[A]\nx=1\n\n[B]\ny=2\n[a]\nz=3\n", [](TIniFile& i) { i.EraseSection("a"); }, "[B]\ny=2\n"},
        {"deleting a key removes its line only", "[A]\r\nx=1\r\n;c\r\ny=2\r\n",
         [](TIniFile& i) { i.DeleteKey("a", "X"); }, "[A]\r\n;c\r\ny=2\r\n"},
        {"a byte-order mark stays", "\xEF\xBB\xBF[A]\nx=1\n", [](TIniFile& i) { i.WriteString("A", "x", "2"); },
         "\xEF\xBB\xBF[A]\nx=2\n"},
    };
    // Each case rewrites the file and opens a new TIniFile, so no state carries over from one case
    // to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Write(c.Before);
        TIniFile ini(FFile);
        c.Change(ini);
        EXPECT_EQ(Text(), c.After);  // saved by the call itself
    }

    // Writing creates a missing file; deleting from a missing file does not.
    const std::string fresh = FTemp / "fresh.ini";
    // DeleteKey and EraseSection on a missing file must not create it; the first write does, with
    // no blank line before its section.
    TIniFile none(fresh);
    none.DeleteKey("A", "x");
    none.EraseSection("A");
    EXPECT_FALSE(FileExists(fresh));
    none.WriteString("ASCII Chart", "Font Size", "10");
    EXPECT_EQ(ReadFileBytes(fresh), "[ASCII Chart]\nFont Size=10\n");
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    // b reads a's write at once. The final text keeps k on its first line with a's later value,
    // and j after it.
    TIniFile a(FFile), b(FFile);
    EXPECT_EQ(b.ReadString("S", "k", "none"), "none");
    a.WriteString("S", "k", "from a");
    EXPECT_EQ(b.ReadString("S", "k", "none"), "from a");
    b.WriteString("S", "j", "from b");
    a.WriteString("S", "k", "again");
    EXPECT_EQ(Text(), "[S]\nk=again\nj=from b\n");
}

TEST_F(IniFileTest, AWriteThatCannotBeSavedRaisesAndChangesNothing) {
    // The folder does not exist, so saving fails.
    TIniFile ini(FTemp / "no-such-folder/x.ini");
    try {
        ini.WriteString("A", "b", "c");
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + (FTemp / "no-such-folder/x.ini"));
    }
    // After the failed save the read gives the default, so the change was not kept in memory
    // either.
    EXPECT_EQ(ini.ReadString("A", "b", "unsaved"), "unsaved");
}

}  // namespace
