// Large files in the code editor, side by side with Qt's QPlainTextEdit (a
// plain text control that colours nothing) on the same files, in the same
// run: memory of a big Object Pascal file with and without highlighting;
// jumps right after opening it, before the background layout is done
// (Ctrl+End, go to a far line, the scroll thumb to the end, a search that
// hits the last line); a keystroke and a caret move in a file that is one
// long line; Replace All and its one Undo and Redo; the longest background
// slice while a big file is highlighted on a loaded machine.
//
// The editor is set up as the program's document tabs set it up (no word
// wrap, both scroll bars, Courier New 10, background layout, colours by
// the file's extension), everything else at the control's defaults, in an
// 800 x 600 window on the platform the environment names (offscreen for
// the figures below). Files are generated in a temporary folder and
// removed afterwards. Figures are printed; nothing is asserted.
//
//   bench_memo_large [row...] [--mb N] [--long N] [--replace N]
//     rows: memory jumps longline replace slices (default: all)
//     --mb N       size of the big file in MB (memory, jumps; default 200)
//     --long N     size of the one-line file in MB (default 10)
//     --replace N  size of the Replace All file in MB (default 10)
//     --slices N   sizes for the background slices, repeatable (10, 100)
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <ctime>

#include "bench_memo_support.h"
#include "editor/CodeEdit.h"
#include "platform/ui/Application.h"

namespace {

using namespace bench_memo;
namespace fs = std::filesystem;

template <class F>
double Timed(F&& f) {
    auto a = Clock::now();
    f();
    return Ms(a, Clock::now());
}

// The peak is measured from here on.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Object Pascal source of about Bytes bytes, line breaks LF; the last line
// holds a word found nowhere else.
std::string MarkedPascalText(size_t bytes) {
    std::string s = PascalText(bytes);
    s += "// the end of the generated text: LastLineMarker\n";
    return s;
}

// The files of one run, removed at its end.
struct TTempFolder {
    fs::path Dir;
    TTempFolder() {
        std::string t = (fs::temp_directory_path() / "bench_memo_large.XXXXXX").string();
        if (!mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
        Dir = t;
    }
    ~TTempFolder() {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = Dir / name;
        std::ofstream(p, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        return p.string();
    }
};

// ---------------------------------------------------------------- the two controls

// The code editor as a document tab sets it up.
std::unique_ptr<TCodeEdit> NewEditor() {
    auto ed = std::make_unique<TCodeEdit>(nullptr);
    ed->SetScrollBars(ssBoth);
    ed->SetWordWrap(false);
    ed->SetWantTabs(true);
    ed->SetTabStops(2);
    ed->SetUpdateMode(umBackground);
    ed->SetHideSelection(false);
    ed->SetConvertTabToSpace(true);
    ed->SetAutoIndent(true);
    ed->GetFont().SetName("Courier New");
    ed->GetFont().SetSize(10);
    ed->SetSeparators(std::string("\t #'()*+,-/:;=^{}[].") + '"');
    ed->SetNullReplacement(' ');
    ed->SetOptions(pmoKeepColumnPos | pmoPutExtraSpaces | pmoAutoScrollBars | pmoInsertKeyActive |
                   pmoWideOverwriteCaret);
    ed->SetBounds(0, 0, 800, 600);
    ed->Show();
    GetApplication().ProcessMessages();
    return ed;
}

// Opens a file as the program does and paints the window.
double Open(TCodeEdit& ed, const std::string& file) {
    return Timed([&] {
        ed.LoadFromFile(file);
        ed.Repaint();
    });
}

std::unique_ptr<QPlainTextEdit> NewPeer() {
    auto pe = std::make_unique<QPlainTextEdit>();
    pe->setFont(QFont("Courier New", 10));
    pe->setLineWrapMode(QPlainTextEdit::NoWrap);
    pe->resize(800, 600);
    pe->show();
    QApplication::processEvents();
    return pe;
}

double OpenPeer(QPlainTextEdit& pe, const std::string& file) {
    return Timed([&] {
        QFile f(QString::fromStdString(file));
        f.open(QIODevice::ReadOnly);
        pe.setPlainText(QString::fromUtf8(f.readAll()));
        pe.viewport()->repaint();
    });
}

QWidget* Widget(TCodeEdit& ed) { return static_cast<QWidget*>(ed.GetHandle()); }

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// A key with the repaint it causes.
double Keystroke(TCodeEdit& ed, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    return Timed([&] {
        SendKey(Widget(ed), key, mods, text);
        ed.Update();
    });
}

double PeerKeystroke(QPlainTextEdit& pe, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = {}) {
    return Timed([&] {
        SendKey(&pe, key, mods, text);
        pe.viewport()->repaint();
    });
}

void Row(const char* what, double ours, double peer, const char* unit, const char* extra = "") {
    std::printf("  %-40s brisko %10.2f %s   QPlainTextEdit %10.2f %s   ratio %8.3g  %s\n", what, ours, unit, peer,
                unit, peer > 0 ? ours / peer : 0.0, extra);
    std::fflush(stdout);
}

// Median and worst of Count runs of F.
std::pair<double, double> Repeat(int count, const std::function<double()>& f) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i) t.push_back(f());
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.back()};
}

// ---------------------------------------------------------------- memory

// Run in a process of its own so that its peak is its own: opens the file
// in one control, lets the background finish, and prints "resident peak"
// over what the process held before, in bytes.
int MemoryChild(const std::string& kind, const std::string& file) {
    size_t rss0, peak0;
    Memory(rss0, peak0);
    ResetPeak();
    if (kind == "qt") {
        auto pe = NewPeer();
        Memory(rss0, peak0);
        ResetPeak();
        OpenPeer(*pe, file);
        // Scrolled to the end and back, so that what is laid out lazily is.
        pe->moveCursor(QTextCursor::End);
        pe->viewport()->repaint();
        QApplication::processEvents();
        size_t rss, peak;
        Memory(rss, peak);
        std::printf("%zu %zu\n", rss - rss0, peak - rss0);
        return 0;
    }
    auto ed = NewEditor();
    Memory(rss0, peak0);
    ResetPeak();
    ed->LoadFromFile(file);
    if (kind == "plain") ed->SetLanguageByExtension("x.txt");
    ed->Repaint();
    while (ed->BackgroundPending()) GetApplication().ProcessMessages();
    size_t rss, peak;
    Memory(rss, peak);
    std::printf("%zu %zu\n", rss - rss0, peak - rss0);
    return 0;
}

void MemoryRows(TTempFolder& tmp, size_t mb) {
    std::string file;
    size_t size;
    {
        std::string text = MarkedPascalText(mb * 1000 * 1000);
        size = text.size();
        file = tmp.Write("big.pas", text);
    }
    std::printf("memory: %zu MB Object Pascal file (%zu bytes), each control alone in a process\n", mb, size);
    auto child = [&](const char* kind, size_t& rss, size_t& peak) {
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        self[n > 0 ? n : 0] = 0;
        std::string cmd = std::string(self) + " child-memory " + kind + " " + file;
        rss = peak = 0;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            if (std::fscanf(p, "%zu %zu", &rss, &peak) != 2) rss = peak = 0;
            pclose(p);
        }
    };
    size_t qr, qp;
    child("qt", qr, qp);
    for (const char* kind : {"pascal", "plain"}) {
        size_t r, p;
        child(kind, r, p);
        char extra[128];
        std::snprintf(extra, sizeof extra, "(%.2f x the file; QPlainTextEdit %.2f x)", double(r) / double(size),
                      double(qr) / double(size));
        Row(kind[0] == 'p' && kind[1] == 'a' ? "resident, highlighted (MB)" : "resident, unhighlighted (MB)",
            double(r) / 1e6, double(qr) / 1e6, "MB", extra);
        std::snprintf(extra, sizeof extra, "(%.2f x the file; QPlainTextEdit %.2f x)", double(p) / double(size),
                      double(qp) / double(size));
        Row(kind[0] == 'p' && kind[1] == 'a' ? "peak, highlighted (MB)" : "peak, unhighlighted (MB)", double(p) / 1e6,
            double(qp) / 1e6, "MB", extra);
    }
}

// ---------------------------------------------------------------- jumps before the layout is done

void JumpRows(TTempFolder& tmp, size_t mb, bool wrap) {
    std::string file;
    {
        std::string text = MarkedPascalText(mb * 1000 * 1000);
        file = tmp.Write("jump.pas", text);
    }
    std::printf("jumps right after opening a %zu MB Object Pascal file (before the background is done), with the "
                "repaint; word wrap %s\n",
                mb, wrap ? "on (the control's default)" : "off (as the program's tabs)");
    struct TJump {
        const char* Name;
        std::function<void(TCodeEdit&)> Ours;
        std::function<void(QPlainTextEdit&)> Peer;
        std::function<std::string(TCodeEdit&)> Where;
    };
    const std::string marker = "LastLineMarker";
    auto where = [](TCodeEdit& e) {
        char s[200];
        std::snprintf(s, sizeof s, "at paragraph %lld column %d of %lld, line %lld, top line %lld, background %s",
                      static_cast<long long>(e.GetCaretParagraph()), e.CaretPos().OffsetInParagraph(),
                      static_cast<long long>(e.GetParagraphCount()), static_cast<long long>(e.GetSelLine()),
                      static_cast<long long>(e.GetTopLine()), e.BackgroundPending() ? "still running" : "done");
        return std::string(s);
    };
    std::vector<TJump> jumps = {
        {"Ctrl+End", [&](TCodeEdit& e) { SendKey(Widget(e), Qt::Key_End, Qt::ControlModifier); },
         [&](QPlainTextEdit& p) { SendKey(&p, Qt::Key_End, Qt::ControlModifier); }, where},
        {"go to a far line (Ctrl+G)",
         [&](TCodeEdit& e) {
             e.SetSelLine(e.GetLineCount() * 9 / 10);
             e.ScrollInView();
         },
         [&](QPlainTextEdit& p) {
             QTextCursor c(p.document()->findBlockByNumber(p.document()->blockCount() * 9 / 10));
             p.setTextCursor(c);
             p.ensureCursorVisible();
         },
         where},
        {"scroll thumb to the end",
         [&](TCodeEdit& e) {
             const TScrollInfo& si = e.GetScrollInfo(sbVertical);
             const int pos = std::max(0, si.Max - si.Page + 1);
             e.Perform(WM_VSCROLL, intptr_t(SB_THUMBTRACK) | (intptr_t(pos) << 16));
         },
         [&](QPlainTextEdit& p) { p.verticalScrollBar()->setValue(p.verticalScrollBar()->maximum()); },
         [](TCodeEdit& e) {
             char s[160];
             std::snprintf(s, sizeof s, "top line %lld of %lld, background %s",
                           static_cast<long long>(e.GetTopLine()), static_cast<long long>(e.GetLineCount()),
                           e.BackgroundPending() ? "still running" : "done");
             return std::string(s);
         }},
        {"FindNext hitting the last line", [&](TCodeEdit& e) { e.FindNext(marker, true, false, false); },
         [&](QPlainTextEdit& p) { p.find(QString::fromStdString(marker)); }, where},
    };
    // One control at a time: a big file in both would not fit beside the
    // other work of the machine.
    std::vector<double> ours, peer;
    std::vector<std::string> landed;
    {
        auto ed = NewEditor();
        ed->SetWordWrap(wrap);
        for (auto& j : jumps) {
            Open(*ed, file);
            ours.push_back(Timed([&] {
                j.Ours(*ed);
                ed->Update();
            }));
            landed.push_back(j.Where(*ed));
        }
    }
    {
        auto pe = NewPeer();
        pe->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        for (auto& j : jumps) {
            OpenPeer(*pe, file);
            peer.push_back(Timed([&] {
                j.Peer(*pe);
                pe->viewport()->repaint();
            }));
        }
    }
    for (size_t i = 0; i < jumps.size(); ++i) {
        Row(jumps[i].Name, ours[i], peer[i], "ms");
        std::printf("    %s\n", landed[i].c_str());
    }
}

// ---------------------------------------------------------------- one long line

void LongLineRows(TTempFolder& tmp, size_t mb) {
    std::string text = MarkedPascalText(mb * 1000 * 1000);
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const char* name : {"long.txt", "long.pas"}) {
        const std::string file = tmp.Write(name, text);
        std::printf("a %zu MB file that is one line (%s), word wrap off\n", mb,
                    name[5] == 't' ? "plain text" : "Object Pascal, highlighted");
        auto ed = NewEditor();
        auto pe = NewPeer();
        const double open = Open(*ed, file);
        const double peerOpen = OpenPeer(*pe, file);
        Row("open to first paint", open, peerOpen, "ms");
        while (ed->BackgroundPending()) GetApplication().ProcessMessages();
        const int64_t middle = int64_t(text.size() / 2);
        // The caret to the middle of the line, shown.
        double ours = Timed([&] {
            ed->SetSelStart(middle);
            ed->ScrollInView();
            ed->Update();
        });
        double peer = Timed([&] {
            QTextCursor c(pe->document());
            c.setPosition(int(middle));
            pe->setTextCursor(c);
            pe->ensureCursorVisible();
            pe->viewport()->repaint();
        });
        Row("caret to the middle of the line", ours, peer, "ms");
        auto typed = Repeat(11, [&] { return Keystroke(*ed, Qt::Key_X, Qt::NoModifier, "x"); });
        auto peerTyped = Repeat(11, [&] { return PeerKeystroke(*pe, Qt::Key_X, Qt::NoModifier, "x"); });
        char extra[96];
        std::snprintf(extra, sizeof extra, "(worst %.2f / %.2f)", typed.second, peerTyped.second);
        Row("typed character, median", typed.first, peerTyped.first, "ms", extra);
        auto right = Repeat(11, [&] { return Keystroke(*ed, Qt::Key_Right); });
        auto peerRight = Repeat(11, [&] { return PeerKeystroke(*pe, Qt::Key_Right); });
        std::snprintf(extra, sizeof extra, "(worst %.2f / %.2f)", right.second, peerRight.second);
        Row("caret move (Right), median", right.first, peerRight.first, "ms", extra);
        auto left = Repeat(11, [&] { return Keystroke(*ed, Qt::Key_Left); });
        auto peerLeft = Repeat(11, [&] { return PeerKeystroke(*pe, Qt::Key_Left); });
        std::snprintf(extra, sizeof extra, "(worst %.2f / %.2f)", left.second, peerLeft.second);
        Row("caret move (Left), median", left.first, peerLeft.first, "ms", extra);
        Row("End (to the end of the line)", Keystroke(*ed, Qt::Key_End), PeerKeystroke(*pe, Qt::Key_End), "ms");
        auto endTyped = Repeat(5, [&] { return Keystroke(*ed, Qt::Key_X, Qt::NoModifier, "x"); });
        auto peerEndTyped = Repeat(5, [&] { return PeerKeystroke(*pe, Qt::Key_X, Qt::NoModifier, "x"); });
        Row("typed at the end of the line, median", endTyped.first, peerEndTyped.first, "ms");
        Row("Home (to the start of the line)", Keystroke(*ed, Qt::Key_Home), PeerKeystroke(*pe, Qt::Key_Home), "ms");
        auto startTyped = Repeat(5, [&] { return Keystroke(*ed, Qt::Key_X, Qt::NoModifier, "x"); });
        auto peerStartTyped = Repeat(5, [&] { return PeerKeystroke(*pe, Qt::Key_X, Qt::NoModifier, "x"); });
        Row("typed at the start of the line, median", startTyped.first, peerStartTyped.first, "ms");
    }
}

// ---------------------------------------------------------------- Replace All

// Replace All of a word found about 19,000 times in 10 MB, with the repaint.
void ReplaceRows(TTempFolder& tmp, size_t mb) {
    const std::string text = MarkedPascalText(mb * 1000 * 1000);
    const std::string file = tmp.Write("replace.pas", text);
    const std::string find = "DoIt";
    const std::string repl = "Execute";
    size_t hits = 0;
    for (size_t at = 0; (at = text.find(find, at)) != std::string::npos; at += find.size()) ++hits;
    std::printf("Replace All of \"%s\" by \"%s\" in a %zu MB Object Pascal file: %zu hits\n", find.c_str(),
                repl.c_str(), mb, hits);
    auto ed = NewEditor();
    auto pe = NewPeer();
    Open(*ed, file);
    OpenPeer(*pe, file);
    while (ed->BackgroundPending()) GetApplication().ProcessMessages();
    const std::string before = ed->GetText();
    double ours = Timed([&] {
        ed->ReplaceText(find, repl, false, true, true, false, true);
        ed->Update();
    });
    double peer = Timed([&] {
        QTextCursor c(pe->document());
        c.beginEditBlock();
        QTextCursor found(pe->document());
        const QString f = QString::fromStdString(find), r = QString::fromStdString(repl);
        while (true) {
            found = pe->document()->find(f, found, QTextDocument::FindCaseSensitively);
            if (found.isNull()) break;
            found.insertText(r);
        }
        c.endEditBlock();
        pe->viewport()->repaint();
    });
    Row("Replace All", ours, peer, "ms");
    const std::string after = ed->GetText();
    size_t left = 0;
    for (size_t at = 0; (at = after.find(find, at)) != std::string::npos; at += find.size()) ++left;
    std::printf("    %zu hits left after it\n", left);
    ours = Timed([&] {
        ed->Undo();
        ed->Update();
    });
    peer = Timed([&] {
        pe->document()->undo();
        pe->viewport()->repaint();
    });
    Row("one Undo", ours, peer, "ms");
    std::printf("    after one Undo the text is %s; more to undo: %s\n",
                ed->GetText() == before ? "the same byte for byte" : "NOT the same", ed->CanUndo() ? "yes" : "no");
    ours = Timed([&] {
        ed->Redo();
        ed->Update();
    });
    peer = Timed([&] {
        pe->document()->redo();
        pe->viewport()->repaint();
    });
    Row("one Redo", ours, peer, "ms");
    std::printf("    after one Redo the text is %s\n", ed->GetText() == after ? "as replaced" : "NOT as replaced");
}

// ---------------------------------------------------------------- background slices under load

// The time the calling thread has run, in milliseconds.
double ThreadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Each round of the event loop while the background colours and lays out
// a file, by the wall clock and by the time the thread itself ran, with a
// busy thread on every core beside it: at the same priority as the
// program, or below it as background work of the machine runs.
void SliceRows(TTempFolder& tmp, const std::vector<size_t>& sizes) {
    for (bool low : {false, true}) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> load;
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            load.emplace_back([&] {
                if (low) setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
                volatile uint64_t x = 0;
                while (!stop.load(std::memory_order_relaxed)) x = x + 1;
            });
        std::printf("background slices while highlighting, %u busy threads beside %s\n", n,
                    low ? "at low priority (nice 19)" : "at the program's priority");
        for (size_t mb : sizes) {
            const std::string file = tmp.Write("slices.pas", MarkedPascalText(mb * 1000 * 1000));
            auto ed = NewEditor();
            Open(*ed, file);
            std::vector<double> wall, own;
            auto all = Timed([&] {
                while (ed->BackgroundPending()) {
                    auto s = Clock::now();
                    const double c = ThreadMs();
                    GetApplication().ProcessMessages();
                    own.push_back(ThreadMs() - c);
                    wall.push_back(Ms(s, Clock::now()));
                }
            });
            ed.reset();
            std::sort(wall.begin(), wall.end());
            std::sort(own.begin(), own.end());
            const double longest = wall.empty() ? 0 : wall.back();
            const double p99 = wall.empty() ? 0 : wall[wall.size() * 99 / 100];
            const size_t over = size_t(std::count_if(wall.begin(), wall.end(), [](double v) { return v > 25; }));
            // The peer has no background work; its longest round of the
            // event loop while it shows the same file page by page stands
            // beside.
            auto pe = NewPeer();
            OpenPeer(*pe, file);
            double peerLongest = 0;
            for (int i = 0; i < 200; ++i) peerLongest = std::max(peerLongest, PeerKeystroke(*pe, Qt::Key_PageDown));
            char label[64], extra[200];
            std::snprintf(label, sizeof label, "%zu MB: longest slice", mb);
            std::snprintf(extra, sizeof extra,
                          "(its own run %.1f ms; 99%% within %.1f ms; %zu of %zu over 25 ms; all %.0f ms)",
                          own.empty() ? 0 : own.back(), p99, over, wall.size(), all);
            Row(label, longest, peerLongest, "ms", extra);
        }
        stop = true;
        for (auto& th : load) th.join();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "child-memory") {
        if (std::string(argv[2]) == "qt") {
            int qargc = 1;
            QApplication app(qargc, argv);
            return MemoryChild(argv[2], argv[3]);
        }
        GetApplication().Initialize();
        return MemoryChild(argv[2], argv[3]);
    }
    GetApplication().Initialize();
    std::vector<std::string> rows;
    size_t mb = 200, longMb = 10, replaceMb = 10;
    std::vector<size_t> slices;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--mb" && i + 1 < argc) mb = size_t(std::atoi(argv[++i]));
        else if (a == "--long" && i + 1 < argc) longMb = size_t(std::atoi(argv[++i]));
        else if (a == "--replace" && i + 1 < argc) replaceMb = size_t(std::atoi(argv[++i]));
        else if (a == "--slices" && i + 1 < argc) slices.push_back(size_t(std::atoi(argv[++i])));
        else rows.push_back(a);
    }
    if (rows.empty()) rows = {"memory", "jumps", "longline", "replace", "slices"};
    if (slices.empty()) slices = {10, 100};
    TTempFolder tmp;
    for (const auto& r : rows) {
        if (r == "memory") MemoryRows(tmp, mb);
        else if (r == "jumps") {
            JumpRows(tmp, mb, false);
            JumpRows(tmp, mb, true);
        }
        else if (r == "longline") LongLineRows(tmp, longMb);
        else if (r == "replace") ReplaceRows(tmp, replaceMb);
        else if (r == "slices") SliceRows(tmp, slices);
        else std::fprintf(stderr, "unknown row %s\n", r.c_str());
    }
    return 0;
}
