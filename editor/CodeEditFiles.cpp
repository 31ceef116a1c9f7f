// The code editor's files: loading (plain text, hex dumps, binary forms),
// saving (plain text, RTF, binary forms, Unix line ends), the hand-over of
// a whole line list, and progress on the form's bar and the events.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FormFiles.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Screen.h"

namespace {

constexpr size_t kChunk = 1 << 16;

// The screen cursor for the length of a scope, put back however it ends.
class TCursorScope {
public:
    explicit TCursorScope(TCursor cursor) : FOld(GetScreenCursor()) { SetScreenCursor(cursor); }
    ~TCursorScope() { SetScreenCursor(FOld); }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;

private:
    TCursor FOld;
};

// The kind of the first line break from the stream's position on (LF when
// there is none: the kind of a new document). The position is kept.
TParaLineBreak FirstBreakKind(TStream& stream) {
    const int64_t at = stream.GetPosition();
    std::string chunk(kChunk, '\0');
    TParaLineBreak kind = pbLF;
    char first = 0;
    while (true) {
        int64_t n = stream.Read(chunk.data(), int64_t(chunk.size()));
        if (n <= 0) break;
        size_t i = 0;
        if (!first) {
            const void* cr = std::memchr(chunk.data(), '\r', size_t(n));
            const void* lf = std::memchr(chunk.data(), '\n', size_t(n));
            if (!cr && !lf) continue;
            const char* hit = !cr ? static_cast<const char*>(lf)
                              : !lf ? static_cast<const char*>(cr)
                                    : std::min(static_cast<const char*>(cr), static_cast<const char*>(lf));
            first = *hit;
            i = size_t(hit - chunk.data()) + 1;
            kind = first == '\r' ? pbCR : pbLF;
        }
        // The byte after the first break byte tells a pair from a single.
        if (i < size_t(n)) {
            if (first == '\r' && chunk[i] == '\n') kind = pbCRLF;
            if (first == '\n' && chunk[i] == '\r') kind = pbLFCR;
            break;
        }
    }
    stream.SetPosition(at);
    return kind;
}

bool IsDumpExtension(const std::string& ext) {
    return ext == ".exe" || ext == ".dcu" || ext == ".dll" || ext == ".bmp";
}

}  // namespace

bool IsBinaryStream(TStream& stream) {
    stream.SetPosition(0);
    char buf[BinaryProbeSize];
    const int64_t n = stream.Read(buf, int64_t(BinaryProbeSize));
    stream.SetPosition(0);
    return IsBinaryHead(std::string_view(buf, size_t(std::max<int64_t>(n, 0))));
}

std::string HexDump(TStream& stream, const std::function<void(int64_t position)>& progress) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    const int64_t left = std::max<int64_t>(stream.GetSize() - stream.GetPosition(), 0);
    out.reserve(size_t((left + 15) / 16 * 80));
    std::string chunk(kChunk, '\0');  // a multiple of 16: rows never straddle two reads
    int64_t offset = 0;
    while (true) {
        const int64_t n = stream.Read(chunk.data(), int64_t(chunk.size()));
        if (n <= 0) break;
        for (int64_t row = 0; row < n; row += 16) {
            const size_t rowStart = out.size();
            out += IntToHex(uint64_t(offset + row), 5);
            out += "  ";
            const int64_t count = std::min<int64_t>(16, n - row);
            for (int64_t i = 0; i < count; ++i) {
                const auto b = static_cast<unsigned char>(chunk[size_t(row + i)]);
                out += hex[b >> 4];
                out += hex[b & 15];
                out += ' ';
                if (i % 4 == 3) out += ' ';
            }
            if (out.size() - rowStart < 62) out.append(62 - (out.size() - rowStart), ' ');
            for (int64_t i = 0; i < count; ++i) {
                const char c = chunk[size_t(row + i)];
                out += (c >= 32 && c <= 126) ? c : '.';
            }
            out += "\r\n";
        }
        offset += n;
        if (progress) progress(stream.GetPosition());
    }
    return out;
}

// ---------------------------------------------------------------- progress

void TCodeEdit::SetProgressHandler(void (TCodeEdit::*handler)()) {
    OnProgress = [this, handler](TObject*) { (this->*handler)(); };
}

void TCodeEdit::ShowBar(int64_t max, int64_t position) {
    if (!FProgressBar) return;
    // The bar counts in int: large sizes are scaled down together.
    int64_t scale = max / INT_MAX + 1;
    FProgressBar->SetMax(int(std::max<int64_t>(max / scale, 0)));
    FProgressBar->SetPosition(int(std::clamp<int64_t>(position / scale, 0, INT_MAX)));
    FProgressBar->SetVisible(true);
}

void TCodeEdit::HideBar() {
    if (!FProgressBar) return;
    FProgressBar->SetPosition(0);
    FProgressBar->SetVisible(false);
}

void TCodeEdit::LoadProgress() {
    if (!FStream) return;
    const int64_t size = FStream->GetSize();
    if (size < 2) return;
    const int64_t position = FStream->GetPosition();
    if (OnFileLoad) OnFileLoad(this, size, int(position * 100 / size - 1));
    ShowBar(size, position);
}

void TCodeEdit::SaveProgress() {
    if (!FStream) return;
    const int64_t written = FStream->GetSize();
    const int64_t chars = GetCharCount();
    if (written < 2 || chars == 0) return;
    if (OnFileSave) OnFileSave(this, chars, int(written * 100 / chars));
    ShowBar(chars, written);
}

void TCodeEdit::IdleProgress() {
    const int p = GetProgress();
    if (FProgressBar) {
        if (p >= 1 && p < 98) ShowBar(98, p);
        else FProgressBar->SetVisible(false);
    }
    if (OnFormatting) OnFormatting(this, 100, p);
}

// ---------------------------------------------------------------- loading

// Reads Stream as the new text with the progress of a load; on failure the
// editor keeps its text and gets its idle progress back.
void TCodeEdit::LoadText(TStream& stream, const std::string& fileName, bool dfmAsText) {
    const TParaLineBreak kind = FirstBreakKind(stream);
    // The set-up goes in first so the text is coloured once, as it is laid
    // out; a failed load puts the old one back.
    const TLanguageSetup oldLanguage = FLanguage;
    TKeywordList* oldWords = &GetKeywords();
    TStartStopKeyList* oldKeys = &GetStartStopKeys();
    const bool oldApplyWords = GetApplyKeyWords(), oldApplyKeys = GetApplyStartStopKeys();
    SetLanguageByExtension(fileName);
    FStream = &stream;
    SetProgressHandler(&TCodeEdit::LoadProgress);
    ShowBar(stream.GetSize(), 0);
    {
        TScopeExit idle([this] {
            FStream = nullptr;
            HideBar();
            SetProgressHandler(&TCodeEdit::IdleProgress);
        });
        TScopeExit oldSetup([&] {
            FLanguage = oldLanguage;
            SetKeywords(oldWords);
            SetStartStopKeys(oldKeys);
            SetApplyKeyWords(oldApplyWords);
            SetApplyStartStopKeys(oldApplyKeys);
        });
        LoadFromStream(stream);
        oldSetup.Release();
    }
    SetLineBreak(kind);
    FDfmAsText = dfmAsText;
}

// Shows the dump of Stream, read-only.
void TCodeEdit::LoadDump(TStream& stream) {
    const int64_t size = stream.GetSize();
    ShowBar(size / 100, 0);
    {
        TScopeExit hide([this] { HideBar(); });
        SetTextBuf(HexDump(stream, [this, size](int64_t position) { ShowBar(size / 100, position / 100); }));
    }
    // The dump's own rows end with CR LF.
    SetLineBreak(pbCRLF);
    SetReadOnly(true);
    FDfmAsText = false;
}

void TCodeEdit::Committed(const std::string& fileName, int64_t age) {
    FFileName = fileName;
    FFileAge = age;
    SetModified(false);
    if (OnSelMove) OnSelMove(this);
    if (OnStyleChange) OnStyleChange(this);
}

void TCodeEdit::LoadFromFile(const std::string& fileName) {
    TCursorScope hourglass(crHourGlass);
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
    const int64_t age = ::FileAge(fileName);
    if (IsDumpExtension(ext)) {
        LoadDump(file);
        SetLanguageByExtension(fileName);
    } else if (ext == ".dfm" && IsBinaryStream(file)) {
        // Converted in memory first: a damaged form changes nothing.
        TMemoryStream text;
        ObjectResourceToText(file, text);
        text.SetPosition(0);
        LoadText(text, fileName, false);
    } else {
        LoadText(file, fileName, ext == ".dfm");
    }
    Committed(fileName, age);
}

void TCodeEdit::LoadHexView(const std::string& fileName) {
    TCursorScope hourglass(crHourGlass);
    TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
    const int64_t age = ::FileAge(fileName);
    LoadDump(file);
    const std::string name = ChangeFileExt(fileName, ".hex");
    SetLanguageByExtension(name);
    Committed(name, age);
}

void TCodeEdit::LoadFromStrings(const TStrings& lines) {
    static const char* const breaks[] = {"\r\n", "\n\r", "\r", "\n"};
    const std::string_view lb = breaks[GetLineBreak()];
    TMemoryStream stream;
    std::string text;
    const int n = lines.GetCount();
    for (int i = 0; i < n; ++i) {
        text += lines[i];
        if (i + 1 < n || lines.GetTrailingLineBreak()) text += lb;
    }
    stream.SetDataString(std::move(text));
    LoadFromStream(stream);
}

// ---------------------------------------------------------------- saving

void TCodeEdit::SaveToFile(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    TMemoryStream out;
    TMemoryStream formText;
    SetProgressHandler(&TCodeEdit::SaveProgress);
    ShowBar(GetCharCount(), 0);
    TScopeExit idle([this] {
        FStream = nullptr;
        HideBar();
        SetProgressHandler(&TCodeEdit::IdleProgress);
    });
    if (ext == ".rtf") {
        FStream = &out;
        SaveRtfToStream(out, true);
    } else if (ext == ".dfm" && !FDfmAsText) {
        FStream = &formText;
        SaveToStream(formText);
        formText.SetPosition(0);
        ObjectTextToResource(formText, out);
    } else {
        FStream = &out;
        SaveToStream(out);
    }
    ReplaceFileContents(fileName, out.GetDataString(), FAutoBackUp ? BackupName(fileName) : std::string());
    FFileName = fileName;
    SetModified(false);
}

void TCodeEdit::SaveToFileUnix(const std::string& fileName) {
    if (GetCharCount() == 0) {
        MessageBoxWithCaption(SDocumentEmpty, "Information", mtInformation, mbOK);
        return;
    }
    // Paragraphs, not display lines: word wrap never splits a line on disk.
    // A text that ends with a break has no line after it.
    const TParagraphsList& store = Paragraphs();
    int64_t n = store.Count();
    if (n > 1 && store.Length(n - 1) == 0) --n;
    std::string data;
    data.reserve(size_t(GetCharCount()));
    for (int64_t p = 0; p < n; ++p) {
        data += store.Text(p);
        data += '\n';
    }
    ReplaceFileContents(fileName, data, FAutoBackUp ? BackupName(fileName) : std::string());
}
