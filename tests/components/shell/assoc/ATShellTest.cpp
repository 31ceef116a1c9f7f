// The association manager against a store and XDG folders of each test's
// own: the keys an association is made of, reading them back, removing
// them, the listings, the record file and the prefix copies, and what the
// desktop sees (desktop entry, MIME package, mimeapps default), checked in
// the files and, where it is installed, with xdg-mime.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "RegistryDump.h"
#include "components/shell/assoc/ATShellCore.h"
#include "components/shell/assoc/DesktopAssociations.h"
#include "components/shell/assoc/RegWork.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Process.h"
#include "support/TempDir.h"

namespace {

// The system's MIME globs, as far as these tests need them.
const char* SystemGlobs =
    "# the system's database\n"
    "50:text/x-pascal:*.pas\n"
    "50:text/x-pascal:*.pp\n"
    "50:text/plain:*.txt\n"
    "50:text/x-csrc:*.c:cs\n"
    "50:text/x-c++src:*.C:cs\n"
    "50:text/x-csrc:*.c\n"
    "40:text/x-light:*.w\n"
    "80:text/x-heavy:*.w\n"
    "50:text/x-any:*\n";

// A user's mimeapps.list from before: its comments, sections and other
// types stay as they are.
const char* OwnMimeApps =
    "# set by hand\n"
    "[Default Applications]\n"
    "text/html=firefox.desktop;\n"
    "text/x-pascal=kate.desktop;\n"
    "\n"
    "[Added Associations]\n"
    "text/html=firefox.desktop;\n";

// Each test runs in a temporary home with its own system MIME globs, a freshly reset registry
// store, a program script to associate, and a message box provider that records boxes instead of
// showing them.
class ATShell : public ::testing::Test {
protected:
    void SetUp() override {
        dir.UseAsHome();
        // The system globs live under the test's folder and XDG_DATA_DIRS names only that folder,
        // so MIME lookups see SystemGlobs and nothing installed on the machine.
        ForceDirectories(dir / "system/mime");
        ReplaceFileContents(dir / "system/mime/globs2", SystemGlobs);
        dir.SetEnv("XDG_DATA_DIRS", dir / "system");
        // xdg-mime answers from the files alone, as without a desktop.
        dir.SetEnv("XDG_CURRENT_DESKTOP", "X-Generic");
        // These variables can also mark a desktop session; they are removed so the X-Generic value
        // alone decides.
        for (const char* var : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            ::unsetenv(var);
        RegistryStore::Reset();
        // A shell script made executable, so the checks for a missing program or a folder pass for
        // it.
        program = MakeProgram("bin/brisko");
        // The provider answers OK at once, so nothing blocks; boxes lets tests assert that no
        // message was shown, and TearDown puts the old provider back.
        OldBoxes = SetMessageBoxProvider([this](const TMessageBoxRequest& r) {
            boxes.push_back(r);
            return int(mrOk);
        });
    }
    void TearDown() override {
        SetMessageBoxProvider(OldBoxes);
        // Reset again so the store left by one test is not seen by the next.
        RegistryStore::Reset();
    }

    std::string MakeProgram(const std::string& name) {
        const std::string file = dir / name;
        ForceDirectories(ExtractFileDir(file));
        ReplaceFileContents(file, "#!/bin/sh\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }

    // The fields as the options dialog sets them before it registers.
    void Configure(TCustomATShell& shell, const std::string& ext, const std::string& prog) {
        // The extension goes first: SetExtension reads the association back and overwrites the
        // other fields, as the unregistered-extension test shows.
        shell.SetExtension(ext);
        shell.KeyName = "ZEVPROG";
        shell.IconPath = prog;
        shell.PathToApp = prog;
        shell.ShowInNew = true;
        shell.TypeName = "Pascal source";
        shell.ParamPos = ppAfter;
    }
    void Register(const std::string& ext, const std::string& prog, const std::string& typeKey = "ZEVPROG") {
        TCustomATShell shell;
        Configure(shell, ext, prog);
        // typeKey replaces the key name Configure set; the shell is discarded once it has
        // registered.
        shell.KeyName = typeKey;
        shell.RegisterAssociation();
    }
    static void Put(const std::string& key, const std::string& value) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        // The leading backslash opens the path from the root of HKEY_CLASSES_ROOT, creating keys
        // as needed; the empty value name writes the default value.
        reg.OpenKey("\\" + key, true);
        reg.WriteString("", value);
    }
    // Another program's association, which nothing here may touch.
    void PutOtherAssociation() {
        Put(".txt", "txtfile");
        Put("txtfile", "Text Document");
        Put("txtfile\\shell\\open\\command", "/usr/bin/other %1");
    }

    // A missing file reads as "(none)", so it differs from any content, the empty file included.
    static std::string Read(const std::string& file) { return FileExists(file) ? ReadFileBytes(file) : "(none)"; }
    std::string Entry() const { return dir / "data/applications/brisko.desktop"; }
    std::string Icon() const { return dir / "data/icons/hicolor/scalable/apps/brisko.svg"; }
    std::string MimeApps() const { return dir / "config/mimeapps.list"; }
    // What xdg-mime gives as the default for Type; nothing without xdg-mime.
    static std::optional<std::string> XdgMimeDefault(const std::string& type) {
        const std::string tool = FindOnPath("xdg-mime");
        if (tool.empty()) return std::nullopt;
        std::string out;
        TProcess::Run({tool, "query", "default", type}, out);
        // Trim drops the line break xdg-mime ends its answer with.
        return Trim(out);
    }

    TTempDir dir;
    std::string program;
    std::vector<TMessageBoxRequest> boxes;
    TMessageBoxProvider OldBoxes;
};

TEST_F(ATShell, RegisterWritesTheKeysAndTheDesktopDefault) {
    TCustomATShell shell;
    Configure(shell, "PAS", program);
    shell.QuickView = true;
    // Each entry is a verb, a bar and its arguments, ending in a comma: "print|/p," gives program
    // %1 /p, and "view|," with no arguments gives program %1.
    shell.ShellCommands = "print|/p,view|,";
    shell.RegisterAssociation();

    const std::vector<std::string> keys = {
        "[.pas]",
        ".pas|=ZEVPROG",
        "[.pas\\ShellNew]",
        ".pas\\ShellNew|Nullfile=",
        "[ZEVPROG]",
        "ZEVPROG|=Pascal source",
        "[ZEVPROG\\DefaultIcon]",
        "ZEVPROG\\DefaultIcon|=" + program,
        "[ZEVPROG\\QuickView]",
        "ZEVPROG\\QuickView|=*",
        "[ZEVPROG\\shell]",
        "[ZEVPROG\\shell\\open]",
        "[ZEVPROG\\shell\\open\\command]",
        "ZEVPROG\\shell\\open\\command|=" + program + " %1",
        "[ZEVPROG\\shell\\print]",
        "[ZEVPROG\\shell\\print\\command]",
        "ZEVPROG\\shell\\print\\command|=" + program + " %1 /p",
        "[ZEVPROG\\shell\\view]",
        "[ZEVPROG\\shell\\view\\command]",
        "ZEVPROG\\shell\\view\\command|=" + program + " %1",
        "[ZEVPROG\\ShellNew]",
        "ZEVPROG\\ShellNew|=Nullfile",
    };
    // The dump is read after Reset, so these are the keys RegisterAssociation saved, not ones held
    // only in memory.
    RegistryStore::Reset();  // what the file holds
    EXPECT_EQ(DumpClassesRoot(), keys);

    EXPECT_EQ(Read(Entry()), "[Desktop Entry]\nType=Application\nName=brisko\nIcon=brisko\nExec=" + program +
                                 " %f\nTerminal=false\nX-Brisko-Associations=true\n");
    // The icon the entry names is the program's own, where the desktop
    // looks for it.
    EXPECT_EQ(Read(Icon()), std::string(OwnIconSvg()));
    EXPECT_EQ(Read(MimeApps()),
              "[Default Applications]\ntext/x-pascal=brisko.desktop;\n\n"
              "[Added Associations]\ntext/x-pascal=brisko.desktop;\n");
    EXPECT_FALSE(DirectoryExists(dir / "data/mime/packages"));  // the system knows .pas
    // Checked only where xdg-mime is installed; the file check above stands either way.
    if (auto answer = XdgMimeDefault("text/x-pascal")) { EXPECT_EQ(*answer, "brisko.desktop"); }
    EXPECT_TRUE(boxes.empty());

    // Registering again, or a second extension, writes the entry once.
    Register(".pp", program);
    EXPECT_EQ(ListFolder(dir / "data/applications", false), std::vector<std::string>{"brisko.desktop"});
}

TEST_F(ATShell, ReadsTheAssociationBack) {
    struct {
        TParamPos Pos;
        const char* PrintCommand;
        const char* Commands;
    } cases[] = {
        {ppAfter, " %1 /p", "print|/p,view|,"},
        {ppBefore, " /p %1", "print|/p ,view|,"},  // the blank before %1 stays behind /p
    };
    for (const auto& c : cases) {
        {
            TCustomATShell shell;
            Configure(shell, "pas", program);
            shell.ParamPos = c.Pos;
            shell.QuickView = true;
            shell.ShellCommands = "print|/p,view|,";
            shell.RegisterAssociation();
        }
        EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "ZEVPROG\\shell\\print\\command", ""),
                  program + c.PrintCommand);
        TCustomATShell shell;
        shell.SetExtension("PAS");
        EXPECT_EQ(shell.GetExtension(), ".pas");
        EXPECT_EQ(shell.KeyName, "ZEVPROG");
        EXPECT_EQ(shell.IconPath, program);
        EXPECT_EQ(shell.TypeName, "Pascal source");
        EXPECT_EQ(shell.PathToApp, program);
        EXPECT_TRUE(shell.ShowInNew);
        EXPECT_TRUE(shell.QuickView);
        // Commands read back keep their argument text, so for ppBefore the blank after /p stays in
        // the listing.
        EXPECT_EQ(shell.ShellCommands, c.Commands);
        // Whichever position was written, a read association leaves ppBefore.
        EXPECT_EQ(shell.ParamPos, ppBefore);  // never read
        EXPECT_EQ(shell.GetTypeDescription(), "Pascal source");
        EXPECT_EQ(shell.GetAssociatedProgram(), program);
    }
}

TEST_F(ATShell, AnUnregisteredExtensionClearsTheFields) {
    TCustomATShell shell;
    Configure(shell, "pas", program);
    shell.QuickView = true;
    shell.ShellCommands = "print|,";
    // Lower-cased with a dot added, and every field cleared because nothing is registered for it.
    shell.SetExtension("ZZ9");
    EXPECT_EQ(shell.GetExtension(), ".zz9");
    EXPECT_EQ(shell.KeyName + shell.IconPath + shell.TypeName + shell.PathToApp + shell.ShellCommands, "");
    EXPECT_FALSE(shell.ShowInNew);
    EXPECT_FALSE(shell.QuickView);
    // Cleared fields put the position back to ppAfter, unlike a read association.
    EXPECT_EQ(shell.ParamPos, ppAfter);
    EXPECT_FALSE(shell.ReadAssociation());
    // The description falls back to the upper-case extension without its dot, followed by " File".
    EXPECT_EQ(shell.GetTypeDescription(), "ZZ9 File");
    EXPECT_EQ(shell.GetAssociatedProgram(), "");
}

TEST_F(ATShell, AnIncompleteRegistrationDoesNothing) {
    ForceDirectories(dir / "folder");
    struct {
        const char* What;
        std::function<void(TCustomATShell&)> Spoil;
    } cases[] = {
        {"missing program", [&](TCustomATShell& s) { s.PathToApp = dir / "bin/gone"; }},
        {"program is a folder", [&](TCustomATShell& s) { s.PathToApp = dir / "folder"; }},
        {"no type key", [](TCustomATShell& s) { s.KeyName = ""; }},
        {"type key is the root", [](TCustomATShell& s) { s.KeyName = "\\\\"; }},
        {"no extension", [](TCustomATShell& s) { s.SetExtension(""); }},
        {"no icon", [](TCustomATShell& s) { s.IconPath = ""; }},
        {"no type name", [](TCustomATShell& s) { s.TypeName = ""; }},
    };
    // Each case spoils one field of an otherwise complete setup; none of them may write a key, a
    // desktop file or show a box.
    for (const auto& c : cases) {
        TCustomATShell shell;
        Configure(shell, ".pas", program);
        c.Spoil(shell);
        shell.RegisterAssociation();
        // No other association was put in this test, so any key at all would mean a partial write.
        EXPECT_TRUE(DumpClassesRoot().empty()) << c.What;
    }
    EXPECT_FALSE(DirectoryExists(dir / "data/applications"));
    EXPECT_FALSE(FileExists(MimeApps()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ATShell, RemoveKeepsBothKeysWithoutDeleteAll) {
    PutOtherAssociation();
    ReplaceFileContents(MimeApps(), OwnMimeApps);
    // The user's file already names kate.desktop for text/x-pascal; registering puts brisko first.
    Register(".pas", program);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "brisko.desktop");
    const auto registered = DumpClassesRoot();

    TCustomATShell shell;
    shell.SetExtension(".PAS");
    // Without delete-all both keys stay and only the extension's default value is emptied; the
    // desktop entry goes and the user's mimeapps.list comes back byte for byte.
    EXPECT_TRUE(shell.RemoveAssociation(false, false));
    auto expected = registered;
    for (auto& line : expected)
        if (line == ".pas|=ZEVPROG") line = ".pas|=";
    RegistryStore::Reset();
    EXPECT_EQ(DumpClassesRoot(), expected);
    EXPECT_EQ(Read(MimeApps()), OwnMimeApps);
    EXPECT_FALSE(FileExists(Entry()));
    if (auto answer = XdgMimeDefault("text/x-pascal")) { EXPECT_NE(*answer, "brisko.desktop"); }
    // Read again, the extension points to no type; removing it again
    // changes nothing.
    shell.SetExtension("pas");
    EXPECT_EQ(shell.KeyName + shell.PathToApp + shell.TypeName, "");
    // Removing again still succeeds and leaves the store as it was.
    EXPECT_TRUE(shell.RemoveAssociation(false, false));
    EXPECT_EQ(DumpClassesRoot(), expected);
}

TEST_F(ATShell, RemoveDeletesBothKeysWithDeleteAll) {
    PutOtherAssociation();
    ReplaceFileContents(MimeApps(), OwnMimeApps);
    const auto before = DumpClassesRoot();
    Register(".pas", program);

    TCustomATShell shell;
    shell.SetExtension("pas");
    // With both flags the extension and type keys are deleted, so the store matches the one before
    // registering, the other program's keys included.
    EXPECT_TRUE(shell.RemoveAssociation(true, true));
    RegistryStore::Reset();
    EXPECT_EQ(DumpClassesRoot(), before);
    EXPECT_EQ(Read(MimeApps()), OwnMimeApps);
    EXPECT_FALSE(FileExists(Entry()));
    // Nothing left to remove.
    EXPECT_FALSE(shell.RemoveAssociation(true, false));
    EXPECT_FALSE(TCustomATShell().RemoveAssociation(true, false));
    EXPECT_FALSE(TCustomATShell().RemoveAssociation(false, false));
}

TEST_F(ATShell, DeleteAllWithoutATypeKeyNeverWipesTheRoot) {
    // Each of these names gives no usable type key; delete-all then removes only the extension key
    // and leaves ZEVPROG and the other program's keys alone.
    for (const char* typeKey : {"", "\\", "\\\\"}) {
        PutOtherAssociation();
        // Re-registered each round, so every type key value starts from the same store.
        Register(".pas", program);
        TCustomATShell shell;
        shell.SetExtension(".pas");
        shell.KeyName = typeKey;  // changed by the caller after reading
        EXPECT_TRUE(shell.RemoveAssociation(true, false)) << typeKey;
        EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, ".pas")) << typeKey;
        EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "ZEVPROG\\shell\\open\\command")) << typeKey;
        EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", ""), "/usr/bin/other %1");
    }
}

TEST_F(ATShell, ADefaultStaysWhileAnotherExtensionOfItsTypeOpensWithTheProgram) {
    Register(".pas", program);
    Register(".pp", program);
    TCustomATShell shell;
    shell.SetExtension(".pas");
    // .pas and .pp share text/x-pascal in SystemGlobs, so the default and the entry stay until the
    // last of them is removed.
    shell.RemoveAssociation(false, false);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "brisko.desktop");
    EXPECT_TRUE(FileExists(Entry()));
    shell.SetExtension(".pp");
    shell.RemoveAssociation(false, false);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "");
    EXPECT_FALSE(FileExists(Entry()));
}

// .zz1 has no glob of its own; the catch-all "*" in SystemGlobs does not count as knowing it, so a
// package of our own is written.
TEST_F(ATShell, AnExtensionTheSystemDoesNotKnowGetsAMimePackage) {
    TCustomATShell shell;
    Configure(shell, ".zz1", program);
    // Angle brackets and the ampersand come out as entity references in the package comment.
    shell.TypeName = "Zed <one> & two";
    shell.RegisterAssociation();
    const std::string package = dir / "data/mime/packages/brisko-zz1.xml";
    EXPECT_EQ(Read(package),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"text/x-brisko-zz1\">\n"
              "    <sub-class-of type=\"text/plain\"/>\n"
              "    <comment>Zed &lt;one&gt; &amp; two</comment>\n"
              "    <glob pattern=\"*.zz1\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    // The user's globs2 is rebuilt only where update-mime-database is installed, so its checks run
    // only then.
    const bool database = !FindOnPath("update-mime-database").empty();
    if (database) { EXPECT_NE(Read(dir / "data/mime/globs2").find("text/x-brisko-zz1:*.zz1"), std::string::npos); }
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-brisko-zz1"), "brisko.desktop");
    if (auto answer = XdgMimeDefault("text/x-brisko-zz1")) { EXPECT_EQ(*answer, "brisko.desktop"); }
    // Our own type does not make the extension known.
    bool known = true;
    // The name is made for the extension even though the system's database does not know it, which
    // the flag reports.
    EXPECT_EQ(TDesktopAssociations().MimeTypeOf(".zz1", &known), "text/x-brisko-zz1");
    EXPECT_FALSE(known);

    shell.SetExtension(".zz1");
    // Removal with delete-all takes the package, the default and the entry away, and the rebuilt
    // database loses the glob.
    EXPECT_TRUE(shell.RemoveAssociation(true, false));
    EXPECT_FALSE(FileExists(package));
    if (database) { EXPECT_EQ(Read(dir / "data/mime/globs2").find("zz1"), std::string::npos); }
    EXPECT_EQ(Read(MimeApps()).find("zz1"), std::string::npos);
    EXPECT_FALSE(FileExists(Entry()));
}

// The user's mimeapps.list is edited line by line and keeps the line
// breaks it has; taking the default away gives back the very file.
TEST_F(ATShell, TheUsersMimeAppsKeepsItsLineBreaks) {
    const struct {
        const char* What;
        std::string Break;
        bool FinalBreak;
    } cases[] = {
        {"LF", "\n", true},
        {"CR LF", "\r\n", true},
        {"CR LF without a final break", "\r\n", false},
    };
    ForceDirectories(ExtractFileDir(MimeApps()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The same user file in each break style; without a final break the last break is cut off.
        std::string own = StringReplace(OwnMimeApps, "\n", c.Break, rfReplaceAll);
        if (!c.FinalBreak) own.resize(own.size() - c.Break.size());
        ReplaceFileContents(MimeApps(), own);
        Register(".pas", program);
        const std::string edited = Read(MimeApps());
        // The new default goes in front of kate.desktop on the existing line, which keeps the
        // file's own break.
        EXPECT_NE(edited.find("text/x-pascal=brisko.desktop;kate.desktop;" + c.Break), std::string::npos) << edited;
        // With every CR LF taken out, no CR may remain on its own.
        EXPECT_EQ(StringReplace(edited, "\r\n", "", rfReplaceAll).find_first_of("\r"), std::string::npos) << edited;
        if (c.Break == "\r\n") {
            // And in a CR LF file no bare LF may have been added.
            EXPECT_EQ(StringReplace(edited, "\r\n", "", rfReplaceAll).find('\n'), std::string::npos) << edited;
        }
        TCustomATShell shell;
        shell.SetExtension(".pas");
        shell.RemoveAssociation(true, false);
        // Taking the default away gives back the user's file exactly, break style and missing
        // final break included.
        EXPECT_EQ(Read(MimeApps()), own);
    }
}

// A description with control characters (a tab, a line break pasted into
// the box) still makes a package the MIME database reads: XML takes some of
// them only as references and the others not at all.
TEST_F(ATShell, ControlCharactersInADescriptionAreEscapedInThePackage) {
    TCustomATShell shell;
    Configure(shell, ".zz1", program);
    // The literal is split after \x01 so the hex escape does not swallow the 'f' that follows.
    shell.TypeName = "Zed\tone\ntwo\rthree\x01" "four\x7F";
    shell.RegisterAssociation();
    const std::string package = Read(dir / "data/mime/packages/brisko-zz1.xml");
    // Tab, LF, CR and DEL become numeric references, while \x01 is written as a question mark.
    EXPECT_NE(package.find("<comment>Zed&#9;one&#10;two&#13;three?four&#127;</comment>"), std::string::npos) << package;
    if (!FindOnPath("update-mime-database").empty()) {
        EXPECT_NE(Read(dir / "data/mime/globs2").find("text/x-brisko-zz1:*.zz1"), std::string::npos);
    }
    // The message is built only when the check fails, that is when a box exists, so boxes[0] is
    // never read on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
}

// The MIME database cannot be brought up to date: the association is made
// all the same, and the user is told why the desktop may not see it yet.
TEST_F(ATShell, AMimeDatabaseUpdateThatFailsIsReported) {
    const std::string bin = dir / "bin";
    // A fake update-mime-database that prints to standard error and exits with 3, put first on
    // PATH.
    ReplaceFileContents(bin + "/update-mime-database", "#!/bin/sh\necho 'the disk is full' >&2\nexit 3\n");
    ::chmod((bin + "/update-mime-database").c_str(), 0755);
    dir.SetEnv("PATH", bin + ":" + GetEnvironmentVariable("PATH"));
    Register(".zz1", program);
    EXPECT_TRUE(FileExists(dir / "data/mime/packages/brisko-zz1.xml"));
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-brisko-zz1"), "brisko.desktop");
    TCustomATShell shell;
    shell.SetExtension(".zz1");
    shell.RemoveAssociation(true, false);
    EXPECT_FALSE(FileExists(dir / "data/mime/packages/brisko-zz1.xml"));
    // One box for the failed update on registering and one on removing; both the package write and
    // its deletion still happen.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.Type, mtError);
        // The text gives the exit code, then a CR, then what the tool printed.
        EXPECT_EQ(box.Text, "The desktop's file types could not be brought up to date: update-mime-database ended "
                            "with exit code 3.\rthe disk is full");
    }
}

// The program offered to the desktop as the editor of its file types, as
// the first run does: its entry lists the types (our own MIME packages for
// those the database does not know) and it becomes the default of none; an
// association made and taken away meanwhile leaves that as it was; taking
// the editor back removes the entry, its packages and the icon.
TEST_F(ATShell, TheProgramAsAnEditorOfItsTypesWithoutBeingTheirDefault) {
    ForceDirectories(ExtractFileDir(MimeApps()));
    ReplaceFileContents(MimeApps(), OwnMimeApps);
    // The user's default is installed (one that is not would be passed by).
    ForceDirectories(dir / "system/applications");
    // The default must be an installed entry listing the type, or the check below could not expect
    // it to stay.
    ReplaceFileContents(dir / "system/applications/kate.desktop",
                        "[Desktop Entry]\nType=Application\nName=Kate\nExec=true %U\nMimeType=text/x-pascal;\n");
    const TDesktopAssociations desktop;
    // ".PAS" is the same extension as ".pas", so the entry lists text/x-pascal once; only .zz2
    // gets a package.
    desktop.RegisterEditor(program, {{".pas", "Delphi unit"}, {".zz2", "Delphi project"}, {".PAS", "again"}});
    EXPECT_EQ(Read(Entry()), "[Desktop Entry]\nType=Application\nName=brisko\nIcon=brisko\nExec=" + program +
                                 " %f\nTerminal=false\nMimeType=text/x-pascal;text/x-brisko-zz2;\n"
                                 "X-Brisko-Associations=true\n");
    const std::string package = dir / "data/mime/packages/brisko-zz2.xml";
    EXPECT_NE(Read(package).find("<comment>Delphi project</comment>"), std::string::npos);
    EXPECT_FALSE(FileExists(dir / "data/mime/packages/brisko-pas.xml"));  // the system knows .pas
    EXPECT_EQ(Read(Icon()), std::string(OwnIconSvg()));
    EXPECT_EQ(Read(MimeApps()), OwnMimeApps);  // no default taken
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "kate.desktop");
    if (auto answer = XdgMimeDefault("text/x-pascal")) { EXPECT_EQ(*answer, "kate.desktop"); }

    // Associated from the options and taken away again: the entry still
    // offers to edit both types, and the package stays.
    for (const char* ext : {".zz2", ".pas"}) {
        SCOPED_TRACE(ext);
        // Registering from the options and removing again must neither take the default nor drop
        // the editor's types or package.
        Register(ext, program);
        EXPECT_NE(Read(Entry()).find("\nMimeType=text/x-pascal;text/x-brisko-zz2;\n"), std::string::npos);
        TCustomATShell shell;
        shell.SetExtension(ext);
        shell.RemoveAssociation(true, false);
        EXPECT_NE(Read(Entry()).find("\nMimeType=text/x-pascal;text/x-brisko-zz2;\n"), std::string::npos);
        EXPECT_TRUE(FileExists(package));
        EXPECT_TRUE(FileExists(Icon()));
    }
    EXPECT_EQ(Read(MimeApps()), OwnMimeApps);

    desktop.UnregisterEditor(program);
    EXPECT_FALSE(FileExists(Entry()));
    EXPECT_FALSE(FileExists(package));
    EXPECT_FALSE(FileExists(Icon()));
    // The icon folders were made for the icon alone, so they go with it.
    EXPECT_FALSE(DirectoryExists(dir / "data/icons"));  // made for the icon alone
    EXPECT_EQ(Read(MimeApps()), OwnMimeApps);
    if (!FindOnPath("update-mime-database").empty()) {
        EXPECT_EQ(Read(dir / "data/mime/globs2").find("zz2"), std::string::npos);
    }
    // Another program's entry and an icon of the user's own stay.
    const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=brisko %F\n";
    // This entry lacks the association marker line of our own entries, so registering and
    // unregistering the editor must leave it.
    ReplaceFileContents(Entry(), own);
    ForceDirectories(ExtractFileDir(Icon()));
    // An icon with content other than the program's own is kept as well.
    ReplaceFileContents(Icon(), "<svg/>");
    desktop.RegisterEditor(program, {{".pas", "Delphi unit"}});
    desktop.UnregisterEditor(program);
    EXPECT_EQ(Read(Entry()), own);
    EXPECT_EQ(Read(Icon()), "<svg/>");
    EXPECT_TRUE(boxes.empty());
}

// Runs outside the fixture, with only the home and system globs set up.
TEST(DesktopAssociations, MimeTypes) {
    TTempDir dir;
    dir.UseAsHome();
    ForceDirectories(dir / "system/mime");
    ReplaceFileContents(dir / "system/mime/globs2", SystemGlobs);
    dir.SetEnv("XDG_DATA_DIRS", dir / "system");
    const TDesktopAssociations desktop;
    struct {
        const char* Ext;
        const char* Type;
        bool Known;
    } cases[] = {
        {".pas", "text/x-pascal", true},
        {".PAS", "text/x-pascal", true},
        {".c", "text/x-csrc", true},
        {".C", "text/x-c++src", true},  // a pattern with letter case first
        {".w", "text/x-heavy", true},   // the heavier pattern
        {".zz1", "text/x-brisko-zz1", false},
        {".a_b c", "", false},
        {".a_b", "text/x-brisko-a_5fb", false},
        {".c++", "text/x-brisko-c++", false},
        {".", "", false},
        {"pas", "", false},
        {".a/b", "", false},
        {".a*", "", false},
        {".a\nb", "", false},
    };
    for (const auto& c : cases) {
        // The flag starts at the opposite value, so each case proves MimeTypeOf writes it.
        bool known = !c.Known;
        // ".C" hits the case-sensitive "*.C" pattern before ".c"; ".w" takes weight 80 over 40;
        // unknown names write "_" as "_5f"; a blank, a slash, a star, a line break, no dot or a
        // bare dot give "".
        EXPECT_EQ(desktop.MimeTypeOf(c.Ext, &known), c.Type) << c.Ext;
        EXPECT_EQ(known, c.Known) << c.Ext;
    }
}

TEST_F(ATShell, TheDesktopEntryOfAnotherProgram) {
    // A path with a blank, a dollar and a percent sign, to test quoting in the entry.
    const std::string editor = MakeProgram("my tools/ed$it%1");
    Register(".pas", editor, "EDITOR");
    // The entry name is made from the program's file name with "$" and "%" written as underscores.
    const std::string entry = dir / "data/applications/brisko-ed_it_1.desktop";
    // The path is quoted, the dollar gets two backslashes in the file and the percent sign is
    // doubled, as desktop entries need.
    EXPECT_NE(Read(entry).find("\nExec=\"" + dir.Path() + "/my tools/ed\\\\$it%%1\" %f\n"), std::string::npos)
        << Read(entry);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "brisko-ed_it_1.desktop");

    // An entry we did not write is used as it is and outlives the default.
    const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=brisko %F\n";
    ForceDirectories(ExtractFileDir(Entry()));
    ReplaceFileContents(Entry(), own);
    // An entry not written by us is used unchanged, and the default for the type moves to it.
    Register(".pp", program);
    EXPECT_EQ(Read(Entry()), own);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "brisko.desktop");
    TCustomATShell shell;
    shell.SetExtension(".pp");
    // Removing .pp puts back the default that .pas still points to, and the entry stays.
    shell.RemoveAssociation(false, false);
    EXPECT_EQ(Read(Entry()), own);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "brisko-ed_it_1.desktop");
}

TEST_F(ATShell, Listings) {
    // Only letter case differs, so the listings must match program paths exactly.
    const std::string other = MakeProgram("bin/BRISKO");  // differs from the program in letter case only
    PutOtherAssociation();
    Register(".pas", program);
    Register(".pp", program);
    Register(".inc", other, "OTHER");
    Put(".nop", "noptype");  // a type without a program
    Put("noptype", "Nothing");

    TCustomATShell shell;
    TStringList list;
    // The list is cleared before it is filled, so "stale" disappears.
    list.Add("stale");
    shell.ListAssociatedExtensions(program, list);
    // Each line is the extension, a tab and the type's description.
    EXPECT_EQ(list.GetText(), ".pas\tPascal source\n.pp\tPascal source\n");
    shell.ListAssociatedExtensions(other, list);
    EXPECT_EQ(list.GetText(), ".inc\tPascal source\n");
    // An empty program matches nothing, not even .nop, which has no program.
    shell.ListAssociatedExtensions("", list);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(shell.GetExtension(), ".zevprog");  // the last key examined

    list.Add("kept");
    shell.ListRegisteredExtensions(list);
    // Unlike the other listing this one appends to what the list holds; it names extensions with a
    // program and leaves .nop out.
    EXPECT_EQ(list.GetText(), "kept\n.inc\n.pas\n.pp\n.txt\n");
}

// ---------------------------------------------------------------- the record file

TEST_F(ATShell, RecordFileRoundTrip) {
    Register(".pas", program);
    TCustomATShell shell;
    Configure(shell, ".pas", program);
    // The field holds at most 255 bytes and a cut there would split the two-byte character, so it
    // stops after the 254 letters.
    shell.IconPath = std::string(254, 'i') + "\xC3\xA9" + "more";  // cut before the split character
    shell.QuickView = true;
    shell.ShellCommands = "print|/p,";
    const std::string file = dir / "pas.ats";
    ASSERT_TRUE(shell.SaveToFile(file));
    const std::string record = ReadFileBytes(file);
    // 1539 bytes: string fields of 256 bytes, each a length byte then text, at 0, 256, 512, 768,
    // 1025 and 1281, one byte at 1024 and two at 1537.
    ASSERT_EQ(record.size(), 1539u);
    EXPECT_EQ(record.substr(0, 8), "\x07ZEVPROG");
    EXPECT_EQ(record.substr(256, 5), "\x04.pas");
    EXPECT_EQ(record.substr(512, 256), "\xFE" + std::string(254, 'i') + '\0');
    EXPECT_EQ(record.substr(768, 14), "\x0DPascal source");
    EXPECT_EQ(record.substr(1024, 1), "\x01");
    EXPECT_EQ(record.substr(1025, 1 + program.size()), char(program.size()) + program);
    EXPECT_EQ(record.substr(1281, 10), "\x09print|/p,");
    EXPECT_EQ(record.substr(1537, 2), "\x01\x01");

    // Loading reads the loaded extension's association from the registry.
    TCustomATShell loaded;
    // Loading sets the extension and reads the rest from the store, so the icon is the registered
    // one, not the long saved path, and no commands are read.
    EXPECT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.GetExtension(), ".pas");
    EXPECT_EQ(loaded.IconPath, program);
    EXPECT_EQ(loaded.ShellCommands, "");
    EXPECT_EQ(loaded.ParamPos, ppAfter);

    // An extension that is not registered loads cleared.
    shell.SetExtension(".zz9");
    shell.KeyName = "ZEVPROG";
    ASSERT_TRUE(shell.SaveToFile(file));
    // An unregistered extension loads as false, with the extension kept and the other fields
    // cleared.
    EXPECT_FALSE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.GetExtension(), ".zz9");
    EXPECT_EQ(loaded.KeyName, "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ATShell, ADamagedRecordFileChangesNothing) {
    Register(".pas", program);
    // A zero-filled record of the right size with only the extension and the position byte set.
    std::string record(1539, '\0');
    record.replace(256, 5, "\x04.pas");
    // An out-of-range position loads as ppBefore, and the record still loads.
    record[1537] = 7;  // no position: the default
    ReplaceFileContents(dir / "odd.ats", record);
    ReplaceFileContents(dir / "short.ats", record.substr(0, 1538));
    ReplaceFileContents(dir / "long.ats", record + "x");
    ForceDirectories(dir / "folder.ats");

    TCustomATShell shell;
    shell.ParamPos = ppAfter;
    EXPECT_TRUE(shell.LoadFromFile(dir / "odd.ats"));
    EXPECT_EQ(shell.ParamPos, ppBefore);

    Configure(shell, ".zz9", program);
    // Wrong size, missing file and a folder each fail with one error box and leave every field as
    // Configure set it.
    for (const char* name : {"short.ats", "long.ats", "missing.ats", "folder.ats"}) {
        boxes.clear();
        EXPECT_FALSE(shell.LoadFromFile(dir / name)) << name;
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].Text, "Could not open " + dir / name);
        EXPECT_EQ(boxes[0].Type, mtError);
        EXPECT_EQ(shell.GetExtension(), ".zz9") << name;
        EXPECT_EQ(shell.KeyName, "ZEVPROG") << name;
        EXPECT_EQ(shell.TypeName, "Pascal source") << name;
        EXPECT_EQ(shell.ParamPos, ppAfter) << name;
    }
    boxes.clear();
    // Saving into a folder that does not exist fails the same way.
    EXPECT_FALSE(shell.SaveToFile(dir / "no/such/folder.ats"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Could not open " + dir / "no/such/folder.ats");
}

// ---------------------------------------------------------------- prefix copies

TEST_F(ATShell, CopyToAPrefixKeyAndRestore) {
    Register(".pas", program);
    const auto registered = DumpClassesRoot();
    TCustomATShell shell;
    shell.SetExtension(".pas");
    // With and without the trailing backslash the copy goes to the same key; the second copy just
    // writes it again.
    for (const char* prefix : {"Backup\\", "Backup"}) {
        EXPECT_TRUE(shell.CopyToPrefixKey(prefix)) << prefix;
        EXPECT_EQ(shell.GetExtension(), ".pas");
    }
    // The extension key is written in lower case, prefix and all.
    auto expected = registered;
    // The copied keys are expected in dump order just before [ZEVPROG].
    expected.insert(std::find(expected.begin(), expected.end(), "[ZEVPROG]"), {"[backup]", "[backup\\.pas]", "backup\\.pas|=ZEVPROG", "[backup\\.pas\\ShellNew]",
                                       "backup\\.pas\\ShellNew|Nullfile="});
    RegistryStore::Reset();
    EXPECT_EQ(DumpClassesRoot(), expected);

    // Removed from the desktop and the extension, then put back.
    shell.RemoveAssociation(false, false);
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "");
    // Restoring from the lower-cased prefix sets .pas back to its type and makes the desktop
    // default again.
    EXPECT_TRUE(shell.RestoreFromPrefixKey("backup\\"));
    EXPECT_EQ(shell.GetExtension(), ".pas");
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, ".pas", ""), "ZEVPROG");
    EXPECT_EQ(TDesktopAssociations::UserDefault("text/x-pascal"), "brisko.desktop");

    EXPECT_FALSE(shell.RestoreFromPrefixKey("Nothere"));
    // A failed restore leaves the extension set to the prefixed name, in lower case.
    EXPECT_EQ(shell.GetExtension(), "nothere\\.pas");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ATShell, CopyWithAMissingProgramSaysSoAndWritesNothing) {
    Register(".pas", program);
    const auto registered = DumpClassesRoot();
    // The program file is deleted after registering, so the copy finds its association but no
    // program.
    DeleteFile(program);
    TCustomATShell shell;
    shell.SetExtension(".pas");
    // The copy still reports true, shows one information box and writes no key.
    EXPECT_TRUE(shell.CopyToPrefixKey("Backup"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Error: Program not found: " + program);
    EXPECT_EQ(boxes[0].Type, mtInformation);
    EXPECT_EQ(DumpClassesRoot(), registered);
}

}  // namespace
