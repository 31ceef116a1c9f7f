// The format road end to end, beside Free Pascal's ptop on the same files,
// in one run:
//
//   F9 on a big unit in the main window, from the key to the repainted
//   window, and what each step of it costs (the engine's part: the text
//   out of the editor, formatting; the editor's part: the text into the
//   editor, the repaint);
//   "/f" on a unit of many lines, the real program from its start to its
//   end (the saved file synced), against ptop on the same file;
//   a project's units through the batch road ("/f" on the project: each
//   unit formatted in place beside its backup, the project saved), against
//   ptop run on each unit.
//
//   bench_formatroad [--f9-mb N] [--lines N] [--units N] [--unit-kb N] [--runs N]
//
// Times are wall-clock (the median of the runs; a run from the command
// line waits for its data to reach the disk, ptop does not sync at all);
// the processes' CPU times are printed beside them. Nothing is asserted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "support/PascalText.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ChildCpu() {
    struct rusage ru;
    getrusage(RUSAGE_CHILDREN, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Runs a program to its end, its output thrown away; false when it failed.
bool Run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall and CPU seconds of Runs rounds of Work, Prepare run untimed before
// each; the medians.
struct TTiming {
    double Wall = 0, Cpu = 0;
};
TTiming Time(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double c0 = ChildCpu();
        const auto t0 = Clock::now();
        work();
        wall.push_back(Seconds(t0, Clock::now()));
        cpu.push_back(ChildCpu() - c0);
    }
    return {Median(wall), Median(cpu)};
}

const std::string Exe = BRISKO_BINARY_DIR "/brisko";

// Puts the files' texts back before a round: plain writes, then everything
// on disk, so that a round does not pay for the writes before it.
void WriteAll(const std::vector<std::string>& names, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < names.size(); ++i) std::ofstream(names[i], std::ios::binary | std::ios::trunc) << texts[i];
    sync();
}

// ---------------------------------------------------------------- F9 in the window

void F9(const std::string& dir, size_t megabytes, int runs) {
    const std::string file = dir + "/big.pas";
    ReplaceFileContents(file, PascalUnit(megabytes * 1000 * 1000));
    const double mb = double(FileSizeOf(file)) / 1e6;

    TFrmFmt form(nullptr);
    form.SetBounds(0, 0, 1000, 750);
    form.Show();
    form.OpenFile(file);
    TCodeEdit& ed = form.ActiveEditor();
    auto settle = [&] {
        while (ed.BackgroundPending()) GetApplication().ProcessMessages();
        GetApplication().ProcessMessages();
    };
    settle();
    const TShortCut f9 = TextToShortCut("F9");
    std::vector<double> whole;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        form.MainMenu1->IsShortCut(f9);
        GetApplication().ProcessMessages();
        form.Repaint();
        whole.push_back(Seconds(t0, Clock::now()));
        // Back to the text as it was, laid out, for the next round.
        ed.Undo();
        ed.SetModified(false);
        settle();
    }

    // The same steps one by one.
    std::vector<double> out, format, in, paint;
    for (int i = 0; i < runs; ++i) {
        auto t = Clock::now();
        const std::string text = ed.GetText();
        auto u = Clock::now();
        out.push_back(Seconds(t, u));
        const std::string formatted = FormatSource(text, file, form.Settings(), form.ResWords(), &form.FormatHost());
        t = Clock::now();
        format.push_back(Seconds(u, t));
        ed.ReplaceAllText(formatted);
        u = Clock::now();
        in.push_back(Seconds(t, u));
        form.GotoLine(0);
        form.Repaint();
        paint.push_back(Seconds(u, Clock::now()));
        ed.Undo();
        settle();
    }

    const TTiming ptop = Time(1, [] {}, [&] { Run({"ptop", file, dir + "/big.out"}); });
    const double total = Median(whole);
    const double engine = Median(out) + Median(format);
    std::printf("F9 on a %.1f MB unit in the main window, key to repainted window: %.2f s\n", mb, total);
    std::printf("  the engine's part %.2f s: the text out of the editor %.3f s, formatting %.3f s (%.0f MB/s)\n",
                engine, Median(out), Median(format), mb / Median(format));
    std::printf("  the editor's part %.2f s: the text into the editor %.3f s, the repaint %.3f s\n",
                Median(in) + Median(paint), Median(in), Median(paint));
    std::printf("  ptop on the same unit: %.2f s (%.1f x the whole F9)\n", ptop.Wall, ptop.Wall / total);
    std::fflush(stdout);
}

// ---------------------------------------------------------------- "/f" on one unit

void FormatFlag(const std::string& dir, int lines, int runs) {
    // A unit of that many lines, about.
    const std::string sample = PascalUnit(100000);
    const double perLine = double(sample.size()) / double(std::count(sample.begin(), sample.end(), '\n'));
    std::string text = PascalUnit(size_t(lines * perLine));
    const std::string source = dir + "/lines.src";
    const std::string unit = dir + "/Lines.pas";
    ReplaceFileContents(source, text);
    const long count = long(std::count(text.begin(), text.end(), '\n'));
    const TTiming ours = Time(runs, [&] { WriteAll({unit}, {text}); }, [&] { Run({Exe, unit, "/f"}); });
    const TTiming ptop = Time(runs, [] {}, [&] { Run({"ptop", source, dir + "/lines.out"}); });
    std::printf("\"/f\" on a %ld-line unit (%.1f MB): %.3f s (%.3f s CPU); ptop %.3f s (%.3f s CPU): %.1f x ptop\n",
                count, double(text.size()) / 1e6, ours.Wall, ours.Cpu, ptop.Wall, ptop.Cpu, ptop.Wall / ours.Wall);
    std::fflush(stdout);
}

// ---------------------------------------------------------------- a project's units

void Project(const std::string& dir, int units, int unitKb, int runs) {
    const std::string folder = dir + "/proj";
    ForceDirectories(folder);
    std::vector<std::string> sources, names;
    std::string uses;
    size_t bytes = 0;
    for (int i = 0; i < units; ++i) {
        const std::string name = "Unit" + std::to_string(i);
        sources.push_back(PascalUnit(size_t(unitKb) * 1000, name));
        bytes += sources.back().size();
        names.push_back(folder + "/" + name + ".pas");
        // As the IDE writes a uses clause: the name's case is not the file's.
        uses += std::string(i ? ",\n" : "") + "  " + name + " in '" + LowerCase(name) + ".pas'";
    }
    const std::string project = folder + "/Proj.dpr";
    const std::string projectText = "program Proj;\n\nuses\n" + uses + ";\n\nbegin\nApplication.Run;\nend.\n";
    std::vector<std::string> all = names, texts = sources;
    all.push_back(project);
    texts.push_back(projectText);
    auto write = [&] { WriteAll(all, texts); };
    write();
    const TTiming ours = Time(runs, write, [&] { Run({Exe, project, "/f"}); });
    const TTiming ptop = Time(runs, [] {}, [&] {
        for (const std::string& n : names) Run({"ptop", n, dir + "/unit.out"});
    });
    std::printf("%d units of %.0f KB (%.1f MB) through the batch road: %.3f s (%.3f s CPU); ptop on each unit %.3f s "
                "(%.3f s CPU): %.1f x ptop\n",
                units, double(bytes) / units / 1e3, double(bytes) / 1e6, ours.Wall, ours.Cpu, ptop.Wall, ptop.Cpu,
                ptop.Wall / ours.Wall);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    size_t f9Mb = 20;
    int lines = 150000, units = 300, unitKb = 20, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int n = std::atoi(argv[i + 1]);
        if (a == "--f9-mb") f9Mb = size_t(n);
        else if (a == "--lines") lines = n;
        else if (a == "--units") units = n;
        else if (a == "--unit-kb") unitKb = n;
        else if (a == "--runs") runs = std::max(1, n);
    }
    char tmpl[] = "/tmp/brisko-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    // The program's settings and files go to the bench's own folder: a
    // first run's defaults.
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetDialogScript("", dir + "/prompts.log");

    FormatFlag(dir, lines, runs);
    Project(dir, units, unitKb, runs);
    F9(dir, f9Mb, runs);

    Run({"rm", "-rf", dir});
    return 0;
}
