// Searching the whole Free Pascal source tree for a word, case-insensitive,
// with the search engine of the search-in-files window, against
// `grep -r -i -n` on the same tree in the same run.
//
//   build/bench/bench_search [--tree DIR] [--runs N] [word...]
//
// For each word: the hits and the best wall-clock time of N runs (3 unless
// given) of each, and the ratio ours / grep (below 1: faster than grep).
// Both run on a warm file cache (one run each first); grep runs in the C
// locale, whose case rule (ASCII letters) is the engine's, and writes to a
// pipe this program reads, as a person's terminal would take the lines.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tools/search_in_files/core/FileFind.h"

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct TRun {
    double Seconds = 0;
    long Hits = 0;
};

TRun Ours(const std::string& tree, const std::string& word) {
    TFileFind find;
    find.SetStartDir(tree);
    find.SetFilePattern("*");
    find.SetMatchEnabled(true);
    find.SetMatchString(word);
    const double t0 = Now();
    find.Search();
    TRun r;
    r.Seconds = Now() - t0;
    r.Hits = find.GetFilesFound().GetCount();
    return r;
}

TRun Grep(const std::string& tree, const std::string& word) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        setenv("LC_ALL", "C", 1);
        execlp("grep", "grep", "-r", "-i", "-n", "--", word.c_str(), tree.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    TRun r;
    static char buf[1 << 16];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.Hits += long(std::count(buf, buf + n, '\n'));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.Seconds = Now() - t0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) r.Hits = -1;
    return r;
}

template <class Fn>
TRun Best(int runs, Fn&& fn) {
    TRun best = fn();  // warms the cache
    best.Seconds = 1e9;
    for (int i = 0; i < runs; ++i) {
        TRun r = fn();
        if (r.Seconds < best.Seconds) best = r;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tree = "/usr/share/fpcsrc";
    int runs = 3;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--tree" && i + 1 < argc) tree = argv[++i];
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else words.push_back(a);
    }
    if (words.empty()) words = {"TStringList", "begin", "xyzzyq"};
    if (access(tree.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "no tree at %s\n", tree.c_str());
        return 1;
    }
    std::printf("%-14s %10s %10s %10s %10s %8s\n", "word", "hits", "ours s", "grep hits", "grep s", "ratio");
    for (const std::string& w : words) {
        const TRun ours = Best(runs, [&] { return Ours(tree, w); });
        const TRun grep = Best(runs, [&] { return Grep(tree, w); });
        std::printf("%-14s %10ld %10.3f %10ld %10.3f %8.2f\n", w.c_str(), ours.Hits, ours.Seconds, grep.Hits,
                    grep.Seconds, grep.Seconds > 0 ? ours.Seconds / grep.Seconds : 0.0);
    }
    return 0;
}
