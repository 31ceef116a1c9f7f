// The file commands end to end, on the real program: copy, a copy onto
// itself refused, move and rename with the tab following the file (a save
// afterwards writes the new name), the properties dialog changing the
// read-only bit, delete into the test's own trash, the release copier into
// a folder inside the tree it searches.
#include <sys/stat.h>

#include "app/ProgramFixture.h"

namespace {

class FileCommandsProgram : public TProgramFixture {
protected:
    // Runs a menu command whose modal window the dialog commands fill in
    // and close, and waits until Done holds.
    TState Command(TProgramRun& run, const std::string& menu, const std::vector<std::string>& dialog,
                   const std::function<bool(TState&)>& done) {
        Send(run, "menu " + menu);
        for (const std::string& c : dialog) Send(run, c);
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
    TState s = Command(*run, routines + "&Copy...", {"set EdTo " + Dir / "copies", "click BtnOK"},
                       [&](TState&) { return FileExists(Dir / "copies/a b.pas"); });
    EXPECT_EQ(ReadFileBytes(Dir / "copies/a b.pas"), "unit a;\n");
    EXPECT_EQ(s["tab.0"], "a b.pas|" + file);
    EXPECT_EQ(s["lastFile"], file);

    // Onto itself: refused, the file whole.
    s = Command(*run, routines + "&Copy...", {"set EdTo " + Dir / "work", "click BtnOK"},
                [&](TState&) { return Prompts().find("the same") != std::string::npos; });
    EXPECT_EQ(ReadFileBytes(file), "unit a;\n");

    // Moved: the tab follows the file.
    const std::string moved = Dir / "moved/a b.pas";
    s = Command(*run, routines + "&Move...", {"set EdTo " + Dir / "moved", "click BtnOK"},
                [&](TState& st) { return st["tab.0"] == "a b.pas|" + moved; });
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(ReadFileBytes(moved), "unit a;\n");
    EXPECT_EQ(s["lastFile"], moved);

    // Renamed in its folder: the tab follows again.
    const std::string renamed = Dir / "moved/c.pas";
    s = Command(*run, routines + "&Rename...", {"set EdTo c.pas", "click BtnOK"},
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
    Command(*run, routines + "&Properties", {"set ChkReadOnly 1", "click BtnOK"},
            [&](TState&) { return ModeOf(renamed) == 0444; });
    Command(*run, routines + "&Properties", {"set ChkReadOnly 0", "click BtnOK"},
            [&](TState&) { return ModeOf(renamed) == 0644; });
    // Cancel changes nothing.
    Command(*run, routines + "&Properties", {"set ChkReadOnly 1", "click BtnCancel"}, [](TState&) { return true; });
    Dump(*run);
    EXPECT_EQ(ModeOf(renamed), 0644u);

    // Deleted into the trash of the test's own data folder; the tab stays.
    Send(*run, "menu " + routines + "&Delete...");
    s = WaitFor(*run, [&](TState&) { return !FileExists(renamed); });
    EXPECT_EQ(ReadFileBytes(Dir / "data/Trash/files/c.pas"), "xunit a;\n");
    EXPECT_EQ(s["tabs"], "1");
    EXPECT_NE(Prompts().find("to the trash? => Yes"), std::string::npos);
    EXPECT_EQ(Close(*run), 0);
}

TEST_F(FileCommandsProgram, ANameWithFolderStepsIsFollowedAsTheFileItNames) {
    // "../" and "./" in the new name lead to the file; the tab and the
    // recent files name it plainly.
    const std::string file = Write("work/a.pas", "unit a;\n");
    auto run = Start({file});
    const std::string renamed = Dir / "work/b.pas";
    TState s = Command(*run, "File &Routines|&Rename...", {"set EdTo ../work/./b.pas", "click BtnOK"},
                       [&](TState&) { return FileExists(renamed); });
    s = WaitFor(*run, [&](TState& st) { return st["tab.0"] == "b.pas|" + renamed; });
    EXPECT_EQ(s["tab.0"], "b.pas|" + renamed);
    EXPECT_EQ(s["lastFile"], renamed);
    const std::string moved = Dir / "moved/b.pas";
    s = Command(*run, "File &Routines|&Move...", {"set EdTo " + Dir / "work/../moved", "click BtnOK"},
                [&](TState&) { return FileExists(moved); });
    s = WaitFor(*run, [&](TState& st) { return st["tab.0"] == "b.pas|" + moved; });
    EXPECT_EQ(s["tab.0"], "b.pas|" + moved);
    EXPECT_EQ(Close(*run), 0);
}

// "*" and "?" are letters of a file name here: the routines act on the
// file named and on no other file its name would match as a mask.
TEST_F(FileCommandsProgram, ANameWithMaskCharactersIsThatFileOnly) {
    const struct {
        const char* Menu;
        const char* File;     // from the test's folder
        const char* To;       // '' for Delete
        const char* Answers;  // for the questions
        const char* Result;   // where the file is afterwards
    } cases[] = {
        {"&Delete...", "del/x?.pas", "", "\"x?.pas\" to the trash? => Yes\n", "data/Trash/files/x?.pas"},
        {"&Copy...", "copy/st*r.pas", "copies", "", "copy/copies/st*r.pas"},
        {"&Move...", "move/m?.pas", "moved", "", "move/moved/m?.pas"},
        {"&Rename...", "ren/r*.pas", "renamed.pas", "", "ren/renamed.pas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Menu);
        const std::string file = Write(c.File, "the file\n");
        // Files whose names the file's name matches as a mask.
        std::vector<std::string> others;
        for (const char* letters : {"a", "ai"}) {
            std::string name = ExtractFileName(file);
            name.replace(name.find_first_of("*?"), 1, letters);
            others.push_back(name);
            Write(ExtractFilePath(c.File) + name, "another file\n");
        }
        Write("answers.txt", c.Answers);
        DeleteFile(Dir / "prompts.log");
        auto run = Start({file});
        std::vector<std::string> dialog;
        if (*c.To) dialog = {std::string("set EdTo ") + c.To, "click BtnOK"};
        Command(*run, std::string("File &Routines|") + c.Menu, dialog,
                [&](TState&) { return FileExists(Dir / c.Result) || !Prompts().empty(); });
        EXPECT_EQ(Close(*run), 0);
        EXPECT_TRUE(FileExists(Dir / c.Result));
        EXPECT_EQ(FileExists(file), std::string(c.Menu) == "&Copy...");
        const std::string resultFolder = ExtractFilePath(Dir / c.Result);
        for (const std::string& other : others) {
            const std::string left = ExtractFilePath(file) + other;
            EXPECT_EQ(FileExists(left) ? ReadFileBytes(left) : "(missing)", "another file\n") << other;
            if (resultFolder != ExtractFilePath(file)) {
                EXPECT_FALSE(FileExists(resultFolder + other)) << other;
            }
        }
        EXPECT_EQ(Prompts().find("items"), std::string::npos) << Prompts();
        EXPECT_EQ(Prompts().find("Cannot"), std::string::npos) << Prompts();
    }
}

TEST_F(FileCommandsProgram, ReleaseCopyIntoAFolderInsideItsOwnTree) {
    const std::string proj = Dir / "proj";
    Write("proj/bin/app.exe", "app");
    Write("proj/tools/sub/tool.EXE", "tool");
    Write("proj/readme.txt", "not copied");
    Write("proj/rel/app.exe", "an older app");
    auto run = Start({});
    // A warning keeps the window open for the next try.
    Command(*run, "File &Routines|Release C&opier...", {"set CbTo " + proj + "/rel", "click BtnStart"},
            [&](TState&) { return Prompts().find("Start directory is required") != std::string::npos; });
    for (const std::string& c : {"set CbFrom " + proj, "set CbTo " + proj + "/missing", std::string("click BtnStart")})
        Send(*run, c);
    WaitFor(*run, [&](TState&) { return Prompts().find("doesn't exist.") != std::string::npos; });
    for (const std::string& c : {"set CbTo " + proj + "/rel", std::string("click BtnStart")}) Send(*run, c);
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

}  // namespace
