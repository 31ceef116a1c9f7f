// The memo control with big texts, in a window on the offscreen platform:
// load to first paint, background layout (total and longest slice),
// memory, and the time of one typed character and one Enter at the top,
// the middle and the end; undo and redo of a 1 MB paste; replacing a whole
// coloured 20 MB text (as Format does) and undoing it, each to the first
// repaint. Prints its figures; nothing here is asserted.
//
//   bench_memo [megabytes...]      (default: 1 10 100)
//   bench_memo replace [megabytes] (the whole-text replacement alone; 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_memo_support.h"
#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"

namespace {

using namespace bench_memo;

// The window every figure is measured in: 800 x 600, Courier New 10,
// lines unwrapped, as the code editor shows a unit.
void Window(TParaMemo& m) {
    m.GetFont().SetName("Courier New");
    m.GetFont().SetSize(10);
    m.SetWordWrap(false);
    m.SetBounds(0, 0, 800, 600);
}

struct TFigures {
    double LoadPaint = 0, Background = 0, LongestSlice = 0;
    size_t ControlBytes = 0, Store = 0, Layout = 0, PeakOver = 0;
};

// Times Count keystrokes (text Key) at Offset, each with the repaint it
// causes, letting the event loop run between them when Idle; gives the
// median and the worst, in milliseconds.
std::pair<double, double> Keystrokes(TParaMemo& m, int64_t offset, const char* key, int count, bool idle = true) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i) {
        m.SetSelStart(offset);
        m.Update();
        auto a = Clock::now();
        m.SetSelText(key);
        m.Update();
        t.push_back(Ms(a, Clock::now()));
        if (idle) GetApplication().ProcessMessages();
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.back()};
}

void Run(size_t megabytes) {
    std::string text = PascalText(megabytes * 1000 * 1000);
    size_t rss0, peak0;
    Memory(rss0, peak0);
    TFigures f;
    {
        TParaMemo m(nullptr);
        m.SetBorderStyle(bsSingle);
        Window(m);
        m.Show();
        GetApplication().ProcessMessages();

        auto a = Clock::now();
        m.SetTextBuf(text);
        m.Repaint();
        f.LoadPaint = Ms(a, Clock::now());
        size_t rss1, peak1;
        Memory(rss1, peak1);

        // Typing while the background layout has hardly begun.
        auto [early, earlyMax] = Keystrokes(m, 0, "x", 5, false);

        // Background layout to the end; each round of the event loop
        // handles one slice.
        auto b = Clock::now();
        while (m.BackgroundPending()) {
            auto s = Clock::now();
            GetApplication().ProcessMessages();
            f.LongestSlice = std::max(f.LongestSlice, Ms(s, Clock::now()));
        }
        f.Background = Ms(b, Clock::now());
        size_t rss2, peak2;
        Memory(rss2, peak2);
        f.ControlBytes = rss2 > rss0 ? rss2 - rss0 : 0;
        f.Store = m.Paragraphs().MemoryUsed();
        f.Layout = m.Layout().MemoryUsed();
        f.PeakOver = peak2 > rss0 ? peak2 - rss0 : 0;

        std::printf("%4zu MB text (%zu bytes, %lld paragraphs)\n", megabytes, text.size(),
                    static_cast<long long>(m.GetParagraphCount()));
        std::printf("  load to first paint     %9.1f ms\n", f.LoadPaint);
        std::printf("  background layout       %9.1f ms total, longest slice %.1f ms\n", f.Background, f.LongestSlice);
        std::printf("  memory of the control   %9.1f MB resident (%.2f x text), store %.1f MB (%.2f x), display lines "
                    "%.1f MB (%.2f x)\n",
                    double(f.ControlBytes) / 1e6, double(f.ControlBytes) / double(text.size()), double(f.Store) / 1e6,
                    double(f.Store) / double(text.size()), double(f.Layout) / 1e6,
                    double(f.Layout) / double(text.size()));
        std::printf("  peak over the text      %9.1f MB (%.2f x text)\n", double(f.PeakOver) / 1e6,
                    double(f.PeakOver) / double(text.size()));
        std::printf("  typed during layout     %9.3f ms at the top (worst %.3f)\n", early, earlyMax);
        const char* where[] = {"top", "middle", "end"};
        for (int w = 0; w < 3; ++w) {
            auto offset = [&] {
                if (w == 0) return int64_t(0);
                if (w == 1) return m.GetParagraphStart(m.GetParagraphCount() / 2);
                return m.GetCharCount();
            };
            auto [typed, typedMax] = Keystrokes(m, offset(), "x", 21);
            auto [enter, enterMax] = Keystrokes(m, offset(), "\r\n", 21);
            std::printf("  keystroke at the %-6s  %9.3f ms typed (worst %.3f), %.3f ms Enter (worst %.3f)\n", where[w],
                        typed, typedMax, enter, enterMax);
        }
        std::fflush(stdout);
    }
}

// Pasting 1 MB of text into the middle of a 1 MB text, then undoing and
// redoing it: each with the repaint it causes, then the background layout
// it leaves, and what the undo list holds.
void UndoRedoPaste() {
    const std::string doc = PascalText(1000 * 1000);
    const std::string paste = PascalText(1000 * 1000);
    TParaMemo m(nullptr);
    Window(m);
    m.SetUndoMaxSpace(64 * 1000 * 1000);
    m.Show();
    m.SetTextBuf(doc);
    while (m.BackgroundPending()) GetApplication().ProcessMessages();
    ClipboardSetText(paste, teUtf8);
    const int64_t middle = m.GetParagraphStart(m.GetParagraphCount() / 2);
    m.SetSelStart(middle);
    m.ScrollInView();
    m.Update();
    auto step = [&](const char* what, auto&& action) {
        auto a = Clock::now();
        action();
        m.Update();
        double t = Ms(a, Clock::now());
        auto b = Clock::now();
        while (m.BackgroundPending()) GetApplication().ProcessMessages();
        std::printf("  %-6s %9.1f ms, background after it %.1f ms, text %lld bytes, undo list %.2f MB in %lld records\n",
                    what, t, Ms(b, Clock::now()), static_cast<long long>(m.GetCharCount()),
                    double(m.GetUndoList().SpaceUsed()) / 1e6, static_cast<long long>(m.GetUndoList().Count()));
    };
    std::printf("1 MB pasted into a 1 MB text (%zu bytes pasted)\n", paste.size());
    step("paste", [&] { m.PasteFromClipboard(); });
    step("undo", [&] { m.Undo(); });
    step("redo", [&] { m.Redo(); });
    step("undo", [&] { m.Undo(); });
    std::fflush(stdout);
}

// The Object Pascal set-up's rules: 71 keywords (whole words, any case,
// bold) and four start/stop keys, with its word separators.
void PascalRules(TParaMemo& m) {
    const char* words =
        "and,exports,mod,shr,array,file,nil,string,as,finalization,not,stringresource,asm,finally,object,then,"
        "begin,for,of,threadvar,case,function,or,to,class,goto,out,try,const,if,packed,type,constructor,"
        "implementation,procedure,unit,destructor,in,program,until,dispinterface,inherited,property,uses,div,"
        "initialization,raise,var,do,inline,record,while,downto,interface,repeat,with,else,is,resourcestring,xor,"
        "end,label,set,except,library,shl,private,public,published,protected,override";
    TKeywordList& k = m.GetKeywords();
    k.BeginUpdate();
    for (const char *s = words, *e; *s; s = *e ? e + 1 : e) {
        for (e = s; *e && *e != ','; ++e) {
        }
        k.AddKeyword(std::string(s, size_t(e - s)), koWholeWord, stBold, 1, 0, -1, -1);
    }
    k.EndUpdate();
    TStartStopKeyList& ss = m.GetStartStopKeys();
    ss.AddStartStopKey("{", "}", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
    ss.AddStartStopKey("(*", "*)", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
    ss.AddStartStopKey("'", "'", koMatchCase, 0, 1, 0, -1, 0x008000, true);
    ss.AddStartStopKey("//", "", koMatchCase, stItalic, 1, 0, -1, 0x800000, true);
    m.SetSeparators(" #()*+-./:;=^{}");
}

// Background highlighting and layout of an Object Pascal text with the
// set-up's rules: total, longest slice, memory of the attribute records,
// and how long the text takes to settle after "{" is typed at its top (and
// taken away again). Also the keyword matching alone, word lookup against
// one search per keyword.
void Highlighting(size_t megabytes) {
    const std::string text = PascalText(megabytes * 1000 * 1000);
    TParaMemo m(nullptr);
    Window(m);
    PascalRules(m);
    m.Show();
    GetApplication().ProcessMessages();
    auto background = [&](double& longest) {
        auto b = Clock::now();
        longest = 0;
        while (m.BackgroundPending()) {
            auto s = Clock::now();
            GetApplication().ProcessMessages();
            longest = std::max(longest, Ms(s, Clock::now()));
        }
        return Ms(b, Clock::now());
    };
    auto a = Clock::now();
    m.SetTextBuf(text);
    m.Repaint();
    const double load = Ms(a, Clock::now());
    double longest;
    const double total = background(longest);
    const TParagraphsList& s = m.Paragraphs();
    int64_t records = 0;
    for (int64_t p = 0; p < s.Count(); ++p) records += s.AttrCount(p);
    std::printf("%4zu MB Object Pascal text highlighted (%lld paragraphs)\n", megabytes,
                static_cast<long long>(m.GetParagraphCount()));
    std::printf("  load to first paint     %9.1f ms\n", load);
    std::printf("  highlighting and layout %9.1f ms total, longest slice %.1f ms\n", total, longest);
    std::printf("  attribute records       %9lld (packed; the store %.1f MB in all, %.2f x the text; display lines "
                "%.1f MB)\n",
                static_cast<long long>(records), double(s.MemoryUsed()) / 1e6,
                double(s.MemoryUsed()) / double(text.size()), double(m.Layout().MemoryUsed()) / 1e6);
    // "{" at the top: in the text as it is the comment closes at the first
    // "}", three lines down; in the same text without braces it runs to
    // the end, and every paragraph is coloured and laid out again.
    auto brace = [&](const char* label) {
        for (bool typed : {true, false}) {
            m.SetSelStart(0);
            if (!typed) m.SetSelLength(1);
            auto t = Clock::now();
            m.SetSelText(typed ? "{" : "");
            m.Update();
            const double key = Ms(t, Clock::now());
            double slice;
            const double settle = background(slice);
            std::printf("  \"{\" %-7s at the top %s %7.1f ms keystroke, %.1f ms more to settle (longest slice %.1f ms)\n",
                        typed ? "typed" : "deleted", label, key, settle, slice);
        }
    };
    brace("(closed 3 lines on)");
    std::string open = text;
    std::replace(open.begin(), open.end(), '{', ' ');
    std::replace(open.begin(), open.end(), '}', ' ');
    m.SetTextBuf(open);
    background(longest);
    brace("(never closed)     ");
    // The matching alone over every paragraph.
    TKeywordMatcher matcher;
    matcher.Prepare(m.GetKeywords(), m.SeparatorSet());
    std::vector<TKeywordMatch> found;
    for (bool listOrder : {false, true}) {
        auto t = Clock::now();
        size_t matches = 0;
        for (int64_t p = 0; p < s.Count(); ++p) {
            matcher.Find(s.Text(p), {}, found, listOrder);
            matches += found.size();
        }
        std::printf("  keyword matching        %9.1f ms %s (%zu matches)\n", Ms(t, Clock::now()),
                    listOrder ? "one search per keyword" : "one look-up per word", matches);
    }
    std::fflush(stdout);
}

// The whole of a coloured text replaced by another of the same size (as
// Format replaces a unit), then undone and redone: each to the first
// repaint with the caret at the top, the middle and the end, and the
// background work it leaves; a load of the same text beside it.
void ReplaceWhole(size_t megabytes) {
    const std::string text = PascalText(megabytes * 1000 * 1000);
    std::string formatted = text;
    for (size_t at = 0; (at = formatted.find("  ", at)) != std::string::npos; at += 2) formatted[at] = '\t';
    TParaMemo m(nullptr);
    Window(m);
    PascalRules(m);
    m.SetUndoMaxSpace(int(std::min<size_t>(2 * text.size(), 0x7FFFFFFF)));
    m.Show();
    GetApplication().ProcessMessages();
    auto settle = [&] {
        auto b = Clock::now();
        while (m.BackgroundPending()) GetApplication().ProcessMessages();
        return Ms(b, Clock::now());
    };
    auto timed = [&](auto&& action) {
        auto a = Clock::now();
        action();
        m.Repaint();
        return Ms(a, Clock::now());
    };
    const double load = timed([&] { m.SetTextBuf(text); });
    const double loadBackground = settle();
    std::printf("%4zu MB coloured text replaced whole (%lld paragraphs)\n", megabytes,
                static_cast<long long>(m.GetParagraphCount()));
    std::printf("  load to first paint     %9.1f ms, background after it %.1f ms\n", load, loadBackground);
    const char* where[] = {"top", "middle", "end"};
    for (int w = 0; w < 3; ++w) {
        const int64_t n = m.GetParagraphCount();
        m.SetSelStart(m.GetParagraphStart(w == 0 ? 0 : w == 1 ? n / 2 : n - 1));
        m.ScrollInView();
        m.Repaint();
        const double replace = timed([&] { m.ReplaceAllText(formatted); });
        const double replaceBackground = settle();
        const double undo = timed([&] { m.Undo(); });
        const double undoBackground = settle();
        const double redo = timed([&] { m.Redo(); });
        settle();
        m.Undo();
        settle();
        std::printf("  caret at the %-6s  replace %7.1f ms (background %.1f), undo %7.1f ms (background %.1f), "
                    "redo %.1f ms\n",
                    where[w], replace, replaceBackground, undo, undoBackground, redo);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    GetApplication().Initialize();
    if (argc > 1 && std::string(argv[1]) == "replace") {
        ReplaceWhole(argc > 2 ? size_t(std::atoi(argv[2])) : 20);
        return 0;
    }
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(size_t(std::atoi(argv[i])));
    if (sizes.empty()) sizes = {1, 10, 100};
    for (size_t mb : sizes) Run(mb);
    UndoRedoPaste();
    Highlighting(10);
    ReplaceWhole(20);
    return 0;
}
