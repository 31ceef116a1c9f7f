// The main window's shell components in this process: the open and save
// dialogs share the favourite folders, which the window reads at creation
// and writes at its close; the recent-files maximum from the settings; the
// search window made once and shown with no hit chosen.
#include <gtest/gtest.h>

#include <memory>

#include "app/FileRoutineCommands.h"
#include "app/fmt.h"
#include "app/tools/search_in_files/greppas.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

// The key the first test seeds and then reads back after FormClose: "Count" holds how many
// numbered string values ("0", "1", ...) follow.
const std::string FavKey = "\\Software\\Vorn\\Tadrix\\fav";

class MainWindowShell : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        SetDialogScript("", Dir / "prompts.log");
        for (const char* f : {"one", "two"}) ForceDirectories(Dir / f);
    }
    void TearDown() override {
        Form.reset();
        ClearDialogScript();
        RegistryStore::Reset();
    }
    // Writes under Key through a fresh TRegistry, creating the key if it is absent, then calls
    // RegistryStore::Reset. A failing ASSERT_TRUE returns from this helper only, so the calling
    // test goes on.
    void Store(const std::function<void(TRegistry&)>& write, const std::string& key) {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(key, true));
        write(r);
        r.CloseKey();
        RegistryStore::Reset();
    }
    // Copies the dialog's favourites by index up to GetCount, so that whole lists can be compared
    // with EXPECT_EQ.
    std::vector<std::string> Favorites(const TFavOpenDialog& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.GetFavorites().GetCount(); ++i) out.push_back(d.GetFavorites()[i]);
        return out;
    }
    TTempDir Dir;
    std::unique_ptr<TFrmFmt> Form;
};

TEST_F(MainWindowShell, FavouriteFoldersAreReadAtCreationAndWrittenAtClose) {
    Store(
        [&](TRegistry& r) {
            r.WriteInteger("Count", 2);
            r.WriteString("0", Dir / "one");
            r.WriteString("1", Dir / "two");
        },
        FavKey);
    // Built only after Store, so that the window's constructor finds the two seeded folders.
    Form = std::make_unique<TFrmFmt>(nullptr);
    EXPECT_EQ(Favorites(*Form->OD), (std::vector<std::string>{Dir / "one", Dir / "two"}));
    EXPECT_EQ(Favorites(*Form->SD), Favorites(*Form->OD));
    EXPECT_EQ(Form->OD->GetMaxCount(), 10);
    EXPECT_EQ(Form->OD->GetLabelCaption(), "Favorites:");
    // Set on the save dialog and read on the open dialog: the change shows on both, so they share
    // one list.
    Form->SD->SetFavorites(TStringList{Dir / "two"});
    EXPECT_EQ(Favorites(*Form->OD), std::vector<std::string>{Dir / "two"});
    TCloseAction action = caHide;
    // FormClose is called directly with caHide. After a reset, a fresh read-only open must find
    // Count 1 and only the "two" folder.
    Form->FormClose(nullptr, action);
    RegistryStore::Reset();
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(FavKey));
    EXPECT_EQ(r.ReadInteger("Count"), 1);
    EXPECT_EQ(r.ReadString("0"), Dir / "two");
}

TEST_F(MainWindowShell, RecentFilesMaximumAndTheSearchWindow) {
    // A stored maximum of 0 is expected to leave the list at 7.
    Store([](TRegistry& r) { r.WriteInteger("ReopenFileMax", 0); }, "\\Software\\Vorn\\Tadrix");
    Form = std::make_unique<TFrmFmt>(nullptr);
    EXPECT_EQ(Form->MRUFileList1->GetMaximum(), 7);  // 0 stored: the list keeps its own
    EXPECT_EQ(Form->MRUFileList1->GetFileMenu(), Form->MenuItem("mnuFile"));
    EXPECT_EQ(Form->FileOperator1->GetProgressTitle(), "File Operation");

    ASSERT_TRUE(Form->MainMenu1->IsShortCut(ShortCut('I', ssCtrl)));
    TFrmGrep* grep = Form->Commands().FileRoutines().FrmGrep;
    ASSERT_NE(grep, nullptr);
    EXPECT_TRUE(grep->GetVisible());
    // A stale choice is set before closing: GrepClick must reuse the same window and leave no file
    // chosen.
    grep->SelectedFile = "/stale";
    grep->Close();
    Form->Commands().FileRoutines().GrepClick(nullptr);
    EXPECT_EQ(Form->Commands().FileRoutines().FrmGrep, grep);  // kept
    EXPECT_EQ(grep->SelectedFile, "");
}

}  // namespace
