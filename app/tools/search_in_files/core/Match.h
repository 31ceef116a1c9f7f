// Line matching for the file searches: a wildcard matcher, a reader of the
// lines of a form file held in memory, and TMatch, which tests every line of
// a file (or one text) against a pattern and keeps the hits.
//
// Text is bytes. Without CaseSensitive only the letters a-z and A-Z are
// folded; bytes of 128 and above always compare exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BrkApart.h"
#include "platform/core/Classes.h"

// The whole Text against Pattern: "*" stands for any run of bytes, "?" for
// exactly one byte. An empty pattern matches any text.
bool WildMatch(std::string_view text, std::string_view pattern, bool caseSensitive);

// The lines of the data it holds, read through a block buffer. Lines end at
// CR LF, LF or CR; the last line needs no break. A line longer than the line
// size is cut to it (the rest of that line is skipped), so the buffer handed
// out never overflows, unless whole lines are asked for.
class TMemLineStream : public TMemoryStream {
public:
    TMemLineStream();

    int GetBlockSize() const { return FBlockSize; }
    void SetBlockSize(int size);
    int GetLineSize() const { return FLineSize; }
    void SetLineSize(int size);
    // Whether a line longer than the line size is handed out whole (the
    // line buffer grows to hold it) instead of cut; off unless set.
    bool GetWholeLines() const { return FWholeLines; }
    void SetWholeLines(bool whole) { FWholeLines = whole; }

    // The next line, zero-terminated, in a buffer of the stream's (valid
    // until the next call); null when there is no further line. GetEOF is
    // true once the line returned was the last one. Reading starts at the
    // stream's position, which must not be moved between calls.
    const char* ReadLine();
    // The length of the line ReadLine returned last.
    int GetLastLineLength() const { return FLastLineLength; }
    // No further line (EOF itself is a macro of the C library).
    bool GetEOF() const { return FEOF; }

private:
    void ReadBlock();
    int FBlockSize = 65535;
    int FLineSize = 4096;
    bool FWholeLines = false;
    std::vector<char> FBlock;
    std::vector<char> FLine;
    int FBlockLength = 0;   // valid bytes in the block
    int FReadPos = 0;       // read pointer inside the block
    bool FEndOfData = false;
    bool FEOF = false;
    int FLastLineLength = 0;
};

// The strings of List joined by ";".
std::string JoinSemicolons(const TStrings& list);

// One matching line: its number from 1 and its text.
struct TMatchHit {
    int Line = 0;
    std::string Text;
};

class TMatch : public TComponent {
public:
    explicit TMatch(TComponent* owner = nullptr);

    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool v) { FCaseSensitive = v; }
    // True: Source names files; false: Source is the text to test.
    bool GetSourceIsFile() const { return FSourceIsFile; }
    void SetSourceIsFile(bool v) { FSourceIsFile = v; }
    // With SourceIsFile, file names separated by ";" (kept as a list);
    // otherwise the text itself.
    std::string GetSource() const;
    void SetSource(const std::string& source);
    // Makes one file the whole source, its name taken as it is (a name may
    // hold ";").
    void SetSourceFile(const std::string& fileName);
    // The pattern as given; lines are tested against "*" + it + "*".
    std::string GetPattern() const;
    void SetPattern(const std::string& pattern);

    // The hits as "(" + line + ");  " + text, kept until the user clears
    // them, and the same hits as records.
    TStringList& GetResults() { return FResults; }
    const std::vector<TMatchHit>& GetHits() const { return FHits; }
    void ClearResults();

    // Tests every line of every source file in order (one line count runs
    // across them), or the source text, against the pattern; true when a
    // line matched. Every line is tested whole, however long; a hit keeps
    // the first 255 bytes of a plain file's line, the first line size
    // (4096) bytes of a form file's. A ".dfm" file in binary form is
    // searched in its text form.
    // A file that cannot be read raises EFOpenError or EReadError.
    bool Execute();

    // How many bytes of a plain file are read at a time (1 MiB unless set,
    // never below 256, and more for a very long pattern); what a search
    // of a huge file holds in memory, whatever the length of its lines.
    void SetReadBufferSize(size_t size);

private:
    void SearchPlainFile(const std::string& fileName, int& lineNo, bool& found);
    void SearchFormFile(const std::string& fileName, int& lineNo, bool& found);
    void AddHit(int lineNo, std::string_view text);

    bool FCaseSensitive = false;
    bool FSourceIsFile = false;
    std::string FSourceText;
    std::string FPattern = "**";
    TStringList FResults;
    std::vector<TMatchHit> FHits;
    TStringList FFiles;
    TBrkApart FBrk;
    size_t FReadBufferSize = size_t(1) << 20;
    std::vector<char> FBuffer;
};
