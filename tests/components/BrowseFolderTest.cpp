// The folder picker: roots and flags as the shell's numbers, the roots'
// folders here, shortening the status text, the selection's form, and
// Execute with scripted answers: its events in order, what it gives back
// when chosen, cancelled or typed wrong.
#include <gtest/gtest.h>

#include "components/shell/BrowseFolder.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

TEST(BrowseFolderFlags, RootsAndFlagsAsTheShellNumbersThem) {
    EXPECT_EQ(RootFolderIdentifier(idDesktop), 0x00);
    EXPECT_EQ(RootFolderIdentifier(idDrives), 0x11);
    EXPECT_EQ(RootFolderIdentifier(idCommonStartMenu), 0x16);
    EXPECT_EQ(RootFolderIdentifier(idDesktopExpanded), 0xFEFE);
    EXPECT_EQ(BrowseFlagBits(bfDirectoriesOnly, false), 0x0001u);
    EXPECT_EQ(BrowseFlagBits(bfEditBox, false), 0x0030u);
    EXPECT_EQ(BrowseFlagBits(bfIncludeFiles | bfComputers, true), 0x5004u);
}

// The widths are byte counts, as measured by the lambda below; the path holds a real folder named
// "...", so a shortened text can look the same as a real path. For width 20, leading folders are
// dropped behind "/...": "/..." + "/.beta" + "/..." + "/gamma" is 4+6+4+6 = 20 bytes. The last
// name always stays whole, even past the width (2 gives "gamma"). Other text is cut to fit with
// "..." added: for width 8, "Grü" (4 bytes) plus "..." makes 7, since "ß" would make 9.
TEST(BrowseFolderFit, StatusTextIsShortenedToFit) {
    TTempDir dir;
    ForceDirectories(dir / "alpha/.beta/.../gamma");
    const std::string deep = dir / "alpha/.beta/.../gamma";
    auto bytes = [](const std::string& s) { return int(s.size()); };
    struct {
        std::string Text;
        int Width;
        std::string Fitted;
    } cases[] = {
        {deep, 1000, deep},
        {deep, int(deep.size()) - 1, "/.../alpha/.beta/.../gamma"},
        {deep, 20, "/.../.beta/.../gamma"},
        {deep, 15, "/.../.../gamma"},
        {deep, 10, "/.../gamma"},
        {deep, 9, ".../gamma"},
        {deep, 2, "gamma"},
        {"/", 0, ""},
        {"not a folder at all", 10, "not a f..."},
        {"Gr\xc3\xbc\xc3\x9f" "e aus Wien", 8, "Gr\xc3\xbc..."},
        {"abc", 1, "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(FitStatusText(c.Text, c.Width, bytes), c.Fitted) << c.Text << " in " << c.Width;
}

class BrowseFolderRun : public ::testing::Test {
protected:
    // With the temporary folder as home, its Documents folder becomes the idPersonal root, and
    // work/sub gives Execute a real folder to choose.
    void SetUp() override {
        Dir.UseAsHome();
        ForceDirectories(Dir / "work/sub");
        ForceDirectories(Dir / "Documents");
    }
    void TearDown() override { ClearDialogScript(); }
    // Each scripted line is "prompt => answer"; the prompts the dialog actually shows are logged
    // to prompts.log in the temporary folder.
    void Answer(const std::string& script) { SetDialogScript(script, Dir / "prompts.log"); }
    TTempDir Dir;
};

TEST_F(BrowseFolderRun, RootsStartAtTheUsersFolders) {
    EXPECT_EQ(RootFolder(idPersonal), Dir / "Documents");
    for (TRootID root : {idDesktop, idDrives, idNetwork, idRecycleBin, idControlPanel, idDesktopExpanded})
        EXPECT_EQ(RootFolder(root), "/") << root;
    // A root with no folder here falls back to "/".
    EXPECT_EQ(RootFolder(idTemplates), "/");  // none made here
}

// Only an existing folder gets the trailing separator; a missing one is kept exactly as set.
TEST_F(BrowseFolderRun, SelectionOfAFolderEndsInASeparator) {
    TBrowseDirectoryDlg dlg;
    dlg.SetSelection(Dir / "work");
    EXPECT_EQ(dlg.GetSelection(), Dir / "work/");
    dlg.SetSelection(Dir / "missing");
    EXPECT_EQ(dlg.GetSelection(), Dir / "missing");
    EXPECT_EQ(dlg.GetVersion(), "TBrowseDirectoryDlg v1.0");
    EXPECT_EQ(dlg.GetImageIndex(), -1);
}

TEST_F(BrowseFolderRun, ExecuteRunsTheEventsInOrder) {
    // The prompt the script answers is the status text, and the answer becomes the selection.
    Answer("Select directory to search from => " + Dir / "work/sub\n");
    TBrowseDirectoryDlg dlg;
    dlg.SetStatusText("Select directory to search from");
    dlg.SetShowSelectionInStatus(true);
    dlg.SetSelection(Dir / "work");
    dlg.SetCaption("Pick");
    std::vector<std::string> events;
    dlg.OnCreate = [&](TObject* sender) {
        EXPECT_EQ(sender, &dlg);
        // While open, the caption is the window's; writing it goes there.
        events.push_back("create " + dlg.GetCaption());
        dlg.SetCaption("Pick a folder");
    };
    dlg.OnSelChanged = [&](TObject*, const std::string& path) {
        events.push_back("selected " + path + ", status " + dlg.GetStatusText());
    };
    ASSERT_TRUE(dlg.Execute());
    // The status shows the selection because ShowSelectionInStatus is on.
    EXPECT_EQ(events, (std::vector<std::string>{"create Pick", "selected " + Dir / "work/sub, status " + Dir / "work/sub"}));
    EXPECT_EQ(dlg.GetSelection(), Dir / "work/sub");
    EXPECT_EQ(dlg.GetDisplayName(), "sub");
    // The caption written while the dialog was open does not outlast it; the dialog's own caption
    // comes back.
    EXPECT_EQ(dlg.GetCaption(), "Pick");

    // A cancelled run returns false and empties the selection.
    Answer("Select directory => Cancel\n");
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.GetSelection(), "");
}

TEST_F(BrowseFolderRun, ATypedNameThatIsNoFolder) {
    TBrowseDirectoryDlg dlg;
    dlg.SetTitle("Select Directory");
    dlg.SetOptions(bfDirectoriesOnly | bfEditBox);
    std::vector<std::string> failed;
    bool cancel = false;
    dlg.OnValidateFailed = [&](TObject*, const std::string& path, bool& c) {
        failed.push_back(path);
        c = cancel;
    };
    // Kept open: the next answer counts.
    Answer("Select Directory => nowhere\nSelect Directory => " + Dir / "work\n");
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(failed, std::vector<std::string>{"nowhere"});
    EXPECT_EQ(dlg.GetSelection(), Dir / "work");
    // Cancelled by the handler.
    cancel = true;
    Answer("Select Directory => nowhere\nSelect Directory => " + Dir / "work\n");
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.GetSelection(), "");
}

}  // namespace
