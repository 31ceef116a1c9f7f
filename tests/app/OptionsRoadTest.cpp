// The options dialog in the real program: a value changed on every page
// and OK (stored at once, by the settings' names and kinds, and shown by
// every tab), the reserved-word file edited there and taken by the next
// Format, Cancel writing and changing nothing, and a restart reading the
// new values.
#include "app/ProgramFixture.h"

namespace {

using OptionsRoad = TProgramFixture;

const char* const Unit = "unit unit1;\ninterface\nimplementation\n{ note }\nprocedure P;\nbegin\nend;\nend.\n";

std::string StoreFile(TTempDir& dir) { return ReadFileBytes(dir / "config/brisko/registry.reg"); }

TEST_F(OptionsRoad, EveryPageStoredOnOkAppliedToEveryTabAndReadAfterARestart) {
    const std::string unit = Write("src/unit1.pas", Unit);
    const std::string notes = Write("src/notes.txt", "{ not pascal }\n");
    const std::string project = Write("src/proj.dpr", "program proj;\n{ note }\nbegin\nend.\n");
    Write("answers.txt", "Save changes to => No\n");
    auto run = Start({unit});
    Send(*run, "drop " + notes + "|" + project);
    EXPECT_EQ(Dump(*run)["activeTab"], "2");

    Send(*run, "menu &View|&Options...");
    for (const char* command : {
             "set SpnIndent 4", "set RgResWords 4",                                  // Formatting
             "set PgeOptions 1", "set LstElements 0", "set ClrGrid 9",              // Syntax-HighLight
             "set RadKeywords 1", "cell GrdWords 0 4 BeGiN",                        //
             "set PgeOptions 2", "set ChkDragDrop 0", "set ChkFullNames 1",         // General
             "set PgeOptions 4", "set ChkTabToSpace 0",                             // Load
             "set PgeOptions 5", "set ChkUnixSave 1", "click BtnOK"})               // Save
        Send(*run, command);
    TState s = WaitFor(*run, [](TState& s) { return s["tabView.0"].find(" 255") != std::string::npos; });
    // The tab the user was in is active again.
    EXPECT_EQ(s["activeTab"], "2");
    EXPECT_EQ(s["tab.1"], notes + "|" + notes);
    EXPECT_EQ(s["tabView.0"], "tabStops=4,dragDrop=0,insertKey=1,tabsToSpaces=0,background=0,language=3,colors=0 255");
    EXPECT_EQ(s["tabView.1"].substr(0, 74),
              "tabStops=4,dragDrop=0,insertKey=1,tabsToSpaces=0,background=0,language=-1,");
    EXPECT_EQ(s["tabView.1"].find("255"), std::string::npos);
    EXPECT_NE(s["tabView.2"].find(" 255"), std::string::npos);
    // Stored at once, under the settings' names and in their kinds.
    for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"Indent", "4"}, {"ModifyResWords", "4"}, {"CommentColor", "255"}, {"CommentStyle", "'I'"},
             {"DragnDropEdit", "0"}, {"ShowFilePathOnTab", "1"}, {"FTabToSpace", "0"}, {"UnixSave", "1"}})
        EXPECT_EQ(Setting(name), value) << name;
    TStringList words;
    words.LoadFromFile(Dir / "data/brisko/reswrds.txt");
    EXPECT_EQ(words[4], "BeGiN");

    // The next Format takes the custom words.
    Send(*run, "tab 0");
    Send(*run, "key F9");
    s = Dump(*run);
    EXPECT_NE(Unescaped(s["text"]).find("\nBeGiN\n"), std::string::npos) << s["text"];

    // Cancel writes nothing and changes no tab.
    const std::string store = StoreFile(Dir);
    Send(*run, "menu &View|&Options...");
    for (const char* command : {"set SpnIndent 2", "set PgeOptions 2", "set ChkDragDrop 1", "set ChkFullNames 0",
                                "set PgeOptions 1", "set ClrGrid 12", "click BtnCancel"})
        Send(*run, command);
    s = Dump(*run);  // after the click
    EXPECT_EQ(StoreFile(Dir), store);
    EXPECT_EQ(s["tabView.0"].substr(0, 20), "tabStops=4,dragDrop=");
    EXPECT_EQ(s["tab.1"], notes + "|" + notes);
    Send(*run, "key F9");
    EXPECT_NE(Unescaped(Dump(*run)["text"]).find("\nBeGiN\n"), std::string::npos);
    EXPECT_EQ(Close(*run), 0);

    // A restart reads the new values.
    run = Start({unit});
    s = WaitFor(*run, [](TState& s) { return s["tabView.0"].find(" 255") != std::string::npos; });
    EXPECT_EQ(s["tab.0"], unit + "|" + unit);
    EXPECT_EQ(s["tabView.0"], "tabStops=4,dragDrop=0,insertKey=1,tabsToSpaces=0,background=0,language=3,colors=0 255");
    EXPECT_EQ(Close(*run), 0);
}

// The association page acts at once: the program becomes the desktop's
// default for ".pas", and stops being it.
TEST_F(OptionsRoad, AssociationAddedAndRemovedFromTheDialog) {
    auto run = Start({});
    Send(*run, "menu &View|&Options...");
    for (const char* command :
         {"set PgeOptions 3", "set CmbNewExt pas", "set TxtExtDescription Pascal unit", "click BtnAddExt"})
        Send(*run, command);
    Dump(*run);  // the click is done once the next command is answered
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "\\.pas", ""), "'ZEVPROG'");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "\\ZEVPROG\\shell\\open\\command", ""), "'" + Exe + " %1'");
    const std::string mimeApps = Dir / "config/mimeapps.list";
    EXPECT_NE(ReadFileBytes(mimeApps).find("brisko.desktop"), std::string::npos);
    for (const char* command : {"set LstAssociated 0", "click BtnRemoveExt", "click BtnCancel"}) Send(*run, command);
    Dump(*run);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "\\.pas", ""), "''");
    EXPECT_EQ(ReadFileBytes(mimeApps).find("brisko.desktop"), std::string::npos);
    EXPECT_EQ(Close(*run), 0);
}

}  // namespace
