// The search engine on temporary trees: the wildcard match, the line tests
// of plain files (line ends, the 255-byte cut, reads split anywhere), form
// files in either form, the line reader of form files, and the folder walk
// (masks, order, hidden entries, sub-folders, stopping, links, the current
// folder, unreadable entries, names holding ";").
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "app/tools/search_in_files/core/FileFind.h"
#include "app/tools/search_in_files/core/Match.h"
#include "platform/core/FileUtils.h"
#include "support/Child.h"
#include "support/TempDir.h"

namespace {

std::string Write(const std::string& path, const std::string& text) {
    ForceDirectories(ExtractFilePath(path));
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Hits as "n:text" lines, for compact expectations.
std::vector<std::string> Hits(const TMatch& m) {
    std::vector<std::string> out;
    for (const TMatchHit& h : m.GetHits()) out.push_back(std::to_string(h.Line) + ":" + h.Text);
    return out;
}

std::vector<std::string> SearchFile(const std::string& file, const std::string& pattern, bool caseSensitive = false,
                                    size_t buffer = 0) {
    TMatch m;
    m.SetSourceIsFile(true);
    m.SetSourceFile(file);
    m.SetPattern(pattern);
    m.SetCaseSensitive(caseSensitive);
    if (buffer) m.SetReadBufferSize(buffer);
    m.Execute();
    return Hits(m);
}

TEST(WildMatch, Table) {
    struct {
        const char* Text;
        const char* Pattern;
        bool CaseSensitive;
        bool Match;
    } cases[] = {
        {"xabcx", "*a?c*", false, true},
        {"xacx", "*a?c*", false, false},
        {"anything", "", false, true},
        {"", "", false, true},
        {"", "*", false, true},
        {"", "?", false, false},
        {"abc", "abc", true, true},
        {"abc", "ab", true, false},
        {"abc", "abcd", true, false},
        {"Begin", "begin", false, true},
        {"Begin", "begin", true, false},
        {"unit1.pas", "*.pas", false, true},
        {"unit1.pas~", "*.pas", false, false},
        {"a.b.pas", "*.pas", false, true},
        {"aXbXc", "a*b*c", true, true},
        {"aXbXd", "a*b*c", true, false},
        {"mississippi", "*sip*", true, true},
        {"mississippi", "m*iss*ppi", true, true},
        {"mississippi", "m*issx*", true, false},
        {"abcabd", "*abd", true, true},
        {"ab", "a**b", true, true},
        {"a?b", "a?b", true, true},
        // Only ASCII letters fold; other bytes compare exactly.
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", false, false},
        {"\xc3\xa9T\xc3\xa9", "\xc3\xa9t\xc3\xa9", false, true},
        {"[x]", "[X]", false, true},
        {"@", "`", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildMatch(c.Text, c.Pattern, c.CaseSensitive), c.Match)
            << "'" << c.Text << "' against '" << c.Pattern << "'";
}

TEST(MatchText, SourceIsTheText) {
    TMatch m;
    m.SetSource("procedure Begin;");
    m.SetPattern("begin");
    EXPECT_EQ(m.GetPattern(), "begin");
    EXPECT_TRUE(m.Execute());
    EXPECT_EQ(m.GetResults().GetCount(), 0);  // a text test keeps no hit
    m.SetCaseSensitive(true);
    EXPECT_FALSE(m.Execute());
    m.SetPattern("");
    EXPECT_TRUE(m.Execute());
}

class MatchFiles : public ::testing::Test {
protected:
    TTempDir Dir;
};

TEST_F(MatchFiles, LineEndsNumbersAndCase) {
    struct {
        const char* Name;
        std::string Text;
    } files[] = {
        {"lf", "x\nBegin one\n\nbegin two"},
        {"crlf", "x\r\nBegin one\r\n\r\nbegin two\r\n"},
        {"cr", "x\rBegin one\r\rbegin two\r"},
        {"mixed", "x\r\nBegin one\n\rbegin two"},
    };
    for (const auto& f : files) {
        const std::string file = Write(Dir / f.Name, f.Text);
        EXPECT_EQ(SearchFile(file, "begin"), (std::vector<std::string>{"2:Begin one", "4:begin two"})) << f.Name;
        EXPECT_EQ(SearchFile(file, "Begin", true), std::vector<std::string>{"2:Begin one"}) << f.Name;
        EXPECT_EQ(SearchFile(file, "b?gin t*"), std::vector<std::string>{"4:begin two"}) << f.Name;
    }
    // An empty pattern finds every line, the empty ones too.
    EXPECT_EQ(SearchFile(Dir / "crlf", ""), (std::vector<std::string>{"1:x", "2:Begin one", "3:", "4:begin two"}));
    EXPECT_TRUE(SearchFile(Write(Dir / "empty", ""), "").empty());
}

TEST_F(MatchFiles, LinesAreTestedWholeAndKeptByTheirFirst255Bytes) {
    const std::string head = std::string(250, 'a') + "begin";  // 255 bytes
    const std::string third = std::string(252, 'b') + "xbegin";
    const std::string file = Write(Dir / "long.txt", head + "TAIL beyond\nshort begin\n" + third + "\n");
    const std::vector<std::string> begins = {"1:" + head, "2:short begin", "3:" + third.substr(0, 255)};
    EXPECT_EQ(SearchFile(file, "begin"), begins);
    EXPECT_EQ(SearchFile(file, "tail"), std::vector<std::string>{"1:" + head});
    // The same whatever size the file is read in.
    for (size_t buffer : {256, 300, 1000}) EXPECT_EQ(SearchFile(file, "begin", false, buffer), begins) << buffer;
}

// A hit lies anywhere in a line, however long the line (also longer than
// what is read at a time) and however it ends; it shows the line's first
// 255 bytes, and the lines after it keep their numbers.
TEST_F(MatchFiles, AHitFarIntoALongLineIsFound) {
    const char* ends[] = {"\n", "\r\n", "\r", ""};
    for (size_t at : {300u, 5000u, 70000u, 2500000u}) {
        for (const char* end : ends) {
            const std::string line = std::string(at, 'a') + "Needle" + std::string(100, 'z');
            // With no break the long line is the last one.
            const std::string text = *end ? "first\n" + line + end + "last" : "first\nlast\n" + line;
            const std::string file = Write(Dir / "long.txt", text);
            const int lineNo = *end ? 2 : 3;
            const std::vector<std::string> hit = {std::to_string(lineNo) + ":" + line.substr(0, 255)};
            for (size_t buffer : {size_t(0), size_t(256), size_t(4096)}) {
                const std::string what = std::to_string(at) + " '" + end + "' buffer " + std::to_string(buffer);
                EXPECT_EQ(SearchFile(file, "needle", false, buffer), hit) << what;
                EXPECT_EQ(SearchFile(file, "a?needle*z", false, buffer), hit) << what;
                EXPECT_TRUE(SearchFile(file, "needle", true, buffer).empty()) << what;
                EXPECT_TRUE(SearchFile(file, "zneedle", false, buffer).empty()) << what;
                EXPECT_EQ(SearchFile(file, "last", false, buffer),
                          std::vector<std::string>{(*end ? "3" : "2") + std::string(":last")})
                    << what;
            }
        }
    }
}

TEST_F(MatchFiles, LineNumbersRunOnAcrossTheFilesOfOneSearch) {
    const std::string a = Write(Dir / "a.txt", "hit\nno\n");
    const std::string b = Write(Dir / "b.txt", "no\nhit\n");
    TMatch m;
    m.SetSourceIsFile(true);
    m.SetSource(a + ";" + b);
    EXPECT_EQ(m.GetSource(), a + ";" + b);
    m.SetPattern("hit");
    EXPECT_TRUE(m.Execute());
    EXPECT_EQ(Hits(m), (std::vector<std::string>{"1:hit", "4:hit"}));
    EXPECT_EQ(m.GetResults()[1], "(4);  hit");
    // Hits stay until the user clears them.
    m.Execute();
    EXPECT_EQ(m.GetResults().GetCount(), 4);
    m.ClearResults();
    EXPECT_EQ(m.GetResults().GetCount(), 0);
}

TEST_F(MatchFiles, AMissingFileRaises) {
    TMatch m;
    m.SetSourceIsFile(true);
    m.SetSourceFile(Dir / "missing.txt");
    EXPECT_THROW(m.Execute(), EFOpenError);
}

// The reads of a plain file may split the data anywhere (inside a CR LF
// pair, inside a long line): the hits must be those of reading the whole
// file as lines.
TEST_F(MatchFiles, ReadsSplitAnywhereGiveTheHitsOfWholeLines) {
    std::mt19937 rng(20240611);
    const char* pieces[] = {"ab", "Ab", "b", "x", " ", "\r\n", "\n", "\r", "aB?", "\xe9", "@", "`", "\xc9"};
    const char* patterns[] = {"ab", "a?b", "b*x", "", "?", "AB*B", "@b", "`B", "\xe9x"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int n = int(rng() % 400);
        for (int i = 0; i < n; ++i) {
            if (rng() % 50 == 0) text += std::string(rng() % 700, "abx"[rng() % 3]);
            else text += pieces[rng() % std::size(pieces)];
        }
        const std::string file = Write(Dir / "r.txt", text);
        std::vector<std::string> lines;
        SplitLines(text, lines);
        for (const char* pattern : patterns) {
            for (bool cs : {false, true}) {
                std::vector<std::string> expected;
                for (size_t i = 0; i < lines.size(); ++i) {
                    if (WildMatch(lines[i], "*" + std::string(pattern) + "*", cs))
                        expected.push_back(std::to_string(i + 1) + ":" + lines[i].substr(0, 255));
                }
                const size_t buffer = 256 + rng() % 300;
                ASSERT_EQ(SearchFile(file, pattern, cs, buffer), expected)
                    << "round " << round << " pattern '" << pattern << "' buffer " << buffer;
            }
        }
    }
}

TEST_F(MatchFiles, FormFilesAreSearchedInTheirTextForm) {
    const std::string binary = Dir / "Main.dfm";
    Write(binary, ReadFileBytes(BRISKO_TEST_DATA "/forms/AllValues.dfm"));
    std::vector<std::string> expected;
    std::vector<std::string> lines;
    SplitLines(ReadFileBytes(BRISKO_TEST_DATA "/forms/AllValues.txt"), lines);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("Caption") != std::string::npos) expected.push_back(std::to_string(i + 1) + ":" + lines[i]);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(SearchFile(binary, "caption"), expected);

    // A text form with LF line ends, an unterminated last line and a line
    // beyond the line buffer's size.
    const std::string longValue = std::string(5000, 'v') + "needle";
    const std::string text = Write(Dir / "Text.DFM", "object F: TF\n  Caption = 'x'\n  Hint = '" + longValue + "'\nend");
    EXPECT_EQ(SearchFile(text, "CAPTION"), std::vector<std::string>{"2:  Caption = 'x'"});
    EXPECT_EQ(SearchFile(text, "end"), std::vector<std::string>{"4:end"});
    const auto hint = SearchFile(text, "hint");
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0].size(), std::string("3:").size() + 4096);
    // Beyond what a hit shows, the line is still searched.
    EXPECT_EQ(SearchFile(text, "needle"), hint);

    // Binary data that is no form is searched as it is.
    const std::string junk = Write(Dir / "junk.dfm", std::string("\x01\x02 needle\n", 10));
    EXPECT_EQ(SearchFile(junk, "needle"), std::vector<std::string>{std::string("1:\x01\x02 needle", 11)});
}

TEST(MemLineStream, Lines) {
    struct {
        std::string Data;
        int BlockSize;
        int LineSize;
        std::vector<std::string> Lines;
        bool WholeLines = false;
    } cases[] = {
        {"", 65535, 4096, {}},
        {"a\r\nb\r\n", 65535, 4096, {"a", "b"}},
        {"a\nb", 65535, 4096, {"a", "b"}},
        {"a\rb\r\n\r\n", 65535, 4096, {"a", "b", ""}},
        {"\r\n", 65535, 4096, {""}},
        {"abcdefgh\r\nij", 4, 4096, {"abcdefgh", "ij"}},   // lines longer than a block
        {"abc\r\nde\r\nf", 4, 4096, {"abc", "de", "f"}},   // a CR LF split between blocks
        {"abcdefgh\nxy\n", 65535, 3, {"abc", "xy"}},       // cut to the line size
        {"abcdefgh\r\nxy", 5, 3, {"abc", "xy"}},
        // Whole lines: the line buffer grows to a long line.
        {"abcdefgh\nxy\n", 65535, 3, {"abcdefgh", "xy"}, true},
        {"abcdefgh\r\nij", 4, 3, {"abcdefgh", "ij"}, true},
        {"abcdefghij", 4, 2, {"abcdefghij"}, true},
        {"ab\rcdefg\r\n\r\nh", 3, 1, {"ab", "cdefg", "", "h"}, true},
    };
    for (const auto& c : cases) {
        TMemLineStream s;
        s.SetBlockSize(c.BlockSize);
        s.SetLineSize(c.LineSize);
        s.SetWholeLines(c.WholeLines);
        s.SetDataString(c.Data);
        std::vector<std::string> got;
        while (const char* line = s.ReadLine()) {
            got.emplace_back(line, size_t(s.GetLastLineLength()));
            EXPECT_EQ(std::string(line).size(), size_t(s.GetLastLineLength()));
            if (s.GetEOF()) break;
        }
        EXPECT_TRUE(s.GetEOF());
        EXPECT_EQ(got, c.Lines) << c.Data;
    }
}

// ---------------------------------------------------------------- the walk

class FileFindTree : public ::testing::Test {
protected:
    void SetUp() override {
        Write(Dir / "b.pas", "begin\n");
        Write(Dir / "A.pas", "x\nBEGIN\n");
        Write(Dir / "c.txt", "begin end\n");
        Write(Dir / ".hidden.pas", "begin\n");
        Write(Dir / "sub/d.pas", "nothing\n");
        Write(Dir / "sub/e.txt", "begin\n");
        Write(Dir / "Sub2/f.pas", "begin\n");
        Write(Dir / ".git/g.pas", "begin\n");
    }
    std::vector<std::string> Names(TFileFind& f) {
        std::vector<std::string> out;
        for (int i = 0; i < f.GetFilesFound().GetCount(); ++i) {
            std::string s = f.GetFilesFound()[i];
            if (StartsStr(Dir.Path() + "/", s)) s.erase(0, Dir.Path().size() + 1);
            out.push_back(s);
        }
        return out;
    }
    TTempDir Dir;
};

TEST_F(FileFindTree, MasksOrderHiddenAndSubFolders) {
    TFileFind f;
    f.SetStartDir(Dir.Path() + "/");
    EXPECT_EQ(f.GetStartDir(), Dir.Path());
    f.SetFilePattern("*.pas;*.TXT");
    f.Search();
    // Every file of the first mask in the whole tree, then the second's;
    // names in order without regard to case; hidden names left out.
    EXPECT_EQ(Names(f), (std::vector<std::string>{"A.pas", "b.pas", "sub/d.pas", "Sub2/f.pas", "c.txt", "sub/e.txt"}));
    f.SetRecursive(false);
    f.Search();
    EXPECT_EQ(Names(f), (std::vector<std::string>{"A.pas", "b.pas", "c.txt"}));
    // A file two masks find is listed twice.
    f.SetFilePattern("b.*;*.pas");
    f.Search();
    EXPECT_EQ(Names(f), (std::vector<std::string>{"b.pas", "A.pas", "b.pas"}));
    // Content test switched on without a text: names alone.
    f.SetMatchEnabled(true);
    f.Search();
    EXPECT_EQ(Names(f), (std::vector<std::string>{"b.pas", "A.pas", "b.pas"}));
}

TEST_F(FileFindTree, ContentTestEntriesAndRecords) {
    TFileFind f;
    f.SetStartDir(Dir.Path());
    f.SetFilePattern("*");
    f.SetMatchEnabled(true);
    f.SetMatchString("begin");
    int found = 0;
    f.OnFoundItem = [&](TObject* sender) {
        EXPECT_EQ(sender, &f);
        ++found;
    };
    f.Search();
    EXPECT_EQ(Names(f), (std::vector<std::string>{"A.pas   (2);  BEGIN", "b.pas   (1);  begin", "c.txt   (1);  begin end",
                                                  "sub/e.txt   (1);  begin", "Sub2/f.pas   (1);  begin"}));
    EXPECT_EQ(found, 5);  // once per file with hits
    ASSERT_EQ(f.GetFoundItems().size(), 5u);
    EXPECT_EQ(f.GetFoundItems()[0].FileName, Dir / "A.pas");
    EXPECT_EQ(f.GetFoundItems()[0].Line, 2);
    EXPECT_EQ(f.GetFoundItems()[0].Text, "BEGIN");
    f.SetMatchCaseSensitive(true);
    f.Search();
    EXPECT_EQ(f.GetFilesFound().GetCount(), 4);
}

TEST_F(FileFindTree, StartFolders) {
    Write(Dir / "other/x.pas", "");
    TFileFind f;
    f.SetStartDir(Dir / "other;/");
    EXPECT_EQ(f.GetStartDir(), Dir / "other;/");
    f.SetStartDir(Dir / "other;" + Dir / "sub/");
    f.SetFilePattern("*.pas");
    f.Search();
    EXPECT_EQ(Names(f), (std::vector<std::string>{"other/x.pas", "sub/d.pas"}));
    // A start folder that cannot be entered: nothing of it is searched.
    f.SetStartDir(Dir / "missing");
    EXPECT_THROW(f.Search(), EFileFindChDir);
    EXPECT_EQ(f.GetFilesFound().GetCount(), 0);
    f.SetStartDir(Dir / "b.pas");
    EXPECT_THROW(f.Search(), EFileFindChDir);
}

TEST_F(FileFindTree, StopEndsTheSearchAndIsNotLost) {
    TFileFind f;
    f.SetStartDir(Dir.Path());
    f.SetFilePattern("*.pas");
    std::vector<std::string> seen;
    f.OnSearchEvent = [&](TObject*, const std::string& name) {
        seen.push_back(name);
        if (seen.size() == 3) f.StopSearch = true;
    };
    try {
        f.Search();
        FAIL() << "no stop";
    } catch (const EFileFindChDir&) {
        FAIL() << "wrong exception";
    } catch (const EFileFind& e) {
        EXPECT_EQ(e.Message(), "");
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"A.pas", "b.pas"}));  // the third was not examined

    // Stop pressed while the last file of a folder is shown: the walk
    // goes on into the sub-folder, and stops at its first file.
    f.OnSearchEvent = nullptr;
    f.OnFoundItem = [&](TObject*) {
        if (f.GetFilesFound().GetCount() == 2) f.StopSearch = true;
    };
    EXPECT_THROW(f.Search(), EFileFind);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"A.pas", "b.pas"}));
    // A new search starts unstopped.
    f.OnFoundItem = nullptr;
    f.Search();
    EXPECT_EQ(f.GetFilesFound().GetCount(), 4);
}

// The search reports each file it reaches to its caller before anything
// else sees it, and asks there whether to stop; the caller's answer ends
// the search as Stop does, with that file's event still sent and the file
// not examined.
TEST_F(FileFindTree, ProgressReportsEachFileAndAsksWhetherToStop) {
    TFileFind f;
    f.SetStartDir(Dir.Path());
    f.SetFilePattern("*.pas");
    std::vector<std::string> order;
    f.OnSearchEvent = [&](TObject*, const std::string& name) { order.push_back("event " + name); };
    struct {
        int StopAt;  // 0: never
        std::vector<std::string> Found;
    } cases[] = {
        {0, {"A.pas", "b.pas", "sub/d.pas", "Sub2/f.pas"}},
        {1, {}},
        {3, {"A.pas", "b.pas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StopAt);
        order.clear();
        int files = 0;
        f.OnProgress = [&](const std::string& name) {
            order.push_back("progress " + name);
            return ++files == c.StopAt;
        };
        bool stopped = false;
        try {
            f.Search();
        } catch (const EFileFind& e) {
            EXPECT_EQ(e.Message(), "");
            stopped = true;
        }
        EXPECT_EQ(stopped, c.StopAt != 0);
        EXPECT_EQ(Names(f), c.Found);
        const int reached = c.StopAt ? c.StopAt : int(c.Found.size());
        ASSERT_EQ(order.size(), size_t(2 * reached));
        for (size_t i = 0; i < order.size(); i += 2) {
            const std::string name = order[i].substr(std::string("progress ").size());
            EXPECT_EQ(order[i + 1], "event " + name);
        }
    }
}

TEST_F(FileFindTree, LinksCurrentFolderAndOddNames) {
    ASSERT_EQ(::symlink(Dir.Path().c_str(), (Dir / "sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink((Dir / "c.txt").c_str(), (Dir / "sub/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((Dir / "nowhere").c_str(), (Dir / "sub/dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((Dir / "sub/pipe.txt").c_str(), 0600), 0);
    Write(Dir / "sub/semi;colon.txt", "begin\n");
    Write(Dir / "sub/paren (2)   (3);  x.txt", "begin\n");
    const std::string before = GetCurrentDir();
    TFileFind f;
    f.SetStartDir(Dir / "sub");
    f.SetFilePattern("*.txt");
    f.SetMatchEnabled(true);
    f.SetMatchString("begin");
    f.OnSearchEvent = [&](TObject*, const std::string&) { EXPECT_EQ(GetCurrentDir(), before); };
    f.Search();
    EXPECT_EQ(GetCurrentDir(), before);
    // The link to a file is searched; the link back up is not followed, the
    // pipe is not opened, and a ";" or brackets in a name are just part of it.
    EXPECT_EQ(Names(f), (std::vector<std::string>{"sub/e.txt   (1);  begin", "sub/link.txt   (1);  begin end",
                                                  "sub/paren (2)   (3);  x.txt   (1);  begin",
                                                  "sub/semi;colon.txt   (1);  begin"}));
    ASSERT_EQ(f.GetFoundItems().size(), 4u);
    EXPECT_EQ(f.GetFoundItems()[2].FileName, Dir / "sub/paren (2)   (3);  x.txt");
    EXPECT_EQ(f.GetFoundItems()[2].Text, "begin");
    EXPECT_EQ(f.GetUnreadable().GetCount(), 0);
}

TEST_F(FileFindTree, UnreadableEntriesAreSkippedAndListed) {
    Write(Dir / "locked/x.pas", "begin\n");
    Write(Dir / "secret.pas", "begin\n");
    ASSERT_EQ(::chmod((Dir / "locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((Dir / "secret.pas").c_str(), 0), 0);
    auto search = [&] {
        TFileFind f;
        f.SetStartDir(Dir.Path());
        f.SetFilePattern("*.pas");
        f.SetMatchEnabled(true);
        f.SetMatchString("begin");
        f.Search();
        std::string out;
        for (const std::string& n : Names(f)) out += n + "|";
        for (int i = 0; i < f.GetUnreadable().GetCount(); ++i) out += "unreadable " + f.GetUnreadable()[i] + "|";
        return out;
    };
    // Permissions do not bind the superuser: the search runs as an ordinary
    // user, who must be able to walk the tree down to the locked entries.
    ASSERT_EQ(::chmod(Dir.Path().c_str(), 0755), 0);
    const std::optional<std::string> got = TextAsOrdinaryUser(search);
    ::chmod((Dir / "locked").c_str(), 0700);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "A.pas   (2);  BEGIN|b.pas   (1);  begin|Sub2/f.pas   (1);  begin|unreadable " + (Dir / "secret.pas") +
                       "|unreadable " + (Dir / "locked") + "|");
}

}  // namespace
