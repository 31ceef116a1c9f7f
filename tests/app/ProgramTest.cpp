// End-to-end tests of the real program on the off-screen platform: the
// settings at the first run and their round trip, the command line, the
// hand-off to a running instance, a socket file left behind, the uninstall
// command and "/f". Each test has its own home, config, data and runtime
// folders.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "app/BatchList.h"
#include "app/ProgramFixture.h"
#include "components/shell/assoc/DesktopAssociations.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/SingleInstance.h"
#include "support/FpcSources.h"
#include "support/InstanceFrames.h"

namespace {

using Program = TProgramFixture;

// Every setting the window keeps, as a first run writes it.
const std::vector<std::pair<std::string, std::string>> Defaults = {
    {"Setup", "0"},           {"Indent", "3"},          {"AutoIndent", "1"},    {"DisInsertKey", "0"},
    {"DragnDropEdit", "1"},   {"FTabToSpace", "1"},     {"MResFontName", "'Courier New'"},
    {"ShowFilePathOnTab", "0"}, {"MaxFileLength", "0"}, {"AutoBack", "0"},      {"BMPFileName", "''"},
    {"DocProp", "0"},         {"MethodToolbar", "1"},   {"ReopenFileMax", "7"}, {"ShowResults", "1"},
    {"ModifyResWords", "0"},  {"UnixSave", "0"},        {"Format Style", "0"},  {"StripBlanks", "0"},
    {"TidyCmt", "0"},         {"TidyDel", "1"},         {"OpenDialog", "''"},   {"SaveDialog", "''"},
    {"NoLinesBetweenMethods", "-1"}, {"BorderChar", "'-'"}, {"CodeTemplates", "0"}, {"LastFile", "''"},
    {"Width", "640"},         {"Height", "434"},        {"LineNo", "0"},        {"LinePos", "0"},
};

TEST_F(Program, FirstRunRegistersAndWritesEveryDefaultSecondRunRegistersNothing) {
    auto run = Start({});
    TState s = Dump(*run);
    EXPECT_EQ(s["caption"], "Zarad Erov Uvovazari");
    EXPECT_EQ(s["tabs"], "1");
    EXPECT_EQ(s["tab.0"], "Untitled.txt|Untitled.txt");
    EXPECT_EQ(s["menu.&File|E&xit"], "enabled,unchecked");
    EXPECT_EQ(s["menu.&View|&Status Bar"], "enabled,checked");
    EXPECT_EQ(Close(*run), 0);

    for (auto& [name, value] : Defaults) EXPECT_EQ(Setting(name), value) << name;
    // Every command line written quotes the program's path.
    std::string quoted = "\"" + Exe + "\"";
    for (const char* kind : {"delphiunit", "delphiproject", "delphiform"})
        EXPECT_EQ(Value(HKEY_CLASSES_ROOT, std::string("\\") + kind + "\\shell\\Edit\\command", ""),
                  "'" + quoted + " \"%1\"'");
    std::string appPaths = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\brisko";
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, appPaths, ""), "'" + quoted + "'");
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, appPaths, "Path"), "'" + ExtractFilePath(Exe) + "'");
    std::string uninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\brisko";
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"), "'Zarad Erov Uvovazari'");
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, uninstall, "UninstallString"), "'" + quoted + " /U'");
    EXPECT_TRUE(FileExists(Dir / "data/brisko/reswrds.txt"));

    // Take the shell entries away: a second start must not write them again.
    RegistryStore::Reset();
    {
        TRegistry r;
        r.SetRootKey(HKEY_CLASSES_ROOT);
        r.DeleteKey("\\delphiunit");
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        r.DeleteKey("\\SOFTWARE");
    }
    // And the desktop's side of them.
    const std::string entry = Dir / "data/applications/brisko.desktop";
    EXPECT_TRUE(FileExists(entry));
    DeleteFile(entry);
    auto second = Start({});
    EXPECT_EQ(Close(*second), 0);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "\\delphiunit"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "\\SOFTWARE"));
    EXPECT_FALSE(FileExists(entry));
}

// The "Edit" entries for the Pascal file types reach the desktop too: the
// program's desktop entry lists the types (each in the MIME database, ours
// where it knows none), names the program's own icon and makes the program
// the default for none of them; "/U" takes it all back.
TEST_F(Program, FirstRunOffersTheProgramToTheDesktopAsEditorOfThePascalTypes) {
    auto run = Start({});
    EXPECT_EQ(Close(*run), 0);
    const std::string entry = Dir / "data/applications/brisko.desktop";
    const std::string icon = Dir / "data/icons/hicolor/scalable/apps/brisko.svg";
    const std::string text = FileExists(entry) ? ReadFileBytes(entry) : "(none)";
    const TDesktopAssociations desktop;
    std::string types;
    std::vector<std::string> packages;
    for (const char* ext : {".pas", ".dpr", ".dfm"}) {
        bool known = false;
        types += desktop.MimeTypeOf(ext, &known) + ";";
        if (!known) packages.push_back(TDesktopAssociations::PackagePath(ext));
    }
    EXPECT_NE(text.find("\nMimeType=" + types + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=" + Exe + " %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=brisko\n"), std::string::npos) << text;
    EXPECT_EQ(FileExists(icon) ? ReadFileBytes(icon) : "(none)",
              ReadFileBytes(BRISKO_SOURCE_DIR "/components/shell/assoc/brisko.svg"));
    for (const std::string& package : packages) EXPECT_TRUE(FileExists(package)) << package;
    EXPECT_FALSE(FileExists(Dir / "config/mimeapps.list"));  // the default of nothing
    EXPECT_EQ(Prompts(), "");

    Write("answers.txt", "Are you sure you want to remove => Yes\n");
    EXPECT_EQ(RunToEnd({"/U"}), 0);
    EXPECT_FALSE(FileExists(entry));
    EXPECT_FALSE(FileExists(icon));
    for (const std::string& package : packages) EXPECT_FALSE(FileExists(package)) << package;
}

TEST_F(Program, SettingsRoundTrip) {
    std::string unit = Write("src/unit1.pas", "unit unit1;\ninterface\nimplementation\nend.\n");
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"Setup", "0"},           {"Indent", "5"},          {"AutoIndent", "0"},        {"DisInsertKey", "1"},
        {"DragnDropEdit", "0"},   {"FTabToSpace", "0"},     {"MResFontName", "'DejaVu Sans Mono'"},
        {"ShowFilePathOnTab", "1"}, {"MaxFileLength", "40"}, {"AutoBack", "1"},         {"BMPFileName", "'/tmp/b.bmp'"},
        {"DocProp", "1"},         {"MethodToolbar", "0"},   {"ReopenFileMax", "5"},     {"ShowResults", "0"},
        {"ModifyResWords", "2"},  {"UnixSave", "1"},        {"Format Style", "2"},      {"StripBlanks", "1"},
        {"TidyCmt", "1"},         {"TidyDel", "0"},         {"OpenDialog", "'Delphi Files|*.pas'"},
        {"SaveDialog", "'Text File|*.txt'"}, {"NoLinesBetweenMethods", "2"}, {"BorderChar", "''"},
        {"Width", "700"},         {"Height", "500"},        {"Top", "20"},              {"Left", "30"},
        {"LineNo", "2"},          {"LinePos", "3"},         {"bg", "255"},
    };
    Seed(stored);
    Seed({{"LastFile", "'" + unit + "'"}});
    auto run = Start({});
    TState s = Dump(*run);
    EXPECT_EQ(s["tab.0"], unit + "|" + unit);  // the last file, reopened, its path on the tab
    EXPECT_EQ(s["caret"], "2,3");
    EXPECT_EQ(s["menu.&View|Method Toolbar"], "enabled,unchecked");
    EXPECT_EQ(s["bounds"], "30,20,700,500");
    EXPECT_EQ(Close(*run), 0);
    for (auto& [name, value] : stored) EXPECT_EQ(Setting(name), value) << name;
    // The file the user was in is the one the next start reopens.
    EXPECT_EQ(Setting("LastFile"), "'" + unit + "'");
}

TEST_F(Program, OddStoredValuesAndAMinimizedClose) {
    // A width not above 100 keeps the default bounds; zero recent files
    // keeps the list's own maximum.
    Seed({{"Setup", "0"}, {"Width", "100"}, {"Height", "500"}, {"ReopenFileMax", "0"}, {"Indent", "'4'"}, {"TidyDel", "'Y'"}});
    auto run = Start({});
    const std::string bounds = Dump(*run)["bounds"];
    EXPECT_EQ(bounds.substr(bounds.find(',', bounds.find(',') + 1) + 1), "640,434");
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(Setting("Width"), "640");
    EXPECT_EQ(Setting("Height"), "434");
    EXPECT_EQ(Setting("ReopenFileMax"), "7");
    EXPECT_EQ(Setting("Indent"), "4");   // a number kept as text is still the number
    EXPECT_EQ(Setting("TidyDel"), "1");  // text that is no flag gives the default

    // Closed while minimized: size, place and caret stay as stored.
    Seed({{"Width", "800"}, {"Height", "600"}, {"LineNo", "7"}, {"LinePos", "9"}, {"LastFile", "'/nonexistent.pas'"}});
    auto minimized = Start({});
    minimized->WriteLine("minimize");
    EXPECT_EQ(minimized->ReadLine().value_or(""), "ok");
    EXPECT_EQ(Dump(*minimized)["windowState"], "minimized");
    EXPECT_EQ(Close(*minimized), 0);
    EXPECT_EQ(Setting("Width"), "800");
    EXPECT_EQ(Setting("Height"), "600");
    EXPECT_EQ(Setting("LineNo"), "7");
    EXPECT_EQ(Setting("LinePos"), "9");
}

TEST_F(Program, TheNextStartReopensTheFileTheUserWasInAtItsCaret) {
    std::string lines;
    for (int i = 1; i <= 9; ++i) lines += "line " + std::to_string(i) + "\n";
    const std::string a = Write("a.pas", lines), b = Write("b.pas", lines), c = Write("c.pas", lines);
    auto run = Start({a, b, c});
    for (const char* command : {"tab 0", "caret 6 1", "tab 1", "caret 2 3"}) Send(*run, command);
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(Setting("LastFile"), "'" + b + "'");
    EXPECT_EQ(Setting("LineNo"), "2");
    EXPECT_EQ(Setting("LinePos"), "3");

    // Reopened there; closed while minimized, the window's size stays as
    // stored but the caret goes with the file.
    Seed({{"Width", "700"}});
    auto next = Start({});
    TState s = Dump(*next);
    EXPECT_EQ(s["tab.0"], "b.pas|" + b);
    EXPECT_EQ(s["caret"], "2,3");
    Send(*next, "caret 7 4");
    Send(*next, "minimize");
    EXPECT_EQ(Close(*next), 0);
    EXPECT_EQ(Setting("LastFile"), "'" + b + "'");
    EXPECT_EQ(Setting("LineNo"), "7");
    EXPECT_EQ(Setting("LinePos"), "4");
    EXPECT_EQ(Setting("Width"), "700");

    // In a text that is no file, nothing of another file's caret is kept.
    Write("answers.txt", "Save changes to => No\n");
    auto untitled = Start({});
    Send(*untitled, "key Ctrl+F4");
    Send(*untitled, "caret 0 0");  // a new "Untitled.txt"
    Send(*untitled, "type x");
    EXPECT_EQ(Dump(*untitled)["tab.0"], "Untitled.txt|Untitled.txt");
    EXPECT_EQ(Close(*untitled), 0);
    EXPECT_EQ(Setting("LastFile"), "''");
    EXPECT_EQ(Setting("LineNo"), "0");
    EXPECT_EQ(Setting("LinePos"), "0");
}

TEST_F(Program, TheWholeWindowIsOnAScreenThatIsThere) {
    // Two screens side by side: A, the primary, and B on its right.
    const std::string config = Write("screens.json", R"({ "screens": [
        { "name": "A", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
        { "name": "B", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
    ExtraEnv["QT_QPA_PLATFORM"] = "offscreen:configfile=" + config;
    const TRect a = Rect(0, 0, 1024, 768), b = Rect(1024, 0, 1824, 600);
    struct Case {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Stored;  // left, top, width, height
        TRect Screen;
        std::string Bounds;  // when the window stays as stored
        bool SizeKept;
    };
    const Case cases[] = {
        {"first start", {}, a, "", true},
        {"on B", {{"Left", "1100"}, {"Top", "50"}, {"Width", "700"}, {"Height", "500"}}, b, "1100,50,700,500", true},
        {"off B's right edge", {{"Left", "1300"}, {"Top", "50"}, {"Width", "700"}, {"Height", "500"}}, b, "", true},
        {"on a screen right of B that is gone", {{"Left", "2500"}, {"Top", "300"}, {"Width", "700"}, {"Height", "500"}}, b, "", true},
        {"above and left of every screen", {{"Left", "-900"}, {"Top", "-700"}, {"Width", "700"}, {"Height", "500"}}, a, "", true},
        {"larger than its screen", {{"Left", "100"}, {"Top", "100"}, {"Width", "3000"}, {"Height", "2000"}}, a, "", false},
        {"far beyond any number", {{"Left", "2000000000"}, {"Top", "-2000000000"}, {"Width", "2000000000"}, {"Height", "700"}}, b, "", false},
    };
    for (const Case& c : cases) {
        if (FileExists(Dir / "config/brisko/registry.reg")) DeleteFile(Dir / "config/brisko/registry.reg");
        Seed({{"Setup", "0"}});
        Seed(c.Stored);
        auto run = Start({});
        TState s = Dump(*run);
        run->WriteLine("quit");
        EXPECT_EQ(run->Wait(), 0);
        int l = 0, t = 0, r = 0, btm = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(s["frame"].c_str(), "%d,%d,%d,%d", &l, &t, &r, &btm), 4) << c.What;
        ASSERT_EQ(std::sscanf(s["bounds"].c_str(), "%*d,%*d,%d,%d", &w, &h), 2) << c.What;
        // All of the window, frame and title bar included, on the screen.
        EXPECT_GE(l, c.Screen.Left) << c.What;
        EXPECT_GE(t, c.Screen.Top) << c.What;
        EXPECT_LE(r, c.Screen.Right) << c.What;
        EXPECT_LE(btm, c.Screen.Bottom) << c.What;
        if (!c.Bounds.empty()) { EXPECT_EQ(s["bounds"], c.Bounds) << c.What; }
        if (c.SizeKept) { EXPECT_EQ(w * 1000 + h, c.Stored.empty() ? 640434 : 700500) << c.What; }
        else { EXPECT_EQ(r - l, c.Screen.Width()) << c.What; }
        if (c.Stored.empty()) {
            // The first start: in the middle of the primary screen.
            EXPECT_LE(std::abs((l - a.Left) - (a.Right - r)), 1);
            EXPECT_LE(std::abs((t - a.Top) - (a.Bottom - btm)), 1);
        }
    }
}

TEST_F(Program, LineAndColumnFromTheCommandLine) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += (i == 12 ? "begin  x := 1; y := 2; z := 3;" : "line " + std::to_string(i)) + "\n";
    std::string unit = Write("unit1.pas", text);
    Write("other.pas", "other\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Tabs;   // "tab.0" of the dump
        std::string Caret;  // line,column from 0
    };
    const std::string u = "unit1.pas|" + unit;
    const Case cases[] = {
        {{unit, "/l", "12", "/c", "4"}, u, "11,3"},
        {{unit, "/L", "12", "/C", "200"}, u, "11,30"},       // the column stops at the line's end
        {{unit, "/l", "1"}, u, "0,0"},
        {{unit, "/l"}, u, "0,0"},                            // no number: no line
        {{unit, "/l", "abc", "/c", "3"}, u, "0,2"},
        {{unit, "/l", "999", "/c", "999"}, u, "40,0"},       // the last (empty) line
        {{Dir / "missing.pas", unit}, u, "0,0"},             // a missing name is skipped
        {{"/u"}, "Untitled.txt|Untitled.txt", "0,0"},        // only "/U" uninstalls
        {{"unit1.pas", "/l", "5"}, u, "4,0"},                // relative to the program's folder
    };
    for (const Case& c : cases) {
        auto run = Start(c.Args, Dir.Path());
        TState s = Dump(*run);
        EXPECT_EQ(s["tab.0"], c.Tabs) << c.Args[0];
        EXPECT_EQ(s["tabs"], "1") << c.Args[0];
        EXPECT_EQ(s["caret"], c.Caret) << c.Args[0] << " " << (c.Args.size() > 1 ? c.Args[1] : "");
        run->WriteLine("quit");
        EXPECT_EQ(run->Wait(), 0);
    }
    // A stored position the file has outgrown is clamped the same way.
    Seed({{"Setup", "0"}, {"LastFile", "'" + unit + "'"}, {"LineNo", "500"}, {"LinePos", "80"}});
    auto run = Start({});
    EXPECT_EQ(Dump(*run)["caret"], "40,0");
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

// The caret's line from the command line, or of the file reopened, is on
// the screen when the window comes up, not only in the status bar.
TEST_F(Program, TheCaretsLineIsShownAtStart) {
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string unit = Write("long.pas", text);
    auto shows = [](TState& s, int line) {
        const int top = StrToInt(s["view"].substr(0, s["view"].find(',')));
        const int count = StrToInt(s["view"].substr(s["view"].find(',') + 1));
        return count > 0 && top <= line && line < top + count;
    };
    auto run = Start({unit, "/l", "2500"});
    TState s = Dump(*run);
    EXPECT_EQ(s["caret"], "2499,0");
    EXPECT_TRUE(shows(s, 2499)) << s["view"];
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
    Seed({{"Setup", "0"}, {"LastFile", "'" + unit + "'"}, {"LineNo", "1800"}, {"LinePos", "0"}});
    auto reopened = Start({});
    s = Dump(*reopened);
    EXPECT_EQ(s["caret"], "1800,0");
    EXPECT_TRUE(shows(s, 1800)) << s["view"];
    reopened->WriteLine("quit");
    EXPECT_EQ(reopened->Wait(), 0);
}

TEST_F(Program, AColumnFromTheCommandLineNeverSplitsACharacter) {
    // "é" takes two bytes and "漢" three: a column inside either stops at
    // the character's start, and what is typed there leaves the text whole.
    const std::string unit = Write("u.pas", "\xC3\xA9\xE6\xBC\xA2x\n");
    for (const auto& [column, caret] : std::vector<std::pair<std::string, std::string>>{
             {"2", "0,0"}, {"3", "0,2"}, {"4", "0,2"}, {"5", "0,2"}, {"6", "0,5"}}) {
        auto run = Start({unit, "/c", column});
        EXPECT_EQ(Dump(*run)["caret"], caret) << column;
        if (column == "4") {
            Send(*run, "type Z");
            EXPECT_EQ(Dump(*run)["text"], "\xC3\xA9Z\xE6\xBC\xA2x\\n");
        }
        run->WriteLine("quit");
        run->Wait();
    }
}

TEST_F(Program, SecondInstanceHandsOverTheFileItNames) {
    std::string a = Write("a.pas", "unit a;\n");
    Write("sub/b.pas", "unit b;\n");
    auto first = Start({a});
    // With a file: the running instance opens it; the second has no window
    // and ends at once.
    EXPECT_EQ(RunToEnd({"b.pas"}, Dir / "sub"), 0);  // relative to the second's folder
    TState s = Dump(*first);
    EXPECT_EQ(s["tabs"], "2");
    EXPECT_EQ(s["tab.1"], "b.pas|" + Dir / "sub/b.pas");
    EXPECT_EQ(s["activeTab"], "1");

    // Without a parameter: only a restore, of a minimized window too.
    first->WriteLine("minimize");
    EXPECT_EQ(first->ReadLine().value_or(""), "ok");
    EXPECT_EQ(Dump(*first)["windowState"], "minimized");
    EXPECT_EQ(RunToEnd({}), 0);
    s = Dump(*first);
    EXPECT_EQ(s["tabs"], "2");
    EXPECT_EQ(s["windowState"], "normal");

    EXPECT_EQ(Close(*first), 0);
}

// A second start hands over the file it names, options and all: the
// running instance opens it (or goes to its tab) at the line and column
// given; a name that is no file is reported there and makes no tab.
TEST_F(Program, ASecondStartHandsOverTheFileItNamesAndWhereTheCaretGoes) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "line number " + std::to_string(i) + "\n";
    const std::string a = Write("a.pas", text), b = Write("sub/b.pas", text);
    auto first = Start({a});
    struct Case {
        std::vector<std::string> Args;
        std::string Folder;
        std::string Tabs;
        std::string Active;  // "tab.<active>" of the dump
        std::string Caret;   // line,column from 0
        std::string Error;   // a message the running instance shows
    };
    const std::string missing = Dir / "missing.pas";
    const Case cases[] = {
        {{"/l", "5", a}, "", "1", "a.pas|" + a, "4,0", ""},
        {{"/L", "3", "/C", "4", "b.pas"}, Dir / "sub", "2", "b.pas|" + b, "2,3", ""},
        {{a, "/c", "200", "/l", "2"}, "", "2", "a.pas|" + a, "1,13", ""},  // the line's end
        {{missing, "/l", "2", "sub/b.pas"}, Dir.Path(), "2", "b.pas|" + b, "1,0", ""},  // the file that exists
        {{"/l", "7", missing}, "", "2", "b.pas|" + b, "1,0",
         "message: Error opening " + missing + " - Cannot open file \"" + missing + "\". No such file or directory"},
        {{"/l", "9"}, "", "2", "b.pas|" + b, "1,0", ""},  // no file: the window is shown, nothing else
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        EXPECT_EQ(RunToEnd(c.Args, c.Folder), 0);
        TState s = Dump(*first);
        EXPECT_EQ(s["tabs"], c.Tabs);
        EXPECT_EQ(s["tab." + s["activeTab"]], c.Active);
        EXPECT_EQ(s["caret"], c.Caret);
        if (!c.Error.empty()) {
            EXPECT_NE(Prompts().find(c.Error), std::string::npos) << Prompts();
        }
    }
    EXPECT_EQ(Prompts().find("Error opening /l"), std::string::npos) << Prompts();
    EXPECT_EQ(Close(*first), 0);
}

// A peer of the same user floods the channel: thousands of hand-offs
// naming missing files. No tab is made for any of them, each name's error
// is shown once, and the program still closes as it should.
TEST_F(Program, AFloodOfHandOffsNamingMissingFilesLeavesNoTabsAndOneErrorPerName) {
    auto first = Start({});
    const int fd = ConnectTo(TInstanceChannel::DefaultSocketFile("TFrmFmt"));
    ASSERT_GE(fd, 0);
    const int count = 3000;
    std::string frames;
    for (int i = 0; i < count; ++i)
        frames += RawFrame(WM_OPENFILEATOM, 0, 1, Dir / ("missing" + std::to_string(i % 3) + ".pas"));
    // Written while the answers are read: the channel reads as it serves.
    std::thread writer([&] {
        for (size_t at = 0; at < frames.size();) {
            const ssize_t n = ::write(fd, frames.data() + at, frames.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
    });
    const std::string answers = ReadBytes(fd, 4 * count);
    writer.join();
    ::close(fd);
    EXPECT_EQ(answers, std::string(4 * count, '\0'));
    EXPECT_EQ(Dump(*first)["tabs"], "1");
    const std::string prompts = Prompts();
    size_t errors = 0;
    for (size_t at = 0; (at = prompts.find("message: Error opening ", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 3u) << prompts.substr(0, 2000);
    for (int i = 0; i < 3; ++i) {
        const std::string name = Dir / ("missing" + std::to_string(i) + ".pas");
        EXPECT_NE(prompts.find("message: Error opening " + name + " - Cannot open file \"" + name +
                               "\". No such file or directory"),
                  std::string::npos)
            << name;
    }
    EXPECT_EQ(Close(*first), 0);
}

TEST_F(Program, SocketLeftBehindIsTakenOver) {
    // What a crashed instance leaves: its socket file, nobody listening.
    std::string socket = TInstanceChannel::DefaultSocketFile("TFrmFmt");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);

    auto first = Start({});
    std::string b = Write("b.pas", "unit b;\n");
    EXPECT_EQ(RunToEnd({b}), 0);
    EXPECT_EQ(Dump(*first)["tab.1"], "b.pas|" + b);
    EXPECT_EQ(Close(*first), 0);
}

TEST_F(Program, WithoutAChannelTheProgramRunsAloneAndSaysWhy) {
    // A runtime folder so deep that no socket name fits in it.
    std::string deep = Dir.Path();
    while (deep.size() < 120) deep += "/runtime-folder-level";
    ForceDirectories(deep);
    // Private, as a runtime folder is: the toolkit would otherwise put one
    // of its own in /tmp.
    ::chmod(deep.c_str(), 0700);
    auto env = Env();
    env["XDG_RUNTIME_DIR"] = deep;
    TProgramRun run(Exe, {}, env);
    EXPECT_EQ(run.ReadLine(15000).value_or(""), "ready");
    run.WriteLine("quit");
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_NE(run.Stderr().find("starting without finding other instances"), std::string::npos) << run.Stderr();
}

TEST_F(Program, ADamagedStoreMovedAsideIsShownAtStartUp) {
    const std::string store = Write("config/brisko/registry.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\n");
    auto run = Start({});
    EXPECT_EQ(Close(*run), 0);
    const std::string prompts = Prompts();
    EXPECT_EQ(prompts.rfind("message: The settings file " + store + " was damaged", 0), 0u) << prompts;
    EXPECT_NE(prompts.find("has been moved to " + store + ".bad => OK"), std::string::npos) << prompts;
    EXPECT_TRUE(FileExists(store + ".bad"));
    // Only once: the next start finds a sound store.
    auto second = Start({});
    EXPECT_EQ(Close(*second), 0);
    EXPECT_EQ(Prompts(), prompts);
}

// A store damaged at one line: the program says which line and where the
// copy went, and every other value outlives the start and the exit.
TEST_F(Program, AStoreDamagedAtOneLineKeepsItsOtherValues) {
    const std::string damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vorn\\Tadrix]\n"
                                "\"Indent\"=dword:00000005\n"
                                "\"Width\"=dword:zz\n"
                                "\"UnixSave\"=dword:00000001\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Vorn\\Other]\n"
                                "\"Kept\"=\"yes\"\n";
    const std::string store = Write("config/brisko/registry.reg", damaged);
    auto run = Start({});
    EXPECT_EQ(Close(*run), 0);
    const std::string prompts = Prompts();
    EXPECT_NE(prompts.find("was damaged (line 5: bad dword data) and has been moved to " + store + ".bad"),
              std::string::npos)
        << prompts;
    EXPECT_EQ(ReadFileBytes(store + ".bad"), damaged);
    EXPECT_EQ(Setting("Indent"), "5");
    EXPECT_EQ(Setting("UnixSave"), "1");
    EXPECT_EQ(Setting("Width"), "640");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "\\Software\\Vorn\\Other", "Kept"), "'yes'");
}

TEST_F(Program, NamesThatAreNoFilesAreReported) {
    const std::string unit = Write("u.pas", "unit u;\ninterface\nimplementation\nend.\n");
    const std::string gone = Dir / "gone.pas";
    std::string err;
    EXPECT_EQ(RunToEnd({gone, "/f"}, "", &err), 2);
    EXPECT_NE(err.find("/f formats a .pas or .dpr file named on the command line; " + gone + " does not exist"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("none was named"), std::string::npos) << err;
    // The file named last is formatted; the other names are reported.
    EXPECT_EQ(RunToEnd({gone, Dir.Path(), unit, "/f"}, "", &err), 0);
    EXPECT_NE(err.find("brisko: " + gone + " does not exist\n"), std::string::npos) << err;
    EXPECT_NE(err.find("brisko: " + Dir.Path() + " is a folder, not a file\n"), std::string::npos) << err;
    // The same on an ordinary start.
    auto run = Start({gone, unit});
    EXPECT_EQ(Dump(*run)["tabs"], "1");
    EXPECT_EQ(Close(*run), 0);
    EXPECT_NE(run->Stderr().find("brisko: " + gone + " does not exist\n"), std::string::npos) << run->Stderr();
}

// A pipe or a device named as a file is refused with the reason, on a
// start, with /f and in a second start's hand-off, and leaves no tab under
// its name (a save would write into it); the files named after it open.
// Opened, a pipe without a writer never answered.
TEST_F(Program, APipeNamedAsAFileIsRefused) {
    const std::string pipe = Dir / "pipe.pas";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = "/dev/null";
    const std::string unit = Write("u.pas", "unit u;\n");
    const auto refusal = [](const std::string& name) {
        return "Cannot open file \"" + name + "\". It is a device, a pipe or a socket, not a file";
    };
    std::string err;
    EXPECT_EQ(RunToEnd({pipe, "/f"}, "", &err), 2);
    EXPECT_NE(err.find(refusal(pipe)), std::string::npos) << err;
    auto run = Start({pipe, device, unit});
    TState s = Dump(*run);
    EXPECT_EQ(s["tabs"], "1");
    EXPECT_EQ(s["tab.0"], "u.pas|" + unit);
    for (const std::string& name : {pipe, device}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Prompts().find("message: " + refusal(name)), std::string::npos) << Prompts() << run->Stderr();
        EXPECT_EQ(RunToEnd({name}), 0);
        s = Dump(*run);
        EXPECT_EQ(s["tabs"], "1");
        EXPECT_EQ(s["tab." + s["activeTab"]], "u.pas|" + unit);
        EXPECT_NE(Prompts().find("message: Error opening " + name + " - " + refusal(name)), std::string::npos)
            << Prompts();
    }
    EXPECT_EQ(Close(*run), 0);
}

// A unit too large for the memory the program may take: said as the
// window says it, a failure, and the file as it was.
TEST_F(Program, FormattingAFileTooLargeForMemorySaysOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
#endif
    const std::string unit = Write("big.pas", "unit big;\n");
    ASSERT_EQ(::truncate(unit.c_str(), off_t(4) << 30), 0);  // sparse: it takes no disk
    struct stat before {};
    ASSERT_EQ(::stat(unit.c_str(), &before), 0);
    // The shell limits the address space to 1 GiB, then becomes the program.
    TProgramRun run("/bin/sh", {"-c", "ulimit -v 1048576 && exec \"$0\" \"$@\"", Exe, unit, "/f"}, Env(false));
    EXPECT_NE(run.Wait(15000), 0);
    const std::string err = run.Stderr();
    EXPECT_NE(err.find("brisko: Out of memory.\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("bad_alloc"), std::string::npos) << err;
    struct stat after {};
    ASSERT_EQ(::stat(unit.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ino, before.st_ino);
    std::ifstream in(unit, std::ios::binary);
    std::string head(10, '\0');
    in.read(head.data(), 10);
    EXPECT_EQ(head, "unit big;\n");
}

TEST_F(Program, WithoutADisplayOnlyFormattingRuns) {
    auto env = Env(false);
    for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env[var] = "";
    const std::string source = "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string unit = Write("u.pas", source);
    TProgramRun format(Exe, {unit, "/f"}, env);
    EXPECT_EQ(format.Wait(15000), 0) << format.Stderr();
    EXPECT_EQ(ReadFileBytes(unit), FormattedAsStored(source));
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {unit}, {"/U"}}) {
        TProgramRun run(Exe, args, env);
        EXPECT_EQ(run.Wait(15000), 1) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(run.Stderr().rfind("brisko: needs a display", 0), 0u) << run.Stderr();
    }
    EXPECT_FALSE(FileExists(Dir / "config/brisko/registry.reg"));
}

// A display that is named but cannot be reached, or a platform asked for
// that has none, is said in the program's own words, with status 1, not
// by the toolkit's abort.
TEST_F(Program, ADisplayThatCannotBeReachedIsSaidAsNoDisplayIs) {
    // A display number no server here has.
    int number = 64999;
    while (FileExists("/tmp/.X11-unix/X" + std::to_string(number))) --number;
    const std::string unreachable = ":" + std::to_string(number);
    const std::vector<std::map<std::string, std::string>> cases = {
        {{"DISPLAY", unreachable}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
        {{"DISPLAY", unreachable}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}},
    };
    for (const auto& vars : cases) {
        auto env = Env(false);
        for (const auto& [name, value] : vars) env[name] = value;
        const std::string shown = vars.at("DISPLAY") + "/" + vars.at("QT_QPA_PLATFORM");
        TProgramRun run(Exe, {}, env);
        EXPECT_EQ(run.Wait(15000), 1) << shown;
        const std::string err = run.Stderr();
        EXPECT_EQ(err.rfind("brisko: needs a display to show its window, and cannot reach one (", 0), 0u) << err;
        EXPECT_NE(err.find("only \"brisko /f file.pas\" runs without one\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("Reinstalling"), std::string::npos) << err;
    }
    EXPECT_FALSE(FileExists(Dir / "config/brisko/registry.reg"));
}

TEST_F(Program, UninstallAnsweredNoChangesNothing) {
    auto run = Start({});
    EXPECT_EQ(Close(*run), 0);
    std::string store = ReadFileBytes(Dir / "config/brisko/registry.reg");
    Write("answers.txt", "Are you sure you want to remove => No\n");
    EXPECT_EQ(RunToEnd({"/U"}), 0);
    EXPECT_EQ(ReadFileBytes(Dir / "config/brisko/registry.reg"), store);
    EXPECT_TRUE(FileExists(Dir / "data/brisko/reswrds.txt"));
    EXPECT_EQ(Prompts(), "message: Are you sure you want to remove\\rZarad Erov Uvovazari? => No\n");
}

TEST_F(Program, UninstallWhileTheProgramRunsIsRefusedNotHandedOver) {
    // The running program would write its settings back when it closes:
    // the second start says so, and the first opens no file named "/U".
    auto first = Start({});
    Write("answers.txt", "Are you sure you want to remove => Yes\n");
    std::string err;
    EXPECT_NE(RunToEnd({"/U"}, "", &err), 0);
    EXPECT_NE(err.find("close it before removing its settings"), std::string::npos) << err;
    TState s = Dump(*first);
    EXPECT_EQ(s["tabs"], "1");
    EXPECT_EQ(s["tab.0"], "Untitled.txt|Untitled.txt");
    EXPECT_EQ(Prompts(), "");
    EXPECT_EQ(Close(*first), 0);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, SettingsKey));
}

TEST_F(Program, UninstallAnsweredYesRemovesExactlyTheProgramsEntriesAndFiles) {
    auto run = Start({});
    EXPECT_EQ(Close(*run), 0);
    Write("data/brisko/Autotext.dci", "[x | y]\n");
    Write("data/brisko/delphi32.dci", "the IDE's\n");
    Write("data/brisko/mine.pas", "unit mine;\n");
    {
        RegistryStore::Reset();
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Vorn\\ShowFocus", true));
        r.WriteInteger("Color", 1);
        r.SetRootKey(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(r.OpenKey("\\delphiunit\\shell\\Open", true));
        r.WriteString("", "other");
    }
    Write("answers.txt", "Are you sure you want to remove => Yes\n");
    EXPECT_EQ(RunToEnd({"/U"}), 0);

    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SettingsKey));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus"));
    for (const char* kind : {"delphiunit", "delphiproject", "delphiform"})
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string("\\") + kind + "\\shell\\Edit")) << kind;
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "\\delphiunit\\shell\\Open"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\brisko"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\brisko"));
    EXPECT_FALSE(FileExists(Dir / "data/brisko/reswrds.txt"));
    EXPECT_FALSE(FileExists(Dir / "data/brisko/Autotext.dci"));
    EXPECT_TRUE(FileExists(Dir / "data/brisko/delphi32.dci"));
    EXPECT_TRUE(FileExists(Dir / "data/brisko/mine.pas"));
    EXPECT_TRUE(FileExists(Exe));
}

TEST_F(Program, FormatFlagActsOnlyOnANamedPascalFile) {
    const std::string source =
        "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nif x then\nbegin\ny:=1;\nend;\nend;\nend.\n";
    std::string unit = Write("u.pas", source);
    std::string notes = Write("notes.txt", "begin end\n");
    std::string reopened = Write("last.pas", "unit last;\n");
    Seed({{"LastFile", "'" + reopened + "'"}, {"AutoBack", "1"}});
    std::string storeBefore = ReadFileBytes(Dir / "config/brisko/registry.reg");
    struct Case {
        std::vector<std::string> Args;
        int Status;
    };
    const Case refused[] = {
        {{notes, "/f"}, 2},                 // not a Pascal file
        {{"/F"}, 2},                        // no file named: the last file is not touched
        {{Dir / "missing.pas", "/f"}, 2},   // a name that does not exist
        {{unit, notes, "/f"}, 2},           // the active (last) file decides
        {{Dir.Path(), "/f"}, 2},            // a folder is no file
    };
    for (const Case& c : refused) {
        std::string err;
        EXPECT_EQ(RunToEnd(c.Args, "", &err), c.Status) << c.Args[0];
        EXPECT_NE(err.find("/f formats a .pas or .dpr file named on the command line"), std::string::npos) << err;
    }
    EXPECT_EQ(ReadFileBytes(notes), "begin end\n");
    EXPECT_EQ(ReadFileBytes(reopened), "unit last;\n");

    EXPECT_EQ(ReadFileBytes(Dir / "config/brisko/registry.reg"), storeBefore);

    EXPECT_EQ(ReadFileBytes(unit), source);

    // A named unit: the run ends by itself, beside a running instance that
    // it leaves alone, and writes no settings. The unit is formatted with
    // the stored settings and saved, its old text kept as the backup.
    auto first = Start({});
    std::string storeWithFirst = ReadFileBytes(Dir / "config/brisko/registry.reg");
    std::string err;
    EXPECT_EQ(RunToEnd({unit, "/f"}, "", &err), 0) << err;
    EXPECT_EQ(ReadFileBytes(unit), FormattedAsStored(source));
    EXPECT_NE(ReadFileBytes(unit), source);
    EXPECT_EQ(ReadFileBytes(Dir / "u.~pa"), source);
    EXPECT_EQ(Dump(*first)["tabs"], "1");
    EXPECT_EQ(ReadFileBytes(Dir / "config/brisko/registry.reg"), storeWithFirst);
    first->WriteLine("quit");
    EXPECT_EQ(first->Wait(), 0);
}

// "ln/../u.pas", ln a link to a folder elsewhere, names the u.pas beside
// that folder, as the system opens it: /f formats that one, the window
// opens it, a second start hands over the same, and the recent files keep
// its name. The u.pas beside the link is left alone.
TEST_F(Program, DotDotAfterALinkNamesTheFileTheSystemOpens) {
    const std::string source = "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nif x then\ny;\nend;\nend.\n";
    const std::string here = Write("u.pas", source);
    Write("other/dir/keep.txt", "");
    Write("other/u.pas", source);
    ASSERT_EQ(::symlink((Dir / "other/dir").c_str(), (Dir / "ln").c_str()), 0);
    char* real = ::realpath((Dir / "other").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string there = std::string(real) + "/u.pas";
    std::free(real);

    std::string err;
    EXPECT_EQ(RunToEnd({"ln/../u.pas", "/f"}, Dir.Path(), &err), 0) << err;
    EXPECT_EQ(ReadFileBytes(there), FormattedAsStored(source));
    EXPECT_EQ(ReadFileBytes(here), source);

    auto first = Start({"ln/../u.pas"}, Dir.Path());
    EXPECT_EQ(Dump(*first)["tab.0"], "u.pas|" + there);
    EXPECT_EQ(RunToEnd({"ln/../u.pas"}, Dir.Path()), 0);
    TState s = Dump(*first);
    EXPECT_EQ(s["tabs"], "1");
    EXPECT_EQ(s["tab.0"], "u.pas|" + there);
    EXPECT_EQ(Close(*first), 0);
    EXPECT_EQ(Setting("LastFile"), "'" + there + "'");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, std::string(SettingsKey) + "\\MRU Items", "F0"), "'" + there + "'");
}

TEST_F(Program, FormatFlagTakesStoredSettingsOnlyWithinTheirRange) {
    // An indent of 200 and a thousand blank lines between routines, from a
    // store edited by hand: formatted as with 5 and 50.
    const std::string source =
        "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nif x then\ny;\nend;\nprocedure Q;\nbegin\nend;\nend.\n";
    const std::string unit = Write("u.pas", source);
    Seed({{"Indent", "200"}, {"NoLinesBetweenMethods", "1000"}, {"Format Style", "9"}});
    std::string err;
    EXPECT_EQ(RunToEnd({unit, "/f"}, "", &err), 0) << err;
    TFormatSettings settings;
    settings.IndentWidth = 5;
    settings.NoLinesBetweenMethods = 50;
    settings.TidyDel = true;
    TStringList words;
    LoadBuiltInReservedWords(words);
    EXPECT_EQ(ReadFileBytes(unit), FormatText(source, settings, words, false));
}

TEST_F(Program, FormatFlagOnAProjectNamesTheUnitsItSkips) {
    const std::string unit = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string a = Write("p/a.pas", unit);
    const std::string project = Write("p/p.dpr", "program p;\nuses\n  a in 'a.pas',\n  b in 'b.pas';\nbegin\nend.\n");
    std::string err;
    EXPECT_EQ(RunToEnd({project, "/f"}, "", &err), 0) << err;
    EXPECT_EQ(ReadFileBytes(a), FormattedAsStored(unit));
    EXPECT_EQ(err, "brisko: b.pas not found, skipped\n");
}

TEST_F(Program, FormatFlagLeavesAFileThatIsNoTextAsItIs) {
    // As the window opens such a file read-only, "/f" refuses it: an
    // executable named as a unit, a unit and a project holding a NUL byte.
    const std::string executable = ReadFileBytes("/bin/true");
    const std::string withNul = "unit u;\n" + std::string(9000, ' ') + std::string("\0", 1) + "\nend.\n";
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"y.pas", executable},
        {"nul.pas", withNul},
        {"nul.dpr", "program p;\n{" + std::string("\0", 1) + "}\nbegin\nend.\n"},
    };
    Seed({{"AutoBack", "1"}});
    for (const auto& c : cases) {
        const std::string file = Write(c.Name, c.Bytes);
        std::string err;
        EXPECT_EQ(RunToEnd({file, "/f"}, "", &err), 2) << c.Name;
        EXPECT_EQ(err, "brisko: " + NotTextMessage(file) + "\n") << c.Name;
        EXPECT_EQ(ReadFileBytes(file), c.Bytes) << c.Name;
        EXPECT_FALSE(FileExists(BackupName(file))) << c.Name;
    }

    // A project's unit that is no text is left as it is and named; the
    // project and its other units are formatted, and the run says it did
    // not do all it was asked.
    const std::string unit = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string a = Write("p/a.pas", unit);
    const std::string y = Write("p/y.pas", executable);
    const std::string project = Write("p/p.dpr", "program p;\nuses\n  a in 'a.pas',\n  y in 'y.pas';\nbegin\nend.\n");
    std::string err;
    EXPECT_EQ(RunToEnd({project, "/f"}, "", &err), 3);
    EXPECT_EQ(err, "brisko: " + NotTextMessage(y) + "\n");
    EXPECT_EQ(ReadFileBytes(a), FormattedAsStored(unit));
    EXPECT_EQ(ReadFileBytes(y), executable);
    EXPECT_FALSE(FileExists(BackupName(y)));
}

// The control codes of Text other than tabs and line ends, in order.
std::string ControlBytes(const std::string& text) {
    std::string found;
    for (char c : text)
        if (static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\r' && c != '\n') found += c;
    return found;
}

TEST_F(Program, FormatFlagFormatsFilesHoldingControlCodesOtherThanNul) {
    // ^A and ^B mark routines in comments of Turbo Vision's sources: a unit,
    // and a project and its unit, are formatted and keep every such byte.
    const std::string unitText = "unit c;\ninterface\nimplementation\n{\x01------ P\x02}\nprocedure P;\n"
                                 "begin\nif x then\ny := '\x03\x1a';\nend;\nend.\n";
    const std::string projectText =
        "program p;\n{\x01\x05}\nuses c in 'c.pas';\nbegin\nif x then\ny := '\x04';\nend.\n";
    struct TFile {
        std::string Name, Text;
        bool Project;
    };
    std::vector<std::vector<TFile>> runs = {
        {{Write("u/c.pas", unitText), unitText, false}},
        {{Write("p/p.dpr", projectText), projectText, true}, {Write("p/c.pas", unitText), unitText, false}},
    };
    if (const std::string fpc = FreePascalSources(); !fpc.empty()) {
        const std::string real = ReadFileBytes(fpc + "packages/fv/src/inplong.pas");
        runs.push_back({{Write("fv/inplong.pas", real), real, false}});
    }
    for (const std::vector<TFile>& run : runs) {
        std::string err;
        EXPECT_EQ(RunToEnd({run[0].Name, "/f"}, "", &err), 0) << run[0].Name;
        EXPECT_EQ(err, "") << run[0].Name;
        for (const TFile& f : run) {
            const std::string now = ReadFileBytes(f.Name);
            EXPECT_NE(now, f.Text) << f.Name;
            EXPECT_EQ(now, FormattedAsStored(f.Text, f.Project)) << f.Name;
            EXPECT_EQ(ControlBytes(now), ControlBytes(f.Text)) << f.Name;
        }
    }
}

TEST_F(Program, FormatFlagOnAProjectFormatsOnlyItsPascalUnits) {
    // A uses clause or a batch list may name any file: only the units are
    // formatted, anything else is said and left byte for byte, without a
    // backup, and the run says it did not do all it was asked.
    const std::string unit = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string script = "#!/bin/sh\n  echo  Begin\n";
    const std::string run = Write("victim/RUN.SH", script);
    const std::string hostName = Write("etc/hostname", "Begin\n");
    const std::string upper = "p/A.PAS";
    const std::string list = Write("p/list.BFL", "A.PAS\r\n" + hostName + "\r\n");
    // A link whose name is a unit's, to the script: judged by where it leads.
    const std::string link = Dir / "p/run.pas";
    ASSERT_EQ(::symlink("../victim/RUN.SH", link.c_str()), 0);
    const struct {
        const char* Name;
        std::string Text;
        std::string Skipped;
    } cases[] = {
        {"p/uses.dpr", "program p;\nuses\n  a in 'A.PAS',\n  r in '../victim/RUN.SH';\nbegin\nend.\n", run},
        {"p/list.dpr", BatchMarkerLine(list) + "\nprogram p;\nbegin\nend.\n", hostName},
        {"p/link.dpr", "program p;\nuses\n  a in 'A.PAS',\n  run in 'run.pas';\nbegin\nend.\n", link},
    };
    Seed({{"AutoBack", "1"}});
    for (const auto& c : cases) {
        const std::string a = Write(upper, unit);
        const std::string project = Write(c.Name, c.Text);
        std::string err;
        EXPECT_EQ(RunToEnd({project, "/f"}, "", &err), 3) << c.Name;
        EXPECT_EQ(err, "brisko: " + NotPascalMessage(c.Skipped) + "\n") << c.Name;
        EXPECT_EQ(ReadFileBytes(a), FormattedAsStored(unit)) << c.Name;
        EXPECT_EQ(ReadFileBytes(project), FormattedAsStored(c.Text, true)) << c.Name;
        EXPECT_EQ(ReadFileBytes(run), script) << c.Name;
        EXPECT_EQ(ReadFileBytes(hostName), "Begin\n") << c.Name;
    }
    // Named on the command line, the link is refused as any other file that
    // is no Pascal source.
    std::string err;
    EXPECT_EQ(RunToEnd({link, "/f"}, "", &err), 2);
    EXPECT_EQ(err, "brisko: /f formats a .pas or .dpr file named on the command line; not " + link + ", a link to " +
                       run + "\n");
    EXPECT_EQ(ReadFileBytes(run), script);
    EXPECT_EQ(ListFolder(Dir / "victim", false), std::vector<std::string>{"RUN.SH"});
    EXPECT_EQ(ListFolder(Dir / "etc", false), std::vector<std::string>{"hostname"});
    EXPECT_FALSE(FileExists(BackupName(link)));
}

TEST_F(Program, FormatFlagOnAProjectFormatsEveryUnitItsUsesClauseNames) {
    // Two units on a line, a unit on lines of its own, and names in
    // comments, which name no unit.
    const std::string unit = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::vector<std::string> formatted = {Write("p/units/a.pas", unit), Write("p/units/b.pas", unit),
                                                Write("p/units/d.pas", unit)};
    const std::vector<std::string> untouched = {Write("p/c.pas", unit), Write("p/e.pas", unit),
                                                Write("p/f.pas", unit)};
    const std::string project = Write("p/p.dpr",
                                      "program p;\n"
                                      "{ uses c in 'c.pas'; }\n"
                                      "uses a in 'units\\a.pas', b in 'units\\b.pas', // e in 'e.pas'\n"
                                      "  d\n    in\n    'units\\d.pas',\n"
                                      "  g in 'units\\g.pas' (* f in 'f.pas' *);\n"
                                      "begin\nend.\n");
    std::string err;
    EXPECT_EQ(RunToEnd({project, "/f"}, "", &err), 0) << err;
    EXPECT_EQ(err, "brisko: units\\g.pas not found, skipped\n");
    for (const std::string& f : formatted) EXPECT_EQ(ReadFileBytes(f), FormattedAsStored(unit)) << f;
    for (const std::string& f : untouched) EXPECT_EQ(ReadFileBytes(f), unit) << f;
}

}  // namespace
