// The main road end to end, on the real program: F9 on a unit and on a
// project, the results list and its double-click, the syntax check with a
// fake compiler and with the Free Pascal stand-in, the syntax check of a
// new unit that is no file yet, closing with modified tabs, and files
// changed on disk.
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/ProgramFixture.h"
#include "support/StringsOf.h"
#include "platform/core/Process.h"

namespace {

using MainRoad = TProgramFixture;

// A unit with one "end;" too many, nested deep enough that the indent
// would go below zero: the formatter reports its line.
const std::string SurplusEnd =
    "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\n  if x then\n  begin\n    y;\n  end;\n  end;\n"
    "end;\nend.\n";

// Writes Text to Name with a modification time of its own (a second count
// since the epoch), so two writes never look alike.
void WriteAged(const std::string& path, const std::string& text, long seconds) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(MainRoad, FormatReportsPossibleErrorsAndLeavesTheFileAlone) {
    const std::string unit = Write("src/u.pas", SurplusEnd);
    Write("answers.txt", "Save changes to => No\n");
    auto run = Start({unit});
    Send(*run, "caret 3 2");
    Send(*run, "key F9");
    TState s = Dump(*run);
    EXPECT_EQ(Unescaped(s["text"]), FormattedAsStored(SurplusEnd));
    EXPECT_NE(Unescaped(s["text"]), SurplusEnd);
    EXPECT_EQ(s["tabFlags.0"], "modified,bound");
    EXPECT_EQ(s["panel.3"], "Modified");
    EXPECT_EQ(s["caret"], "3,0");  // back on its line
    EXPECT_EQ(ReadFileBytes(unit), SurplusEnd);
    EXPECT_EQ(ResultsOf(s), (std::vector<std::string>{"Possible error on line 11", unit + " completed"}));

    Send(*run, "result 0");
    s = Dump(*run);
    EXPECT_EQ(s["caret"], "10,0");
    EXPECT_EQ(s["panel.1"], "11");
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(ReadFileBytes(unit), SurplusEnd);  // "No" at the close
}

TEST_F(MainRoad, UnsavedEditsSurviveFormat) {
    const std::string source = "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nx:=1;\nend;\nend.\n";
    const std::string edited = "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nz:=2;\nx:=1;\nend;\nend.\n";
    const std::string unit = Write("u.pas", source);
    Write("answers.txt", "Save changes to => Cancel\nSave changes to => No\nSave changes to => No\n");
    auto run = Start({unit});
    Send(*run, "caret 5 0");
    Send(*run, "type z:=2;\\n");
    // Cancel in the save prompt formats nothing.
    Send(*run, "key F9");
    EXPECT_EQ(Unescaped(Dump(*run)["text"]), edited);
    // No: the edited text is formatted, the file stays as it was.
    Send(*run, "key F9");
    TState s = Dump(*run);
    EXPECT_EQ(Unescaped(s["text"]), FormattedAsStored(edited));
    EXPECT_EQ(ReadFileBytes(unit), source);
    EXPECT_EQ(Prompts(), "message: Save changes to " + unit + "? => Cancel\n" +  //
                             "message: Save changes to " + unit + "? => No\n");
    EXPECT_EQ(Close(*run), 0);
}

TEST_F(MainRoad, ProjectFormatsItsUnitsInPlaceWithBackups) {
    const std::string project =
        "program proj;\nuses\n  a in 'a.pas',\n  b in 'Sub\\B.pas';\nbegin\nif x then\nbegin\ny;\nend;\nend.\n";
    const std::string a = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nif x then\ny;\nend;\nend.\n";
    const std::string b = "unit b;\ninterface\nimplementation\nprocedure Q;\nbegin\nwhile x do\nbegin\ny;\nend;\nend;\nend.\n";
    const std::string dpr = Write("p/proj.dpr", project);
    const std::string pa = Write("p/a.pas", a);
    const std::string pb = Write("p/sub/b.pas", b);
    auto run = Start({dpr});

    // Cancel in the batch list: nothing is formatted.
    Send(*run, "modal cancel");
    Send(*run, "key F9");
    TState s = Dump(*run);
    EXPECT_EQ(Unescaped(s["text"]), project);
    EXPECT_EQ(ReadFileBytes(pa), a);
    EXPECT_FALSE(FileExists(Dir / "p/a.~pa"));

    Send(*run, "modal ok");
    Send(*run, "key F9");
    s = Dump(*run);
    EXPECT_EQ(ReadFileBytes(pa), FormattedAsStored(a));
    EXPECT_EQ(ReadFileBytes(Dir / "p/a.~pa"), a);
    EXPECT_EQ(ReadFileBytes(pb), FormattedAsStored(b));
    EXPECT_EQ(ReadFileBytes(Dir / "p/sub/b.~pa"), b);
    EXPECT_NE(FormattedAsStored(a), a);
    EXPECT_NE(FormattedAsStored(b), b);
    // The project itself goes to its editor, unsaved.
    EXPECT_EQ(Unescaped(s["text"]), FormattedAsStored(project, true));
    EXPECT_EQ(s["tabFlags.0"], "modified,bound");
    EXPECT_EQ(ReadFileBytes(dpr), project);
    EXPECT_FALSE(FileExists(Dir / "p/proj.~dp"));
    EXPECT_EQ(ResultsOf(s), (std::vector<std::string>{pa + " completed", pb + " completed", dpr + " completed"}));
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);

    // From the command line the list is taken as the project gives it, and
    // the project is saved too.
    Write("p/a.pas", a);
    std::string err;
    EXPECT_EQ(RunToEnd({dpr, "/f"}, "", &err), 0) << err;
    EXPECT_EQ(ReadFileBytes(pa), FormattedAsStored(a));
    EXPECT_EQ(ReadFileBytes(dpr), FormattedAsStored(project, true));
}

TEST_F(MainRoad, SyntaxCheckMarksTheErrorLinesOfTheActiveFile) {
    // The compiler of a Delphi 5 whose folder name has a blank; it says what
    // it was given, waits until the test lets it go, then reports.
    const std::string root = Dir / "Delphi 5";
    const std::string go = Dir / "go";
    const std::string compiler = Write("Delphi 5/Bin/DCC32.EXE",
                                       "#!/bin/sh\n"
                                       "printf '[%s] %s\\n' \"$#\" \"$1\"\n"
                                       "while [ ! -e '" + go + "' ]; do sleep 0.01; done\n"
                                       "echo 'Unit1.pas(1) Error: first'\n"
                                       "echo 'Other.pas(2) Error: in another unit'\n"
                                       "echo 'Unit1.pas(5) Warning: no error'\n"
                                       "echo 'Unit1.pas(4) Error: second'\n");
    ::chmod(compiler.c_str(), 0755);
    {
        RegistryStore::Reset();
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", root);
        r.CloseKey();
        RegistryStore::Reset();
    }
    const std::string unit = Write("src dir/Unit1.pas", "unit Unit1;\ninterface\nimplementation\nx\ny\nend.\n");
    auto run = Start({unit});
    Send(*run, "caret 2 0");
    Send(*run, "key F4");
    TState s = Dump(*run);
    EXPECT_EQ(s["syntaxCheck"], "running");
    EXPECT_EQ(s["menu.F&ormat|&Syntax Check"], "disabled,unchecked");
    // A second check while the first runs is refused.
    run->WriteLine("key F4");
    EXPECT_EQ(run->ReadLine().value_or(""), "error unhandled F4");

    Write("go", "");
    s = WaitFor(*run, [](TState& st) { return st["syntaxCheck"] == "idle"; });
    EXPECT_EQ(ResultsOf(s), (std::vector<std::string>{"[1] " + unit, "Unit1.pas(1) Error: first",
                                                      "Other.pas(2) Error: in another unit",
                                                      "Unit1.pas(5) Warning: no error", "Unit1.pas(4) Error: second"}));
    // Only the active file's errors are marked; the caret goes back to the
    // first, on line 1.
    EXPECT_EQ(s["marked"], "0,3");
    EXPECT_EQ(s["caret"], "0,0");
    EXPECT_EQ(s["menu.F&ormat|&Syntax Check"], "enabled,unchecked");
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(MainRoad, SyntaxCheckWithTheFreePascalStandIn) {
    const std::string unit = Write("src/Unit1.pas",
                                   "unit Unit1;\ninterface\nimplementation\nprocedure P;\nbegin\n"
                                   "  Undeclared := 1;\n"  // line 6
                                   "end;\nend.\n");
    // Neither an IDE nor the Free Pascal compiler: the warning.
    ExtraEnv["BRISKO_FPC"] = Dir / "no-fpc-here";
    auto none = Start({unit});
    Send(*none, "key F4");
    EXPECT_NE(Prompts().find("message: Sorry unable to find Compilier please email me for more info => OK"),
              std::string::npos)
        << Prompts();
    none->WriteLine("quit");
    EXPECT_EQ(none->Wait(), 0);

    ExtraEnv.clear();
    if (FindOnPath("fpc").empty()) GTEST_SKIP() << "fpc is not installed";
    auto run = Start({unit});
    Send(*run, "key F4");
    TState s = WaitFor(*run, [](TState& st) { return st["syntaxCheck"] == "idle" && st["results"] != "0"; });
    bool reported = false;
    for (const std::string& line : ResultsOf(s)) reported = reported || StartsStr("Unit1.pas(6) Error:", line);
    EXPECT_TRUE(reported) << s["result.0"];
    EXPECT_EQ(s["marked"], "5");
    EXPECT_EQ(s["caret"], "5,0");
    EXPECT_EQ(ListFolder(Dir / "src", false), std::vector<std::string>{"Unit1.pas"});  // nothing written beside it
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

// A new unit's tab is named unit1.pas but is no file. The program runs in
// a folder whose own unit1.pas has an error on line 4, and the compiler
// notes every file it is given: only the file the tab is saved as may ever
// be compiled, by its full name, and its errors alone marked.
class SyntaxCheckOfANewUnit : public TProgramFixture {
protected:
    void SetUp() override {
        TProgramFixture::SetUp();
        Write("work/unit1.pas", "unit unit1;\ninterface\nimplementation\n  Undeclared := 1;\nend.\n");
        // Reports each line of the file that uses the undeclared name, as
        // Delphi's compiler would, under the file's name without its folder.
        const std::string compiler =
            Write("ide/Bin/DCC32.EXE",
                  "#!/bin/sh\n"
                  "echo \"$1\" >> '" + Compiled + "'\n"
                  "grep -n Undeclared \"$1\" | while IFS=: read n rest; do\n"
                  "  echo \"${1##*/}($n) Error: Undeclared identifier\"\n"
                  "done\n");
        ::chmod(compiler.c_str(), 0755);
        RegistryStore::Reset();
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", Dir / "ide");
        r.CloseKey();
        RegistryStore::Reset();
    }

    // The program started in the folder, with a new unit made by File > New
    // (Return in its dialog takes the unit).
    std::unique_ptr<TProgramRun> StartWithANewUnit() {
        auto run = Start({}, Dir / "work");
        Send(*run, "modal ok");
        Send(*run, "key Ctrl+N");
        TState s = Dump(*run);
        EXPECT_EQ(s["tab." + s["activeTab"]], "unit1.pas|unit1.pas");
        return run;
    }
    // The files the compiler was given, in order.
    std::vector<std::string> CompiledFiles() {
        TStringList lines;
        if (FileExists(Compiled)) lines.SetText(ReadFileBytes(Compiled));
        return StringsOf(lines);
    }
    // The state once F4's check has ended (F4 answers after its command
    // has started the compiler, when it does).
    TState CheckDone(TProgramRun& run) {
        return WaitFor(run, [](TState& st) { return st["syntaxCheck"] == "idle"; });
    }

    const std::string Compiled = Dir / "compiled.log";
};

TEST_F(SyntaxCheckOfANewUnit, WithItsSaveAsCancelledNothingIsCheckedAndTheResultsSayWhy) {
    Write("answers.txt", "Save As => Cancel\n");
    auto run = StartWithANewUnit();
    Send(*run, "caret 2 0");
    const std::string text = Dump(*run)["text"];
    Send(*run, "key F4");
    TState s = CheckDone(*run);
    EXPECT_EQ(CompiledFiles(), std::vector<std::string>{});
    EXPECT_EQ(s["marked"], "");
    EXPECT_EQ(s["caret"], "2,0");
    EXPECT_EQ(s["text"], text);
    EXPECT_EQ(s["tab." + s["activeTab"]], "unit1.pas|unit1.pas");
    EXPECT_EQ(ResultsOf(s), std::vector<std::string>{"unit1.pas is not saved on disk: nothing was checked."});
    EXPECT_EQ(Prompts(), "save: Save As => Cancel\n");
    EXPECT_EQ(ListFolder(Dir / "work", false), std::vector<std::string>{"unit1.pas"});
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(SyntaxCheckOfANewUnit, SavedUnderANameThatFileAloneIsChecked) {
    const std::string saved = Dir / "mine/mine.pas";
    ForceDirectories(Dir / "mine");
    Write("answers.txt", "Save As => " + saved + "\n");
    auto run = StartWithANewUnit();
    Send(*run, "key F4");
    TState s = CheckDone(*run);
    EXPECT_EQ(CompiledFiles(), std::vector<std::string>{saved});
    EXPECT_EQ(s["tab." + s["activeTab"]], "mine.pas|" + saved);
    EXPECT_EQ(s["tabFlags." + s["activeTab"]], "bound");
    // The unit as it was made has no error: nothing is marked, nothing
    // reported.
    EXPECT_EQ(s["marked"], "");
    EXPECT_EQ(ResultsOf(s), std::vector<std::string>{});
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(SyntaxCheckOfANewUnit, AfterTypingTheSaveAsComesFirstAndNoOtherFileIsChecked) {
    // Were the save question asked about the file that is not there, No
    // would check as it is on disk; it is not asked at all.
    const std::string saved = Dir / "mine/mine.pas";
    ForceDirectories(Dir / "mine");
    Write("answers.txt", "Save changes to => No\nSave As => Cancel\nSave As => " + saved + "\n");
    auto run = StartWithANewUnit();
    Send(*run, "type Undeclared;\\n");
    Send(*run, "key F4");
    TState s = CheckDone(*run);
    EXPECT_EQ(CompiledFiles(), std::vector<std::string>{});
    EXPECT_EQ(s["marked"], "");
    EXPECT_EQ(s["tabFlags." + s["activeTab"]], "modified");
    EXPECT_EQ(ResultsOf(s).size(), 1u);
    EXPECT_EQ(Prompts(), "save: Save As => Cancel\n");

    // Saved this time: the typed error is the one marked, in the file saved.
    // From the menu, as the off-screen platform makes the results window
    // just shown the active one, where F4 is no key; the menu answers before
    // its command runs, so what is waited for is the compiler's run, ended.
    Send(*run, "menu F&ormat|&Syntax Check");
    s = WaitFor(*run, [this](TState& st) { return st["syntaxCheck"] == "idle" && !CompiledFiles().empty(); });
    EXPECT_EQ(CompiledFiles(), std::vector<std::string>{saved});
    ASSERT_TRUE(FileExists(saved));
    EXPECT_TRUE(StartsStr("Undeclared;\n", ReadFileBytes(saved)));
    EXPECT_EQ(ResultsOf(s), std::vector<std::string>{"mine.pas(1) Error: Undeclared identifier"});
    EXPECT_EQ(s["marked"], "0");
    EXPECT_EQ(s["caret"], "0,0");
    EXPECT_EQ(Prompts(), "save: Save As => Cancel\nsave: Save As => " + saved + "\n");
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(MainRoad, ClosingAsksForEveryModifiedTab) {
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.pas", "unit b;\n");
    // The last tab is asked first.
    Write("answers.txt", "Save changes to " + b + "? => Cancel\n" +  //
                             "Save changes to " + b + "? => Yes\n" +  //
                             "Save changes to " + a + "? => No\n");
    auto run = Start({a, b});
    for (int tab : {0, 1}) {
        Send(*run, "tab " + std::to_string(tab));
        Send(*run, "type // edited\\n");
    }
    // Cancel: the window stays, with both tabs and their edits.
    Send(*run, "close");
    TState s = Dump(*run);
    EXPECT_EQ(s["tabs"], "2");
    EXPECT_EQ(s["tabFlags.0"], "modified,bound");
    EXPECT_EQ(s["tabFlags.1"], "modified,bound");
    EXPECT_EQ(Setting("Width"), "(none)");  // no settings written yet
    // Yes for b, No for a: the program ends and writes its settings.
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(ReadFileBytes(b), "// edited\nunit b;\n");
    EXPECT_EQ(ReadFileBytes(a), "unit a;\n");
    EXPECT_EQ(Setting("Width"), "640");
    EXPECT_EQ(Prompts(), "message: Save changes to " + b + "? => Cancel\n" +  //
                             "message: Save changes to " + b + "? => Yes\n" +   //
                             "message: Save changes to " + a + "? => No\n");
}

TEST_F(MainRoad, AFileChangedOnDiskIsOfferedForReloading) {
    const std::string a = Write("a.pas", "unit a;\n");
    Write("answers.txt", "has been modified. Reload? => Yes\nhas been modified. Reload? => No\n");
    auto run = Start({a});
    // A hex view of the file is no document of it: never offered.
    Send(*run, "menu &View|As &Hex");
    EXPECT_EQ(Dump(*run)["tabFlags.1"], "readonly,hex");
    Send(*run, "tab 0");

    WriteAged(a, "unit a2;\n", 1000000000);
    Send(*run, "activate");
    TState s = Dump(*run);
    EXPECT_EQ(Unescaped(s["text"]), "unit a2;\n");
    EXPECT_EQ(s["tabFlags.0"], "bound");
    const std::string asked = "message: The file " + a + "\\rhas been modified. Reload? => ";
    EXPECT_EQ(Prompts(), asked + "Yes\n");

    // Declined: the text stays, and nothing is asked again until the file
    // changes once more.
    WriteAged(a, "unit a3;\n", 1000000100);
    Send(*run, "activate");
    Send(*run, "activate");
    EXPECT_EQ(Unescaped(Dump(*run)["text"]), "unit a2;\n");
    EXPECT_EQ(Prompts(), asked + "Yes\n" + asked + "No\n");
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(MainRoad, AFileDeletedOrMovedAwayIsReportedAndSavedOnlyWhereTheUserSays) {
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.pas", "unit b;\n");
    const std::string kept = Dir / "kept.pas";
    Write("answers.txt", "Save As => Cancel\nSave As => " + kept + "\n");
    auto run = Start({a, b});
    // The program's own activation at its start has come and gone before
    // the files go (it would find one gone and the other not yet).
    Dump(*run);
    ASSERT_EQ(::unlink(a.c_str()), 0);
    ASSERT_EQ(::rename(b.c_str(), (Dir / "moved.pas").c_str()), 0);
    Send(*run, "activate");
    TState s = Dump(*run);
    // Told once each; the texts stay, marked modified, bound to no file.
    for (int tab : {0, 1}) EXPECT_EQ(s["tabFlags." + std::to_string(tab)], "modified") << tab;
    EXPECT_EQ(s["panel.3"], "Modified");
    EXPECT_EQ(s["text"], s["activeTab"] == "0" ? "unit a;\\n" : "unit b;\\n");
    Send(*run, "activate");
    const std::string told = " has been deleted or moved. Its text stays here, marked as modified; Save asks where "
                             "to write it. => OK [default]\n";
    // Each told once; the order depends on whether the program's own
    // activation at start-up came between the two changes.
    TStringList lines;
    lines.SetText(Prompts());
    std::vector<std::string> prompts = StringsOf(lines);
    std::sort(prompts.begin(), prompts.end());
    EXPECT_EQ(prompts, (std::vector<std::string>{"message: The file " + a + "\\r" + told.substr(1, told.size() - 2),
                                                 "message: The file " + b + "\\r" + told.substr(1, told.size() - 2)}));

    // Save asks where: cancelled, nothing is written; then where it says.
    Send(*run, "tab 0");
    Send(*run, "key Ctrl+S");
    EXPECT_FALSE(FileExists(a));
    Send(*run, "key Ctrl+S");
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(ReadFileBytes(kept), "unit kept;\n");  // Save As names the unit after its file
    s = Dump(*run);
    EXPECT_EQ(s["tab.0"], "kept.pas|" + kept);
    EXPECT_EQ(s["tabFlags.0"], "bound");
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

}  // namespace
