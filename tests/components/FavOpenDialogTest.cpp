// The favourite-folder dialogs: the list's rules (one trailing separator
// dropped, the root kept, no duplicates, at most MaxCount), the store, two
// dialogs sharing a list, and the strip in a real dialog: adding the
// current folder and moving the dialog to a favourite.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QToolButton>

#include "components/shell/FavOpenDialog.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Application.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Favorites(const TFavOpenDialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.GetFavorites().GetCount(); ++i) out.push_back(d.GetFavorites()[i]);
    return out;
}

class FavDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        for (const char* f : {"a", "b", "c"}) ForceDirectories(Dir / f);
    }
    void TearDown() override {
        ClearDialogScript();
        RegistryStore::Reset();
    }
    TTempDir Dir;
};

TEST_F(FavDialogs, TheListsRules) {
    TFavOpenDialog od(nullptr);
    EXPECT_EQ(od.GetLabelCaption(), "Favorites:");
    od.SetFavorites(TStringList{"/work/", "/work", "/Work", "/", "", "/x//"});
    EXPECT_EQ(Favorites(od), (std::vector<std::string>{"/work", "/Work", "/", "/x/"}));
    od.SetMaxCount(2);
    od.SetFavorites(TStringList{"/1", "/2", "/3"});
    EXPECT_EQ(Favorites(od), (std::vector<std::string>{"/1", "/2"}));
    od.SetMaxCount(0);  // taken as one
    od.SetFavorites(TStringList{"/1", "/2"});
    EXPECT_EQ(Favorites(od), std::vector<std::string>{"/1"});
}

TEST_F(FavDialogs, StoreAndSharing) {
    const std::string key = "\\Software\\Vorn\\Tadrix\\fav";
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(key, true));
        r.WriteString("5", "/stale");
    }
    TFavOpenDialog od(nullptr);
    TFavSaveDialog sd(nullptr);
    od.SetAssociated(&sd);
    sd.SetAssociated(&sd);  // not with itself
    EXPECT_EQ(sd.GetAssociated(), nullptr);
    od.SetFavorites(TStringList{Dir / "a", Dir / "gone", Dir / "b/"});
    EXPECT_EQ(Favorites(sd), Favorites(od));
    od.SaveFavorites(HKEY_CURRENT_USER, key);
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(key));
    EXPECT_EQ(r.ReadInteger("Count"), 2);  // the folder that is gone is not written
    EXPECT_EQ(r.ReadString("0"), Dir / "a");
    EXPECT_EQ(r.ReadString("1"), Dir / "b");
    EXPECT_EQ(r.ReadString("5"), "/stale");  // values beyond are left alone
    r.CloseKey();

    // A damaged count stops at the first value missing.
    ASSERT_TRUE(r.OpenKey(key, true));
    r.WriteInteger("Count", 2000000000);
    r.CloseKey();
    TFavOpenDialog other(nullptr);
    TFavSaveDialog shared(nullptr);
    other.SetAssociated(&shared);
    other.LoadFavorites(HKEY_CURRENT_USER, key);
    EXPECT_EQ(Favorites(other), (std::vector<std::string>{Dir / "a", Dir / "b"}));
    EXPECT_EQ(Favorites(shared), Favorites(other));
    // A missing key leaves the list as it is.
    other.LoadFavorites(HKEY_CURRENT_USER, "\\Software\\Nothing");
    EXPECT_EQ(Favorites(other).size(), 2u);
    {
        TFavSaveDialog brief(nullptr);
        other.SetAssociated(&brief);
    }
    EXPECT_EQ(other.GetAssociated(), nullptr);
}

// Two dialogs linked both ways, as the main window links its own: freeing
// either, in either order and after a change of partner, leaves the other
// with no link to the one that is gone.
TEST_F(FavDialogs, FreeingOneOfTwoLinkedDialogsLeavesTheOtherNoLink) {
    enum TStep { FreeOpen, FreeSave, OpenTakesAThird };
    const std::vector<std::vector<TStep>> cases = {
        {FreeOpen, FreeSave},
        {FreeSave, FreeOpen},
        {OpenTakesAThird, FreeSave, FreeOpen},
        {OpenTakesAThird, FreeOpen, FreeSave},
    };
    for (const auto& steps : cases) {
        SCOPED_TRACE(::testing::PrintToString(steps));
        TFavOpenDialog third(nullptr);
        auto* od = new TFavOpenDialog(nullptr);
        auto* sd = new TFavSaveDialog(nullptr);
        od->SetAssociated(sd);
        sd->SetAssociated(od);
        // Whom each is linked to now.
        TFavOpenDialog* odPartner = sd;
        TFavOpenDialog* sdPartner = od;
        for (TStep step : steps) {
            if (step == FreeOpen) {
                delete od;
                od = nullptr;
                if (sdPartner != &third) sdPartner = nullptr;
            } else if (step == FreeSave) {
                delete sd;
                sd = nullptr;
                if (odPartner != &third) odPartner = nullptr;
            } else {
                od->SetAssociated(&third);
                odPartner = &third;
            }
            if (od) {
                EXPECT_EQ(od->GetAssociated(), odPartner);
            }
            if (sd) {
                EXPECT_EQ(sd->GetAssociated(), sdPartner);
            }
        }
        EXPECT_EQ(third.GetAssociated(), nullptr);
    }
}

TEST_F(FavDialogs, AScriptedDialogKeepsItsFavourites) {
    SetDialogScript("Open => " + Dir / "a/x.pas\n", Dir / "prompts.log");
    TFavOpenDialog od(nullptr);
    od.SetFavorites(TStringList{Dir / "b", Dir / "c"});
    od.SetSetInitDirFrom1st(true);
    ASSERT_TRUE(od.Execute());
    EXPECT_EQ(od.GetInitialDir(), Dir / "b");
    EXPECT_EQ(od.GetFileName(), Dir / "a/x.pas");
    EXPECT_EQ(Favorites(od), (std::vector<std::string>{Dir / "b", Dir / "c"}));
}

TEST_F(FavDialogs, TheStripInARealDialog) {
    GetApplication().Initialize();
    TFavOpenDialog od(nullptr);
    od.SetFavorites(TStringList{Dir / "a", Dir / "b"});
    od.SetInitialDir(Dir / "c");
    std::vector<std::string> seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* combo = dialog->findChild<QComboBox*>("favcombo");
        auto* add = dialog->findChild<QToolButton*>("addfavButton");
        ASSERT_TRUE(combo && add);
        for (int i = 0; i < combo->count(); ++i) seen.push_back(combo->itemText(i).toStdString());
        EXPECT_TRUE(add->isEnabled());  // c is no favourite yet
        add->click();
        EXPECT_EQ(combo->itemText(0).toStdString(), "c");
        EXPECT_FALSE(add->isEnabled());
        // Choosing b takes the dialog there and puts b first.
        emit combo->activated(3);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), Dir / "b");
        EXPECT_EQ(combo->itemText(0).toStdString(), "b");
        dialog->reject();
    });
    EXPECT_FALSE(od.Execute());
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(Favorites(od), (std::vector<std::string>{Dir / "b", Dir / "c", Dir / "a"}));
}

}  // namespace
