// Formats real Object Pascal files (the Free Pascal sources that the setup
// script installs) and checks that formatting changes nothing but white
// space and the letter case of words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string_view>

#include "engine/Formatter.h"
#include "engine/SyntaxParser.h"
#include "engine/WordRoutines.h"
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

// ---------------------------------------------------------------- the whole tree

// Every unit and program of the installed sources (".pas" and ".pp"), in
// name order.
const char* const TreeRoot = "/usr/share/fpcsrc/";

// The tree's files of those extensions, sorted.
std::vector<std::string> FilesOfTree(std::initializer_list<const char*> exts) {
    std::vector<std::string> found;
    std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        for (const auto& sub : ListFolder(dir, true)) walk(dir + sub + "/");
        for (const auto& name : ListFolder(dir, false)) {
            const std::string ext = LowerCase(ExtractFileExt(name));
            if (std::find(exts.begin(), exts.end(), ext) != exts.end() && FileExists(dir + name))
                found.push_back(dir + name);
        }
    };
    if (DirectoryExists(TreeRoot)) walk(TreeRoot);
    std::sort(found.begin(), found.end());
    return found;
}

// The units, programs and libraries.
const std::vector<std::string>& TreeFiles() {
    static const std::vector<std::string> files = FilesOfTree({".pas", ".pp"});
    return files;
}

// And the include files, many of which hold routines whole.
const std::vector<std::string>& TreeFilesAndIncludes() {
    static const std::vector<std::string> files = FilesOfTree({".pas", ".pp", ".inc"});
    return files;
}

// A token with the line it stands on, so that a failure points into both
// texts.
struct TToken {
    int Kind;
    std::string Text;
    int Line;
};

// As Tokens() above; without comments when Code is set.
bool TokensOf(const std::string& text, bool code, std::vector<TToken>& tokens) {
    tokens.clear();
    TMemoryStream m;
    m.SetDataString(text);
    try {
        TSyntaxParser p(m);
        for (int t = p.GetToken(); t != toEOF; t = p.NextToken()) {
            if (code && t == toComment) continue;
            std::string s = p.GetTokenText();
            if (t == toSymbol) {
                for (char& c : s) c = UpCase(c);
            } else if (t == toComment) {
                std::string packed;
                for (char c : s)
                    if (static_cast<unsigned char>(c) > ' ') packed.push_back(UpCase(c));
                s = std::move(packed);
            }
            tokens.push_back({t, std::move(s), p.GetSourceLine()});
        }
    } catch (const EParserError&) {
        return false;  // not Pascal the tokenizer reads (a broken test file)
    }
    return true;
}

// "" when the token lists agree, else where they first differ.
std::string FirstDifference(const std::vector<TToken>& a, const std::vector<TToken>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i].Kind == b[i].Kind && a[i].Text == b[i].Text) ++i;
    if (i == a.size() && i == b.size()) return std::string();
    auto show = [](const std::vector<TToken>& v, size_t k) {
        return k < v.size() ? "\"" + v[k].Text + "\" on line " + std::to_string(v[k].Line) : std::string("the end");
    };
    return "token " + std::to_string(i) + ": " + show(a, i) + " became " + show(b, i);
}

struct TLayoutRun {
    const char* Name;
    int Style;
    bool BoxComments;  // comments change: only the code is compared
};

const TLayoutRun LayoutRuns[] = {
    {"begins as written", fsBeginsAsWritten, false},
    {"begins on new line", fsBeginsOnNewLine, false},
    {"begin on end of line", fsBeginOnEOL, false},
    {"begins on new line, comments boxed", fsBeginsOnNewLine, true},
};

// The tree in slices, so that a parallel test run shares it out.
constexpr int Slices = 8;
// Under the address sanitizer, ten times slower, every eighth file of a
// slice does: that run looks for memory faults, and the ordinary build
// checks every file.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t Stride = 8;
#else
constexpr size_t Stride = 1;
#endif

class WholeTree : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (TreeFiles().empty()) GTEST_SKIP() << "no Free Pascal sources at " << TreeRoot;
    }
};

TEST_P(WholeTree, FormattingKeepsEveryToken) {
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    std::vector<TToken> before, beforeCode, after;
    size_t checked = 0;
    const auto& files = TreeFiles();
    for (size_t f = size_t(GetParam()); f < files.size(); f += Slices * Stride) {
        const std::string& path = files[f];
        const std::string text = ReadFileBytes(path);
        if (!TokensOf(text, false, before)) continue;
        TokensOf(text, true, beforeCode);
        ++checked;
        for (const auto& run : LayoutRuns) {
            TFormatSettings s;
            s.FormatStyle = run.Style;
            s.ModifyResWords = rcLower;
            s.TidyDel = true;
            s.TidyCmt = run.BoxComments;
            s.IndentWidth = 2;
            const std::string out = FormatText(text, s, words.GetHolder(), false);
            const std::string diff = TokensOf(out, run.BoxComments, after)
                                         ? FirstDifference(run.BoxComments ? beforeCode : before, after)
                                         : "the result no longer reads as Pascal";
            EXPECT_EQ(diff, "") << path.substr(std::string(TreeRoot).size()) << ", " << run.Name;
        }
    }
    EXPECT_GT(checked, (files.size() / (Slices * Stride)) * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Slice, WholeTree, ::testing::Range(0, Slices));

// ---------------------------------------------------------------- routine ends

// The lines of a text as the tokenizer counts them (at LF), without CR.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        std::string_view l = text.substr(start, i - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        start = i + 1;
    }
    return lines;
}

// A routine's header at the left margin.
bool IsRoutineHeader(std::string_view line) {
    std::string l = LowerCase(std::string(line.substr(0, 40)));
    if (l.rfind("class ", 0) == 0) l.erase(0, 6);
    for (const char* w : {"procedure ", "function ", "constructor ", "destructor ", "operator "})
        if (l.rfind(w, 0) == 0) return true;
    return false;
}

// The token indexes of the "end" of every routine's closing "end;" that
// the text itself puts at the left margin with the next routine's header
// after it (blank lines between), where the formatter can tell routines
// from declarations: in a unit's implementation part, in the whole of a
// program or a library (found by its heading, or by the uses clause that
// Free Pascal lets a program start with), and in the whole of an include
// file of routines. Units whose implementation part comes from an include
// file are left out: they read as a unit's interface.
// The line (from 1) after which the formatter reads routines: a unit's
// implementation line, 0 for a program, a library or an include file of
// routines; -1 when it reads none (a unit whose implementation part comes
// from an include file, a fragment of a unit's parts, a package).
int BodiesAfterLine(const std::vector<TToken>& tokens) {
    std::string first;  // the first word
    for (const auto& t : tokens)
        if (t.Kind != toComment) {
            if (t.Kind == toSymbol) first = t.Text;
            break;
        }
    if (first == "UNIT") {
        for (const auto& t : tokens)
            if (t.Kind == toSymbol && t.Text == "IMPLEMENTATION") return t.Line;
        return -1;
    }
    if (first == "INTERFACE" || first == "IMPLEMENTATION" || first == "PACKAGE") return -1;
    return 0;
}

std::vector<size_t> RoutineEnds(const std::vector<TToken>& tokens, const std::vector<std::string_view>& lines) {
    std::vector<size_t> ends;
    const int from = BodiesAfterLine(tokens);  // the lines that count come after it
    if (from < 0) return ends;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const TToken& t = tokens[k];
        if (t.Kind != toSymbol || t.Text != "END" || t.Line <= from || size_t(t.Line) > lines.size()) continue;
        const std::string_view line = lines[size_t(t.Line - 1)];
        if (line.size() != 4 || UpperCase(std::string(line)) != "END;") continue;
        size_t next = size_t(t.Line);
        while (next < lines.size() && TrimView(lines[next]).empty()) ++next;
        if (next < lines.size() && IsRoutineHeader(lines[next])) ends.push_back(k);
    }
    return ends;
}

struct TLayout {
    const char* Name;
    int Style;
};

const TLayout Layouts[] = {
    {"begins as written", fsBeginsAsWritten},
    {"begins on new line", fsBeginsOnNewLine},
    {"begin on end of line", fsBeginOnEOL},
};

// Places of the tree's sources (this slice of them, include files too) that
// must stand right after formatting in each layout with the program's
// default settings: Find(tokens, lines) gives the places of a source;
// Misplaced(place, before, after, output lines) gives the source line of a
// place the output puts wrong, or 0. Files whose tokens formatting changes
// are left to the test above.
struct TTally {
    size_t Count = 0, Wrong = 0;
    std::vector<std::string> Shown;  // the first few, as file:line
};

template <class Find, class Misplaced>
std::array<TTally, std::size(Layouts)> TallyTree(int slice, Find find, Misplaced misplaced) {
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    std::array<TTally, std::size(Layouts)> tally;
    std::vector<TToken> before, after;
    const auto& files = TreeFilesAndIncludes();
    for (size_t f = size_t(slice); f < files.size(); f += Slices * Stride) {
        const std::string& path = files[f];
        const std::string text = ReadFileBytes(path);
        if (!TokensOf(text, false, before)) continue;
        const auto places = find(before, LinesOf(text));
        if (places.empty()) continue;
        for (size_t k = 0; k < std::size(Layouts); ++k) {
            TFormatSettings s;  // as a fresh start of the program has them
            s.FormatStyle = Layouts[k].Style;
            s.IndentWidth = 3;
            s.TidyDel = true;
            const std::string out = FormatText(text, s, words.GetHolder(), false);
            if (!TokensOf(out, false, after) || after.size() != before.size()) continue;
            const std::vector<std::string_view> outLines = LinesOf(out);
            for (const auto& place : places) {
                ++tally[k].Count;
                if (const int line = misplaced(place, before, after, outLines)) {
                    ++tally[k].Wrong;
                    if (tally[k].Shown.size() < 5)
                        tally[k].Shown.push_back(path.substr(std::string(TreeRoot).size()) + ":" +
                                                 std::to_string(line));
                }
            }
        }
    }
    return tally;
}

// Expects at most one in Per of the places wrong in each layout, and prints
// the figures.
void ExpectFew(const std::array<TTally, std::size(Layouts)>& tally, size_t per, const char* what) {
    for (size_t k = 0; k < std::size(Layouts); ++k) {
        std::string where;
        for (const auto& w : tally[k].Shown) where += "\n  " + w;
        std::printf("%s: %zu of %zu %s\n", Layouts[k].Name, tally[k].Wrong, tally[k].Count, what);
        EXPECT_LE(tally[k].Wrong * per, tally[k].Count)
            << Layouts[k].Name << ": " << tally[k].Wrong << " of " << tally[k].Count << " " << what << ", as at"
            << where;
    }
    EXPECT_GT(tally[0].Count, size_t(1000) / Stride);
}

// With the program's default settings a routine's closing "end;" goes back
// to the left margin: no line of the routine may leave the indent drifting
// for the rest of it. (A handful of routines on the tree cannot be read line
// by line: two "begin"s under {$ifdef} and {$else} for one "end".)
TEST_P(WholeTree, RoutinesEndAtTheLeftMargin) {
    const auto tally = TallyTree(
        GetParam(), [](const auto& tokens, const auto& lines) { return RoutineEnds(tokens, lines); },
        [](size_t e, const auto& before, const auto& after, const auto& outLines) {
            const std::string_view line = outLines[size_t(after[e].Line - 1)];
            return !line.empty() && line[0] == ' ' ? before[e].Line : 0;
        });
    ExpectFew(tally, 1000, "routine ends indented");
}

// ---------------------------------------------------------------- chains of single statements

// Where a line's text starts (a tab to the next multiple of eight).
int ColumnOf(std::string_view line) {
    int column = 0;
    for (char c : line) {
        if (c == ' ') ++column;
        else if (c == '\t') column = (column / 8 + 1) * 8;
        else break;
    }
    return column;
}

// A line ending in then, do or else whose statement the text itself puts
// on the next line one level in, and the first code line after that
// statement that the text puts back in the owner's column: the statement
// after the whole chain of nested single statements, or the else of the
// owner's if. (A line that closes a block or opens one there is the text's
// own business.) As token indexes: the owner's last code token and the
// other line's first. Most of the tree is laid out by its nesting; where it
// is not (a statement standing under the if before it that it does not
// belong to), the formatter rightly differs.
struct TChainEnd {
    size_t Owner, Next;
};

std::vector<TChainEnd> ChainEnds(const std::vector<TToken>& tokens, const std::vector<std::string_view>& lines) {
    std::vector<TChainEnd> found;
    const int from = BodiesAfterLine(tokens);
    if (from < 0) return found;
    const size_t none = SIZE_MAX, n = lines.size();
    std::vector<size_t> first(n + 1, none), last(n + 1, none);  // code tokens of each line (from 1)
    for (size_t k = 0; k < tokens.size(); ++k) {
        const int line = tokens[k].Line;
        if (tokens[k].Kind == toComment || line < 1 || size_t(line) > n) continue;
        if (first[size_t(line)] == none) first[size_t(line)] = k;
        last[size_t(line)] = k;
    }
    auto nextCodeLine = [&](size_t l) {
        while (l <= n && first[l] == none) ++l;
        return l;
    };
    for (size_t l = size_t(from) + 1; l <= n; ++l) {
        if (last[l] == none) continue;
        const TToken& owner = tokens[last[l]];
        if (owner.Kind != toSymbol || (owner.Text != "THEN" && owner.Text != "DO" && owner.Text != "ELSE")) continue;
        const int column = ColumnOf(lines[l - 1]);
        const size_t statement = nextCodeLine(l + 1);
        if (statement > n || ColumnOf(lines[statement - 1]) <= column) continue;
        // (An "else" over an "if" is often written as a ladder, each else
        // in the first one's column: that layout is the text's own, not
        // what the nesting gives.)
        const TToken& s = tokens[first[statement]];
        if (owner.Text == "ELSE" && s.Kind == toSymbol && s.Text == "IF") continue;
        size_t back = nextCodeLine(statement + 1);
        while (back <= n && ColumnOf(lines[back - 1]) > column) back = nextCodeLine(back + 1);
        if (back > n || ColumnOf(lines[back - 1]) != column) continue;
        const TToken& t = tokens[first[back]];
        if (t.Kind == toSymbol && (t.Text == "END" || t.Text == "UNTIL" || t.Text == "EXCEPT" ||
                                   t.Text == "FINALLY" || t.Text == "BEGIN"))
            continue;
        found.push_back({last[l], first[back]});
    }
    return found;
}

// With the program's default settings the statement after a chain of
// nested single statements (if a then / for ... do / x;) comes back to the
// column of the chain's first owner, and an else to its if's: the rest of
// the routine does not stand too far right. (About one in 360 differs: a
// line that starts with a comment is a comment line, two ifs under
// {$if}/{$else}, and texts that are not laid out by their nesting. When
// only one step came back per ";", about one in 35 did.)
TEST_P(WholeTree, StatementsAfterSingleStatementChainsComeBack) {
    const auto tally = TallyTree(
        GetParam(), [](const auto& tokens, const auto& lines) { return ChainEnds(tokens, lines); },
        [](const TChainEnd& e, const auto& before, const auto& after, const auto& outLines) {
            const int owner = ColumnOf(outLines[size_t(after[e.Owner].Line - 1)]);
            const int next = ColumnOf(outLines[size_t(after[e.Next].Line - 1)]);
            return owner != next ? before[e.Next].Line : 0;
        });
    ExpectFew(tally, 100, "lines after a chain misplaced");
}

}  // namespace
