// The recent-files list: its order and maximum, the menu it builds (with a
// submenu, a separator, numbered captions), clicks (also one whose handler
// changes the list), and the stored section.
#include <gtest/gtest.h>

#include <memory>

#include "components/shell/MRUList.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"

namespace {

// Copies the list's entries in their order, newest first, so a whole order is checked with one
// comparison.
std::vector<std::string> Names(const TMRUFileList& mru) {
    std::vector<std::string> out;
    for (int i = 0; i < mru.GetList().GetCount(); ++i) out.push_back(mru.GetList()[i]);
    return out;
}

// Only the item's direct children are read; the entries inside a submenu need that submenu passed
// in.
std::vector<std::string> Captions(const TMenuItem& menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetCount(); ++i) out.push_back(menu.GetItems(i)->GetCaption());
    return out;
}

// Each test starts with a temporary home, an empty registry store, a root menu holding one File
// item, and a list with auto-saving off, so it neither loads nor saves unless a test turns saving
// on.
class MRUList : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        Root = std::make_unique<TMenuItem>(nullptr);
        // Add hands File to Root, which frees it along with its children; the fixture keeps only
        // this raw pointer.
        File = new TMenuItem(nullptr);
        File->SetCaption("&File");
        Root->Add(File);
        Mru = std::make_unique<TMRUFileList>();
        Mru->SetAutoSave(false);
    }
    void TearDown() override {
        // The list goes before the menus, so it is destroyed while the items it put into them
        // still exist; AFileMenuThatGoesFirst checks the opposite order.
        Mru.reset();
        Root.reset();
        RegistryStore::Reset();
    }
    void AddItems(int n) {
        for (int i = 0; i < n; ++i) {
            auto* item = new TMenuItem(nullptr);
            item->SetCaption("item" + std::to_string(i));
            File->Add(item);
        }
    }
    TTempDir Dir;
    std::unique_ptr<TMenuItem> Root;
    TMenuItem* File = nullptr;
    std::unique_ptr<TMRUFileList> Mru;
};

TEST_F(MRUList, OrderMaximumAndReplacing) {
    // Eight files against a maximum of seven: each AddFile puts its name at the top, and the
    // oldest, /f1, falls off the end.
    Mru->SetMaximum(7);
    for (int i = 1; i <= 8; ++i) Mru->AddFile(0, "/f" + std::to_string(i));
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/f8", "/f7", "/f6", "/f5", "/f4", "/f3", "/f2"}));
    Mru->AddFile(0, "/f4");  // already there: to the top, once
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/f4", "/f8", "/f7", "/f6", "/f5", "/f3", "/f2"}));
    // Names are compared with case, so /F4 is a new entry at the top and pushes /f2 out, keeping
    // the count at seven.
    Mru->AddFile(0, "/F4");  // another file
    EXPECT_EQ(Mru->GetList()[0], "/F4");
    EXPECT_EQ(Mru->GetList()[1], "/f4");
    // The replaced entry keeps its place; a name not on the list, here /F8, which differs from /f8
    // only in case, changes nothing.
    Mru->ReplaceFile("/f8", "/moved/f8");
    Mru->ReplaceFile("/F8", "/nothing");
    EXPECT_EQ(Mru->GetList()[2], "/moved/f8");
    // Lowering the maximum cuts from the oldest end; raising it again does not bring the cut names
    // back.
    Mru->SetMaximum(3);
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/F4", "/f4", "/moved/f8"}));
    Mru->SetMaximum(9);
    EXPECT_EQ(Mru->GetList().GetCount(), 3);
}

TEST_F(MRUList, MenuWithSubmenuSeparatorAndCaptions) {
    AddItems(10);
    Mru->SetMaximum(10);
    Mru->SetUseSubmenu(true);
    Mru->SetFileMenu(File);
    EXPECT_EQ(File->GetCount(), 10);  // an empty list shows nothing
    // Adding /n10 down to /n1 leaves /n1 first; the third name holds an ampersand so its escaping
    // can be checked.
    for (int i = 10; i >= 1; --i) Mru->AddFile(0, "/n" + std::to_string(i) + (i == 3 ? "/R&D.pas" : ""));
    // Two items are added: a separator and the submenu, at indices 8 and 9, ahead of item8 and
    // item9.
    ASSERT_EQ(File->GetCount(), 12);
    EXPECT_EQ(File->GetItems(8)->GetCaption(), "-");
    TMenuItem* sub = File->GetItems(9);
    EXPECT_EQ(sub->GetCaption(), "&Reopen");
    EXPECT_EQ(File->GetItems(10)->GetCaption(), "item8");
    ASSERT_EQ(sub->GetCount(), 10);
    // Captions are numbered from 1 with the number as hotkey; the tenth gets "&10", and the
    // ampersand inside the name is doubled so it shows literally, which StripHotkey undoes.
    EXPECT_EQ(sub->GetItems(0)->GetCaption(), "&1 /n1");
    EXPECT_EQ(sub->GetItems(2)->GetCaption(), "&3 /n3/R&&D.pas");
    EXPECT_EQ(StripHotkey(sub->GetItems(2)->GetCaption()), "3 /n3/R&D.pas");
    EXPECT_EQ(sub->GetItems(9)->GetCaption(), "&10 /n10");
    // Rebuilding takes the old items away first.
    Mru->AddFile(0, "/n5");
    // Moving /n5 to the top rebuilds the menu; the count stays at 12 because the old separator and
    // submenu are removed before new ones come.
    EXPECT_EQ(File->GetCount(), 12);
    EXPECT_EQ(File->GetItems(9)->GetItems(0)->GetCaption(), "&1 /n5");
    Mru->SetSubmenuName("Recent");
    // The given submenu name gets the hotkey sign put in front of it.
    EXPECT_EQ(File->GetItems(9)->GetCaption(), "&Recent");

    Mru->SetUseSubmenu(false);
    Mru->SetInsertSeparator(false);
    // Inline and without a separator, the ten entries follow all ten of the menu's own items: 10 +
    // 10 = 20, the first at index 10.
    EXPECT_EQ(File->GetCount(), 20);
    EXPECT_EQ(File->GetItems(10)->GetCaption(), "&1 /n5");
    // A File menu without items of its own: the names go into its parent
    // where it stands.
    auto empty = new TMenuItem(nullptr);
    // This item has no children, so the entries go into Root just before it: ten entries at 0 to
    // 9, it at 10, File at 11, twelve in all; File loses its entries.
    Root->Insert(0, empty);
    Mru->SetFileMenu(empty);
    EXPECT_EQ(File->GetCount(), 10);
    EXPECT_EQ(Captions(*Root).front(), "&1 /n5");
    EXPECT_EQ(Root->GetCount(), 12);
    EXPECT_EQ(Root->GetItems(10), empty);
}

TEST_F(MRUList, ClicksGiveTheNameAndKeepTheItemAlive) {
    AddItems(2);
    // With two items of its own, File gets the Reopen submenu at index 3.
    Mru->SetUseSubmenu(true);
    Mru->SetFileMenu(File);
    // Added in reverse, so the submenu reads /a, /b, /c.
    for (const char* n : {"/c", "/b", "/a"}) Mru->AddFile(0, n);
    std::vector<std::string> clicked;
    Mru->OnMRUItemClick = [&](TObject* sender, const std::string& name) {
        clicked.push_back(name);
        // Reopening a file puts it on the list again: the menu is rebuilt
        // while the clicked item's click is still running.
        Mru->AddFile(0, name);
        // The sender is read after the rebuild; its caption "&2 /b" shows the clicked item was not
        // freed while its own click ran.
        clicked.push_back(static_cast<TMenuItem*>(sender)->GetCaption());
    };
    File->GetItems(3)->GetItems(1)->Click();
    EXPECT_EQ(clicked, (std::vector<std::string>{"/b", "&2 /b"}));
    // A click removes its name by default; the AddFile inside the handler puts /b back at the top.
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/b", "/a", "/c"}));
    EXPECT_EQ(Captions(*File->GetItems(3)), (std::vector<std::string>{"&1 /b", "&2 /a", "&3 /c"}));

    Mru->OnMRUItemClick = [&](TObject*, const std::string& name) { clicked.push_back(name); };
    File->GetItems(3)->GetItems(2)->Click();
    EXPECT_EQ(clicked.back(), "/c");
    // This handler does not add the name again, so the clicked /c stays removed.
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/b", "/a"}));
    Mru->SetRemoveOnClick(false);
    File->GetItems(3)->GetItems(1)->Click();
    EXPECT_EQ(clicked.back(), "/a");
    // With RemoveOnClick off, the clicked /a keeps its place.
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/b", "/a"}));
}

TEST_F(MRUList, TheStoredSection) {
    const std::string key = "\\Software\\Vorn\\Tadrix";
    {
        TRegistry r;
        // Five values, F0 to F4, are put into the list's stored section before it loads.
        ASSERT_TRUE(r.OpenKey(key + "\\MRU Items", true));
        for (int i = 0; i < 5; ++i) r.WriteString("F" + std::to_string(i), "/old" + std::to_string(i));
    }
    Mru->SetAutoSaveName(key);
    Mru->SetAutoSave(true);
    // Loaded reads them with F0 first, which becomes the list's order.
    Mru->Loaded();
    EXPECT_EQ(Names(*Mru), (std::vector<std::string>{"/old0", "/old1", "/old2", "/old3", "/old4"}));
    Mru->SetMaximum(2);
    // Maximum 2 leaves /old0 and /old1; the new name then pushes /old1 out, leaving /new and
    // /old0.
    Mru->AddFile(0, "/new");
    Mru.reset();  // saves
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(key + "\\MRU Items"));
    TStringList values;
    r.GetValueNames(values);
    // Saving rewrites the section: F2 to F4 from the earlier write are gone.
    EXPECT_EQ(values.GetText(), "F0\nF1\n");
    EXPECT_EQ(r.ReadString("F0"), "/new");
    EXPECT_EQ(r.ReadString("F1"), "/old0");
    r.CloseKey();

    {
        TMRUFileList off;
        off.SetAutoSaveName(key);
        off.SetAutoSave(false);
        // With auto-saving off, destruction writes nothing, so F0 still holds /new.
        off.AddFile(0, "/not saved");
    }
    ASSERT_TRUE(r.OpenKeyReadOnly(key + "\\MRU Items"));
    EXPECT_EQ(r.ReadString("F0"), "/new");
    r.CloseKey();
    TMRUFileList nameless;
    nameless.SetAutoSave(false);
    nameless.SetAutoSaveKey("");
    // With an empty key both load and save report failure.
    EXPECT_FALSE(nameless.LoadFromRegistry());
    EXPECT_FALSE(nameless.SaveToRegistry());
}

TEST_F(MRUList, AFileMenuThatGoesFirst) {
    AddItems(1);
    Mru->SetFileMenu(File);
    Mru->AddFile(0, "/a");
    Root.reset();  // frees the File menu with the list's items
    // The list notices its File menu being freed and drops the pointer; the AddFile and the
    // destruction that follow must not touch the freed menu.
    EXPECT_EQ(Mru->GetFileMenu(), nullptr);
    Mru->AddFile(0, "/b");
    Mru.reset();
}

}  // namespace
