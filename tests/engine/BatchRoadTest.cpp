// The file road for a project's units as one batch: the messages of each
// file in list order, a failure part way, and what a process killed at any
// moment of the batch leaves on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "engine/Formatter.h"
#include "platform/core/FileBatch.h"
#include "platform/core/FileUtils.h"
#include "support/Child.h"
#include "support/FpcSources.h"
#include "support/TempDir.h"

namespace {

// A unit whose formatting changes it, and one that also reports a line.
const std::string Plain = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nif x then\ny;\nend;\nend.\n";
const std::string Surplus =
    "unit b;\ninterface\nimplementation\nprocedure Q;\nbegin\nif x then\nbegin\ny;\nend;\nend;\nend;\nend.\n";

// Each test gets a fresh temporary home, an indent width of 2 and the built-in reserved words.
// TearDown clears the step hook, so a counting or killing hook set by one test never runs in the
// next.
class BatchRoad : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        Settings.IndentWidth = 2;
        LoadBuiltInReservedWords(Words.GetHolder());
    }
    void TearDown() override { TFileBatch::SetStepHook(nullptr); }

    // The units, written afresh; a second run's backup already stands
    // beside the first.
    struct TUnit {
        // Name is the unit's path and Old is what Units writes there. New is what FormatSource
        // makes of Old: the text a finished batch must leave.
        std::string Name, Old, New;
    };
    // Each call rewrites all three units from scratch, so every round of the kill loops starts
    // from the old texts. c.pas lies in a subfolder, so one batch spans two folders.
    std::vector<TUnit> Units() {
        std::vector<TUnit> units = {{Dir / "p/a.pas", Plain, ""}, {Dir / "p/b.pas", Surplus, ""},
                                    {Dir / "p/sub/c.pas", Plain + "{ c }\n", ""}};
        ForceDirectories(Dir / "p/sub");
        // The expected texts are worked out with a holder of their own, apart from the fixture's
        // Words that the batch itself is given.
        THold words;
        LoadBuiltInReservedWords(words.GetHolder());
        for (TUnit& u : units) {
            ReplaceFileContents(u.Name, u.Old);
            u.New = FormatSource(u.Old, u.Name, Settings, words);
            // Every unit must change, or the checks after a kill could not tell a unit's old text
            // from its new one.
            EXPECT_NE(u.New, u.Old);
        }
        // An older backup already stands beside a.pas. The later checks that a's backup holds a's
        // old text show that the batch replaces it.
        ReplaceFileContents(Dir / "p/a.~pa", "an older backup\n");
        return units;
    }
    // The paths in list order, as FormatSourceFiles takes them.
    static TStringList Names(const std::vector<TUnit>& units) {
        TStringList names;
        for (const TUnit& u : units) names.Add(u.Name);
        return names;
    }

    TTempDir Dir;
    TFormatSettings Settings;
    THold Words;
};

TEST_F(BatchRoad, EachFilesMessagesThenItsCompletionInListOrder) {
    const std::vector<TUnit> units = Units();
    TFormatHost host;
    // b's line message comes after a's completion and before b's own completion. Each unit ends
    // with its new text and a backup holding its old one.
    FormatSourceFiles(Names(units), Settings, Words, &host);
    std::vector<std::string> results;
    for (int i = 0; i < host.Results().GetCount(); ++i) results.push_back(host.Results()[i]);
    EXPECT_EQ(results, (std::vector<std::string>{units[0].Name + " completed", "Possible error on line 11",
                                                 units[1].Name + " completed", units[2].Name + " completed"}));
    for (const TUnit& u : units) {
        EXPECT_EQ(ReadFileBytes(u.Name), u.New) << u.Name;
        EXPECT_EQ(ReadFileBytes(BackupName(u.Name)), u.Old) << u.Name;
    }
}

TEST_F(BatchRoad, AFileThatCannotBeReadStopsTheRunAfterThoseBeforeIt) {
    std::vector<TUnit> units = Units();
    TStringList names = Names(units);
    // The missing gone.pas goes second, so a is already formatted when the run stops with
    // EFOpenError.
    names.Insert(1, Dir / "p/gone.pas");
    TFormatHost host;
    EXPECT_THROW(FormatSourceFiles(names, Settings, Words, &host), EFOpenError);
    EXPECT_EQ(ReadFileBytes(units[0].Name), units[0].New);
    EXPECT_EQ(ReadFileBytes(units[1].Name), units[1].Old);
    EXPECT_FALSE(FileExists(BackupName(units[1].Name)));
    ASSERT_EQ(host.Results().GetCount(), 1);
    EXPECT_EQ(host.Results()[0], units[0].Name + " completed");
    // b keeps its old text and gets no backup. The folder holds just a, its backup and b, so no
    // temporary is left behind.
    EXPECT_EQ(ListFolder(Dir / "p", false), (std::vector<std::string>{"a.pas", "a.~pa", "b.pas"}));
}

TEST_F(BatchRoad, AWriteProtectedUnitIsRefusedAfterThoseBeforeIt) {
    const std::vector<TUnit> units = Units();
    ::chmod(units[1].Name.c_str(), 0444);  // nobody may write it
    // No host is passed, so no messages are gathered. The refusal for b stops the run, so c also
    // keeps its old text.
    EXPECT_THROW(FormatSourceFiles(Names(units), Settings, Words), EFileProtected);
    EXPECT_EQ(ReadFileBytes(units[0].Name), units[0].New);
    EXPECT_EQ(ReadFileBytes(units[1].Name), units[1].Old);
    EXPECT_EQ(ReadFileBytes(units[2].Name), units[2].Old);
    EXPECT_FALSE(FileExists(BackupName(units[1].Name)));
}

TEST_F(BatchRoad, AUnitWithOtherLinksKeepsThem) {
    const std::vector<TUnit> units = Units();
    const std::string other = Dir / "other-name.pas";
    // A hard link gives b a second name. After the run that name reads the new text as well, so
    // both names still lead to one file.
    ASSERT_EQ(::link(units[1].Name.c_str(), other.c_str()), 0);
    FormatSourceFiles(Names(units), Settings, Words);
    for (const TUnit& u : units) EXPECT_EQ(ReadFileBytes(u.Name), u.New) << u.Name;
    EXPECT_EQ(ReadFileBytes(other), units[1].New);
    EXPECT_EQ(ReadFileBytes(BackupName(units[1].Name)), units[1].Old);
}

TEST_F(BatchRoad, ABackupOnAnotherFileSystemIsACopy) {
    // The unit is a link into another file system; its backup goes beside
    // the link, where the old file cannot get a second name.
    struct stat here, there;
    const std::string shm = "/dev/shm";
    // The test needs /dev/shm on a device other than the temporary folder's; otherwise it is
    // skipped.
    if (::stat(shm.c_str(), &there) != 0 || ::stat(Dir.Path().c_str(), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    // mkdtemp replaces the trailing XXXXXX with a unique suffix and creates the folder.
    char tmpl[] = "/dev/shm/brisko-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string target = std::string(tmpl) + "/a.pas";
    ReplaceFileContents(target, Plain);
    const std::string link = Dir / "a.pas";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // The link is the unit's path. The target receives the new text, and the backup a.~pa is
    // written in Dir beside the link.
    FormatSourceFile(link, Settings, Words);
    EXPECT_EQ(ReadFileBytes(target), FormatSource(Plain, link, Settings, Words));
    EXPECT_EQ(ReadFileBytes(Dir / "a.~pa"), Plain);
    struct stat st;
    // lstat does not follow the link, so this shows that a.pas is still a symbolic link, not a
    // plain file put in its place.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ::unlink(target.c_str());
    ::rmdir(tmpl);
}

TEST_F(BatchRoad, AProcessKilledAtAnyStepLeavesEveryUnitWholeOldOrWholeNewWithItsBackup) {
    // The steps of one whole run.
    int steps = 0;
    // A first, unhindered run with a counting hook finds how many steps one whole batch takes.
    // More than six are required, so the kills below fall at many points.
    TFileBatch::SetStepHook([&] { ++steps; });
    FormatSourceFiles(Names(Units()), Settings, Words);
    TFileBatch::SetStepHook(nullptr);
    ASSERT_GT(steps, 6);

    bool mixed = false;  // some unit new, another old: killed between files
    for (int k = 1; k <= steps; ++k) {
        const std::vector<TUnit> units = Units();
        // The batch runs in a child process whose hook raises SIGKILL at step k, so nothing of the
        // batch runs past that point. The status for a child killed this way is compared as 128
        // plus the signal number.
        const int status = InChild([&] {
            int n = 0;
            TFileBatch::SetStepHook([&] {
                if (++n == k) ::raise(SIGKILL);
            });
            FormatSourceFiles(Names(units), Settings, Words);
            return 0;
        });
        EXPECT_EQ(status, 128 + SIGKILL) << "step " << k;
        int fresh = 0;
        for (const TUnit& u : units) {
            const std::string now = ReadFileBytes(u.Name);
            // A unit is either wholly new, and then its backup must hold its old text, or wholly
            // old. Any other content fails the check.
            if (now == u.New) {
                ++fresh;
                EXPECT_EQ(ReadFileBytes(BackupName(u.Name)), u.Old) << u.Name << " at step " << k;
            } else {
                EXPECT_EQ(now, u.Old) << u.Name << " at step " << k;
            }
        }
        // Some units new and some old means the kill fell between files. The final check needs at
        // least one such k, so kills between files are proven to be covered.
        mixed = mixed || (fresh > 0 && fresh < int(units.size()));
    }
    EXPECT_TRUE(mixed);
}

TEST_F(BatchRoad, AUnitThatIsNoTextIsLeftAsItIsAndSaidInItsPlace) {
    const std::vector<TUnit> units = Units();
    // A copy of an executable named as a unit.
    const std::string program = ReadFileBytes("/bin/true");
    // y.pas holds the bytes of /bin/true. Placed second, its notice must come after a's completion
    // and before b's messages.
    const std::string y = Dir / "p/y.pas";
    ReplaceFileContents(y, program);
    TStringList names = Names(units);
    names.Insert(1, y);
    TFormatHost host;
    TStringList notText;
    // notText collects the paths left alone as not text. The run goes on past y and formats b and
    // c.
    FormatSourceFiles(names, Settings, Words, &host, &notText);
    EXPECT_EQ(ReadFileBytes(y), program);
    EXPECT_FALSE(FileExists(BackupName(y)));
    for (const TUnit& u : units) EXPECT_EQ(ReadFileBytes(u.Name), u.New) << u.Name;
    std::vector<std::string> results;
    for (int i = 0; i < host.Results().GetCount(); ++i) results.push_back(host.Results()[i]);
    EXPECT_EQ(results, (std::vector<std::string>{units[0].Name + " completed", NotTextMessage(y),
                                                 "Possible error on line 11", units[1].Name + " completed",
                                                 units[2].Name + " completed"}));
    ASSERT_EQ(notText.GetCount(), 1);
    EXPECT_EQ(notText[0], y);
    EXPECT_NE(NotTextMessage(y).find(y), std::string::npos);
}

// The control codes of Text other than tabs and line ends, in order.
std::string ControlBytes(const std::string& text) {
    // For a text holding a letter, the byte 1 and a tab, only the byte 1 is returned.
    std::string found;
    for (char c : text)
        if (static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\r' && c != '\n') found += c;
    return found;
}

// marks.pas holds control bytes in a comment and in a literal. A real unit from the Free Pascal
// sources is added only when those sources are found.
TEST_F(BatchRoad, UnitsHoldingControlCodesOtherThanNulAreFormattedAndKeepThem) {
    // Turbo Vision's sources mark their routines with ^A and ^B in
    // comments.
    struct TCase {
        std::string Name, Old;
    };
    std::vector<TCase> cases = {
        {Dir / "p/marks.pas",
         "unit marks;\ninterface\nimplementation\n{\x01------ P\x02}\nprocedure P;\nbegin\nif x then\n"
         "s := 'a\x03\x04\x05\x1a' + #1;\nend;\nend.\n"},
    };
    if (const std::string fpc = FreePascalSources(); !fpc.empty())
        cases.push_back({Dir / "p/inplong.pas", ReadFileBytes(fpc + "packages/fv/src/inplong.pas")});
    ForceDirectories(Dir / "p");
    TStringList names;
    for (const TCase& c : cases) {
        // Each case must hold such a byte, or the comparison of control bytes after the run would
        // prove nothing.
        ASSERT_NE(ControlBytes(c.Old), "") << c.Name;
        ReplaceFileContents(c.Name, c.Old);
        names.Add(c.Name);
    }
    TFormatHost host;
    TStringList notText;
    FormatSourceFiles(names, Settings, Words, &host, &notText);
    // None of these units is reported as not text, even though each holds control bytes.
    EXPECT_EQ(notText.GetCount(), 0);
    for (const TCase& c : cases) {
        const std::string now = ReadFileBytes(c.Name);
        EXPECT_NE(now, c.Old) << c.Name;
        EXPECT_EQ(now, FormatSource(c.Old, c.Name, Settings, Words)) << c.Name;
        EXPECT_EQ(ControlBytes(now), ControlBytes(c.Old)) << c.Name;
        EXPECT_EQ(ReadFileBytes(BackupName(c.Name)), c.Old) << c.Name;
        EXPECT_NE(host.Results().IndexOf(c.Name + " completed"), -1) << c.Name;
    }
    // The marked comment and the literal come back with their bytes where they stood.
    EXPECT_NE(ReadFileBytes(Dir / "p/marks.pas").find("{\x01------ P\x02}\n"), std::string::npos);
    EXPECT_NE(ReadFileBytes(Dir / "p/marks.pas").find("'a\x03\x04\x05\x1a'"), std::string::npos);
}

TEST_F(BatchRoad, OnlyPascalSourcesAreFormattedAnyOtherFileIsNotEvenRead) {
    // Units and projects in any letter case are formatted; whatever else a
    // list names is left byte for byte, without a backup, and said in its
    // place. A pipe would fail the run if it were read. A symbolic link is
    // judged by the file it finally leads to, which is the one written.
    ForceDirectories(Dir / "p");
    // victim lies outside p and holds the targets that some of the links lead to.
    ForceDirectories(Dir / "victim");
    const std::string pipe = Dir / "p/pipe.sh";
    // mkfifo makes a named pipe with no writer.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct TCase {
        std::string Name;
        bool Pascal;
        // LinkTo is stored as written, so symlink resolves it from the link's own folder.
        std::string LinkTo = {};  // the link's text, for a link
    };
    const std::vector<TCase> cases = {
        {Dir / "p/UP.PAS", true},    {Dir / "p/RUN.SH", false},    {Dir / "p/hostname", false},
        {Dir / "p/Proj.Dpr", true},  {Dir / "p/form.dfm", false},  {Dir / "p/a.pas.bak", false},
        {Dir / "p/notes.txt", false}, {pipe, false},
        {Dir / "p/run.pas", false, "../victim/RUN.SH"},
        {Dir / "p/chain.pas", false, "run.pas"},  // a link to a link to the script
        {Dir / "p/Linked.pas", true, "../victim/Real.PAS"},
        {Dir / "p/script.sh", false, "UP.PAS"},
    };
    TStringList names;
    for (const TCase& c : cases) {
        if (!c.LinkTo.empty()) {
            // A missing target is written with Plain. run.pas comes before chain.pas, so chain's
            // target already exists, and script.sh's target UP.PAS was written earlier in the
            // list.
            const std::string target = ExpandFileName(ExtractFilePath(c.Name) + c.LinkTo);
            if (!FileExists(target)) ReplaceFileContents(target, Plain);
            ASSERT_EQ(::symlink(c.LinkTo.c_str(), c.Name.c_str()), 0) << c.Name;
        } else if (c.Name != pipe) {
            ReplaceFileContents(c.Name, Plain);
        }
        names.Add(c.Name);
    }
    TFormatHost host;
    TStringList notText, notPascal;
    FormatSourceFiles(names, Settings, Words, &host, &notText, &notPascal);
    std::vector<std::string> expected, skipped;
    for (const TCase& c : cases) {
        if (c.Pascal) {
            EXPECT_EQ(ReadFileBytes(c.Name), FormatSource(Plain, c.Name, Settings, Words)) << c.Name;
            EXPECT_EQ(ReadFileBytes(BackupName(c.Name)), Plain) << c.Name;
            expected.push_back(c.Name + " completed");
            continue;
        }
        // The pipe is left out of the byte comparison.
        if (c.Name != pipe && c.Name != Dir / "p/script.sh") {  // (that one leads to UP.PAS, formatted)
            EXPECT_EQ(ReadFileBytes(c.Name), Plain) << c.Name;
        }
        EXPECT_FALSE(FileExists(BackupName(c.Name))) << c.Name;
        // Each skipped name gets its notice in its place in list order, between the completions of
        // the formatted names, and is listed in notPascal.
        expected.push_back(NotPascalMessage(c.Name));
        skipped.push_back(c.Name);
    }
    std::vector<std::string> results, said;
    for (int i = 0; i < host.Results().GetCount(); ++i) results.push_back(host.Results()[i]);
    for (int i = 0; i < notPascal.GetCount(); ++i) said.push_back(notPascal[i]);
    EXPECT_EQ(results, expected);
    EXPECT_EQ(said, skipped);
    EXPECT_EQ(notText.GetCount(), 0);
    EXPECT_NE(NotPascalMessage(pipe).find(pipe), std::string::npos);
    EXPECT_EQ(NotPascalMessage(Dir / "p/chain.pas"), Dir / "p/chain.pas (a link to " + Dir / "victim/RUN.SH" +
                                                         ") is not a Pascal unit or project (.pas or .dpr), not formatted");
    // The script that the links lead to keeps its bytes and gets no backup.
    EXPECT_EQ(ReadFileBytes(Dir / "victim/RUN.SH"), Plain);
    EXPECT_FALSE(FileExists(Dir / "victim/RUN.~SH"));
}

// The hidden files of a folder whose names end in ".tmp".
std::vector<std::string> Temporaries(const std::string& dir) {
    // For example, ".a.pas.abcd1234.tmp" is taken, while a name without the leading dot is not.
    std::vector<std::string> found;
    for (const std::string& name : ListFolder(dir, false))
        if (name[0] == '.' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") found.push_back(name);
    return found;
}

TEST_F(BatchRoad, TheNextBatchRemovesTheTemporariesOfOneKilledPartWay) {
    int steps = 0;
    // The steps of one whole batch are counted as in the kill test above.
    TFileBatch::SetStepHook([&] { ++steps; });
    FormatSourceFiles(Names(Units()), Settings, Words);
    TFileBatch::SetStepHook(nullptr);
    ASSERT_GT(steps, 6);

    bool leftSome = false;  // the kill left temporaries behind
    for (int k = 1; k <= steps; ++k) {
        const std::vector<TUnit> units = Units();
        EXPECT_EQ(InChild([&] {
                      int n = 0;
                      TFileBatch::SetStepHook([&] {
                          if (++n == k) ::raise(SIGKILL);
                      });
                      FormatSourceFiles(Names(units), Settings, Words);
                      return 0;
                  }),
                  128 + SIGKILL)
            << "step " << k;
        // leftSome records whether any kill left a temporary behind. The final check requires one,
        // so the cleanup is known to have run on real leftovers.
        leftSome = leftSome || !Temporaries(Dir / "p").empty() || !Temporaries(Dir / "p/sub").empty();
        // A second run over the same list, without a hook, must remove those temporaries and leave
        // every unit in its formatted form.
        FormatSourceFiles(Names(units), Settings, Words);
        EXPECT_EQ(Temporaries(Dir / "p"), std::vector<std::string>()) << "step " << k;
        EXPECT_EQ(Temporaries(Dir / "p/sub"), std::vector<std::string>()) << "step " << k;
        for (const TUnit& u : units) EXPECT_EQ(ReadFileBytes(u.Name), u.New) << u.Name << " at step " << k;
    }
    EXPECT_TRUE(leftSome);
}

TEST_F(BatchRoad, OnlyATemporaryOfAUnitOfTheBatchIsEverRemoved) {
    const std::vector<TUnit> units = Units();
    const std::string p = Dir / "p/";
    // What a killed batch leaves: the unit's and its backup's temporaries.
    const std::vector<std::string> stale = {".a.pas.abcd1234.tmp", ".a.~pa.0000zzzz.tmp", ".b.pas.q1w2e3r4.tmp"};
    // Names that are not quite those, files that are no temporaries of
    // this user's, and temporaries of files that are not in the batch.
    const std::vector<std::string> nearMisses = {
        ".a.pas.abcd123.tmp",   ".a.pas.abcd12345.tmp", ".a.pas.ABCD1234.tmp",  "a.pas.abcd1234.tmp",
        ".a.pas.abcd1234.tmp~", ".a.pas.abcd1234.TMP",  ".a.pas.abcd-234.tmp",  ".a.pasx.abcd1234.tmp",
        ".a.pas..abcd1234.tmp", "..a.pas.abcd1234.tmp", ".d.pas.abcd1234.tmp",  ".a.pas.abcd1234.tmp.tmp",
    };
    for (const std::string& n : stale) ReplaceFileContents(p + n, "stale");
    for (const std::string& n : nearMisses) ReplaceFileContents(p + n, n);
    // A folder whose name fits the pattern must survive the run, as must the symbolic link made
    // next.
    ForceDirectories(p + ".b.pas.abcd1234.tmp");  // a folder of the pattern
    ASSERT_EQ(::symlink((p + "a.pas").c_str(), (p + ".b.pas.zzzz9999.tmp").c_str()), 0);
    // Only root can give a file to another owner, so the foreign file is made only when running as
    // root. Nobody and NoGroup are the owner and group it is given.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Someone else's file of the pattern.
        ReplaceFileContents(p + ".b.pas.others00.tmp", "theirs");
        ASSERT_EQ(::chown((p + ".b.pas.others00.tmp").c_str(), Nobody, NoGroup), 0);
    }
    FormatSourceFiles(Names(units), Settings, Words);
    for (const std::string& n : stale) EXPECT_FALSE(FileExists(p + n)) << n;
    // Each near miss holds its own name as content, so any rewrite or removal of it shows.
    for (const std::string& n : nearMisses) EXPECT_EQ(ReadFileBytes(p + n), n);
    EXPECT_TRUE(DirectoryExists(p + ".b.pas.abcd1234.tmp"));
    struct stat st;
    EXPECT_EQ(::lstat((p + ".b.pas.zzzz9999.tmp").c_str(), &st), 0);
    if (root) {
        EXPECT_EQ(ReadFileBytes(p + ".b.pas.others00.tmp"), "theirs");
    }
    // The clutter does not stop the batch: every unit still ends in its formatted form.
    for (const TUnit& u : units) EXPECT_EQ(ReadFileBytes(u.Name), u.New) << u.Name;
}

}  // namespace
