// The version-information reader on executables made here (32- and 64-bit,
// several translations, the default table), on every truncation and on
// thousands of damaged copies of one, and on the running program's own
// version block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>

#include "PeImage.h"
#include "components/shell/verinfo/VersionInfoCore.h"
#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/FileUtils.h"
#include "support/TempDir.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The language is in the low 16 bits and the code page in the high. The component shows each as
// eight lower-case hex digits, language first, such as "040704e4".
constexpr uint32_t German1252 = 0x0407 | 1252u << 16;
constexpr uint32_t English1200 = 0x0409 | 1200u << 16;

// A German and an English table, version 1.3.0.7 of product 2.0.0.0.
TVersionBlockContents TwoLanguages() {
    TVersionBlockContents c;
    c.Fixed.FileVersionMS = 0x00010003;
    c.Fixed.FileVersionLS = 0x00000007;
    c.Fixed.ProductVersionMS = 0x00020000;
    c.Fixed.FileFlags = VS_FF_DEBUG | VS_FF_PRIVATEBUILD;
    c.Tables.push_back({"040704E4",
                        {{"CompanyName", "Vorn GmbH"},
                         {"FileDescription", "Texteditor"},
                         {"ProductName", "Brisko"},
                         {"LegalCopyright", "© Vorn"}}});
    c.Tables.push_back({"040904B0",
                        {{"CompanyName", "Vorn Ltd"},
                         {"FileDescription", "Text editor"},
                         {"FileVersion", "1.3 beta"},
                         {"InternalName", "brisko"},
                         {"LegalCopyright", "(C) Vorn"},
                         {"LegalTrademarks", "none"},
                         {"OriginalFilename", "brisko.exe"},
                         {"ProductName", "Brisko"},
                         {"ProductVersion", "2.0"},
                         {"Comments", "a test"}}});
    // German first, so translation index 0 and the default values are German.
    c.Translations = {German1252, English1200};
    return c;
}

// A decoy that must never be read in place of the first version resource.
std::string Decoy() {
    // A block that holds together but has its own CompanyName. TypicalResources places it under
    // the second language and the second name, so seeing "decoy" means a reader took the wrong
    // leaf.
    TVersionBlockContents c;
    c.Tables.push_back({"040904E4", {{"CompanyName", "decoy"}}});
    return BuildVersionBlock(c);
}

std::string Executable(bool wide, const std::string& block) {
    // Puts block under the first language of the first name.
    return pe_image::MakeExecutable(wide, pe_image::TypicalResources(block, Decoy()));
}

class VersionReader : public ::testing::Test {
protected:
    // Writes the file and returns its full path. Calls with the same name overwrite the earlier
    // file.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = Dir / name;
        ReplaceFileContents(path, bytes);
        return path;
    }
    // A component reading the executable made from Contents.
    void Read(const TVersionBlockContents& contents, bool wide = false) {
        // Rewrites prog.exe each time, so calling it again in a test rereads changed contents
        // through the same component.
        Info.SetFilename(Write("prog.exe", Executable(wide, BuildVersionBlock(contents))));
    }

    TTempDir Dir;
    // One component per test, reused across rereads, which is how chosen settings are seen to
    // persist.
    TCustomVersionInfo Info;
};

TEST_F(VersionReader, FirstVersionResourceOfBothKinds) {
    const std::string block = BuildVersionBlock(TwoLanguages());
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "64-bit" : "32-bit");
        const std::string image = Executable(wide, block);
        // The same bytes must come from the image in memory, from the file, and (by length) from
        // the component.
        EXPECT_EQ(VersionInfoOfImage(image), block);
        EXPECT_EQ(GetFileVersionInfo(Write("prog.exe", image)), block);
        Info.SetFilename(Dir / "prog.exe");
        EXPECT_EQ(Info.GetResourceSize(), int(block.size()));
        EXPECT_EQ(Info.GetCompanyName(), "Vorn GmbH");
    }
}

TEST_F(VersionReader, FilesWithoutVersionResource) {
    ForceDirectories(Dir / "folder");
    // Has the named type and the icon but no version type at all.
    const std::string noVersion = pe_image::MakeExecutable(false, pe_image::TypicalResources("", ""));
    std::string notABlock = Executable(true, BuildVersionBlock(TwoLanguages()));
    // Damages the first root key in the image, the real block's, since its leaf precedes the
    // decoys. The decoys still hold together, so an empty result also shows the reader never moves
    // on to them.
    notABlock[notABlock.find(std::string("V\0S\0_\0", 6))] = 'W';
    // Covers no version type, a damaged block, no resources, a short text, an empty file, a
    // folder, a missing file and an executable of another format.
    const std::string names[] = {
        Write("plain.exe", noVersion),
        Write("damaged.exe", notABlock),
        Write("resources.exe", pe_image::MakeExecutable(false, {})),
        Write("text.exe", "MZ but nothing more"),
        Write("empty.exe", ""),
        Dir / "folder",
        Dir / "missing.exe",
        "/bin/sh",  // an executable of this system
    };
    for (const std::string& name : names) {
        EXPECT_EQ(GetFileVersionInfo(name), "") << name;
        Info.SetFilename(name);
        EXPECT_EQ(Info.GetResourceSize(), 0) << name;
        EXPECT_FALSE(Info.GetFileVersion().GetValid()) << name;
        EXPECT_EQ(Info.GetFileVersion().GetText(), "") << name;
        EXPECT_EQ(Info.GetProductVersion().GetText(), "") << name;
        EXPECT_EQ(Info.GetFileVersion().GetPart(0), 0) << name;
        // Every predefined value must be empty, indexed 0 up to PreDefCount.
        for (int i = 0; i < PreDefCount; ++i) EXPECT_EQ(Info.GetValue(i), "") << name << " " << PreDefKey(i);
        EXPECT_EQ(Info.GetTranslations().GetCount(), 0) << name;
        EXPECT_EQ(Info.BuildFlagsText(), "") << name;
        EXPECT_EQ(Info.VersionRows(), Rows()) << name;
    }
}

TEST_F(VersionReader, EveryTruncationReadsAsNone) {
    const std::string block = BuildVersionBlock(TwoLanguages());
    for (bool wide : {false, true}) {
        const std::string image = Executable(wide, block);
        // Confirms the whole image reads before its prefixes are tried.
        ASSERT_EQ(VersionInfoOfImage(image), block);
        // Every prefix must fail, even one that drops only trailing padding, since section sizes
        // in the headers then reach past the end.
        for (size_t size = 0; size < image.size(); ++size)
            ASSERT_EQ(VersionInfoOfImage(std::string_view(image).substr(0, size)), "") << size << (wide ? " wide" : "");
    }
    // Through a file too: the reader reads files piecewise.
    const std::string image = Executable(false, block);
    // One byte short, read through the file path instead of memory.
    EXPECT_EQ(GetFileVersionInfo(Write("cut.exe", image.substr(0, image.size() - 1))), "");
}

TEST_F(VersionReader, DamagedBytesNeverCrash) {
    // Random bytes changed anywhere, or only in the resource section, where
    // directories and the block are: each copy reads as none or as a block
    // that holds together, and every value of it can be asked for.
    const std::string block = BuildVersionBlock(TwoLanguages());
    // A fixed seed makes every run damage the same bytes.
    std::mt19937 random(20240601);
    int none = 0, read = 0;
    for (bool wide : {false, true}) {
        const std::string image = Executable(wide, block);
        // The file offset of the resource section, two file-alignment blocks in.
        const size_t resources = 0x400;
        for (int round = 0; round < 3000; ++round) {
            std::string damaged = image;
            const int changes = 1 + int(random() % 4);
            // Odd rounds damage only the resource section and what follows, even rounds any byte
            // of the image.
            const size_t from = round % 2 ? resources : 0;
            for (int k = 0; k < changes; ++k)
                damaged[from + random() % (damaged.size() - from)] = char(random() & 0xFF);
            const std::string got = VersionInfoOfImage(damaged);
            if (got.empty()) {
                ++none;
                continue;
            }
            ++read;
            // Whatever comes back must itself hold together and fit inside the image it came from.
            ASSERT_TRUE(IsVersionBlock(got)) << round;
            ASSERT_LE(got.size(), damaged.size());
            std::string value;
            // The results are ignored: the queries only have to return on damaged input.
            for (int i = 0; i < PreDefCount; ++i)
                VerQueryValue(got, "\\StringFileInfo\\040904B0\\" + PreDefKey(i), value);
            VerQueryValue(got, "\\VarFileInfo\\Translation", value);
        }
    }
    // Both outcomes must occur, or the damage never reached the block, or never spared it.
    EXPECT_GT(none, 0);
    EXPECT_GT(read, 0);
}

TEST_F(VersionReader, TranslationsAndTheirValues) {
    Read(TwoLanguages(), true);
    EXPECT_EQ(Info.GetTranslations().GetCount(), 2);
    // Lower-case hex, whatever the case of the table names.
    EXPECT_EQ(Info.GetTranslations()[0], "040704e4");
    EXPECT_EQ(Info.GetTranslations()[1], "040904b0");
    EXPECT_EQ(Info.GetCompanyName(), "Vorn GmbH");
    EXPECT_EQ(Info.GetLegalCopyright(), "© Vorn");
    EXPECT_EQ(Info.GetInternalName(), "");  // not in the German table
    Info.SetTranslationIndex(1);
    struct {
        TPreDef Element;
        const char* Value;
    } english[] = {
        {pdCompanyName, "Vorn Ltd"},        {pdFileDescription, "Text editor"}, {pdFileVersion, "1.3 beta"},
        {pdInternalName, "brisko"},         {pdLegalCopyright, "(C) Vorn"},     {pdLegalTrademarks, "none"},
        {pdOriginalFilename, "brisko.exe"}, {pdProductName, "Brisko"},          {pdProductVersion, "2.0"},
        {pdComments, "a test"},             {pdBuildFlags, ""},
    };
    for (const auto& e : english) EXPECT_EQ(Info.GetValue(e.Element), e.Value) << PreDefKey(e.Element);
    // -1 and 11 lie outside the eleven indexes used above, and give "".
    EXPECT_EQ(Info.GetValue(-1), "");
    EXPECT_EQ(Info.GetValue(11), "");
    // The chosen translation holds while the file is read again, and falls
    // back to the first where a file has fewer.
    Info.SetFilename(Info.GetFilename());
    EXPECT_EQ(Info.GetCompanyName(), "Vorn Ltd");
    Info.SetTranslationIndex(2);
    EXPECT_EQ(Info.GetTranslationIndex(), 0);
}

TEST_F(VersionReader, TranslationOfZerosAndTheDefaultTable) {
    TVersionBlockContents c;
    c.Tables.push_back({"040904E4", {{"CompanyName", "default table"}}});
    // Language 0 and code page 0 stand for U.S. English and Windows-1252,
    // written in lower-case digits; the table's upper-case name still
    // matches.
    c.Translations = {0};
    Read(c);
    ASSERT_EQ(Info.GetTranslations().GetCount(), 1);
    EXPECT_EQ(Info.GetTranslations()[0], "040904e4");
    EXPECT_EQ(Info.GetCompanyName(), "default table");
    // Without translations the default table is read.
    c.Translations.clear();
    Read(c);
    EXPECT_EQ(Info.GetTranslations().GetCount(), 0);
    EXPECT_EQ(Info.GetCompanyName(), "default table");
    // A translation list cut inside an entry has no entries.
    TVersionNode root;
    ASSERT_TRUE(DecodeVersionNode(BuildVersionBlock(TwoLanguages()), root));
    // The last root child is VarFileInfo, and its first child the translation list. Three bytes
    // are less than one 4-byte entry (language, then code page).
    root.Children.back().Children[0].Value = "\x07\x04\xe4";
    Info.SetFilename(Write("short.exe", Executable(false, EncodeVersionNode(root))));
    EXPECT_EQ(Info.GetTranslations().GetCount(), 0);
}

TEST_F(VersionReader, VersionNumbers) {
    TVersionBlockContents c = TwoLanguages();
    Read(c);
    // The German table has no version texts: the numbers stand in.
    EXPECT_EQ(Info.GetFileVersion().GetText(), "1.3.0.7");
    EXPECT_EQ(Info.GetProductVersion().GetText(), "2.0.0.0");
    const int parts[] = {1, 3, 0, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Info.GetFileVersion().GetPart(i), parts[i]);
    // Part 4 is past the four parts and gives 0.
    EXPECT_EQ(Info.GetFileVersion().GetPart(4), 0);
    EXPECT_EQ(Info.GetFixedInfo().GetFileVersionMS(), 0x00010003u);
    // The English table's texts win over the numbers.
    c.Translations = {English1200};
    Read(c);
    EXPECT_EQ(Info.GetFileVersion().GetText(), "1.3 beta");
    EXPECT_EQ(Info.GetProductVersion().GetText(), "2.0");
    // Even when the text comes from the table, the parts still come from the fixed numbers.
    EXPECT_EQ(Info.GetFileVersion().GetPart(3), 7);
}

TEST_F(VersionReader, BuildFlags) {
    struct {
        // The six low bits have names, listed in bit order. 0xFFFFFFC0 sets only bits above them,
        // which give no text.
        uint32_t Flags;
        const char* Text;
    } cases[] = {
        {0, ""},
        {VS_FF_DEBUG | VS_FF_PRIVATEBUILD, "Debug, Private"},
        {VS_FF_SPECIALBUILD, "Special"},
        {0x3F, "Debug, Info Inferred, Patched, Pre-Release, Private, Special"},
        {0xFFFFFFC0, ""},  // bits without a name
    };
    for (const auto& c : cases) {
        TVersionBlockContents contents = TwoLanguages();
        contents.Fixed.FileFlags = c.Flags;
        contents.Fixed.FileFlagsMask = 0;  // the mask is not applied
        Read(contents);
        EXPECT_EQ(Info.BuildFlagsText(), c.Text) << c.Flags;
    }
}

TEST_F(VersionReader, RowsOfTheListView) {
    TVersionBlockContents c = TwoLanguages();
    c.Translations = {English1200};
    Read(c);
    const Rows all = {
        {"Product Name", "Brisko"},       {"Product Version", "2.0"},          {"Company Name", "Vorn Ltd"},
        {"Legal Copyright", "(C) Vorn"},  {"Legal Trademarks", "none"},        {"File Description", "Text editor"},
        {"File Version", "1.3 beta"},     {"Internal Name", "brisko"},         {"Original Filename", "brisko.exe"},
        {"Build Flags", "Debug, Private"}, {"Comments", "a test"},
    };
    // Rows follow a fixed order of elements, not the table's order.
    EXPECT_EQ(Info.VersionRows(), all);
    // The values an about box shows in labels are not repeated.
    Info.SetShowResource(AllPreDefs & ~(PreDefBit(pdFileVersion) | PreDefBit(pdFileDescription) |
                                        PreDefBit(pdLegalCopyright)));
    EXPECT_EQ(Info.VersionRows(), Rows({{"Product Name", "Brisko"},
                                        {"Product Version", "2.0"},
                                        {"Company Name", "Vorn Ltd"},
                                        {"Legal Trademarks", "none"},
                                        {"Internal Name", "brisko"},
                                        {"Original Filename", "brisko.exe"},
                                        {"Build Flags", "Debug, Private"},
                                        {"Comments", "a test"}}));
    // Empty values give no row.
    c.Translations = {German1252};
    c.Fixed.FileFlags = 0;
    Read(c);
    Info.SetShowResource(AllPreDefs);
    // With flags cleared, the German table leaves five elements empty, and these get no row; the
    // version rows fall back to the numbers.
    EXPECT_EQ(Info.VersionRows(), Rows({{"Product Name", "Brisko"},
                                        {"Product Version", "2.0.0.0"},
                                        {"Company Name", "Vorn GmbH"},
                                        {"Legal Copyright", "© Vorn"},
                                        {"File Description", "Texteditor"},
                                        {"File Version", "1.3.0.7"}}));
}

TEST_F(VersionReader, ReadWhenLoadingEnds) {
    const std::string file = Write("prog.exe", Executable(false, BuildVersionBlock(TwoLanguages())));
    TCustomVersionInfo info;
    // While loading, SetFilename and SetShowResource are taken in. The rows afterwards reflect
    // both the file and the mask set during loading.
    info.BeginLoading();
    info.SetFilename(file);
    info.SetShowResource(PreDefBit(pdCompanyName));
    EXPECT_TRUE(info.GetLoading());
    info.EndLoading();
    EXPECT_FALSE(info.GetLoading());
    EXPECT_EQ(info.VersionRows(), Rows({{"Company Name", "Vorn GmbH"}}));
}

TEST(OwnVersion, TheRunningProgramReadsItsOwnBlock) {
    TTempDir dir;
    const std::string link = dir / "link-to-me";
    // A symbolic link to the running program must be recognized as that program.
    ASSERT_EQ(::symlink(RunningProgramName().c_str(), link.c_str()), 0);
    EXPECT_TRUE(IsRunningProgram(link));
    EXPECT_FALSE(IsRunningProgram("/bin/sh"));
    // An empty name, the program's own name and the link must each give the program's own block.
    for (const std::string& name : {std::string(), RunningProgramName(), link}) {
        SCOPED_TRACE(name);
        TCustomVersionInfo info;
        info.SetFilename(name);
        EXPECT_EQ(info.GetBuffer(), OwnVersionBlock());
        EXPECT_EQ(info.GetProductName(), "brisko");
        EXPECT_EQ(info.GetCompanyName(), "Vorn");
        EXPECT_EQ(info.GetFileDescription(), "Zarad Erov Uvovazari");
        EXPECT_EQ(info.GetLegalCopyright(), "Copyright © the brisko authors");
        EXPECT_EQ(info.GetFileVersion().GetText(), BRISKO_OWN_VERSION);
        EXPECT_EQ(info.GetProductVersion().GetText(), BRISKO_OWN_VERSION);
        const TVersionNumberInformation& v = info.GetFileVersion();
        // The version text must start with the first two parts joined by dots.
        EXPECT_EQ(StartsStr(IntToStr(v.GetPart(0)) + "." + IntToStr(v.GetPart(1)) + ".", BRISKO_OWN_VERSION), true);
        // The debug flag follows how this program was built.
        EXPECT_EQ(info.BuildFlagsText(), BRISKO_DEBUG_BUILD ? "Debug" : "");
        EXPECT_EQ(info.GetTranslations().GetCount(), 1);
    }
}

}  // namespace
