// The recent files on the real program: opening and saving under another
// name fill the File menu's Reopen submenu, newest first and no more than
// the stored maximum; a name chosen there reopens its file and leaves the
// list for its top, or, when its file is gone, is said and dropped; the
// list survives a restart; "/U" removes it for good.
#include <algorithm>
#include <cstdio>

#include "app/ProgramFixture.h"

namespace {

using RecentFiles = TProgramFixture;

// A menu caption's text as shown ("&&" is one "&").
std::string Shown(const std::string& caption) { return StringReplace(caption, "&&", "&", rfReplaceAll); }

// The names the Reopen submenu shows, in order.
std::vector<std::string> Reopen(TState& s) {
    std::vector<std::pair<int, std::string>> items;
    const std::string prefix = "menu.&File|&Reopen|&";
    for (auto& [name, value] : s) {
        if (!StartsStr(prefix, name)) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t blank = rest.find(' ');
        if (blank == std::string::npos || rest.find('|') != std::string::npos) continue;
        items.emplace_back(std::stoi(rest.substr(0, blank)), Shown(rest.substr(blank + 1)));
    }
    std::sort(items.begin(), items.end());
    std::vector<std::string> out;
    for (auto& item : items) out.push_back(item.second);
    return out;
}

TEST_F(RecentFiles, OpenSaveAsReopenRestartAndUninstall) {
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.pas", "unit b;\n");
    const std::string c = Dir / "R&D.pas";
    Seed({{"ReopenFileMax", "3"}});
    Write("answers.txt", "Save As => " + c + "\n");
    auto run = Start({a, b});
    TState s = Dump(*run);
    EXPECT_EQ(Reopen(s), (std::vector<std::string>{b, a}));
    Send(*run, "menu &File|Save &As...");  // b saved as R&D.pas
    s = Dump(*run);
    EXPECT_EQ(Reopen(s), (std::vector<std::string>{c, b, a}));
    EXPECT_EQ(s.count("menu.&File|&Reopen|&1 " + Dir / "R&&D.pas"), 1u);  // "&" shows as itself
    const std::string d = Write("d.pas", "unit d;\n");
    Write("answers.txt", "");
    Send(*run, "drop " + d);
    s = Dump(*run);
    EXPECT_EQ(Reopen(s), (std::vector<std::string>{d, c, b}));  // three at most

    // Closing a tab keeps its name; choosing it reopens the file and puts
    // it on top.
    Send(*run, "tab 0");
    Send(*run, "menu &File|&Close");
    s = Dump(*run);
    ASSERT_EQ(s["tabs"], "2");
    Send(*run, "menu &File|&Reopen|&3 " + b);
    s = Dump(*run);
    EXPECT_EQ(s["tabs"], "3");
    EXPECT_EQ(s["tab." + s["activeTab"]], "b.pas|" + b);
    EXPECT_EQ(s["lastFile"], b);
    EXPECT_EQ(Reopen(s), (std::vector<std::string>{b, d, c}));
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\MRU Items", "F0"), "'" + b + "'");

    // After a restart the list is there (and the last file reopened goes
    // on top, where it is).
    run = Start({});
    s = Dump(*run);
    EXPECT_EQ(Reopen(s), (std::vector<std::string>{b, d, c}));
    EXPECT_EQ(Close(*run), 0);

    // "/U" takes the list away, and nothing writes it back.
    Write("answers.txt", "remove => Yes\n");
    EXPECT_EQ(RunToEnd({"/U"}), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\MRU Items"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SettingsKey));
}

// A name whose file has since been deleted or moved opens nothing: the
// user is told, and the name leaves the list.
TEST_F(RecentFiles, AFileGoneSinceIsSaidAndTakenOffTheList) {
    const std::string deleted = Write("deleted.pas", "unit deleted;\n");
    const std::string moved = Write("moved.pas", "unit moved;\n");
    const std::string kept = Write("kept.pas", "unit kept;\n");
    auto run = Start({deleted, moved, kept});
    for (int i = 0; i < 3; ++i) Send(*run, "menu &File|&Close");
    ASSERT_EQ(::unlink(deleted.c_str()), 0);
    ASSERT_EQ(::rename(moved.c_str(), (Dir / "elsewhere.pas").c_str()), 0);
    TState s = Dump(*run);
    ASSERT_EQ(Reopen(s), (std::vector<std::string>{kept, moved, deleted}));

    std::string told;
    for (const std::string& gone : {moved, deleted}) {
        Send(*run, "menu &File|&Reopen|&2 " + gone);
        s = Dump(*run);
        told += "message: The file " + gone + "\\rwas not found; it is taken off the list. => OK [default]\n";
        EXPECT_EQ(Prompts(), told);
        EXPECT_EQ(s["tabs"], "0") << gone;
    }
    EXPECT_EQ(Reopen(s), (std::vector<std::string>{kept}));
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\MRU Items", "F1"), "(none)");
}

TEST_F(RecentFiles, DeclinedUninstallLeavesTheListAsItWas) {
    const std::string a = Write("a.pas", "unit a;\n");
    auto run = Start({a});
    EXPECT_EQ(Close(*run), 0);
    Write("answers.txt", "remove => No\n");
    EXPECT_EQ(RunToEnd({"/U"}), 0);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\MRU Items", "F0"), "'" + a + "'");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\MRU Items", "F1"), "(none)");
}

}  // namespace
