// Formats real Object Pascal files (the Free Pascal sources that the setup
// script installs) and checks that formatting changes nothing but white
// space and the letter case of words.
#include <gtest/gtest.h>

#include "engine/Formatter.h"
#include "engine/SyntaxParser.h"
#include "platform/core/FileUtils.h"
#include "support/FpcSources.h"

namespace {

const std::string Root = FreePascalSources();

const char* const Sample[] = {
    "rtl/inc/strings.pp",
    "rtl/objpas/sysconst.pp",
    "rtl/unix/dl.pp",
    "rtl/linux/system.pp",
    "rtl/objpas/sysutils/sysstr.inc",
    "packages/fcl-base/src/streamio.pp",
    "packages/fcl-base/examples/base64decodingtestcase.pas",
    "packages/fcl-json/src/json2yaml.pp",
    "packages/fcl-xml/src/xmlstreaming.pp",
    "packages/fcl-db/src/base/dbcoll.pp",
    "packages/fcl-db/src/dbase/dbf_prscore.pas",
    "packages/fcl-process/src/dbugintf.pp",
    "packages/fcl-image/src/fpwritepcx.pas",
    "packages/fcl-image/src/fpreadtiff.pas",
    "packages/paszlib/src/infutil.pas",
    "packages/hash/src/hmac.pp",
    "packages/fcl-res/src/elfconsts.pp",
    "packages/fcl-passrc/src/passrcutil.pp",
    "packages/pastojs/src/pas2jsfscompiler.pp",
    "packages/rtl-objpas/src/inc/widestrutils.pp",
    "packages/rtl-extra/src/inc/matrix.pp",
    "packages/fcl-web/src/base/fphttpwebclient.pp",
    "packages/fcl-web/src/jsonrpc/fpjsonrpc.pp",
    "compiler/aoptda.pas",
    "packages/fcl-stl/src/ghashset.pp",
    "packages/chm/src/itolitlstypes.pas",
    "packages/fcl-sdo/src/base/sdo_serialization_utils.pas",
    "packages/univint/src/Accessibility.pas",
    "packages/fcl-js/src/jsbase.pp",
    "packages/fcl-report/src/fpextfuncs.pp",
    "packages/fcl-pdf/src/fpfonttextmapping.pp",
    "packages/fcl-net/src/sslsockets.pp",
    "packages/gtk2/src/gtk+/gtk/gtk2.pas",
    "packages/fcl-fpcunit/src/fpcunit.pp",
    "packages/fcl-async/src/fpasync.pp",
    "packages/regexpr/src/regex.pp",
    "packages/fcl-registry/src/registry.pp",
};

// The tokens of a text, with what formatting may change taken out: words
// and comments compare without case, comments without white space; string
// literals compare byte for byte.
std::vector<std::string> Tokens(const std::string& text) {
    TMemoryStream m;
    m.SetDataString(text);
    TSyntaxParser p(m);
    std::vector<std::string> tokens;
    for (int t = p.GetToken(); t != toEOF; t = p.NextToken()) {
        std::string s = p.GetTokenText();
        if (t == toSymbol) {
            s = UpperCase(s);
        } else if (t == toComment) {
            std::string packed;
            for (char c : s)
                if (static_cast<unsigned char>(c) > ' ') packed.push_back(UpCase(c));
            s = packed;
        }
        tokens.push_back(std::to_string(t) + ":" + s);
    }
    return tokens;
}

void ExpectSameTokens(const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& what) {
    if (a == b) return;
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    ADD_FAILURE() << what << ": tokens differ at " << i << ": " << (i < a.size() ? a[i] : "<end>") << " vs "
                  << (i < b.size() ? b[i] : "<end>");
}

class RealSources : public ::testing::Test {
protected:
    void SetUp() override {
        if (Root.empty()) GTEST_SKIP() << "no Free Pascal sources installed";
    }
};

TEST_F(RealSources, FormattingKeepsEveryToken) {
    size_t lines = 0, files = 0;
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    for (const char* name : Sample) {
        const std::string path = Root + name;
        ASSERT_TRUE(FileExists(path)) << path;
        const std::string text = ReadFileBytes(path);
        TStringList in;
        in.SetText(text);
        lines += size_t(in.GetCount());
        ++files;
        const auto before = Tokens(text);
        ASSERT_GT(before.size(), 20u) << name;
        for (int style : {0, 1, 2}) {
            for (int caseMode : {0, 1}) {
                TFormatSettings s;
                s.FormatStyle = style;
                s.ModifyResWords = caseMode;
                s.TidyDel = caseMode == 1;
                s.StripBlanks = caseMode == 1;
                s.NoLinesBetweenMethods = caseMode == 1 ? 1 : -1;
                s.IndentWidth = 2;
                TStringList out;
                FormatLines(in, out, s, words.GetHolder(), ExtractFileExt(path) == ".dpr");
                ExpectSameTokens(before, Tokens(out.GetText()),
                                 std::string(name) + " style " + std::to_string(style) + " case " +
                                     std::to_string(caseMode));
            }
        }
        // Breaking messy code only ever splits lines.
        TMemoryStream m;
        m.SetDataString(text);
        BreakMessyCode(m);
        ExpectSameTokens(before, Tokens(m.GetDataString()), std::string(name) + " broken");
    }
    EXPECT_GE(files, 30u);
    EXPECT_GE(lines, 5000u);
}

}  // namespace
