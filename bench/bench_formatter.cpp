// Formatting throughput and memory on the whole Free Pascal source tree,
// against Free Pascal's own formatter ptop on the same files.
//
//   build/bench/bench_formatter [--files N] [--tree DIR]
//
// Prints lines and megabytes per second of our formatter (one core, casing
// and delimiter spacing on), its peak heap use on the largest file, ptop's
// throughput on the same files and the ratio.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"

// ---------------------------------------------------------------- heap use

namespace {
std::atomic<int64_t> heapNow{0}, heapPeak{0};

void Track(void* p) {
    if (!p) return;
    int64_t now = heapNow.fetch_add(int64_t(malloc_usable_size(p))) + int64_t(malloc_usable_size(p));
    int64_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}
void Untrack(void* p) {
    if (p) heapNow.fetch_sub(int64_t(malloc_usable_size(p)));
}
}  // namespace

// The counting allocator hands malloc's blocks to operator new, which GCC
// cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Track(p);
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
    Untrack(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

// ---------------------------------------------------------------- the tree

namespace {

std::string treeRoot = "/usr/share/fpcsrc";
size_t fileLimit = 0;

struct TSource {
    std::string Path;
    int64_t Size;
};

const std::vector<TSource>& Sources() {
    static std::vector<TSource> files = [] {
        std::vector<TSource> r;
        std::error_code ec;
        auto opts = std::filesystem::directory_options::skip_permission_denied;
        for (auto it = std::filesystem::recursive_directory_iterator(treeRoot, opts, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec || !it->is_regular_file(ec)) continue;
            std::string ext = LowerCase(it->path().extension().string());
            if (ext == ".pas" || ext == ".pp" || ext == ".inc" || ext == ".dpr" || ext == ".lpr")
                r.push_back({it->path().string(), int64_t(it->file_size(ec))});
        }
        std::sort(r.begin(), r.end(), [](const TSource& a, const TSource& b) { return a.Path < b.Path; });
        if (fileLimit && r.size() > fileLimit) r.resize(fileLimit);
        return r;
    }();
    return files;
}

double CpuSeconds(int who) {
    struct rusage ru;
    getrusage(who, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

TFormatSettings BenchSettings() {
    TFormatSettings s;
    s.FormatStyle = fsBeginsAsWritten;
    s.ModifyResWords = 1;
    s.TidyDel = true;
    s.IndentWidth = 2;
    s.NoLinesBetweenMethods = 1;
    s.ShowResults = true;
    return s;
}

// Formats one file's bytes as the batch run does: text in, text out.
size_t FormatOne(const std::string& text, const THold& words, size_t& lines) {
    lines += size_t(std::count(text.begin(), text.end(), '\n'));
    return FormatText(text, BenchSettings(), words.GetHolder(), false).size();
}

// ptop on one file, as a child process; its CPU time.
double PtopSeconds(const std::string& path, const std::string& outPath) {
    double before = CpuSeconds(RUSAGE_CHILDREN);
    pid_t pid = fork();
    if (pid == 0) {
        if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        execlp("ptop", "ptop", path.c_str(), outPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}

void FormatTree(benchmark::State& state) {
    const auto& files = Sources();
    if (files.empty()) {
        state.SkipWithError(("no Object Pascal files under " + treeRoot).c_str());
        return;
    }
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());

    // Read everything first: disk speed is not what is measured.
    std::vector<std::string> texts;
    int64_t bytes = 0;
    for (const auto& f : files) {
        try {
            texts.push_back(ReadFileBytes(f.Path));
        } catch (const Exception&) {
            texts.emplace_back();
        }
        bytes += int64_t(texts.back().size());
    }

    size_t lines = 0;
    double seconds = 0;
    for (auto _ : state) {
        lines = 0;
        double t0 = CpuSeconds(RUSAGE_SELF);
        size_t outBytes = 0;
        for (const auto& t : texts) outBytes += FormatOne(t, words, lines);
        seconds = CpuSeconds(RUSAGE_SELF) - t0;
        benchmark::DoNotOptimize(outBytes);
    }

    // Peak heap while the largest file is formatted, beyond its own bytes
    // held by the caller.
    size_t largest = 0;
    for (size_t i = 1; i < texts.size(); ++i)
        if (texts[i].size() > texts[largest].size()) largest = i;
    const int64_t base = heapNow.load();
    heapPeak.store(base);
    size_t dummy = 0;
    FormatOne(texts[largest], words, dummy);
    const double peakRatio = double(heapPeak.load() - base) / double(std::max<size_t>(1, texts[largest].size()));

    // ptop on the same files (its CPU time, less the cost of starting it).
    double ptopSeconds = 0, ptopStart = 0;
    int ptopFiles = 0;
    const std::string tmp = "/tmp/brisko-bench-ptop.out";
    const std::string empty = "/tmp/brisko-bench-empty.pas";
    ReplaceFileContents(empty, "");
    // The cost of one start is the least of a few (the machine may be busy).
    ptopStart = 1e9;
    for (int i = 0; i < 20; ++i) ptopStart = std::min(ptopStart, PtopSeconds(empty, tmp));
    for (const auto& f : files) {
        ptopSeconds += PtopSeconds(f.Path, tmp);
        ++ptopFiles;
    }
    DeleteFile(tmp);
    DeleteFile(empty);
    const double ptopNet = std::max(1e-9, ptopSeconds - ptopStart * ptopFiles);

    // The same on the 30 largest files, where starting ptop costs next to
    // nothing beside its work.
    std::vector<size_t> bySize(texts.size());
    for (size_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
    std::sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return texts[a].size() > texts[b].size(); });
    bySize.resize(std::min<size_t>(30, bySize.size()));
    double bigBytes = 0, bigOurs = 0, bigPtop = 0;
    for (size_t i : bySize) {
        bigBytes += double(texts[i].size());
        size_t n = 0;
        const double t0 = CpuSeconds(RUSAGE_SELF);
        benchmark::DoNotOptimize(FormatOne(texts[i], words, n));
        bigOurs += CpuSeconds(RUSAGE_SELF) - t0;
        bigPtop += PtopSeconds(files[i].Path, tmp);
    }
    DeleteFile(tmp);
    state.counters["largest30_MB_per_s"] = bigBytes / 1e6 / bigOurs;
    state.counters["largest30_ptop_MB_per_s"] = bigBytes / 1e6 / bigPtop;
    state.counters["largest30_ratio"] = bigPtop / bigOurs;
    std::printf("on the 30 largest files (%.1f MB): %.1f MB/s, ptop %.1f MB/s: %.1f x ptop\n", bigBytes / 1e6,
                bigBytes / 1e6 / bigOurs, bigBytes / 1e6 / bigPtop, bigPtop / bigOurs);

    const double mb = double(bytes) / 1e6;
    state.counters["files"] = double(files.size());
    state.counters["lines"] = double(lines);
    state.counters["MB"] = mb;
    state.counters["lines_per_s"] = double(lines) / seconds;
    state.counters["MB_per_s"] = mb / seconds;
    state.counters["peak_heap_x_largest"] = peakRatio;
    state.counters["largest_MB"] = double(texts[largest].size()) / 1e6;
    state.counters["ptop_MB_per_s"] = mb / ptopSeconds;
    state.counters["ptop_net_MB_per_s"] = mb / ptopNet;
    state.counters["ratio_vs_ptop"] = ptopSeconds / seconds;
    state.counters["ratio_vs_ptop_net"] = ptopNet / seconds;
    std::printf(
        "formatter: %zu files, %zu lines, %.1f MB in %.2f s CPU: %.0f lines/s, %.1f MB/s\n"
        "peak heap on the largest file (%.1f MB): %.2f x its size\n"
        "ptop: %.2f s CPU (%.2f s without %d process starts of %.2f ms): %.1f MB/s (%.1f MB/s net)\n"
        "ratio: %.1f x ptop (%.1f x net of ptop's start-up)\n",
        files.size(), lines, mb, seconds, double(lines) / seconds, mb / seconds, double(texts[largest].size()) / 1e6,
        peakRatio, ptopSeconds, ptopNet, ptopFiles, ptopStart * 1e3, mb / ptopSeconds, mb / ptopNet,
        ptopSeconds / seconds, ptopNet / seconds);
}

}  // namespace

BENCHMARK(FormatTree)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--files" && i + 1 < argc) fileLimit = size_t(std::atol(argv[++i]));
        else if (a == "--tree" && i + 1 < argc) treeRoot = argv[++i];
        else rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
