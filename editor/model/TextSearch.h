// Finding a key in text at the speed of memory: the places of the key's
// rarest byte (in both letter cases when case does not count) are found
// sixteen bytes at a time, and only there is the key compared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TKeyScanner {
public:
    // Without MatchCase, ASCII letters compare ignoring case; other bytes
    // compare as they are.
    TKeyScanner(std::string_view key, bool matchCase);
    size_t Length() const { return FKey.size(); }
    bool MatchCase() const { return FMatchCase; }
    // The key holds a CR or an LF (a match may run over a break).
    bool HasBreak() const { return FKey.find_first_of("\r\n") != std::string::npos; }
    // The key at P of Text (which holds all of it there).
    bool MatchesAt(std::string_view text, size_t p) const;

    // The first (Down) or the last place P from Lo to Hi, both included,
    // where the key matches Text and Accept(P) holds; -1 when none. Places
    // the key would run past Text's end do not count.
    using TAccept = std::function<bool(size_t p)>;
    int64_t Find(std::string_view text, int64_t lo, int64_t hi, bool down, const TAccept& accept) const;

private:
    std::string FKey;  // upper-cased unless case counts
    bool FMatchCase;
    size_t FPivot = 0;     // the rarest byte's index in the key
    char FA = 0, FB = 0;   // that byte, in both cases
};
