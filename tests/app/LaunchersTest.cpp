// Starting other programs: the IDE's transfer tools from the store and
// their parameter macros, the Run prompt, the file manager and the mail
// program, each with a fake program that records the arguments it got
// (names with blanks and quotes must arrive whole), and the messages when
// the desktop's helpers are missing or fail.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/tools/launchers/Launchers.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "support/FakePrograms.h"
#include "support/TempDir.h"

namespace {

using Args = std::vector<std::string>;

class Launchers : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        Answers("");
    }
    void TearDown() override {
        ClearDialogScript();
        RegistryStore::Reset();
    }
    void Answers(const std::string& script) {
        DeleteFile(Dir / "prompts.log");
        SetDialogScript(script, Dir / "prompts.log");
    }
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }

    std::string Fake(const std::string& name, int code = 0) { return Fakes.Make(name, code); }
    Args ArgsOf(const std::string& name) { return Fakes.ArgsOf(name); }
    static bool Pump(const std::function<bool()>& done) { return TFakePrograms::Pump(done); }
    void Tools(const std::string& version, const std::vector<TTransferTool>& tools, int count = -1) {
        RegistryStore::Reset();
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\" + version + "\\Transfer", true));
        r.WriteInteger("Count", count < 0 ? int(tools.size()) : count);
        for (size_t i = 0; i < tools.size(); ++i) {
            const std::string n = IntToStr(int64_t(i));
            r.WriteString("Title" + n, tools[i].Title);
            r.WriteString("Path" + n, tools[i].Path);
            if (!tools[i].Params.empty()) r.WriteString("Params" + n, tools[i].Params);
        }
        r.CloseKey();
        RegistryStore::Reset();
    }

    TTempDir Dir;
    // Only the fakes: the desktop's own helpers must not be found.
    TFakePrograms Fakes{Dir.Path()};
    const std::string Bin = Fakes.Bin();
    const std::string File = Dir / "my dir/it's \"odd\".pas";
};

TTransferContext Context(const std::string& file, int row, int column, const std::string& token,
                         std::function<void()> saveAll = nullptr, std::function<void()> save = nullptr) {
    TTransferContext c;
    c.FileName = file;
    c.Row = row;
    c.Column = column;
    c.CurToken = token;
    c.SaveAll = std::move(saveAll);
    c.Save = std::move(save);
    return c;
}

TEST_F(Launchers, ToolsComeFromTheNewestIdeThatHasAny) {
    EXPECT_TRUE(ReadTransferTools().empty());
    Tools("2.0", {{"Old", "/old", ""}});
    ASSERT_EQ(ReadTransferTools().size(), 1u);  // the menu and the runs both reach 2.0
    EXPECT_EQ(ReadTransferTools()[0].Title, "Old");
    Tools("5.0", {}, 0);  // a newer key without tools is passed over
    Tools("4.0", {{"Grep", "/bin/grep", "-n $CURTOKEN"}, {"Shell", "/bin/sh", ""}});
    const std::vector<TTransferTool> tools = ReadTransferTools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].Path, "/bin/grep");
    EXPECT_EQ(tools[0].Params, "-n $CURTOKEN");
    EXPECT_EQ(tools[1].Params, "");  // missing: ''

    TMainMenu menu(nullptr);
    auto* root = new TMenuItem(&menu);
    menu.GetItems()->Add(root);
    int clicked = -1;
    BuildTransferToolsMenu(root, [&](TObject* s) { clicked = static_cast<TMenuItem*>(s)->Tag; });
    ASSERT_EQ(root->GetCount(), 3);
    EXPECT_TRUE(root->GetItems(0)->IsLine());
    EXPECT_EQ(root->GetItems(1)->GetCaption(), "Grep");
    EXPECT_EQ(root->GetItems(2)->GetCaption(), "Shell");
    root->GetItems(2)->OnClick(root->GetItems(2));
    EXPECT_EQ(clicked, 1);
}

TEST_F(Launchers, MacrosKeepTheirValuesWhole) {
    struct Case {
        const char* Params;
        Args Expected;
        const char* Answer = "";  // to "Enter command-line parameters"
    };
    const std::string name = "it's \"odd\".pas";
    const Case cases[] = {
        {"$EDNAME", {File}},
        {"-f$EDNAME -l$ROW:$COL", {"-f" + File, "-l3:5"}},
        {"$NAME $EXT $PATH", {name, ".pas", Dir / "my dir/"}},
        {"'$CURTOKEN x' \"$ROW\" a\\ b", {"Foo x", "3", "a b"}},
        {"$PARAMS $EXENAME -q", {"-q"}},
        {"a $PROMPT(x) b", {"a", "y", "z", "b"}, "y z"},
        // Cancel takes the default as it stands: its values stay whole.
        {"$PROMPT(--in=$NAME) -v", {"--in=" + name, "-v"}, "Cancel"},
        {"$PROMPT(unended", {"1", "2"}, "1 2"},
        {"", {}},
    };
    for (const Case& c : cases) {
        Answers(std::string("Enter command-line parameters => ") + c.Answer + "\nparameters: => OK\n");
        TTransferContext context = Context(File, 3, 5, "Foo");
        const TTransferRun run = ExpandTransferTool({"T", "/opt/my tools/tool", c.Params}, context);
        Args expected = {"/opt/my tools/tool"};
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(run.Argv, expected) << c.Params;
    }
    // The prompt's answer replaces the macro; the result is shown.
    Answers("Enter command-line parameters => Cancel\n");
    TTransferContext context = Context(File, 3, 5, "Foo");
    ExpandTransferTool({"T", "/t", "a $PROMPT(x$ROW) b"}, context);
    EXPECT_EQ(Prompts(), "input: Enter command-line parameters => Cancel\nmessage: a x3 b => OK [default]\n");

    // $SAVEALL saves every tab, $SAVE the active one; both go.
    int saveAll = 0, save = 0;
    TTransferContext saving = Context(File, 1, 1, "", [&] { ++saveAll; }, [&] { ++save; });
    EXPECT_EQ(ExpandTransferTool({"T", "/t", "$SAVEALL"}, saving).Argv, Args{"/t"});
    EXPECT_EQ(saveAll, 1);
    EXPECT_EQ(save, 0);
    EXPECT_EQ(ExpandTransferTool({"T", "/t", "$SAVE $NAME"}, saving).Argv, (Args{"/t", name}));
    EXPECT_EQ(save, 1);
    // No path: nothing to run.
    EXPECT_TRUE(ExpandTransferTool({"T", "", "$EDNAME"}, saving).Argv.empty());
}

TEST_F(Launchers, AToolRunsWithItsArguments) {
    const std::string tool = Fake("tool one");
    TTransferContext context = Context(File, 7, 2, "Bar");
    EXPECT_TRUE(RunTransferTool({"T", tool, "$EDNAME -t$CURTOKEN"}, context));
    EXPECT_EQ(ArgsOf("tool one"), (Args{File, "-tBar"}));
    EXPECT_EQ(Prompts(), "");
    // One that cannot start says so.
    EXPECT_FALSE(RunTransferTool({"T", Bin + "/missing", ""}, context));
    EXPECT_EQ(Prompts(), "message: Program not found: " + Bin + "/missing => OK [default]\n");
}

TEST_F(Launchers, RunStartsTheTypedCommandLineWithoutAShell) {
    Fake("rec");
    Answers("Type the command line => rec 'a b' \"c \\\"d\\\"\" $HOME;x `y`\n");
    RunCommandPrompt();
    EXPECT_EQ(ArgsOf("rec"), (Args{"a b", "c \"d\"", "$HOME;x", "`y`"}));
    Answers("Type the command line => Cancel\n");
    RunCommandPrompt();
    Answers("Type the command line => nothing-here --x\n");
    RunCommandPrompt();
    EXPECT_EQ(Prompts(), "input: Type the command line of a program to start: => nothing-here --x\n"
                         "message: Program not found: nothing-here => OK [default]\n");
    EXPECT_FALSE(Fakes.Ran("rec"));
}

TEST_F(Launchers, ExplorerOpensTheActiveFilesFolder) {
    ForceDirectories(Dir / "my dir");
    Fake("xdg-open");
    ExploreFolder(File);
    EXPECT_EQ(ArgsOf("xdg-open"), Args{Dir / "my dir"});
    ExploreFolder("Untitled.txt");  // no folder: the home folder
    EXPECT_EQ(ArgsOf("xdg-open"), Args{Dir.Path()});
    Fake("xdg-open", 4);
    ExploreFolder(File);
    ArgsOf("xdg-open");
    EXPECT_TRUE(Pump([&] { return !Prompts().empty(); }));
    EXPECT_EQ(Prompts(), "message: The folder " + Dir / "my dir" +
                             " cannot be shown: xdg-open ended with exit code 4. => OK [default]\n");
}

// A text too long for the mail program's command line goes as a file.
TEST_F(Launchers, SendAttachesTheFileOrWhatTheEditorHolds) {
    ForceDirectories(Dir / "my dir");
    const std::string onDisk = std::string(200000, 'd'), inEditor = std::string(200000, 'e') + "\r\n";
    ReplaceFileContents(File, onDisk);
    Fake("xdg-email");
    SendFileByMail(File, true, false, onDisk);
    EXPECT_EQ(ArgsOf("xdg-email"), (Args{"--attach", File}));
    // Changed (or never saved): the text as it stands, under its name.
    SendFileByMail(File, true, true, inEditor);
    const Args args = ArgsOf("xdg-email");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(ExtractFileName(args[1]), "it's \"odd\".pas");
    EXPECT_NE(args[1], File);
    EXPECT_EQ(ReadFileBytes(args[1]), inEditor);
    EXPECT_EQ(ReadFileBytes(File), onDisk);
    // A mail program that fails.
    Fake("xdg-email", 3);
    SendFileByMail("Untitled.txt", false, false, "");
    ArgsOf("xdg-email");
    EXPECT_TRUE(Pump([&] { return !Prompts().empty(); }));
    EXPECT_EQ(Prompts(), "message: Error sending mail => OK [default]\n");
}

// The text goes in the message's body, as UTF-8 (a Windows-1252 document's
// too), whatever the document is on disk; only a text whose percent-encoded
// form (as it travels in the mailto: URL) would not fit on the mail
// program's command line, or one that holds a NUL byte, is attached.
TEST_F(Launchers, SendPutsTheTextInTheMessagesBody) {
    ForceDirectories(Dir / "my dir");
    ReplaceFileContents(File, "on disk");
    // A mail program that keeps its arguments whole (line breaks and all).
    const std::string got = Dir / "xdg-email.got";
    ReplaceFileContents(Bin + "/xdg-email", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + got + ".part'\n/bin/mv '" + got +
                                                ".part' '" + got + "'\n");
    ::chmod((Bin + "/xdg-email").c_str(), 0755);
    auto argsGot = [&] {
        EXPECT_TRUE(Pump([&] { return FileExists(got); }));
        Args args;
        if (!FileExists(got)) return args;
        const std::string all = ReadFileBytes(got);
        DeleteFile(got);
        for (size_t start = 0; start < all.size();) {
            const size_t nul = all.find('\0', start);
            args.push_back(all.substr(start, nul - start));
            start = nul + 1;
        }
        return args;
    };
    const struct {
        const char* What;
        std::string Text;
        std::string Body;  // '' when the text is attached
    } cases[] = {
        {"lines", "unit a;\r\n\r\nend.\r\n", "unit a;\r\n\r\nend.\r\n"},
        {"UTF-8", "gr\xC3\xBC\xC3\x9F \xE6\xBC\xA2", "gr\xC3\xBC\xC3\x9F \xE6\xBC\xA2"},
        {"Windows-1252", "gr\xFC\xDF \x80", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
        {"empty", "", ""},
        {"40000 letters", std::string(40000, 'x'), std::string(40000, 'x')},
        {"40000 line breaks, three times as long encoded", std::string(40000, '\n'), ""},
        {"a NUL byte", std::string("a\0b", 3), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        for (const bool modified : {false, true}) {
            SendFileByMail(File, true, modified, c.Text);
            const Args args = argsGot();
            if (!c.Body.empty() || c.Text.empty()) {
                EXPECT_EQ(args, (Args{"--utf8", "--body", c.Body}));
            } else {
                ASSERT_EQ(args.size(), 2u);
                EXPECT_EQ(args[0], "--attach");
                EXPECT_EQ(ReadFileBytes(args[1]), modified ? c.Text : "on disk");
            }
        }
    }
    EXPECT_EQ(Prompts(), "");
}

TEST_F(Launchers, MissingDesktopHelpersAreNamed) {
    ExploreFolder(File);
    SendFileByMail(File, true, false, "");
    EXPECT_EQ(Prompts(),
              "message: The folder cannot be shown: the desktop's xdg-open is not installed (it comes with the "
              "package xdg-utils). => OK [default]\n"
              "message: The file cannot be sent: the desktop's xdg-email is not installed (it comes with the "
              "package xdg-utils). => OK [default]\n");
}

}  // namespace
