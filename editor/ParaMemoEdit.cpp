// The editing surface other code works through: the selection by offset,
// line and column, the selected text, the clipboard, paragraphs and display
// lines, and colouring ranges with dynamic attributes.
#include <algorithm>
#include <cstring>

#include "editor/ParaMemo.h"
#include "platform/ui/Clipbrd.h"

// ---------------------------------------------------------------- selection

void TParaMemo::SetSelText(std::string_view text) {
    if (FVirtualSpaces > 0 && HasOption(pmoPutExtraSpaces)) {
        std::string padded(size_t(FVirtualSpaces), ' ');
        padded += text;
        ReplaceSelection(padded);
        return;
    }
    ReplaceSelection(text);
}

// Places the caret at Caret and the other end of the selection at Anchor.
void TParaMemo::PutSelection(int64_t caret, int64_t anchor) {
    int32_t vs = FVirtualSpaces;
    int32_t dx = FDesiredX;
    SetSelStart(caret);
    SetSelLength(anchor - FCaret->GetOffset());
    FVirtualSpaces = vs;
    FDesiredX = dx;
}

namespace {

// Display lines are only known once the paragraphs before them are laid
// out: lays out up to the paragraph that holds Line (as far as the text
// goes), again while laying out moves it (a few times at most: a scroll bar
// that comes and goes changes the width and starts layout over).
void LayOutToLine(TParaMemo& m, int64_t line) {
    TParagraphsList& s = m.Paragraphs();
    for (int round = 0; round < 8; ++round) {
        const int64_t p = s.IndexOfLine(std::min(line, s.LineCount() - 1));
        int64_t from = 0;
        while (from <= p && (s.Flags(from) & pfFormatted)) ++from;
        if (from > p) return;
        m.FormatParagraphs(from, p, false);
    }
}

}  // namespace

void TParaMemo::SetSelLine(int64_t line) {
    line = std::max<int64_t>(line, 0);
    LayOutToLine(*this, line);
    FWork1->SetLine(line);
    SetSelStart(FWork1->GetOffset());
}

void TParaMemo::SetSelCol(int32_t column) {
    const int64_t length = FSelLength;
    FScratch->Assign(*FCaret);
    FScratch->SetColumn(std::max(column, 0));
    SetSelStart(FScratch->GetOffset());
    SetSelLength(length);
    if (HandleAllocated()) UpdateCaret();
}

int64_t TParaMemo::GetSelTextBuf(char* buffer, int64_t size) {
    if (!buffer || size <= 0) return 0;
    std::string text = GetSelText();
    int64_t n = std::min<int64_t>(int64_t(text.size()), size - 1);
    if (n > 0) std::memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

void TParaMemo::SelectAll() {
    SetSelStart(GetCharCount());
    SetSelLength(-GetCharCount());
}

void TParaMemo::ClearSelection() { SetSelText(""); }

void TParaMemo::Clear() { SetTextBuf(""); }

// ---------------------------------------------------------------- clipboard

void TParaMemo::CopyToClipboard() {
    if (FSelLength == 0) return;
    // Paragraph breaks travel as LF, the desktop's convention.
    std::string text = GetSelText();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    ClipboardSetText(out, FEncoding);
}

void TParaMemo::CutToClipboard() {
    CopyToClipboard();
    SetSelText("");
}

void TParaMemo::PasteFromClipboard() {
    if (!ClipboardHasText()) return;
    FBreakTyping = true;
    std::string text = ClipboardGetText(FEncoding);
    // LF, CR LF and a lone CR all end a paragraph; the replacement breaks
    // at CR.
    std::string in;
    in.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        in += c == '\n' ? '\r' : c;
    }
    SetSelText(in);
    FBreakTyping = true;
}

// ---------------------------------------------------------------- paragraphs and lines

void TParaMemo::SetCaretParagraph(int64_t index) {
    index = std::clamp<int64_t>(index, 0, FStore.Count() - 1);
    SetSelStart(FStore.Start(index));
}

int64_t TParaMemo::GetCaretParagraph() { return FCaret->ParagraphIndex(); }

std::string TParaMemo::GetLineText(int64_t line) {
    if (line < 0) return "";
    LayOutToLine(*this, line);
    if (line >= FStore.LineCount()) return "";
    int64_t p = FStore.IndexOfLine(line);
    TLineRecord l = FStore.Line(p, int32_t(line - FStore.FirstLine(p)));
    return std::string(FStore.Text(p).substr(size_t(l.Start), size_t(l.End - l.Start)));
}

char TParaMemo::GetCharAt(int64_t offset) {
    FWork1->SetOffset(std::clamp<int64_t>(offset, 0, GetCharCount()));
    return FWork1->CharAt();
}

void TParaMemo::SetParagraphText(int64_t index, std::string_view text) {
    if (index < 0) return;
    const int64_t caretPara = FCaret->ParagraphIndex();
    if (index == caretPara) SetSelStart(FStore.Start(index));
    const int64_t caret = FCaret->GetOffset();
    const int64_t length = FSelLength;
    const int64_t before = GetCharCount();
    FBusy = true;
    ++FUpdateLock;
    try {
        while (index >= FStore.Count()) {
            SetSelStart(GetCharCount());
            ReplaceSelection("\r\n");
        }
        SetSelStart(FStore.Start(index));
        SetSelLength(FStore.Length(index));
        ReplaceSelection(text);
    } catch (...) {
        FBusy = false;
        --FUpdateLock;
        throw;
    }
    FBusy = false;
    if (--FUpdateLock == 0) PostEditUpdate();
    if (index < caretPara) SetSelStart(caret + GetCharCount() - before);
    else SetSelStart(caret);
    if (index != caretPara) SetSelLength(length);
}

// ---------------------------------------------------------------- dynamic attributes

void TParaMemo::ApplyDynStyle(int64_t start, int64_t stop, TColor textColor, TColor backColor, uint16_t cursor,
                              uint16_t context, bool flag, uint8_t style) {
    TAttributeRecord r;
    r.Style = uint8_t(style | (flag ? stKeyed : 0));
    r.Depth = -1;
    r.Background = int32_t(backColor);
    r.TextColor = int32_t(textColor);
    r.Context = context;
    r.Cursor = cursor;
    r.OpenLength = 0;
    r.CloseLength = 0;
    TParaNavigator a(this), b(this);
    a.SetOffset(std::clamp<int64_t>(start, 0, GetCharCount()));
    b.SetOffset(std::clamp<int64_t>(stop, 0, GetCharCount()));
    SetDynAttribute(a, b, true, true, r);
    if (FUpdateLock == 0) PostEditUpdate();
}

void TParaMemo::SetDynAttribute(TParaNavigator& startPos, TParaNavigator& stopPos, bool extendRange,
                                bool startAttribute, const TAttributeRecord& record) {
    TParaNavigator* lo = &startPos;
    TParaNavigator* hi = &stopPos;
    if (hi->GetOffset() < lo->GetOffset()) std::swap(lo, hi);
    const int64_t a = lo->ParagraphIndex(), b = hi->ParagraphIndex();
    // An end on the second half of a break stands for the paragraph's end.
    const int32_t loIn = std::min(lo->OffsetInParagraph(), FStore.Length(a));
    const int32_t hiIn = std::min(hi->OffsetInParagraph(), FStore.Length(b));
    if (extendRange) ExtendPendingRange(a, lo->LineIndex(), b);

    TAttributeRecord rec = record;
    if (startAttribute) {
        rec.Style |= stDynamic;
    } else {
        rec.Style = 0;
        rec.Depth = 0;
    }
    // What is in force at the lower end, and from where.
    int32_t idx = 0;
    const int32_t countA = FStore.AttrCount(a);
    while (idx < countA && FStore.Attr(a, idx).Offset < loIn) ++idx;
    TAttributeRecord remembered = idx > 0 ? FStore.Attr(a, idx - 1) : *FStore.StartState(a);
    int64_t rememberedAt = FStore.Start(a) + (idx > 0 ? FStore.Attr(a, idx - 1).Offset : 0);
    if (startAttribute || (remembered.Style & stDynamic)) {
        std::vector<TAttributeRecord>& at = FStore.Attrs(a);
        rec.Offset = loIn;
        at.insert(at.begin() + idx, rec);
        ++idx;
    }
    // The range's own records go; the last of them is what was in force
    // where the range ends.
    TAttributeRecord* state = nullptr;
    for (int64_t p = a; p <= b; ++p) {
        FStore.SetFlags(p, FStore.Flags(p) & ~pfFormatted);
        if (FStore.AttrCount(p) > 0) {
            std::vector<TAttributeRecord>& at = FStore.Attrs(p);
            const size_t from = p == a ? size_t(idx) : 0;
            size_t to = from;
            while (to < at.size() && (p < b || at[to].Offset <= hiIn)) ++to;
            if (to > from) {
                remembered = at[to - 1];
                rememberedAt = FStore.Start(p) + at[to - 1].Offset;
                at.erase(at.begin() + std::ptrdiff_t(from), at.begin() + std::ptrdiff_t(to));
            }
            if (at.empty()) FStore.TrimAttrs(p);
        }
        if (p > a) {
            if (!state) state = CopyState(rec);
            FStore.SetStartState(p, state);
        }
    }
    const int64_t stop = FStore.Start(b) + hiIn;
    // The opening key of what resumes lies partly under the range.
    const int64_t passed = stop - rememberedAt;
    remembered.OpenLength = uint8_t(std::max<int64_t>(0, int64_t(remembered.OpenLength) - passed));
    if (stop < GetCharCount() && (startAttribute || (remembered.Style & stDynamic))) {
        std::vector<TAttributeRecord>& at = FStore.Attrs(b);
        size_t j = 0;
        while (j < at.size() && at[j].Offset < hiIn) ++j;
        remembered.Offset = hiIn;
        at.insert(at.begin() + std::ptrdiff_t(j), remembered);
    }
    InvalidatePositions(FStore.Start(a) + loIn - 1, b);
}

void TParaMemo::ReApplyKeywords() {
    ++FRulesStamp;
    const int64_t n = FStore.Count();
    TAttributeRecord* first = FStore.StartState(0);
    for (int64_t p = 0; p < n; ++p) {
        if (FStore.AttrCount(p) > 0) {
            FStore.Attrs(p).clear();
            FStore.TrimAttrs(p);
        }
        FStore.SetFlags(p, 0);
        if (p > 0) FStore.SetStartState(p, first);
    }
    InvalidatePositions(-1, n);
    FLastCaughtUp = -1;
    FLastHighlighted = -1;
    FSamePara = false;
    ReformatAll();
    if (HandleAllocated()) {
        Invalidate();
        UpdateCaret();
    }
}

// ---------------------------------------------------------------- static formatting

void TParaMemo::ApplyStaticFormat(char code) {
    if (!FStaticFormat) return;
    const int64_t n = FSelLength < 0 ? -FSelLength : FSelLength;
    if (n >= 2147483545) return;
    const bool forward = FSelLength > 0;
    const int64_t low = FSelStartPos->GetOffset();
    std::string text(1, code);
    text += GetSelText();
    text += code;
    // The codes are the point: the replacement must not balance them.
    FBalancing = true;
    try {
        ReplaceSelection(text);
    } catch (...) {
        FBalancing = false;
        throw;
    }
    FBalancing = false;
    const int64_t total = int64_t(text.size());
    if (n == 0) {
        SetSelStart(low + 1);
    } else if (forward) {
        SetSelStart(low);
        SetSelLength(total);
    } else {
        SetSelStart(low + total);
        SetSelLength(-total);
    }
}
