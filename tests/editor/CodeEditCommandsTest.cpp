// The code editor's commands: find and replace with every option, block
// indent and unindent, the smart Tab, Enter and Backspace driven by real
// key events, the word at the caret, and printing to a PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodeEditSupport.h"
#include "EditEvents.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Printers.h"
#include "support/TempDir.h"

namespace {

// Message boxes answered from a list (then Cancel), and written down.
struct TAnswers {
    std::vector<int> Answers;
    std::vector<std::string> Asked;
    TMessageBoxProvider Old;
    explicit TAnswers(std::vector<int> answers = {}) : Answers(std::move(answers)) {
        Old = SetMessageBoxProvider([this](const TMessageBoxRequest& r) {
            Asked.push_back(r.Text);
            if (r.Buttons == unsigned(mbYes | mbNo | mbCancel | mbAll)) {
                if (Answers.empty()) return int(mrCancel);
                int a = Answers.front();
                Answers.erase(Answers.begin());
                return a;
            }
            return int(mrOk);
        });
    }
    ~TAnswers() { SetMessageBoxProvider(Old); }
};

// The output of a program run with its arguments; empty when it cannot run.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool HavePdfToText() { return !Output("command -v pdftotext").empty(); }

}  // namespace

// ---------------------------------------------------------------- find

TEST(CodeEditCommands, FindNextWithEachOption) {
    //                       0         1          2         3         4
    //                       0123456789012345 6 7 89012345678901234567890 1
    const std::string text = "TForm1 Form form1\r\nForm.Caption := 'Form';";
    struct {
        int64_t start, length;
        const char* find;
        bool down, wholeWord, matchCase;
        int64_t found;  // -1: not found
    } cases[] = {
        {0, 0, "Form", true, false, true, 1},
        {0, 0, "Form", true, true, true, 7},  // not inside "TForm1"
        {0, 0, "form", true, false, false, 1},
        {0, 0, "form", true, true, true, -1},  // only in "form1"
        {0, 0, "form", true, true, false, 7},
        {8, 0, "Form", true, true, true, 19},  // from inside a word
        {1, 4, "Form", true, false, true, 7},  // from the selection's end
        {0, 0, "Caption", true, true, true, 24},
        {0, 0, "form1\r\nform", true, false, false, 12},
        {0, 0, "xyz", true, false, false, -1},
        {0, 0, "", true, false, false, -1},
        {42, 0, "Form", true, false, true, -1},
        // Upwards: the last occurrence before the selection.
        {42, 0, "Form", false, false, true, 36},
        {42, 0, "Form", false, true, true, 36},
        {36, 4, "Form", false, false, true, 19},
        {19, 0, "Form", false, false, true, 7},
        {19, 0, "form", false, true, false, 7},
        {16, 0, "TForm1", false, true, true, 0},
        {3, 0, "Form", false, false, false, -1},
    };
    for (const auto& c : cases) {
        TCodeEdit m(nullptr);
        m.SetTextBuf(text);
        Select(m, c.start, c.length);
        const bool found = m.FindNext(c.find, c.down, c.wholeWord, c.matchCase);
        const std::string what = std::string(c.find) + " from " + std::to_string(c.start);
        EXPECT_EQ(found, c.found >= 0) << what;
        if (c.found >= 0) {
            EXPECT_EQ(m.SelStartPos().GetOffset(), c.found) << what;
            EXPECT_EQ(m.GetSelLength(), int64_t(std::string(c.find).size())) << what;
        } else {
            EXPECT_EQ(m.GetSelStart(), c.start) << what;
            EXPECT_EQ(m.GetSelLength(), c.length) << what;
        }
    }
}

TEST(CodeEditCommands, ReplaceWithEachOption) {
    struct {
        const char* text;
        int64_t start, length;
        const char* find;
        const char* replace;
        bool wholeWord, matchCase, down, replaceAll;
        const char* result;
        bool cannotFind;
    } cases[] = {
        {"a b a b a", 0, 0, "a", "x", false, false, true, true, "x b x b x", false},
        {"a b A b a", 0, 0, "a", "x", false, true, true, true, "x b A b x", false},
        {"ab a ba a", 0, 0, "a", "x", true, false, true, true, "ab x ba x", false},
        // The replacement holds the text searched for: each direction ends.
        {"a b a", 0, 0, "a", "aa", false, false, true, true, "aa b aa", false},
        {"a b a", 5, 0, "a", "xay", false, false, false, true, "xay b xay", false},
        {"a\r\nb a", 6, 0, "A", "a\r\na", false, false, false, true, "a\r\na\r\nb a\r\na", false},
        // One at a time: the next match only.
        {"a b a b", 0, 0, "a", "x", false, false, true, false, "x b a b", false},
        {"a b a b", 7, 0, "a", "x", false, false, false, false, "a b x b", false},
        // A selected match goes first, then the next one.
        {"a b a b", 0, 1, "a", "x", false, false, true, false, "x b x b", false},
        // The selection counts as a match by the same rules as the search.
        {"A a a", 0, 1, "a", "x", false, true, true, false, "A x a", false},
        {"ab a a", 0, 1, "a", "x", true, false, true, false, "ab x a", false},
        {"AB", 0, 2, "ab", "x", false, false, true, false, "x", true},
        // Nothing found.
        {"abc", 0, 0, "x", "y", false, false, true, true, "abc", true},
        {"abc", 0, 0, "x", "y", false, false, true, false, "abc", true},
        {"abc", 0, 0, "", "y", false, false, true, true, "abc", false},
    };
    for (const auto& c : cases) {
        TAnswers boxes;
        TCodeEdit m(nullptr);
        m.SetTextBuf(c.text);
        Select(m, c.start, c.length);
        m.ReplaceText(c.find, c.replace, c.wholeWord, c.matchCase, c.down, false, c.replaceAll);
        EXPECT_EQ(m.GetText(), c.result) << c.text << " / " << c.find;
        std::vector<std::string> expected;
        if (c.cannotFind) expected.push_back("    Cannot find \"" + std::string(c.find) + "\".");
        EXPECT_EQ(boxes.Asked, expected) << c.text << " / " << c.find;
        m.Undo();
    }
}

TEST(CodeEditCommands, ReplacePromptsYesNoCancelAll) {
    const std::string question = "Replace this occurrence of 'a'?";
    struct {
        std::vector<int> answers;
        bool replaceAll;
        const char* result;
        size_t asked;
    } cases[] = {
        {{mrYes}, false, "x a a a", 1},
        {{mrNo}, false, "a a a a", 1},
        {{mrNo, mrYes, mrAll}, true, "a x x x", 3},
        {{mrYes, mrCancel}, true, "x a a a", 2},
        {{mrNo, mrNo, mrNo, mrNo}, true, "a a a a", 4},
        {{mrAll}, false, "x x x x", 1},
    };
    for (const auto& c : cases) {
        TAnswers boxes(c.answers);
        TCodeEdit m(nullptr);
        m.SetTextBuf("a a a a");
        m.ReplaceText("a", "x", false, false, true, true, c.replaceAll);
        EXPECT_EQ(m.GetText(), c.result);
        ASSERT_EQ(boxes.Asked.size(), c.asked) << c.result;
        for (const std::string& q : boxes.Asked) EXPECT_EQ(q, question);
    }
}

namespace {

// The search as the commands define it, on a plain string, one place after
// another: from From on (downwards) or at From and before it (upwards).
bool Delimiter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c <= 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c >= 123;
}
bool SameChars(const std::string& t, size_t p, const std::string& key, bool matchCase) {
    for (size_t i = 0; i < key.size(); ++i)
        if (matchCase ? t[p + i] != key[i] : UpCase(t[p + i]) != UpCase(key[i])) return false;
    return true;
}
bool WholeWordIn(const std::string& t, int64_t p, int64_t m) {
    return !Delimiter(t[size_t(p)]) && (p == 0 || Delimiter(t[size_t(p - 1)])) &&
           (p + m == int64_t(t.size()) || Delimiter(t[size_t(p + m)]));
}
int64_t PlainSearch(const std::string& t, const std::string& key, int64_t from, bool down, bool wholeWord,
                    bool matchCase) {
    const int64_t n = int64_t(t.size()), m = int64_t(key.size());
    if (m == 0 || m > n || from < 0) return -1;
    auto ok = [&](int64_t p) {
        return SameChars(t, size_t(p), key, matchCase) && (!wholeWord || WholeWordIn(t, p, m));
    };
    if (down) {
        for (int64_t p = from; p <= n - m; ++p)
            if (ok(p)) return p;
    } else {
        for (int64_t p = std::min(from, n - m); p >= 0; --p)
            if (ok(p)) return p;
    }
    return -1;
}

// Replace All as the commands define it, on a plain string: the selected
// match first, then match after match, each search from the caret the
// replacement left (downwards after it, upwards before it).
std::string PlainReplaceAll(std::string t, int64_t selStart, int64_t selLength, const std::string& find,
                            const std::string& repl, bool wholeWord, bool matchCase, bool down, int64_t& caret,
                            int* replaced = nullptr) {
    const int64_t m = int64_t(find.size());
    int64_t lo = selStart, hi = selStart + selLength;
    if (replaced) *replaced = 0;
    auto replaceAt = [&](int64_t at) {
        if (replaced) ++*replaced;
        t.replace(size_t(at), size_t(m), repl);
        lo = hi = down ? at + int64_t(repl.size()) : at;
    };
    if (hi - lo == m && SameChars(t, size_t(lo), find, matchCase) && (!wholeWord || WholeWordIn(t, lo, m)))
        replaceAt(lo);
    while (true) {
        const int64_t at = PlainSearch(t, find, down ? hi : lo - m, down, wholeWord, matchCase);
        if (at < 0) break;
        replaceAt(at);
    }
    caret = lo;
    return t;
}

std::string RandomTokens(std::mt19937& rng, int count) {
    static const char* const tokens[] = {"a", "A", "ab", "b", " ", ".", "\r\n", "aa", "Ab", "x", "ba", "_"};
    std::string s;
    for (int i = 0; i < count; ++i) s += tokens[rng() % std::size(tokens)];
    return s;
}

}  // namespace

// Every further match replaced as one edit: the text and the caret are
// those of replacing match after match, the listeners hear of it once, one
// Undo brings back the text as it was byte for byte, and one Redo the
// replaced one.
TEST(CodeEditCommands, ReplaceAllIsOneEditThatUndoAndRedoTakeWhole) {
    static const char* const finds[] = {"a", "A", "ab", "b a", "a\r\n", "aa", ".", "ba", "a.", "ab "};
    static const char* const repls[] = {"", "a", "x", "aa", "A b", "\r\n", "ab", "long replacement"};
    // Whole words next to what was put in: the character there is the new
    // text's, searching down and up.
    struct {
        const char *text, *find, *repl;
        bool down;
    } edges[] = {{"a.a.", "a.", ".", false}, {"a.a.", "a.", "", false}, {"x a.a.", "a.", "b", false},
                 {".a.a", ".a", "a", true},  {".a.a", ".a", "", true},   {"b.a.a", ".a", ".", true}};
    for (const auto& e : edges) {
        TAnswers boxes;
        TCodeEdit m(nullptr);
        m.SetTextBuf(e.text);
        Select(m, e.down ? 0 : int64_t(std::string(e.text).size()), 0);
        int64_t caret = 0;
        const std::string want = PlainReplaceAll(e.text, e.down ? 0 : int64_t(std::string(e.text).size()), 0, e.find,
                                                 e.repl, true, false, e.down, caret);
        m.ReplaceText(e.find, e.repl, true, false, e.down, false, true);
        EXPECT_EQ(m.GetText(), want) << e.text << " / " << e.find << " / " << e.repl;
    }
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        TAnswers boxes;
        TCodeEdit m(nullptr);
        m.SetTextBuf(RandomTokens(rng, 40 + int(rng() % 60)));
        const std::string before = m.GetText();
        const std::string find = finds[rng() % std::size(finds)], repl = repls[rng() % std::size(repls)];
        const bool wholeWord = rng() % 3 == 0, matchCase = rng() % 2, down = rng() % 3 != 0;
        // From a selected match now and then, else from a caret anywhere.
        int64_t start = int64_t(rng() % (before.size() + 1)), length = 0;
        const int64_t someMatch = PlainSearch(before, find, 0, true, false, matchCase);
        if (rng() % 4 == 0 && someMatch >= 0) {
            start = someMatch;
            length = int64_t(find.size());
        }
        if (start > 0 && before[size_t(start - 1)] == '\r') --start;
        Select(m, start, length);
        int64_t caret = 0;
        int replaced = 0;
        const std::string after =
            PlainReplaceAll(before, start, length, find, repl, wholeWord, matchCase, down, caret, &replaced);
        const std::string what = "round " + std::to_string(round) + " find '" + find + "' by '" + repl + "'";
        // Listeners hear of it once, or not at all when nothing was found.
        int changes = 0;
        m.OnChange = [&](TObject*) { ++changes; };
        m.ReplaceText(find, repl, wholeWord, matchCase, down, false, true);
        ASSERT_EQ(m.GetText(), after) << what;
        EXPECT_EQ(changes, replaced ? 1 : 0) << what;
        m.OnChange = nullptr;
        if (after == before) continue;
        EXPECT_EQ(m.GetSelStart(), caret) << what;
        EXPECT_EQ(m.GetSelLength(), 0) << what;
        EXPECT_EQ(Integrity(m), "") << what;
        m.Undo();
        ASSERT_EQ(m.GetText(), before) << what;
        EXPECT_FALSE(m.CanUndo()) << what;
        m.Redo();
        ASSERT_EQ(m.GetText(), after) << what;
        EXPECT_FALSE(m.CanRedo()) << what;
        EXPECT_EQ(Integrity(m), "") << what;
    }
    // Thousands of matches in a text of many blocks, in a shown editor:
    // still one step back and one forward.
    TShownCode shown;
    std::string big;
    for (int i = 0; i < 6000; ++i) big += "begin DoIt(" + std::to_string(i) + "); end;\r\n";
    shown.M.SetTextBuf(big);
    shown.M.ReplaceText("DoIt", "Execute", true, true, true, false, true);
    EXPECT_EQ(shown.M.GetText().find("DoIt"), std::string::npos);
    shown.M.Undo();
    EXPECT_EQ(shown.M.GetText(), big);
    EXPECT_FALSE(shown.M.CanUndo());
    // The first place changed is where the caret is, and in view.
    EXPECT_EQ(shown.M.GetSelStart(), 6);
    EXPECT_EQ(shown.M.GetTopLine(), 0);
    shown.M.Redo();
    EXPECT_EQ(shown.M.GetText().find("DoIt"), std::string::npos);
    EXPECT_EQ(Integrity(shown.M), "");
}

// Undoing or redoing a replace-all of many matches leaves the caret at the
// first place changed with nothing selected, so a key typed next replaces
// nothing; one match replaced comes back selected, as any one edit does.
TEST(CodeEditCommands, UndoAndRedoOfAReplaceAllSelectNothing) {
    struct {
        const char* Name;
        const char* Text;
        int64_t Start, Length;
        bool Down;
        int64_t UndoCaret, UndoLength, RedoCaret;
    } cases[] = {
        {"from the start", "a b a b a", 0, 0, true, 0, 0, 0},
        {"from the caret", "b a b a", 0, 0, true, 2, 0, 2},
        {"from a selected match", "b a b a", 2, 1, true, 2, 0, 2},
        {"upwards", "a b a b", 7, 0, false, 0, 0, 0},
        {"one match", "b a b", 0, 0, true, 3, -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAnswers boxes;
        TShownCode t(c.Text);
        Select(t.M, c.Start, c.Length);
        t.M.ReplaceText("a", "xy", false, false, c.Down, false, true);
        const std::string replaced = t.M.GetText();
        t.M.Undo();
        EXPECT_EQ(t.M.GetText(), c.Text);
        EXPECT_EQ(t.M.GetSelStart(), c.UndoCaret);
        EXPECT_EQ(t.M.GetSelLength(), c.UndoLength);
        t.M.Redo();
        EXPECT_EQ(t.M.GetText(), replaced);
        EXPECT_EQ(t.M.GetSelStart(), c.RedoCaret);
        EXPECT_EQ(t.M.GetSelLength(), 0);
        t.M.Undo();
        if (c.UndoLength == 0) {
            Type(t.M, "z");
            std::string want = c.Text;
            want.insert(size_t(c.UndoCaret), "z");
            EXPECT_EQ(t.M.GetText(), want);
        }
    }
}

// FindNext searches the text where it lies: the same places as a search of
// the whole text copied out, in texts of many blocks and a paragraph of a
// block of its own, keys with and without breaks, every option.
TEST(CodeEditCommands, FindNextInPlaceFindsWhatACopyFinds) {
    static const char* const keys[] = {"a", "ab", "AB", "b a", "a\r\nb", "\r\n", ".", "x.", "ba_", "a a a"};
    std::mt19937 rng(77);
    std::string text = RandomTokens(rng, 9000);
    text.insert(text.size() / 2, "\r\n" + std::string(70000, 'b') + " ab\r\n");
    TCodeEdit m(nullptr);
    m.SetTextBuf(text);
    const std::string t = m.GetText();
    for (int round = 0; round < 400; ++round) {
        const std::string key = keys[rng() % std::size(keys)];
        const bool down = rng() % 2, wholeWord = rng() % 3 == 0, matchCase = rng() % 2;
        int64_t start = int64_t(rng() % (t.size() + 1));
        if (start > 0 && t[size_t(start - 1)] == '\r') --start;
        Select(m, start, 0);
        const int64_t from = down ? start : start - int64_t(key.size());
        const int64_t want = PlainSearch(t, key, from, down, wholeWord, matchCase);
        const std::string what = "round " + std::to_string(round) + " key '" + key + "' from " + std::to_string(start);
        ASSERT_EQ(m.FindNext(key, down, wholeWord, matchCase), want >= 0) << what;
        if (want >= 0) {
            ASSERT_EQ(m.SelStartPos().GetOffset(), want) << what;
        }
    }
}

// ---------------------------------------------------------------- blocks

TEST(CodeEditCommands, IndentAndUnindentBlocks) {
    struct {
        const char* text;
        int64_t start, length;
        bool indent;
        int count;
        const char* result;
        const char* selected;  // the selection afterwards, in its direction
        int64_t caret;
    } cases[] = {
        // Two whole lines stay selected, forwards or backwards.
        {"a\r\nb\r\nc", 0, 6, true, 3, "   a\r\n   b\r\nc", "   a\r\n   b\r\n", 0},
        {"a\r\nb\r\nc", 6, -6, true, 3, "   a\r\n   b\r\nc", "   a\r\n   b\r\n", 12},
        // From the middle of a line, without a final break.
        {"ab\r\ncd", 1, 5, true, 2, "a  b\r\n  cd", "  b\r\n  cd", 1},
        {"ab", 1, 0, true, 3, "a   b", "", 4},
        {"    a\r\n b\r\nc\r\n", 0, 14, false, 2, "  a\r\nb\r\nc\r\n", "  a\r\nb\r\nc\r\n", 0},
        {"    a\r\n b", 11, -11, false, 4, "a\r\nb", "a\r\nb", 4},
        // Without a selection: the blanks before the caret, else those at
        // the line's start; the caret goes back only by what went before it.
        {"x\r\n    y", 7, 0, false, 2, "x\r\n  y", "", 5},
        {"x\r\n    y", 4, 0, false, 2, "x\r\n  y", "", 3},
        {"x\r\n    y", 3, 0, false, 2, "x\r\n  y", "", 3},
        {"x\r\nab  y", 7, 0, false, 2, "x\r\naby", "", 5},
        {"x\r\nab y", 6, 0, false, 2, "x\r\nab y", "", 6},
        {"x\r\n  y", 6, 0, false, 2, "x\r\ny", "", 4},
    };
    for (const auto& c : cases) {
        TShownCode t(c.text);
        Select(t.M, c.start, c.length);
        if (c.indent) t.M.IndentBlock(c.count);
        else t.M.UnindentBlock(c.count);
        EXPECT_EQ(t.M.GetText(), c.result) << c.text;
        EXPECT_EQ(t.M.GetSelText(), c.selected) << c.text;
        EXPECT_EQ(t.M.GetSelStart(), c.caret) << c.text;
        if (c.length < 0) {
            EXPECT_LT(t.M.GetSelLength(), 0) << c.text;
        }
        // One undo step takes it back.
        t.M.Undo();
        EXPECT_EQ(t.M.GetText(), c.text) << c.text;
        EXPECT_EQ(Integrity(t.M), "");
    }
}

// ---------------------------------------------------------------- keys

TEST(CodeEditCommands, SmartTabEnterAndBackspaceFromTheKeyboard) {
    enum TKey { kTab, kEnter, kBack };
    struct {
        const char* text;
        int64_t start, length;
        TKey key;
        const char* result;
        int64_t caret;
    } cases[] = {
        // Tab: up to the next word of the nearest line above that reaches
        // past the caret, else to the next TAB stop (every 8 columns).
        {"if a then\r\n", 11, 0, kTab, "if a then\r\n   ", 14},
        {"begin\r\n  x := 1;\r\n", 18, 0, kTab, "begin\r\n  x := 1;\r\n  ", 20},
        {"if a then\r\n\r\n  ", 15, 0, kTab, "if a then\r\n\r\n   ", 16},
        {"ab\r\n    ", 8, 0, kTab, "ab\r\n        ", 12},
        {"ab\r\n       ", 11, 0, kTab, "ab\r\n        ", 12},
        {"ab\r\n        ", 12, 0, kTab, "ab\r\n                ", 20},
        {"", 0, 0, kTab, "        ", 8},
        // Enter: the new line indented like the caret's, at most to it.
        {"   x := 1;", 10, 0, kEnter, "   x := 1;\r\n   ", 15},
        {"   x := 1;", 1, 0, kEnter, " \r\n   x := 1;", 4},
        {"x", 1, 0, kEnter, "x\r\n", 3},
        {"  ab", 2, 2, kEnter, "  \r\n", 4},
        // Backspace in the indentation: back to the nearest line above that
        // is indented less, in one deletion.
        {"begin\r\n  if a then\r\n    x", 24, 0, kBack, "begin\r\n  if a then\r\n  x", 22},
        {"begin\r\n  x", 9, 0, kBack, "begin\r\nx", 7},
        {"begin\r\n\r\n  x", 11, 0, kBack, "begin\r\n\r\nx", 9},
        {"  ab", 3, 0, kBack, "  b", 2},
        {"   ", 2, 0, kBack, "  ", 1},
        {"  ab", 2, 2, kBack, "  ", 2},
    };
    for (const auto& c : cases) {
        TShownCode t(c.text);
        Select(t.M, c.start, c.length);
        switch (c.key) {
            case kTab: Key(t.M, Qt::Key_Tab, Qt::NoModifier, "\t"); break;
            case kEnter: Key(t.M, Qt::Key_Return, Qt::NoModifier, "\r"); break;
            case kBack: Key(t.M, Qt::Key_Backspace, Qt::NoModifier, "\b"); break;
        }
        EXPECT_EQ(t.M.GetText(), c.result) << c.text << " key " << c.key;
        EXPECT_EQ(t.M.GetSelStart(), c.caret) << c.text << " key " << c.key;
        EXPECT_EQ(t.M.GetSelLength(), 0) << c.text;
        EXPECT_EQ(Integrity(t.M), "");
    }
}

TEST(CodeEditCommands, KeysLeaveAReadOnlyTextAlone) {
    const std::string text = "begin\r\n  x";
    for (bool displayOnly : {false, true}) {
        TShownCode t(text);
        t.M.SetModified(false);
        if (displayOnly) t.M.SetDisplayOnly(true);
        else t.M.SetReadOnly(true);
        t.M.SetSelStart(int64_t(text.size()));
        Key(t.M, Qt::Key_Tab, Qt::NoModifier, "\t");
        Key(t.M, Qt::Key_Return, Qt::NoModifier, "\r");
        Key(t.M, Qt::Key_Backspace, Qt::NoModifier, "\b");
        t.M.SetSelStart(9);
        Key(t.M, Qt::Key_Backspace, Qt::NoModifier, "\b");
        EXPECT_EQ(t.M.GetText(), text);
        EXPECT_FALSE(t.M.GetModified());
    }
}

TEST(CodeEditCommands, SwitchedOffTheBaseKeysApply) {
    TShownCode t("  x");
    t.M.SetConvertTabToSpace(false);
    t.M.SetAutoIndent(false);
    t.M.SetSelStart(3);
    Key(t.M, Qt::Key_Tab, Qt::NoModifier, "\t");
    Key(t.M, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(t.M.GetText(), "  x\t\r\n");
    // Shift+Tab is never the smart Tab: the base control puts in a TAB.
    t.M.SetConvertTabToSpace(true);
    Key(t.M, Qt::Key_Backtab, Qt::ShiftModifier, "");
    Key(t.M, Qt::Key_Tab, Qt::ShiftModifier, "\t");
    EXPECT_EQ(t.M.GetText(), "  x\t\r\n\t\t");
}

// ---------------------------------------------------------------- the word at the caret

TEST(CodeEditCommands, WordAtCaret) {
    struct {
        const char* line;
        int column;
        int length;
        const char* word;
        int start;
    } cases[] = {
        {"x := Form1.Caption;", 7, 0, "Form1.Caption", 5},
        {"x := Form1.Caption;", 5, 0, "Form1.Caption", 5},
        {"x := Form1.Caption;", 9, 0, "Form1.Caption", 5},
        {"x := Form1.Caption;", 13, 0, "Caption", 11},
        {"x := Form1.Caption;", 19, 0, "Caption", 11},
        {"x := Form1.Caption;", 5, 3, "Form1.Caption", 5},
        {"my_var2 := 0", 3, 0, "my_var2", 0},
        {"uses SysUtils", 13, 0, "SysUtils", 5},
        {"a   b", 2, 0, "", -1},
        {"", 0, 0, "", -1},
    };
    for (const auto& c : cases) {
        TShownCode t(std::string("first line\r\n") + c.line);
        Select(t.M, 12 + c.column, c.length);
        EXPECT_EQ(t.M.WordAtCaret(), c.word) << c.line << " at " << c.column;
        if (c.start >= 0) {
            EXPECT_EQ(t.M.GetWordStart(), c.start) << c.line << " at " << c.column;
        }
    }
}

// ---------------------------------------------------------------- printing

TEST(CodeEditCommands, PrintsAMultiPageTextToPdf) {
    TTempDir dir;
    const std::string pdf = dir / "out.pdf";
    TPrinter& printer = Printer();
    printer.SetOutputFileName(pdf);

    std::string text;
    const int lines = 150;
    for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + "\r\n";
    // A line far wider than the page wraps instead of running off it.
    for (int w = 1; w <= 60; ++w) text += (w < 10 ? "w0" : "w") + std::to_string(w) + " ";
    text += "\r\nThe end";
    TShownCode t(text);
    Select(t.M, 20, 5);
    const int64_t screenLines = t.M.GetLineCount();
    t.M.Print("Printed text");
    printer.SetOutputFileName("");

    // The screen is as it was.
    EXPECT_EQ(t.M.GetText(), text);
    EXPECT_EQ(t.M.GetSelStart(), 20);
    EXPECT_EQ(t.M.GetSelLength(), 5);
    EXPECT_FALSE(t.M.GetWordWrap());
    EXPECT_EQ(t.M.GetLineCount(), screenLines);
    EXPECT_FALSE(printer.GetPrinting());

    // Pages: as many lines on each as fit above the bottom margin.
    TCanvas measure;
    measure.GetFont().Assign(t.M.GetFont());
    const int dpi = printer.GetPixelsPerInchY();
    const int step = int(std::lround((measure.GetTextMetrics().Height + 1) * 0.8));
    const int perPage =
        (printer.GetPageHeight() - int(std::lround(dpi * 0.5)) - int(std::lround(dpi * 0.8))) / step + 1;
    const std::string bytes = ReadFileBytes(pdf);
    int pages = 0;
    for (size_t at = 0; (at = bytes.find("/Type /Page", at)) != std::string::npos; at += 11)
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    ASSERT_GT(perPage, 10);
    const int printedLines = lines + 3;  // the wide line takes at least two
    EXPECT_GE(pages, (printedLines + perPage - 1) / perPage);
    EXPECT_GE(pages, 2);

    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed: the printed text is not checked";
    EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("Printed text"), std::string::npos);
    // Every line once, in order, page by page; the first page full.
    const std::string first = Output("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(first.find("Line 1\n"), std::string::npos);
    EXPECT_NE(first.find("Line " + std::to_string(perPage) + "\n"), std::string::npos);
    EXPECT_EQ(first.find("Line " + std::to_string(perPage + 1) + "\n"), std::string::npos);
    const std::string all = Output("pdftotext -layout '" + pdf + "' -");
    size_t at = 0;
    for (int i = 1; i <= lines; ++i) {
        const size_t next = all.find("Line " + std::to_string(i) + "\n", at);
        ASSERT_NE(next, std::string::npos) << i;
        at = next;
    }
    const size_t w01 = all.find("w01"), w60 = all.find("w60");
    ASSERT_NE(w01, std::string::npos);
    ASSERT_NE(w60, std::string::npos);
    EXPECT_NE(all.substr(w01, w60 - w01).find('\n'), std::string::npos) << "the wide line is wrapped";
    EXPECT_NE(all.find("The end", w60), std::string::npos);
    EXPECT_EQ(pages, int(std::count(all.begin(), all.end(), '\f')));
}

TEST(CodeEditCommands, APrinterThatCannotStartLeavesTheEditorAlone) {
    TPrinter& printer = Printer();
    printer.SetOutputFileName("/nonexistent-folder/out.pdf");
    TShownCode t("some text");
    Select(t.M, 2, 3);
    EXPECT_THROW(t.M.Print("x"), EPrinter);
    printer.SetOutputFileName("");
    EXPECT_FALSE(printer.GetPrinting());
    EXPECT_EQ(t.M.GetSelStart(), 2);
    EXPECT_EQ(t.M.GetSelLength(), 3);
    EXPECT_FALSE(t.M.GetWordWrap());
}

TEST(CodeEditCommands, ThePrinterRunsOneDocumentAtATime) {
    TTempDir dir;
    TPrinter& printer = Printer();
    printer.SetOutputFileName(dir / "pages.pdf");
    EXPECT_EQ(printer.GetPixelsPerInchX(), ScreenPixelsPerInch);
    EXPECT_GT(printer.GetPageWidth(), 6 * ScreenPixelsPerInch);
    EXPECT_GT(printer.GetPageHeight(), 9 * ScreenPixelsPerInch);
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    EXPECT_THROW(printer.NewPage(), EPrinter);
    printer.BeginDoc();
    EXPECT_TRUE(printer.GetPrinting());
    EXPECT_EQ(printer.GetPageNumber(), 1);
    try {
        printer.BeginDoc();
        ADD_FAILURE() << "a second document started";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "Printing in progress");
    }
    printer.GetCanvas().TextOut(100, 100, "page one");
    printer.NewPage();
    EXPECT_EQ(printer.GetPageNumber(), 2);
    printer.GetCanvas().TextOut(100, 100, "page two");
    printer.EndDoc();
    EXPECT_FALSE(printer.GetPrinting());
    EXPECT_FALSE(printer.GetAborted());
    if (HavePdfToText()) {
        EXPECT_EQ(Output("pdftotext '" + dir / "pages.pdf" + "' -"), "page one\n\n\fpage two\n\n\f");
    }
    // A document dropped half way.
    printer.SetOutputFileName(dir / "dropped.pdf");
    printer.BeginDoc();
    printer.Abort();
    EXPECT_TRUE(printer.GetAborted());
    EXPECT_FALSE(printer.GetPrinting());
    printer.SetOutputFileName("");
}
