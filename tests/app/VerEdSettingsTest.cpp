// The version editor's settings as the window reads them: a compiler path
// never stored is the IDE set-up's resource compiler, or its stand-in.
#include <gtest/gtest.h>

#include "app/synglb.h"
#include "app/tools/version_editor/vered.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"
#include "tests/app/VerEdProject.h"

namespace {

// Both hooks come from TVerEdProject: each test starts with a fresh home and an emptied settings
// store, and has a project folder to point at.
class VerEdSettings : public TVerEdProject {};

// The steps build on one another: first the defaults from an empty store, then an IDE root that is
// left in the store, then written values that must win over it.
TEST_F(VerEdSettings, TheIdesResourceCompilerIsTheDefault) {
    TVerEdSettings s = ReadVerEdSettings();
    EXPECT_EQ(s.LastFileOpened, "");
    EXPECT_EQ(s.OpenPage, 1);
    EXPECT_FALSE(s.DeleteRC || s.ShowCompile || s.DontOpenLastFile || s.CloseOnCompile || s.SaveSettingsOnClose);
    EXPECT_EQ(s.Path32, GetResourceCompilerPath());
    // Path16 is pinned only when no IDE compiler was found; on a machine with one, it is not
    // checked here.
    if (s.Path32 == ResourceCompilerStandIn()) {
        EXPECT_EQ(s.Path16, "");  // no 16-bit stand-in
    }

    // An IDE's compiler also makes 16-bit resources.
    {
        TRegistry r;
        // The root key goes under HKEY_LOCAL_MACHINE, with RootDir inside the temp folder. The
        // block ends the TRegistry before the settings are read again.
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", Dir / "Delphi");
    }
    const std::string brcc = Dir / "Delphi/Bin/BRCC32.EXE";
    ForceDirectories(Dir / "Delphi/Bin");
    // An empty file at Bin/BRCC32.EXE under that root is enough for it to be chosen. The 16-bit
    // path is the same program with " -31" added.
    ReplaceFileContents(brcc, "");
    s = ReadVerEdSettings();
    EXPECT_EQ(s.Path32, brcc);
    EXPECT_EQ(s.Path16, brcc + " -31");

    // Stored paths override the IDE's compiler, even though its key is still in the store.
    TVerEdSettings w;
    w.LastFileOpened = Ini;
    w.Path32 = "/opt/rc";
    w.Path16 = "/opt/rc16 -x";
    w.DeleteRC = w.CloseOnCompile = true;
    w.OpenPage = 3;
    WriteVerEdSettings(w);
    s = ReadVerEdSettings();
    EXPECT_EQ(s.LastFileOpened, Ini);
    EXPECT_EQ(s.Path32, "/opt/rc");
    EXPECT_EQ(s.Path16, "/opt/rc16 -x");
    EXPECT_TRUE(s.DeleteRC && s.CloseOnCompile);
    EXPECT_FALSE(s.ShowCompile || s.DontOpenLastFile || s.SaveSettingsOnClose);
    EXPECT_EQ(s.OpenPage, 3);
    // Checks the raw store, so Path16 is known to be written under Options and not only kept in
    // memory.
    TRegIniFile reg("\\Software\\Vorn\\Tadrix\\VersionEd");
    EXPECT_EQ(reg.ReadString("Options", "Path16", ""), "/opt/rc16 -x");
}

}  // namespace
