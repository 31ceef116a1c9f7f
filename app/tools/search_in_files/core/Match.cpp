#include "app/tools/search_in_files/core/Match.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/core/FileUtils.h"
#include "platform/core/FormFiles.h"

namespace {

inline unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

inline bool SameByte(unsigned char t, unsigned char p, bool cs) { return t == p || (!cs && Fold(t) == Fold(p)); }

inline bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Finds the first place of a run of bytes in the data, letter case
// ignored or not. Two of its bytes (the rarest by a rough table of how
// often bytes occur in source text) are looked for sixteen places at a
// time; only where both stand at the right distance are the others
// compared.
class TAnchorFinder {
public:
    TAnchorFinder() = default;
    TAnchorFinder(std::string needle, bool caseSensitive) : FNeedle(std::move(needle)), FCaseSensitive(caseSensitive) {
        if (FNeedle.empty()) return;
        if (!caseSensitive)
            for (char& c : FNeedle) c = char(Fold(static_cast<unsigned char>(c)));
        size_t best = 0, second = FNeedle.size() > 1 ? 1 : 0;
        if (Rank(best) > Rank(second)) std::swap(best, second);
        for (size_t i = 2; i < FNeedle.size(); ++i) {
            if (Rank(i) < Rank(best)) {
                second = best;
                best = i;
            } else if (Rank(i) < Rank(second)) {
                second = i;
            }
        }
        FIndex1 = std::min(best, second);
        FIndex2 = std::max(best, second);
    }

    const char* Find(const char* from, const char* end) const {
        const size_t m = FNeedle.size();
        if (size_t(end - from) < m) return nullptr;
        const char* last = end - m;  // the last place the needle may start
        const char* p = from;
#ifdef __SSE2__
        const unsigned char b1 = Lower(1), b2 = Lower(2);
        const __m128i mask1 = _mm_set1_epi8(char(Mask(b1))), mask2 = _mm_set1_epi8(char(Mask(b2)));
        const __m128i want1 = _mm_set1_epi8(char(b1)), want2 = _mm_set1_epi8(char(b2));
        while (p + 16 <= last + 1) {
            const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + FIndex1));
            const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + FIndex2));
            const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(c1, mask1), want1),
                                             _mm_cmpeq_epi8(_mm_or_si128(c2, mask2), want2));
            unsigned bits = unsigned(_mm_movemask_epi8(eq));
            while (bits) {
                const int k = __builtin_ctz(bits);
                if (Equal(p + k)) return p + k;
                bits &= bits - 1;
            }
            p += 16;
        }
#endif
        for (; p <= last; ++p)
            if (Equal(p)) return p;
        return nullptr;
    }

private:
    // How common a byte of the needle is in source text (lower is rarer).
    int Rank(size_t i) const {
        static const char common[] = " etaoinsrlcdhupmfgby=;(),.:'_\tkwvxj0123456789";
        const char c = LoCase(FNeedle[i]);
        const char* at = std::strchr(common, c);
        return at && c ? int(sizeof common - (at - common)) : 0;
    }
    // The byte at the chosen place as it is compared: with the blank bit
    // forced on for letters when case is ignored, so that one compare takes
    // both cases (other bytes that only differ in that bit pass too and
    // are sorted out by the full compare).
    unsigned char Mask(unsigned char lowered) const {
        return (!FCaseSensitive && lowered >= 'a' && lowered <= 'z') ? 0x20 : 0;
    }
    unsigned char Lower(int which) const {
        const unsigned char c = static_cast<unsigned char>(FNeedle[which == 1 ? FIndex1 : FIndex2]);
        return FCaseSensitive ? c : static_cast<unsigned char>(LoCase(char(c)));
    }
    bool Equal(const char* p) const {
        const size_t m = FNeedle.size();
        if (FCaseSensitive) return std::memcmp(p, FNeedle.data(), m) == 0;
        for (size_t k = 0; k < m; ++k)
            if (Fold(static_cast<unsigned char>(p[k])) != static_cast<unsigned char>(FNeedle[k])) return false;
        return true;
    }

    std::string FNeedle;
    bool FCaseSensitive = true;
    size_t FIndex1 = 0, FIndex2 = 0;
};

// A pattern that begins and ends with "*": its pieces between the stars
// must appear in a line in order, without overlapping, so the leftmost
// place of each piece after the previous one decides. The longest run
// without "?" is what every matching line contains; searching the data for
// it first skips the lines that cannot match.
class TLinePattern {
public:
    TLinePattern(std::string_view pattern, bool caseSensitive) : FCaseSensitive(caseSensitive) {
        size_t start = 0;
        while (start <= pattern.size()) {
            size_t star = pattern.find('*', start);
            if (star == std::string_view::npos) star = pattern.size();
            if (star > start) FPieces.emplace_back(pattern.substr(start, star - start));
            start = star + 1;
        }
        for (const std::string& piece : FPieces) {
            size_t i = 0;
            while (i < piece.size()) {
                size_t q = piece.find('?', i);
                if (q == std::string::npos) q = piece.size();
                if (q - i > FAnchor.size()) FAnchor = piece.substr(i, q - i);
                i = q + 1;
            }
            if (piece.find_first_of("\r\n") != std::string::npos) FNeverMatches = true;
        }
        FFinder = TAnchorFinder(FAnchor, caseSensitive);
    }

    bool Matches(const char* text, size_t length) const {
        size_t pos = 0;
        for (size_t i = 0; i < FPieces.size(); ++i) {
            pos = FindPiece(i, text, pos, length);
            if (pos == std::string::npos) return false;
            pos += FPieces[i].size();
        }
        return true;
    }

    // The first place at or after From where piece I lies wholly inside
    // Text[0, Length); npos when there is none.
    size_t FindPiece(size_t i, const char* text, size_t from, size_t length) const {
        const std::string& piece = FPieces[i];
        const size_t n = piece.size();
        for (size_t pos = from; pos + n <= length; ++pos) {
            size_t k = 0;
            while (k < n && (piece[k] == '?' || SameByte(static_cast<unsigned char>(text[pos + k]),
                                                           static_cast<unsigned char>(piece[k]), FCaseSensitive)))
                ++k;
            if (k == n) return pos;
        }
        return std::string::npos;
    }
    size_t PieceCount() const { return FPieces.size(); }
    size_t PieceSize(size_t i) const { return FPieces[i].size(); }
    // The longest piece: what of a line must be kept between two reads for
    // a piece to be found across them.
    size_t LongestPiece() const {
        size_t n = 0;
        for (const std::string& piece : FPieces) n = std::max(n, piece.size());
        return n;
    }

    const std::string& Anchor() const { return FAnchor; }
    const TAnchorFinder& Finder() const { return FFinder; }
    bool NeverMatches() const { return FNeverMatches; }

private:
    bool FCaseSensitive;
    std::vector<std::string> FPieces;
    std::string FAnchor;
    TAnchorFinder FFinder;
    bool FNeverMatches = false;
};

// Tests one line that comes in parts, as it is read: the pieces of the
// pattern are looked for in turn, each leftmost after the one before (as
// Matches does), so no more than the tail a piece may still start in has
// to be kept from one part to the next.
class TLineInParts {
public:
    explicit TLineInParts(const TLinePattern& pattern) : FPattern(pattern) {}

    void Start() {
        FPiece = 0;
        FPos = 0;
    }
    // Tests Text[0, Length), which starts with what Keep kept.
    void Feed(const char* text, size_t length) {
        while (FPiece < FPattern.PieceCount()) {
            const size_t at = FPattern.FindPiece(FPiece, text, FPos, length);
            if (at == std::string::npos) return;
            FPos = at + FPattern.PieceSize(FPiece++);
        }
    }
    // Moves what the next part must be tested with to the front of Text
    // (of Length bytes); how many bytes that is.
    size_t Keep(char* text, size_t length) {
        if (Matched()) return 0;
        const size_t n = FPattern.PieceSize(FPiece);
        const size_t from = std::max(FPos, length - std::min(length, n - 1));
        std::memmove(text, text + from, length - from);
        FPos = 0;
        return length - from;
    }
    bool Matched() const { return !FPattern.NeverMatches() && FPiece == FPattern.PieceCount(); }

private:
    const TLinePattern& FPattern;
    size_t FPiece = 0;
    size_t FPos = 0;
};

// Where the line that starts at P ends (its text) and where the next one
// starts; Z is the end of the data, which ends after a line break or is the
// end of the whole file.
struct TLineEnd {
    const char* TextEnd;
    const char* Next;
};

inline TLineEnd LineEndOf(const char* p, const char* z, bool hasCR) {
    const char* b;
    if (!hasCR) {
        b = static_cast<const char*>(std::memchr(p, '\n', size_t(z - p)));
        if (!b) return {z, z};
        return {b, b + 1};
    }
    b = p;
    while (b < z && !IsBreak(*b)) ++b;
    if (b == z) return {z, z};
    if (*b == '\r' && b + 1 < z && b[1] == '\n') return {b, b + 2};
    return {b, b + 1};
}

// Scans a plain file's bytes with bounded memory. Lines end at CR LF, LF or
// CR, also when a CR LF pair is split between two reads; a line longer than
// the buffer is tested in parts as it is read, and kept by its head. The
// buffer must hold more than the pattern's longest piece.
class TPlainScanner {
public:
    TPlainScanner(const TLinePattern& pattern, size_t limit, std::vector<char>& buffer)
        : FPattern(pattern), FLimit(limit), FBuffer(buffer), FLong(pattern) {}

    template <class OnHit>
    void Run(int fd, const std::string& fileName, int& lineNo, OnHit&& onHit) {
        size_t carry = 0;
        bool inLongLine = false;  // the buffer begins inside a line longer than it
        bool pendingCR = false;
        const size_t capacity = FBuffer.size();
        for (;;) {
            ssize_t n;
            do n = ::read(fd, FBuffer.data() + carry, capacity - carry);
            while (n < 0 && errno == EINTR);
            if (n < 0) throw EReadError("Cannot read file \"" + fileName + "\". " + std::strerror(errno));
            const bool final = n == 0;
            const size_t len = carry + size_t(n);
            char* buf = FBuffer.data();
            size_t p0 = 0;
            if (pendingCR && len > 0) {
                pendingCR = false;
                if (buf[0] == '\n') p0 = 1;
            }
            if (inLongLine) {
                // What was kept holds no break.
                size_t b = len - size_t(n);
                while (b < len && !IsBreak(buf[b])) ++b;
                FLong.Feed(buf, b);
                if (b == len && !final) {
                    carry = FLong.Keep(buf, len);
                    continue;
                }
                if (FLong.Matched()) onHit(lineNo, std::string_view(FHead));
                if (b == len) return;
                inLongLine = false;
                p0 = b + 1;
                if (buf[b] == '\r') {
                    if (p0 < len) {
                        if (buf[p0] == '\n') ++p0;
                    } else if (!final) {
                        pendingCR = true;
                    }
                }
            }
            size_t cut = len;
            if (!final) {
                cut = p0;
                for (size_t i = len; i > p0; --i)
                    if (IsBreak(buf[i - 1])) {
                        cut = i;
                        break;
                    }
            }
            Region(buf + p0, buf + cut, lineNo, onHit);
            if (final) return;
            if (cut > p0 && buf[cut - 1] == '\r') pendingCR = true;
            carry = len - cut;
            if (carry == capacity) {
                // One line fills the whole buffer: it is tested as it is
                // read on, and kept by its head.
                ++lineNo;
                FHead.assign(buf, std::min(FLimit, carry));
                FLong.Start();
                FLong.Feed(buf, carry);
                carry = FLong.Keep(buf, carry);
                inLongLine = true;
            } else if (carry > 0) {
                std::memmove(buf, buf + cut, carry);
            }
        }
    }

private:
    template <class OnHit>
    void Region(const char* a, const char* z, int& lineNo, OnHit& onHit) {
        if (a >= z) return;
        const bool hasCR = std::memchr(a, '\r', size_t(z - a)) != nullptr;
        const std::string& anchor = FPattern.Anchor();
        if (FPattern.NeverMatches() || anchor.empty()) {
            for (const char* cur = a; cur < z;) {
                TLineEnd e = LineEndOf(cur, z, hasCR);
                ++lineNo;
                if (!FPattern.NeverMatches()) Test(cur, e.TextEnd, lineNo, onHit);
                cur = e.Next;
            }
            return;
        }
        const char* cur = a;
        while (cur < z) {
            const char* q = FPattern.Finder().Find(cur, z);
            if (!q) break;
            // Count the lines before the one holding Q.
            const char* ls = cur;
            if (!hasCR) {
                lineNo += int(std::count(cur, q, '\n'));
                if (const void* nl = memrchr(cur, '\n', size_t(q - cur))) ls = static_cast<const char*>(nl) + 1;
            } else {
                for (;;) {
                    TLineEnd e = LineEndOf(ls, z, true);
                    if (e.TextEnd >= q) break;
                    ++lineNo;
                    ls = e.Next;
                }
            }
            TLineEnd e = LineEndOf(ls, z, hasCR);
            ++lineNo;
            Test(ls, e.TextEnd, lineNo, onHit);
            cur = e.Next;
        }
        if (cur >= z) return;
        if (!hasCR) {
            lineNo += int(std::count(cur, z, '\n')) + (z[-1] != '\n' ? 1 : 0);
            return;
        }
        while (cur < z) {
            ++lineNo;
            cur = LineEndOf(cur, z, true).Next;
        }
    }

    // Tests the whole line [Ls, Le); a hit keeps its first bytes.
    template <class OnHit>
    void Test(const char* ls, const char* le, int lineNo, OnHit& onHit) {
        if (FPattern.Matches(ls, size_t(le - ls))) onHit(lineNo, std::string_view(ls, std::min(size_t(le - ls), FLimit)));
    }

    const TLinePattern& FPattern;
    size_t FLimit;
    std::vector<char>& FBuffer;
    TLineInParts FLong;
    std::string FHead;  // the head of the long line being read
};

constexpr size_t kPlainLineLimit = 255;

}  // namespace

// ---------------------------------------------------------------- WildMatch

bool WildMatch(std::string_view text, std::string_view pattern, bool caseSensitive) {
    if (pattern.empty()) return true;
    // The last "*" seen and the text position it stands for; a mismatch
    // after it lets that star take one byte more, which gives the answer
    // of trying every length in turn.
    size_t i = 0, j = 0;
    size_t star = std::string_view::npos, starText = 0;
    while (i < text.size()) {
        if (j < pattern.size() && pattern[j] == '*') {
            star = j++;
            starText = i;
        } else if (j < pattern.size() &&
                   (pattern[j] == '?' || SameByte(static_cast<unsigned char>(text[i]),
                                                  static_cast<unsigned char>(pattern[j]), caseSensitive))) {
            ++i;
            ++j;
        } else if (star != std::string_view::npos) {
            j = star + 1;
            i = ++starText;
        } else {
            return false;
        }
    }
    while (j < pattern.size() && pattern[j] == '*') ++j;
    return j == pattern.size();
}

// ---------------------------------------------------------------- TMemLineStream

TMemLineStream::TMemLineStream() {
    FBlock.resize(size_t(FBlockSize) + 1);
    FLine.resize(size_t(FLineSize) + 1);
}

void TMemLineStream::SetBlockSize(int size) {
    FBlockSize = std::max(1, size);
    FBlock.assign(size_t(FBlockSize) + 1, '\0');
    FBlockLength = 0;
    FReadPos = 0;
}

void TMemLineStream::SetLineSize(int size) {
    FLineSize = std::max(1, size);
    FLine.assign(size_t(FLineSize) + 1, '\0');
}

void TMemLineStream::ReadBlock() {
    FReadPos = 0;
    FBlockLength = int(Read(FBlock.data(), FBlockSize));
    if (FBlockLength <= 0) {
        FBlockLength = 0;
        FEndOfData = true;
        FBlock[0] = '\0';
        return;
    }
    // The next block starts with the next whole line: the block ends after
    // its last line break, unless that would leave nothing (a line longer
    // than the block) or the data ends here. A CR at the very end stays
    // for the next block, which may begin with its LF.
    if (GetPosition() < GetSize()) {
        int cut = 0;
        for (int i = FBlockLength - 1; i >= 0; --i) {
            const char c = FBlock[size_t(i)];
            if (c == '\n' || (c == '\r' && i < FBlockLength - 1)) {
                cut = i + 1;
                break;
            }
        }
        if (cut > 0) {
            Seek(cut - FBlockLength, soCurrent);
            FBlockLength = cut;
        }
    }
    FBlock[size_t(FBlockLength)] = '\0';
}

const char* TMemLineStream::ReadLine() {
    if (FEOF) return nullptr;
    if (FReadPos >= FBlockLength && !FEndOfData) ReadBlock();
    if (FReadPos >= FBlockLength) {
        FEOF = true;
        FLastLineLength = 0;
        return nullptr;
    }
    int length = 0;
    bool ended = false;
    while (!ended) {
        while (FReadPos < FBlockLength) {
            const char c = FBlock[size_t(FReadPos)];
            if (c == '\r' || c == '\n') {
                ended = true;
                ++FReadPos;
                if (c == '\r') {
                    if (FReadPos >= FBlockLength && !FEndOfData) ReadBlock();
                    if (FReadPos < FBlockLength && FBlock[size_t(FReadPos)] == '\n') ++FReadPos;
                }
                break;
            }
            if (length < FLineSize) {
                FLine[size_t(length++)] = c;
            } else if (FWholeLines && length < std::numeric_limits<int>::max() - 1) {
                if (size_t(length) + 1 >= FLine.size()) FLine.resize(FLine.size() * 2);
                FLine[size_t(length++)] = c;
            }
            ++FReadPos;
        }
        if (ended) break;
        // The block ended inside the line: it goes on in the next block,
        // unless the data ends.
        if (FEndOfData) break;
        ReadBlock();
        if (FBlockLength == 0) break;
    }
    FLine[size_t(length)] = '\0';
    FLastLineLength = length;
    if (FReadPos >= FBlockLength && !FEndOfData) ReadBlock();
    if (FReadPos >= FBlockLength) FEOF = true;
    return FLine.data();
}

// ---------------------------------------------------------------- TMatch

TMatch::TMatch(TComponent* owner) : TComponent(owner) { FBrk.SetBreakString(";"); }

void TMatch::SetReadBufferSize(size_t size) { FReadBufferSize = std::max(size, kPlainLineLimit + 1); }

std::string JoinSemicolons(const TStrings& list) {
    TBrkApart brk;
    brk.SetBreakString(";");
    brk.SetAllowEmptyString(true);
    brk.SetStringList(list);
    brk.Join();
    return brk.GetBaseString();
}

std::string TMatch::GetSource() const { return FSourceIsFile ? JoinSemicolons(FFiles) : FSourceText; }

void TMatch::SetSource(const std::string& source) {
    FSourceText = source;
    FBrk.SetBaseString(source);
    FBrk.Split();
    FFiles.Assign(FBrk.GetStringList());
}

void TMatch::SetSourceFile(const std::string& fileName) {
    FSourceText = fileName;
    FFiles.Clear();
    FFiles.Add(fileName);
}

std::string TMatch::GetPattern() const { return FPattern.substr(1, FPattern.size() - 2); }

void TMatch::SetPattern(const std::string& pattern) { FPattern = "*" + pattern + "*"; }

void TMatch::ClearResults() {
    FResults.Clear();
    FHits.clear();
}

void TMatch::AddHit(int lineNo, std::string_view text) {
    FHits.push_back({lineNo, std::string(text)});
    FResults.Add("(" + std::to_string(lineNo) + ");  " + std::string(text));
}

bool TMatch::Execute() {
    if (!FSourceIsFile) return WildMatch(FSourceText, FPattern, FCaseSensitive);
    int lineNo = 0;
    bool found = false;
    for (int i = 0; i < FFiles.GetCount(); ++i) {
        const std::string& name = FFiles[i];
        if (LowerCase(ExtractFileExt(name)) == ".dfm") SearchFormFile(name, lineNo, found);
        else SearchPlainFile(name, lineNo, found);
    }
    return found;
}

void TMatch::SearchPlainFile(const std::string& fileName, int& lineNo, bool& found) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    TLinePattern pattern(FPattern, FCaseSensitive);
    // A long line keeps up to a piece's length between reads: the buffer
    // must leave room to read on.
    const size_t size = std::max(FReadBufferSize, 2 * pattern.LongestPiece());
    if (FBuffer.size() != size) FBuffer.assign(size, '\0');
    TPlainScanner scanner(pattern, kPlainLineLimit, FBuffer);
    scanner.Run(fd, fileName, lineNo, [&](int n, std::string_view text) {
        AddHit(n, text);
        found = true;
    });
}

void TMatch::SearchFormFile(const std::string& fileName, int& lineNo, bool& found) {
    TMemLineStream lines;
    {
        TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
        if (IsBinaryStream(file)) {
            try {
                ObjectResourceToText(file, lines);
            } catch (const EReadError&) {
                // Not a form after all: its bytes are searched as they are,
                // so what it holds can still be found.
                lines.Clear();
                file.SetPosition(0);
                lines.CopyFrom(file, 0);
            }
        } else {
            lines.CopyFrom(file, 0);
        }
    }
    lines.SetPosition(0);
    // The whole line is tested; a hit keeps what fits the line size.
    lines.SetWholeLines(true);
    TLinePattern pattern(FPattern, FCaseSensitive);
    while (const char* line = lines.ReadLine()) {
        ++lineNo;
        const size_t len = size_t(lines.GetLastLineLength());
        if (!pattern.NeverMatches() && pattern.Matches(line, len)) {
            AddHit(lineNo, std::string_view(line, std::min(len, size_t(lines.GetLineSize()))));
            found = true;
        }
        if (lines.GetEOF()) break;
    }
}
