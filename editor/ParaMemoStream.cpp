// Writing the text, and the control's own structure stream: the store as
// it is, with display lines and attribute records, read back only when
// every count and length in it keeps the store's rules.
#include <algorithm>
#include <cstring>

#include "editor/ParaMemo.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Application.h"

namespace {

// Picks the bytes written between paragraphs for the line-break setting. pbCRLF, and any value the
// switch does not list, falls through to CR LF.
std::string_view BreakBytes(TParaLineBreak b) {
    switch (b) {
        case pbLFCR: return "\n\r";
        case pbCR: return "\r";
        case pbLF: return "\n";
        case pbCRLF: break;
    }
    return "\r\n";
}

// Drops format codes that cancel out: a code followed, within the run of
// codes after it, by the same code.
void StripCodePairs(std::string& s) {
    // Example with codes A and B: for "ABA", j scans on from A while it sees codes other than A,
    // stops at the second A and erases both. The later index goes first so that i stays valid, and
    // i is not advanced, so the B now at i is checked next. A plain character between two codes
    // ends the scan, so nothing is paired across it.
    size_t i = 0;
    while (i < s.size()) {
        if (!IsFormatCode(s[i])) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && IsFormatCode(s[j]) && s[j] != s[i]) ++j;
        if (j < s.size() && s[j] == s[i]) {
            s.erase(j, 1);
            s.erase(i, 1);
        } else {
            ++i;
        }
    }
}

// Buffer size at which output is written out. A paragraph at least this long goes to the stream
// directly instead of being copied into the buffer.
constexpr size_t kFlushAt = 1 << 16;

}  // namespace

// Paragraphs are joined by the break bytes, with none after the last. Progress is reported at most
// every 300 ms and is capped at 99 until the closing 100. With no paragraphs the loop never runs,
// so p * 100 / n never divides by zero.
void TParaMemo::SaveToStream(TStream& stream) {
    const std::string_view lb = BreakBytes(FProps.LineBreak);
    const int64_t n = FStore.Count();
    const bool strip = FText.StaticFormat && FProps.StripCodesOnSave;
    const bool discard = HasOption(pmoDiscardTrailingSpaces);
    uint64_t lastReport = GetTickCount64();
    std::string buf, copy;
    buf.reserve(kFlushAt + 4096);
    auto flush = [&] {
        if (!buf.empty()) stream.WriteBuffer(buf.data(), int64_t(buf.size()));
        buf.clear();
    };
    for (int64_t p = 0; p < n; ++p) {
        std::string_view t = FStore.Text(p);
        // The copy is made only when the paragraph has a code, and one string is reused for every
        // paragraph.
        if (strip && std::any_of(t.begin(), t.end(), IsFormatCode)) {
            copy.assign(t);
            StripCodePairs(copy);
            t = copy;
        }
        // Trimming runs after stripping, so blanks that were left at the end by removed codes are
        // trimmed too.
        if (discard)
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        if (t.size() >= kFlushAt) {
            // The buffer is flushed first so the bytes of earlier paragraphs reach the stream
            // before this one.
            flush();
            stream.WriteBuffer(t.data(), int64_t(t.size()));
        } else {
            buf.append(t);
        }
        if (p + 1 < n) buf.append(lb);
        if (buf.size() >= kFlushAt) flush();
        if (OnProgress && GetTickCount64() - lastReport > 300) {
            FBackground.SetProgress(int(std::min<int64_t>(99, p * 100 / n)));
            OnProgress(this);
            lastReport = GetTickCount64();
        }
    }
    flush();
    FBackground.SetProgress(100);
    if (OnProgress) OnProgress(this);
}

// ---------------------------------------------------------------- structure stream

namespace {

// Record sizes in bytes, matching what the writer puts out. A line is seven 32-bit fields (28), a
// style byte and three pad bytes (32), then AttrIndex (36). An attribute is 8 + 4 + 4 + 2 + 2 + 32
// (the 16 stack entries) + 1 + 1 + 2 = 56.
constexpr int64_t kHeaderSize = 16;
constexpr int64_t kParagraphSize = 20;
constexpr int64_t kLineSize = 36;
constexpr int64_t kAttrSize = 56;

// Little-endian, keeping only the low 32 bits of v, so -1 is written as four 0xFF bytes.
void Put32(std::string& out, int64_t v) {
    uint32_t u = uint32_t(int32_t(v));
    char b[4] = {char(u & 255), char((u >> 8) & 255), char((u >> 16) & 255), char((u >> 24) & 255)};
    out.append(b, 4);
}

void Put16(std::string& out, int v) {
    uint16_t u = uint16_t(v);
    out += char(u & 255);
    out += char(u >> 8);
}

// Reads the stream's bytes with every length checked against what is
// left in it first.
class TStructureReader {
public:
    // Left is the count of bytes from the current position to the end, never below 0. Every Read
    // goes through Need first, so a length taken from the stream cannot read past its end; it
    // raises EReadError instead.
    explicit TStructureReader(TStream& s) : S(s), Left(std::max<int64_t>(s.GetSize() - s.GetPosition(), 0)) {}

    [[noreturn]] static void Fail(const std::string& what) { throw EReadError("Damaged structure stream: " + what); }
    int64_t Left_() const { return Left; }
    // A negative length also fails, which catches counts from a damaged stream that would wrap
    // when multiplied.
    void Need(int64_t bytes, const char* what) {
        if (bytes < 0 || bytes > Left) Fail(std::string(what) + " beyond the end of the data");
    }
    void Read(void* into, int64_t n) {
        Need(n, "data");
        S.ReadBuffer(into, n);
        Left -= n;
    }
    int32_t I32() {
        unsigned char b[4];
        Read(b, 4);
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }

private:
    TStream& S;
    int64_t Left;
};

// Decode the same little-endian layouts as Put16 and Put32, from bytes that were already read and
// checked.
int16_t Get16(const unsigned char* b) { return int16_t(uint16_t(b[0] | b[1] << 8)); }
int32_t Get32(const unsigned char* b) {
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

}  // namespace

// Layout: a header (characters, display lines, widest width, paragraphs), then for each paragraph
// a 20-byte record, its line records, its attribute records and its raw text. No break bytes are
// written; the reader counts two characters per break.
void TParaMemo::SaveStructureToStream(TStream& stream) {
    // The format has 32-bit fields: a text beyond them is refused before
    // anything is written.
    const int64_t n = FStore.Count();
    if (GetCharCount() > INT32_MAX || FLayout.LineCount() > INT32_MAX) throw Exception(STextTooLong);
    std::string out;
    out.reserve(kFlushAt + 4096);
    Put32(out, GetCharCount());
    Put32(out, FLayout.LineCount());
    Put32(out, FWidest.Width);
    Put32(out, n);
    auto flush = [&] {
        if (!out.empty()) stream.WriteBuffer(out.data(), int64_t(out.size()));
        out.clear();
    };
    for (int64_t p = 0; p < n; ++p) {
        const std::string_view t = FStore.Text(p);
        const int32_t lines = FLayout.LineCount(p), attrs = FStore.AttrCount(p);
        Put32(out, int64_t(t.size()));
        Put32(out, FLayout.FirstLine(p));
        Put32(out, FStore.Start(p));
        Put32(out, attrs);
        Put32(out, lines);
        for (int32_t i = 0; i < lines; ++i) {
            const TLineRecord l = FLayout.Line(p, i);
            Put32(out, l.Start);
            Put32(out, l.End);
            Put32(out, l.Width);
            Put32(out, l.WidthBlanks);
            // Field at byte 16, always written as zero; the reader skips it.
            Put32(out, 0);
            Put32(out, l.InnerBlanks);
            Put32(out, l.StretchStart);
            out += char(l.Style);
            out.append(3, '\0');
            Put32(out, l.AttrIndex);
        }
        for (int32_t i = 0; i < attrs; ++i) {
            const TAttributeRecord& r = FStore.Attr(p, i);
            Put32(out, r.Offset);
            out += char(r.Style);
            out += char(r.Depth);
            out.append(2, '\0');
            Put32(out, r.Background);
            Put32(out, r.TextColor);
            Put16(out, r.Context);
            Put16(out, r.Cursor);
            for (int16_t e : r.Stack) Put16(out, e);
            out += char(r.OpenLength);
            out += char(r.CloseLength);
            Put16(out, r.Spare);
        }
        if (t.size() >= kFlushAt) {
            flush();
            stream.WriteBuffer(t.data(), int64_t(t.size()));
        } else {
            out.append(t);
        }
        if (out.size() >= kFlushAt) flush();
    }
    flush();
}

// Everything is read into fresh and checked before the control is touched. A failed check throws,
// and fresh is cleared while the current text stays as it was.
void TParaMemo::LoadStructureFromStream(TStream& stream, bool reformat) {
    TStructureReader in(stream);
    auto fail = [](const std::string& what) { TStructureReader::Fail(what); };
    const int32_t chars = in.I32();
    const int32_t lineTotal = in.I32();
    const int32_t maxWidth = in.I32();
    const int32_t count = in.I32();
    // Every paragraph has at least one line and there is at least one paragraph, so a line total
    // below 1 cannot be right.
    if (chars < 0 || lineTotal < 1 || maxWidth < 0) fail("header");
    if (count < 1) fail("no paragraph");
    // Every paragraph takes at least its own record and one line.
    in.Need(int64_t(count) * (kParagraphSize + kLineSize), "paragraphs");

    // The new text is built apart; the old one stays until all is read.
    TParagraphsList fresh;
    // Attribute state in force at the start of the paragraph being read, handed to
    // AppendParagraph.
    TAttributeRecord state;
    TUtf8Checker utf8;
    const uint8_t flags = pfStartStopApplied | pfKeywordsApplied;
    // Its lines, as the stream has them, go to the layout with the text.
    std::vector<std::vector<TLineRecord>> readLines(static_cast<size_t>(count));
    // Clears the half-built list on any throw from fail or Read. It is released only after the
    // final count checks pass.
    TScopeExit failed([&] { fresh.Clear(); });
    // offset and line are where the next paragraph must start, in characters and in display lines;
    // each is checked against the record.
    int64_t offset = 0, line = 0;
    std::vector<TLineRecord> lines;
    std::vector<TAttributeRecord> attrs;
    std::string text;
    std::vector<unsigned char> raw;
    for (int32_t p = 0; p < count; ++p) {
        const std::string at = "paragraph " + std::to_string(p) + ": ";
        const int32_t length = in.I32();
        const int32_t firstLine = in.I32();
        const int32_t start = in.I32();
        const int32_t attrCount = in.I32();
        const int32_t lineCount = in.I32();
        if (length < 0 || length > ParagraphLengthLimit()) fail(at + "length");
        if (firstLine != line) fail(at + "first line");
        if (start != offset) fail(at + "start");
        if (attrCount < 0 || lineCount < 1) fail(at + "counts");
        // Example: 2 lines, 1 attribute and length 10 need 72 + 56 + 10 = 138 bytes left before
        // anything of the paragraph is read.
        in.Need(int64_t(lineCount) * kLineSize + int64_t(attrCount) * kAttrSize + length, at.c_str());

        lines.resize(size_t(lineCount));
        // One buffer large enough for either block, reused for the lines and then the attributes.
        raw.resize(size_t(std::max<int64_t>(int64_t(lineCount) * kLineSize, int64_t(attrCount) * kAttrSize)));
        in.Read(raw.data(), int64_t(lineCount) * kLineSize);
        int32_t prevEnd = 0;
        for (int32_t i = 0; i < lineCount; ++i) {
            const unsigned char* b = raw.data() + size_t(i) * kLineSize;
            TLineRecord& l = lines[size_t(i)];
            l.Start = Get32(b);
            l.End = Get32(b + 4);
            l.Width = Get32(b + 8);
            l.WidthBlanks = Get32(b + 12);
            l.InnerBlanks = Get32(b + 20);
            l.StretchStart = Get32(b + 24);
            l.Style = b[28];
            l.AttrIndex = Get32(b + 32);
            // The lines must cover the paragraph without gaps: the first starts at 0, each starts
            // where the last ended, and the last ends at length (checked below). With length 10,
            // [0,6) then [6,10) passes.
            if (l.Start != prevEnd || l.End < l.Start || l.End > length) fail(at + "lines");
            if (l.Width < 0 || l.WidthBlanks < 0 || l.InnerBlanks < 0) fail(at + "line widths");
            if (l.StretchStart < l.Start || l.StretchStart > l.End) fail(at + "stretch start");
            if (l.Style & ~uint8_t(0x3F)) fail(at + "line style");
            // AttrIndex may equal attrCount, one past the last record.
            if (l.AttrIndex < 0 || l.AttrIndex > attrCount) fail(at + "attribute index");
            prevEnd = l.End;
        }
        if (prevEnd != length) fail(at + "last line");

        attrs.resize(size_t(attrCount));
        in.Read(raw.data(), int64_t(attrCount) * kAttrSize);
        for (int32_t i = 0; i < attrCount; ++i) {
            const unsigned char* b = raw.data() + size_t(i) * kAttrSize;
            TAttributeRecord& r = attrs[size_t(i)];
            r.Offset = Get32(b);
            r.Style = b[4];
            r.Depth = int8_t(b[5]);
            r.Background = Get32(b + 8);
            r.TextColor = Get32(b + 12);
            r.Context = uint16_t(Get16(b + 16));
            r.Cursor = uint16_t(Get16(b + 18));
            for (int j = 0; j < 16; ++j) r.Stack[j] = Get16(b + 20 + 2 * j);
            r.OpenLength = b[52];
            r.CloseLength = b[53];
            r.Spare = uint16_t(Get16(b + 54));
            if (r.Offset < 0 || r.Offset > length) fail(at + "attribute outside the paragraph");
            // Offsets may repeat but never go down.
            if (i > 0 && r.Offset < attrs[size_t(i) - 1].Offset) fail(at + "attributes not in order");
            if (r.Depth < -1 || r.Depth > MaxContextLevel) fail(at + "attribute depth");
        }

        text.resize(size_t(length));
        in.Read(text.data(), length);
        utf8.Feed(text.data(), text.size());
        // The first line's style is the paragraph's starting static style.
        fresh.AppendParagraph(text.data(), text.size(), lines[0].Style, flags, state);
        if (attrCount > 0) fresh.SetAttrs(p, attrs);
        readLines[size_t(p)] = lines;
        // Only a paragraph with records changes the state carried on; otherwise the next one
        // starts with the same state as this one.
        if (attrCount > 0) {
            if (p + 1 < count) {
                // What is in force at the end goes on in the next one.
                state = attrs.back();
                state.Offset = 0;
            }
        }
        line += lineCount;
        // Two characters are added for each break. Example: lengths 3 and 4 leave offset at 11,
        // and 11 - 2 = 9 = 3 + 2 + 4 must equal the header's count. The limit allows INT32_MAX + 2
        // because the last paragraph has no break.
        offset += int64_t(length) + 2;
        if (offset > int64_t(INT32_MAX) + 2) fail(at + "text too long");
    }
    if (offset - 2 != chars) fail("character count");
    if (line != lineTotal) fail("display line count");
    failed.Release();

    // Read highlighted; the text tells what changed (WholeReplaced), and
    // its lines are the layout's from then on: laid out already unless the
    // text is to be laid out again, the widest as wide as the stream says.
    FReadLines = &readLines;
    FReadLinesLaidOut = !reformat;
    TScopeExit taken([this] { FReadLines = nullptr; });
    FText.Load(fresh, utf8.Valid(), int64_t(fresh.Count()) - 1);
    if (!reformat) {
        // The stored widest width is used only when the lines are not laid out again.
        FWidest.Width = maxWidth;
        if (HandleAllocated()) UpdateHRange();
    }
}
