// The version editor's script compiled by the resource compiler's
// stand-in, whose ".res" our own version reader reads back.
#include <gtest/gtest.h>

#include "app/brcc32/Brcc32.h"
#include "app/tools/version_editor/core/vered_core.h"
#include "components/shell/verinfo/VersionBlock.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "support/ResFile.h"
#include "support/TempDir.h"
#include "tests/app/VerEdProject.h"
#include "tests/app/tools/VerEdFields.h"

namespace {

// Ini and Project come from the fixture: VERSION.INI inside a folder whose name holds a blank.
class VerEdStandIn : public TVerEdProject {};

TEST_F(VerEdStandIn, TheStandInCompilesTheScriptIntoAResourceFile) {
    if (WindresProgram().empty()) GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
    // The stand-in as the program finds it beside itself.
    TVerEdSettings s;
    s.Path32 = std::string(BRISKO_BINARY_DIR) + "/brisko-brcc32";
    // The compiled resource lands beside the INI as VERSION.RES. A successful run prints nothing.
    const TCompileRun run = CompileVersionResource(Ini, Filled(), s);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "");
    std::vector<res_file::TResource> resources;
    ASSERT_TRUE(res_file::Read(ReadFileBytes(Project + "/VERSION.RES"), resources));
    ASSERT_EQ(resources.size(), 1u);
    // 16 is the standard resource type for version information. The script must yield exactly one
    // such resource.
    EXPECT_EQ(resources[0].Type, 16u);
    const std::string& block = resources[0].Data;
    ASSERT_TRUE(IsVersionBlock(block));
    struct {
        const char* Key;
        bool Found;
        const char* Value;
    } values[] = {
        {"Comments", true, "Built with \"care\""},
        {"CompanyName", true, "Vorn \"Tools\" Müller"},
        {"FileDescription", true, "Say \"\"hi\"\""},
        {"FileVersion", true, "2.0 \"beta\""},
        {"InternalName", true, "two\\tparts"},
        {"LegalCopyright", false, ""},
        {"PrivateBuild", false, ""},
        {"SpecialBuild", true, "nightly"},
    };
    // LegalCopyright and PrivateBuild must be absent: the lookup fails and value stays empty.
    // Doubled quotes in a field come back doubled, not collapsed.
    for (const auto& v : values) {
        std::string value;
        EXPECT_EQ(VerQueryValue(block, std::string("\\StringFileInfo\\040704B0\\") + v.Key, value), v.Found) << v.Key;
        EXPECT_EQ(value, v.Value) << v.Key;
    }
    std::string fixed;
    // The root path "\\" returns the fixed-size version record rather than a string.
    ASSERT_TRUE(VerQueryValue(block, "\\", fixed));
    TFixedFileInfo info;
    ASSERT_TRUE(TFixedFileInfo::FromBytes(fixed, info));
    // Each MS/LS word holds two 16-bit parts, high then low. So 0x00020000 is 2.0, 0x00000003 is
    // 0.3, and 0x000A270F is 10.9999.
    EXPECT_EQ(info.FileVersionMS, 0x00020000u);
    EXPECT_EQ(info.FileVersionLS, 0x00000003u);
    EXPECT_EQ(info.ProductVersionMS, 0x000A270Fu);
    EXPECT_EQ(info.FileFlags, VS_FF_DEBUG | VS_FF_SPECIALBUILD);
    EXPECT_EQ(info.FileOS, 0x00040004u);
    EXPECT_EQ(info.FileType, 2u);
}

// Backslashes are text like any other: every value comes out of the
// compiled resource as it was typed, a backslash before a quote or at the
// end included.
TEST_F(VerEdStandIn, BackslashesComeOutOfTheResourceAsTyped) {
    // Pointers to members let one table both set each field and name the key it is read back
    // under.
    const struct {
        const char* Key;
        std::string TVersionFields::*Field;
        const char* Text;
    } values[] = {
        {"OriginalFilename", &TVersionFields::OriginalFilename, "C:\\temp\\new\\x41.exe"},
        {"Comments", &TVersionFields::Comments, "say \\\"hi\\\" and \\n\\r\\t\\a"},
        {"CompanyName", &TVersionFields::CompanyName, "ends in \\"},
        {"FileDescription", &TVersionFields::FileDescription, "\\000 is no end"},
        {"FileVersion", &TVersionFields::FileVersion, "\\\\server\\share"},
        {"InternalName", &TVersionFields::InternalName, "\\"},
        {"ProductName", &TVersionFields::ProductName, "\\\""},
    };
    TVersionFields f;
    LoadVersionIni(Ini, f);
    // The seven fields are overwritten on top of whatever LoadVersionIni gives for the project's
    // INI.
    for (const auto& v : values) f.*v.Field = v.Text;
    // In the script each backslash is written twice, as its strings need.
    EXPECT_NE(VersionScript(f).find("\t\t\tVALUE \"OriginalFilename\", \"C:\\\\temp\\\\new\\\\x41.exe\\000\"\r\n"),
              std::string::npos)
        << VersionScript(f);

    if (WindresProgram().empty()) GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
    TVerEdSettings s;
    s.Path32 = std::string(BRISKO_BINARY_DIR) + "/brisko-brcc32";
    const TCompileRun run = CompileVersionResource(Ini, f, s);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<res_file::TResource> resources;
    ASSERT_TRUE(res_file::Read(ReadFileBytes(Project + "/VERSION.RES"), resources));
    ASSERT_EQ(resources.size(), 1u);
    for (const auto& v : values) {
        std::string value;
        // These values sit under the 040904E4 translation, not the 040704B0 used with Filled().
        EXPECT_TRUE(VerQueryValue(resources[0].Data, std::string("\\StringFileInfo\\040904E4\\") + v.Key, value))
            << v.Key;
        EXPECT_EQ(value, v.Text) << v.Key;
    }
}

}  // namespace
