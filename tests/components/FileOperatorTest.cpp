// The file operation on temporary folders: its record (codes, flags,
// lists), each operation, collisions with and without confirmation,
// folders made on the way, deleting to a trash of the test's own, moving
// across file systems, errors that leave everything as it was, and what
// counts as aborted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "components/shell/FileOperator.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

// A fresh operator has function code 0 and reports foCopy, and Execute returns false until an
// operation is set. Each operation then has its own function code, and each flag has its own bit
// in the flag word.
TEST(FileOperatorRecord, CodesFlagsAndLists) {
    TFileOperator op;
    EXPECT_EQ(op.GetFunctionCode(), 0u);
    EXPECT_EQ(op.GetOperation(), foCopy);
    EXPECT_FALSE(op.Execute());  // no operation set
    struct {
        TFileOperation Operation;
        unsigned Code;
    } codes[] = {{foCopy, 2}, {foDelete, 3}, {foMove, 1}, {foRename, 4}};
    // Each operation must round-trip through GetOperation and give its own code, e.g. foMove gives
    // 1 and foCopy 2.
    for (const auto& c : codes) {
        op.SetOperation(c.Operation);
        EXPECT_EQ(op.GetFunctionCode(), c.Code);
        EXPECT_EQ(op.GetOperation(), c.Operation);
    }
    // The flags are still the defaults here. foAllowUndo (0x40) plus foNoConfirmMkDir (0x200) give
    // 0x0240, the same bits the table below assigns to each flag.
    EXPECT_EQ(op.GetFlagWord(), 0x0240);
    EXPECT_EQ(op.GetFlags(), foAllowUndo | foNoConfirmMkDir);
    EXPECT_FALSE(op.GetWantMappingHandle());
    struct {
        TFileOperationFlag Flag;
        uint16_t Bit;
    } flags[] = {{foAllowUndo, 0x40},     {foConfirmMouse, 0x02}, {foFilesOnly, 0x80},
                 {foMultiDestFiles, 0x01}, {foNoConfirmation, 0x10}, {foNoConfirmMkDir, 0x200},
                 {foRenameOnCollision, 0x08}, {foSilent, 0x04},   {foSimpleProgress, 0x100}};
    // SetFlags replaces the whole set rather than adding to it, so each single flag leaves exactly
    // its own bit in the word.
    for (const auto& f : flags) {
        op.SetFlags(f.Flag);
        EXPECT_EQ(op.GetFlagWord(), f.Bit);
        EXPECT_EQ(op.GetFlags(), TFileOperationFlags(f.Flag));
    }
    op.SetWantMappingHandle(true);
    op.SetFlags(foSilent);
    // Wanting the mapping handle also shows in the flag word: foSilent's 0x04 with the handle
    // wanted gives 0x24, so that request adds 0x20.
    EXPECT_EQ(op.GetFlagWord(), 0x0024);
    EXPECT_EQ(op.GetProgressTitle(), "File Operation");

    // Sources split at ';' become one string of names, each ended by a NUL: "a;b" gives the four
    // bytes "a\0b\0". An empty source still yields a single NUL.
    op.SetSourceFiles("a;b");
    EXPECT_EQ(op.GetSourceList(), std::string("a\0b\0", 4));
    op.SetSourceFiles("");
    EXPECT_EQ(op.GetSourceList(), std::string(1, '\0'));
    TStringList names{"x;y.pas", "z"};
    // A list set directly keeps a ';' inside a name, since this path does no splitting.
    op.SetDestList(names);
    EXPECT_EQ(NamesOfList(op.GetDestList()), (std::vector<std::string>{"x;y.pas", "z"}));
}

// Each test gets its own temporary folder, used as home. It also gets a dialog script whose
// prompts are logged to prompts.log, and one operator reused across runs, so Aborted always
// reports the last Execute.
class FileOperatorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        Answer("");
    }
    // The script is cleared after each test so its answers never reach a later test.
    void TearDown() override { ClearDialogScript(); }

    void Answer(const std::string& script) { SetDialogScript(script, Dir / "prompts.log"); }
    // An absent log means no prompt or message was shown, and it reads as empty text.
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // "(missing)" lets one comparison tell a missing file from one with other content.
    std::string Read(const std::string& name) {
        return FileExists(Dir / name) ? ReadFileBytes(Dir / name) : "(missing)";
    }
    // Run sets all four inputs before each Execute so nothing from an earlier run carries over.
    // The default flags equal the operator's own defaults.
    bool Run(TFileOperation operation, const std::string& from, const std::string& to,
             TFileOperationFlags flags = foAllowUndo | foNoConfirmMkDir) {
        Op.SetOperation(operation);
        Op.SetFlags(flags);
        Op.SetSourceFiles(from);
        Op.SetDestFiles(to);
        return Op.Execute();
    }
    TTempDir Dir;
    TFileOperator Op;
};

TEST_F(FileOperatorFiles, CopyIntoFoldersOntoNamesAndByMasks) {
    Write("src/a.pas", "A");
    Write("src/b.pas", "B");
    Write("src/c.txt", "C");
    Write("src/.h.pas", "H");
    // Mode 0640 and a modification time one hour back differ from what a new file would get. The
    // checks after the copy therefore show that both were carried over.
    ASSERT_EQ(::chmod((Dir / "src/a.pas").c_str(), 0640), 0);
    // FileAge counts nanoseconds here, so subtracting 3600 × 10^9 moves it an hour back. The
    // timespec pair splits that value into seconds and remainder for both access and modification
    // time.
    const int64_t age = FileAge(Dir / "src/a.pas") - int64_t(3600) * 1000000000;
    struct timespec times[2] = {{age / 1000000000, age % 1000000000}, {age / 1000000000, age % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Dir / "src/a.pas").c_str(), times, 0), 0);
    ForceDirectories(Dir / "dst");

    EXPECT_TRUE(Run(foCopy, Dir / "src/a.pas", Dir / "dst"));
    EXPECT_EQ(Read("dst/a.pas"), "A");
    EXPECT_EQ(FileAge(Dir / "dst/a.pas"), age);
    struct stat st;
    ASSERT_EQ(::stat((Dir / "dst/a.pas").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A destination that is not an existing folder is taken as the new file name.
    EXPECT_TRUE(Run(foCopy, Dir / "src/a.pas", Dir / "dst/renamed.pas"));
    EXPECT_EQ(Read("dst/renamed.pas"), "A");
    // A mask takes every match but hidden names, into a folder made on the
    // way (silently: foNoConfirmMkDir).
    EXPECT_TRUE(Run(foCopy, Dir / "src/*.PAS", Dir / "new/deep"));
    // "*.PAS" matched "a.pas" and "b.pas", so mask matching ignores case. The hidden ".h.pas" is
    // left out.
    EXPECT_EQ(ListFolder(Dir / "new/deep", false), (std::vector<std::string>{"a.pas", "b.pas"}));
    // The trailing '/' marks "two" as a folder to be made and copied into.
    EXPECT_TRUE(Run(foCopy, Dir / "src/a.pas;" + Dir / "src/c.txt", Dir / "two/"));
    EXPECT_EQ(ListFolder(Dir / "two", false), (std::vector<std::string>{"a.pas", "c.txt"}));
    // With the folder confirmation on, No makes nothing.
    Answer("does not exist => No\n");
    // Flags 0 drop foNoConfirmMkDir, so the missing folder triggers a prompt. Answering No returns
    // false, counts as aborted and creates nothing.
    EXPECT_FALSE(Run(foCopy, Dir / "src/*", Dir / "refused", 0));
    EXPECT_TRUE(Op.Aborted());
    EXPECT_FALSE(DirectoryExists(Dir / "refused"));
    EXPECT_NE(Prompts().find("The folder \"" + Dir / "refused\" does not exist."), std::string::npos);
    EXPECT_EQ(Prompts().find("[default]"), std::string::npos);
}

TEST_F(FileOperatorFiles, FolderTreesAndLinks) {
    Write("tree/x.pas", "X");
    Write("tree/sub/y.pas", "Y");
    Write("outside/keep.txt", "K");
    // The link points outside the tree, so a copy that followed it would duplicate outside/ inside
    // copy/sub.
    ASSERT_EQ(::symlink((Dir / "outside").c_str(), (Dir / "tree/sub/out").c_str()), 0);
    EXPECT_TRUE(Run(foCopy, Dir / "tree", Dir / "copy"));
    EXPECT_EQ(Read("copy/sub/y.pas"), "Y");
    char target[512] = {};
    // readlink succeeds only on a symbolic link, so the copy made a link whose target is the
    // original's absolute path. The buffer is zeroed and read one short, so the text ends with a
    // NUL.
    ASSERT_GT(::readlink((Dir / "copy/sub/out").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), Dir / "outside");  // the link itself, not the folder
    // A folder does not go inside itself.
    Answer("");
    // Copying a folder into its own subfolder returns false and shows the message checked next.
    EXPECT_FALSE(Run(foCopy, Dir / "tree", Dir / "tree/sub"));
    EXPECT_NE(Prompts().find("the destination folder is inside the source folder"), std::string::npos);
    // Deleting a tree for good removes the link, not what it points at.
    EXPECT_TRUE(Run(foDelete, Dir / "copy", "", foNoConfirmation));
    EXPECT_FALSE(DirectoryExists(Dir / "copy"));
    EXPECT_EQ(Read("outside/keep.txt"), "K");
}

// Each case resets both targets, then copies both sources over them, with the script answering
// each collision prompt.
TEST_F(FileOperatorFiles, CollisionsAskUnlessTold) {
    Write("src/a.txt", "new a");
    Write("src/b.txt", "new b");
    Write("dst/a.txt", "old a");
    Write("dst/b.txt", "old b");
    struct {
        const char* Script;
        TFileOperationFlags Flags;
        bool Result, Aborted;
        const char* A;
        const char* B;
    } cases[] = {
        {"", foNoConfirmation, true, false, "new a", "new b"},
        {"a.txt\" already exists => Yes\nb.txt\" already exists => No\n", 0, false, true, "new a", "old b"},
        {"already exists => YesToAll\n", 0, true, false, "new a", "new b"},
        {"already exists => Cancel\n", 0, false, true, "old a", "old b"},
    };
    for (const auto& c : cases) {
        Write("dst/a.txt", "old a");
        Write("dst/b.txt", "old b");
        Answer(c.Script);
        // In the second case Yes replaces a.txt and No keeps the old b.txt, and the run is false
        // and aborted. With Cancel neither file is replaced.
        EXPECT_EQ(Run(foCopy, Dir / "src/*.txt", Dir / "dst", c.Flags), c.Result) << c.Script;
        EXPECT_EQ(Op.Aborted(), c.Aborted) << c.Script;
        EXPECT_EQ(Read("dst/a.txt"), c.A) << c.Script;
        EXPECT_EQ(Read("dst/b.txt"), c.B) << c.Script;
        // After every case, refusals included, the folder holds only the two names, so no
        // temporary file is left behind.
        EXPECT_EQ(ListFolder(Dir / "dst", false), (std::vector<std::string>{"a.txt", "b.txt"})) << "no temporary left";
    }
    // Renaming on collision keeps both, also for a copy onto itself.
    EXPECT_TRUE(Run(foCopy, Dir / "src/a.txt", Dir / "dst", foRenameOnCollision));
    EXPECT_TRUE(Run(foCopy, Dir / "src/a.txt", Dir / "dst", foRenameOnCollision));
    EXPECT_TRUE(Run(foCopy, Dir / "src/a.txt", Dir / "src", foRenameOnCollision));
    EXPECT_EQ(Read("dst/Copy of a.txt"), "new a");
    EXPECT_EQ(Read("dst/Copy (2) of a.txt"), "new a");
    EXPECT_EQ(Read("src/Copy of a.txt"), "new a");
    Answer("");
    // Without foRenameOnCollision a copy onto itself is refused with an error message, even with
    // confirmation off.
    EXPECT_FALSE(Run(foCopy, Dir / "src/a.txt", Dir / "src", foNoConfirmation));
    EXPECT_NE(Prompts().find("the source and the destination are the same"), std::string::npos);
    EXPECT_FALSE(Op.Aborted());  // an error, not the user's stop
}

TEST_F(FileOperatorFiles, AFailedCopyLeavesTheTargetAsItWas) {
    Write("dst/mem", "precious");
    // The process's memory file reads with an error from its first byte.
    EXPECT_FALSE(Run(foCopy, "/proc/self/mem", Dir / "dst", foNoConfirmation));
    // The failed copy leaves the old file's bytes in place and adds no other name to dst.
    EXPECT_EQ(Read("dst/mem"), "precious");
    EXPECT_EQ(ListFolder(Dir / "dst", false), std::vector<std::string>{"mem"});
    EXPECT_NE(Prompts().find("message: Cannot copy \"/proc/self/mem\""), std::string::npos);
}

TEST_F(FileOperatorFiles, MoveAndRename) {
    Write("a.txt", "A");
    Write("tree/t.txt", "T");
    // The trailing '/' makes "moved" as the folder to move into.
    EXPECT_TRUE(Run(foMove, Dir / "a.txt", Dir / "moved/"));
    EXPECT_EQ(Read("moved/a.txt"), "A");
    EXPECT_FALSE(FileExists(Dir / "a.txt"));
    EXPECT_TRUE(Run(foRename, Dir / "moved/a.txt", Dir / "moved/b.txt"));
    EXPECT_EQ(Read("moved/b.txt"), "A");
    // Rename never replaces another file.
    Write("moved/c.txt", "C");
    // Renaming onto an existing name returns false and reports "already exists.".
    EXPECT_FALSE(Run(foRename, Dir / "moved/b.txt", Dir / "moved/c.txt"));
    EXPECT_EQ(Read("moved/b.txt"), "A");
    EXPECT_EQ(Read("moved/c.txt"), "C");
    EXPECT_NE(Prompts().find("already exists."), std::string::npos);
    // Rename works on folders too, taking their contents along.
    EXPECT_TRUE(Run(foRename, Dir / "tree", Dir / "forest"));
    EXPECT_EQ(Read("forest/t.txt"), "T");

    // Across file systems: copied, then the source deleted.
    struct stat here, shm;
    // The cross-file-system part needs /dev/shm writable and on a different device from the
    // temporary folder. Otherwise the test is skipped here, after the checks above have already
    // run.
    if (::stat(Dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system (/dev/shm) to move to";
    // mkdtemp replaces XXXXXX with a unique suffix, creating a fresh folder on the other device.
    char tmpl[] = "/dev/shm/brisko-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string other = tmpl;
    // A file and a folder move in one run: both arrive, and both sources are gone.
    EXPECT_TRUE(Run(foMove, Dir / "moved/b.txt;" + Dir / "forest", other));
    EXPECT_EQ(ReadFileBytes(other + "/b.txt"), "A");
    EXPECT_EQ(ReadFileBytes(other + "/forest/t.txt"), "T");
    EXPECT_FALSE(FileExists(Dir / "moved/b.txt"));
    EXPECT_FALSE(DirectoryExists(Dir / "forest"));
    // The folder on the other file system is removed through the operator's own permanent delete.
    EXPECT_TRUE(Run(foDelete, other, "", foNoConfirmation));
    EXPECT_FALSE(DirectoryExists(other));
}

// With the default flags (foAllowUndo) deleting asks first and then moves the items into
// data/Trash under the test's home. files/ holds the items and info/ holds a .trashinfo record for
// each.
TEST_F(FileOperatorFiles, DeletingWithUndoGoesToTheTrash) {
    Write("a.txt", "A");
    Write("folder/f.txt", "F");
    Answer("to the trash => No\n");
    // Answering No returns false, counts as aborted and leaves the file.
    EXPECT_FALSE(Run(foDelete, Dir / "a.txt", ""));
    EXPECT_TRUE(Op.Aborted());
    EXPECT_EQ(Read("a.txt"), "A");
    EXPECT_NE(Prompts().find("message: Do you want to move \"a.txt\" to the trash? => No"), std::string::npos);

    // Two items give a single prompt that states their count.
    Answer("these 2 items to the trash => Yes\n");
    EXPECT_TRUE(Run(foDelete, Dir / "a.txt;" + Dir / "folder", ""));
    EXPECT_FALSE(FileExists(Dir / "a.txt"));
    EXPECT_EQ(Read("data/Trash/files/a.txt"), "A");
    EXPECT_EQ(Read("data/Trash/files/folder/f.txt"), "F");
    EXPECT_NE(Read("data/Trash/info/a.txt.trashinfo").find("Path="), std::string::npos);

    Write("b.txt", "B");
    Answer("for good => Yes\n");
    // Flags 0 drop foAllowUndo, so the prompt asks about deleting for good and nothing lands in
    // the trash.
    EXPECT_TRUE(Run(foDelete, Dir / "b.txt", "", 0));
    EXPECT_FALSE(FileExists(Dir / "b.txt"));
    EXPECT_FALSE(FileExists(Dir / "data/Trash/files/b.txt"));
    // A missing source is an error, and nothing else is deleted.
    Write("c.txt", "C");
    // c.txt is listed before the missing name yet survives, so the failure is found before the
    // first deletion.
    EXPECT_FALSE(Run(foDelete, Dir / "c.txt;" + Dir / "missing.txt", "", foNoConfirmation));
    EXPECT_EQ(Read("c.txt"), "C");
}

}  // namespace
