#include "engine/WordRoutines.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/FormatHost.h"
#include "engine/Utils.h"

namespace {

constexpr TCharSet MakeCasingDelims() {
    TCharSet s = TCharSet::Range(0, 42);
    s.IncludeRange(44, 47);
    s.IncludeRange(58, 62);
    s.Include(64);
    s.IncludeRange(91, 96);
    s.IncludeRange(123, 125);
    return s;
}

// Calls F(start, length) for every quote-aware word (start from 0) until F
// returns false.
template <typename F>
void ForEachQuotedWord(std::string_view s, const TCharSet& delims, F&& f) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        char c = s[i];
        if (c == '\'') {
            size_t close = s.find('\'', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        if (delims.Contains(c)) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < n && s[i] != '\'' && !delims.Contains(s[i])) ++i;
        if (!f(start, i - start)) return;
    }
}

template <typename F>
void ForEachPlainWord(std::string_view s, const TCharSet& delims, F&& f) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        if (delims.Contains(s[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < n && !delims.Contains(s[i])) ++i;
        if (!f(start, i - start)) return;
    }
}

// Finds the first index of a word in a string list, ignoring case, without
// scanning the list for every word: a table from the lower-cased entry to
// its first index, rebuilt when the list changes.
class TWordLookup {
public:
    int IndexOf(const TStrings& list, std::string_view word) {
        const auto* sl = dynamic_cast<const TStringList*>(&list);
        if (!sl) return list.IndexOf(word);
        if (sl != FList || sl->GetChangeStamp() != FStamp) Rebuild(*sl);
        if (word.size() > FMaxLength || word.empty()) return -1;
        char buf[256];
        for (size_t i = 0; i < word.size(); ++i) buf[i] = LoCase(word[i]);
        auto it = FIndex.find(std::string_view(buf, word.size()));
        return it == FIndex.end() ? -1 : it->second;
    }

private:
    void Rebuild(const TStringList& list) {
        FIndex.clear();
        FKeys.clear();
        FMaxLength = 0;
        FKeys.reserve(size_t(list.GetCount()));
        for (int i = 0; i < list.GetCount(); ++i) {
            const std::string& entry = list[i];
            if (entry.size() > 255) continue;  // no word is looked up that long
            FKeys.push_back(std::make_unique<std::string>(LowerCase(entry)));
            FIndex.emplace(*FKeys.back(), i);  // keeps the first of duplicates
            FMaxLength = std::max(FMaxLength, entry.size());
        }
        FList = &list;
        FStamp = list.GetChangeStamp();
    }

    const TStringList* FList = nullptr;
    uint64_t FStamp = 0;
    size_t FMaxLength = 0;
    std::vector<std::unique_ptr<std::string>> FKeys;
    std::unordered_map<std::string_view, int> FIndex;
};

TWordLookup& Lookup() {
    static TWordLookup lookup;
    return lookup;
}

}  // namespace

const TCharSet CasingDelims = MakeCasingDelims();

int QuotedWordCount(std::string_view s, const TCharSet& delims) {
    int count = 0;
    ForEachQuotedWord(s, delims, [&](size_t, size_t) {
        ++count;
        return true;
    });
    return count;
}

int QuotedWordPosition(int n, std::string_view s, const TCharSet& delims) {
    int k = 0, pos = 0;
    ForEachQuotedWord(s, delims, [&](size_t start, size_t) {
        if (++k == n) {
            pos = int(start) + 1;
            return false;
        }
        return true;
    });
    return pos;
}

std::string QuotedExtractWord(int n, std::string_view s, const TCharSet& delims) {
    int k = 0;
    std::string word;
    ForEachQuotedWord(s, delims, [&](size_t start, size_t len) {
        if (++k == n) {
            word.assign(s.substr(start, len));
            return false;
        }
        return true;
    });
    return word;
}

int QuotedWordIndex(std::string_view w, std::string_view s, const TCharSet& delims) {
    int k = 0, found = 0;
    ForEachQuotedWord(s, delims, [&](size_t start, size_t len) {
        ++k;
        if (SameText(s.substr(start, len), w)) {
            found = k;
            return false;
        }
        return true;
    });
    return found;
}

bool IsWordPresent(std::string_view w, std::string_view s, const TCharSet& delims) {
    bool found = false;
    ForEachQuotedWord(s, delims, [&](size_t start, size_t len) {
        found = s.substr(start, len) == w;
        return !found;
    });
    return found;
}

int WordCount(std::string_view s, const TCharSet& delims) {
    int count = 0;
    ForEachPlainWord(s, delims, [&](size_t, size_t) {
        ++count;
        return true;
    });
    return count;
}

int WordPosition(int n, std::string_view s, const TCharSet& delims) {
    int k = 0, pos = 0;
    ForEachPlainWord(s, delims, [&](size_t start, size_t) {
        if (++k == n) {
            pos = int(start) + 1;
            return false;
        }
        return true;
    });
    return pos;
}

std::string ExtractWord(int n, std::string_view s, const TCharSet& delims) {
    int k = 0;
    std::string word;
    ForEachPlainWord(s, delims, [&](size_t start, size_t len) {
        if (++k == n) {
            word.assign(s.substr(start, len));
            return false;
        }
        return true;
    });
    return word;
}

std::string StripStringLiterals(std::string_view line) {
    if (line.find('\'') == std::string_view::npos) return std::string(line);
    std::string r;
    r.reserve(line.size());
    bool inLiteral = false;
    for (char c : line) {
        if (c == '\'') {
            inLiteral = !inLiteral;
        } else if (inLiteral) {
            if (c == '\r') {
                inLiteral = false;
                r.push_back(c);
            }
        } else {
            r.push_back(c);
        }
    }
    return r;
}

void ConvertWordCase(const TStrings& list, std::string_view line, int mode, std::string& result,
                     const TCharSet& delims) {
    result.assign(line);
    ForEachQuotedWord(line, delims, [&](size_t start, size_t len) {
        int i = Lookup().IndexOf(list, line.substr(start, len));
        if (i < 0) return true;
        const std::string& entry = list[i];
        if (entry.size() != len) return true;  // cannot happen with ASCII case rules
        char* out = result.data() + start;
        switch (mode) {
        case 0:
            for (size_t k = 0; k < len; ++k) out[k] = UpCase(entry[k]);
            break;
        case 1:
            for (size_t k = 0; k < len; ++k) out[k] = LoCase(entry[k]);
            break;
        case 2:
            for (size_t k = 0; k < len; ++k)
                out[k] = (k == 0 || entry[k - 1] == ' ') ? UpCase(entry[k]) : LoCase(entry[k]);
            break;
        case 4:
            std::memcpy(out, entry.data(), len);
            break;
        default:
            break;
        }
        return true;
    });
}

std::string CaseReservedWords(std::string_view line, int caseMode, const TStrings& list) {
    static const int modeOf[] = {-1, 0, 1, 2, 4};
    if (caseMode < rcUpper || caseMode > rcCustom) return std::string(line);
    std::string result;
    ConvertWordCase(list, line, modeOf[caseMode], result, CasingDelims);
    return result;
}

std::string CaseReservedWord(std::string_view word, int caseMode, const TStrings& list) {
    switch (caseMode) {
    case rcUpper: return UpperCase(word);
    case rcLower: return LowerCase(word);
    case rcProper: return ProperCase(word);
    case rcCustom: {
        int i = Lookup().IndexOf(list, word);
        return i >= 0 ? list[i] : std::string(word);
    }
    default: return std::string(word);
    }
}

std::string CaseReservedWords(std::string_view line) {
    TFormatHost& host = FormatHost();
    return CaseReservedWords(line, host.Settings().ModifyResWords, host.ResWords().GetHolder());
}

std::string CaseReservedWord(std::string_view word) {
    TFormatHost& host = FormatHost();
    return CaseReservedWord(word, host.Settings().ModifyResWords, host.ResWords().GetHolder());
}
