// What the memo control's benchmarks share: the clock, the process's
// memory, and Object Pascal source of any size.
#pragma once

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>

namespace bench_memo {

using Clock = std::chrono::steady_clock;

// Milliseconds from A to B as a fraction; the result is negative when B is earlier than A.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Resident and peak resident memory of the process, in bytes.
void Memory(size_t& rss, size_t& peak) {
    // Both values stay 0 when the file cannot be opened or lacks a field.
    rss = peak = 0;
    std::ifstream f("/proc/self/status");
    std::string key;
    // Reads whitespace-separated tokens and tests each one as a key. The number after a matching
    // key is in kB, so "VmRSS: 2048 kB" gives 2097152 bytes. Other tokens, including the "kB"
    // units, simply fail to match.
    while (f >> key) {
        size_t kb;
        if (key == "VmRSS:" && f >> kb) rss = kb * 1024;
        else if (key == "VmHWM:" && f >> kb) peak = kb * 1024;
    }
}

// Object Pascal source of about Bytes bytes, line breaks LF.
std::string PascalText(size_t bytes) {
    std::string s;
    // Whole units are appended until the size reaches Bytes, so the text overshoots by up to one
    // unit; the extra reserve covers that.
    s.reserve(bytes + 4096);
    // A fixed seed gives the same text for the same Bytes on every run, so timings can be compared
    // across runs.
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) {
        // Linear congruential step, wrapping modulo 2^32. The upper bits are used because the low
        // bits of such a generator repeat with short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* names[] = {"Value", "Count", "Index", "Buffer", "Owner", "Caption", "Items", "Position"};
    // A Bytes of 0 returns an empty string, since the loop test fails at once.
    for (int unit = 0; s.size() < bytes; ++unit) {
        std::string u = std::to_string(unit);
        s += "unit Unit" + u + ";\n\n{ Generated unit " + u + ": classes, methods and loops. }\n\ninterface\n\n";
        s += "uses\n  SysUtils, Classes, Windows;\n\ntype\n";
        for (int c = 0; c < 4; ++c) {
            std::string cls = "TThing" + u + "_" + std::to_string(c);
            s += "  " + cls + " = class(TObject)\n  private\n";
            // Field stems are drawn at random and may repeat within a class, but the 0, 1, 2
            // suffix keeps each name distinct.
            for (int f = 0; f < 3; ++f) s += "    F" + std::string(names[rnd(8)]) + std::to_string(f) + ": Integer;\n";
            s += "  public\n    procedure DoIt(A: Integer; const S: string);\n    function Total: Integer;\n  end;\n\n";
        }
        s += "implementation\n\n";
        for (int c = 0; c < 4; ++c) {
            std::string cls = "TThing" + u + "_" + std::to_string(c);
            s += "procedure " + cls + ".DoIt(A: Integer; const S: string);\nvar\n  I, J: Integer;\nbegin\n";
            // Each method gets two to five loops, so method lengths vary.
            int loops = 2 + int(rnd(4));
            for (int l = 0; l < loops; ++l) {
                s += "  for I := 0 to A - 1 do\n  begin\n";
                // The generated text mixes //, { } and (* *) comments with '' string literals.
                s += "    if S <> '' then\n      F" + std::string(names[rnd(8)]) +
                     "0 := F" + std::string(names[rnd(8)]) + "1 + Length(S) * I  // keep the sum\n";
                s += "    else\n      Inc(FValue2, " + std::to_string(rnd(100)) + ");\n";
                s += "    J := (I shl 2) + Ord(S[1]);\n  end;\n";
            }
            s += "end;\n\nfunction " + cls + ".Total: Integer;\nbegin\n  Result := 0; (* nothing yet *)\nend;\n\n";
        }
        // Each unit closes with "end." and a blank line; the units follow one another in a single
        // text.
        s += "end.\n\n";
    }
    return s;
}

}  // namespace bench_memo
