// The file commands end to end, on the real program: copy, a copy onto
// itself refused, move and rename with the tab following the file (a save
// afterwards writes the new name), the properties dialog changing the
// read-only bit, delete into the test's own trash, the release copier into
// a folder inside the tree it searches, and File > New.
#include <sys/stat.h>

#include "app/ProgramFixture.h"

namespace {

class FileCommandsProgram : public TProgramFixture {
protected:
    // Runs a menu command whose modal window Answer fills in and closes,
    // and waits until Done holds.
    TState Command(TProgramRun& run, const std::string& answer, const std::string& menu,
                   const std::function<bool(TState&)>& done) {
        Send(run, "answer " + answer);
        Send(run, "menu " + menu);
        return WaitFor(run, done);
    }
    static mode_t ModeOf(const std::string& f) {
        struct stat st;
        return ::stat(f.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
};

TEST_F(FileCommandsProgram, CopyMoveRenamePropertiesAndDeleteTheActiveFile) {
    const std::string file = Write("work/a b.pas", "unit a;\n");
    ::chmod(file.c_str(), 0644);
    Write("answers.txt", "to the trash? => Yes\n");
    auto run = Start({file});
    const std::string routines = "File &Routines|";

    // Copy into another folder: the tab stays with the file.
    TState s = Command(*run, "FrmCopy|ok|EdTo=" + Dir / "copies", routines + "&Copy...",
                       [&](TState&) { return FileExists(Dir / "copies/a b.pas"); });
    EXPECT_EQ(ReadFileBytes(Dir / "copies/a b.pas"), "unit a;\n");
    EXPECT_EQ(s["tab.0"], "a b.pas|" + file);
    EXPECT_EQ(s["lastFile"], file);

    // Onto itself: refused, the file whole.
    s = Command(*run, "FrmCopy|ok|EdTo=" + Dir / "work", routines + "&Copy...",
                [&](TState&) { return Prompts().find("the same") != std::string::npos; });
    EXPECT_EQ(ReadFileBytes(file), "unit a;\n");

    // Moved: the tab follows the file.
    const std::string moved = Dir / "moved/a b.pas";
    s = Command(*run, "FrmCopy|ok|EdTo=" + Dir / "moved", routines + "&Move...",
                [&](TState& st) { return st["tab.0"] == "a b.pas|" + moved; });
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(ReadFileBytes(moved), "unit a;\n");
    EXPECT_EQ(s["lastFile"], moved);

    // Renamed in its folder: the tab follows again.
    const std::string renamed = Dir / "moved/c.pas";
    s = Command(*run, "FrmCopy|ok|EdTo=c.pas", routines + "&Rename...",
                [&](TState& st) { return st["tab.0"] == "c.pas|" + renamed; });
    EXPECT_FALSE(FileExists(moved));
    // A save writes the new name and brings no old one back.
    Send(*run, "type x");
    Send(*run, "key Ctrl+S");
    s = WaitFor(*run, [&](TState&) { return ReadFileBytes(renamed) != "unit a;\n"; });
    EXPECT_EQ(ReadFileBytes(renamed), "xunit a;\n");
    EXPECT_FALSE(FileExists(moved));
    EXPECT_FALSE(FileExists(file));

    // Properties: read-only on, then off again.
    Command(*run, "FileAttrForm|ok|ChkReadOnly=1", routines + "&Properties",
            [&](TState&) { return ModeOf(renamed) == 0444; });
    Command(*run, "FileAttrForm|ok|ChkReadOnly=0", routines + "&Properties",
            [&](TState&) { return ModeOf(renamed) == 0644; });
    // Cancel changes nothing.
    Command(*run, "FileAttrForm|cancel|ChkReadOnly=1", routines + "&Properties",
            [](TState& st) { return st["answered"] == "7"; });
    EXPECT_EQ(ModeOf(renamed), 0644u);

    // Deleted into the trash of the test's own data folder; the tab stays.
    Send(*run, "menu " + routines + "&Delete...");
    s = WaitFor(*run, [&](TState&) { return !FileExists(renamed); });
    EXPECT_EQ(ReadFileBytes(Dir / "data/Trash/files/c.pas"), "xunit a;\n");
    EXPECT_EQ(s["tabs"], "1");
    EXPECT_NE(Prompts().find("to the trash? => Yes"), std::string::npos);
    EXPECT_EQ(Close(*run), 0);
}

TEST_F(FileCommandsProgram, ReleaseCopyIntoAFolderInsideItsOwnTree) {
    const std::string proj = Dir / "proj";
    Write("proj/bin/app.exe", "app");
    Write("proj/tools/sub/tool.EXE", "tool");
    Write("proj/readme.txt", "not copied");
    Write("proj/rel/app.exe", "an older app");
    auto run = Start({});
    // A warning keeps the window open.
    Send(*run, "answer FrmCopExe|click:BtnStart|CbFrom=|CbTo=" + proj + "/rel");
    Send(*run, "menu File &Routines|Release C&opier...");
    WaitFor(*run, [&](TState&) { return Prompts().find("Start directory is required") != std::string::npos; });
    Send(*run, "answer FrmCopExe|click:BtnStart|CbFrom=" + proj + "|CbTo=" + proj + "/missing");
    WaitFor(*run, [&](TState&) { return Prompts().find("doesn't exist.") != std::string::npos; });
    Send(*run, "answer FrmCopExe|click:BtnStart|CbFrom=" + proj + "|CbTo=" + proj + "/rel");
    WaitFor(*run, [&](TState&) { return Prompts().find("Copy Completed") != std::string::npos; });
    Dump(*run);
    EXPECT_EQ(ReadFileBytes(proj + "/rel/app.exe"), "app");
    EXPECT_EQ(ReadFileBytes(proj + "/rel/tool.EXE"), "tool");
    EXPECT_FALSE(FileExists(proj + "/rel/readme.txt"));
    EXPECT_EQ(ReadFileBytes(proj + "/bin/app.exe"), "app");
    EXPECT_EQ(Prompts(), "message: Start directory is required => OK [default]\n"
                         "message: The directory " + proj + "/missing doesn't exist. => OK [default]\n"
                         "message: Copy Completed => OK [default]\n");
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\Release\\From", "0"), "'" + proj + "'");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\Release\\To", "0"), "'" + proj + "/rel'");
}

TEST_F(FileCommandsProgram, FileNewFromATemplate) {
    auto run = Start({});
    Send(*run, "answer FrmNewFile|cancel|ListView1=3");
    Send(*run, "menu &File|&New");
    TState s = WaitFor(*run, [](TState& st) { return st["tabs"] == "2"; });
    EXPECT_EQ(s["tab.1"], "Program1.dpr|Program1.dpr");
    EXPECT_TRUE(StartsStr("library Project1;\\n\\n\\nuses\\n    SysUtils, Classes;", s["text"])) << s["text"];
    EXPECT_EQ(s["caret"], "0,0");
    EXPECT_EQ(s["tabFlags.1"], "");
    EXPECT_EQ(Close(*run), 0);
}

}  // namespace
