// The editing surface other code works through: the selection by offset,
// line and column, the selected text, the clipboard, paragraphs and display
// lines, and colouring ranges with dynamic attributes.
#include <algorithm>
#include <cstring>

#include "editor/ParaMemo.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Clipbrd.h"

// ---------------------------------------------------------------- selection

void TParaMemo::SetSelText(std::string_view text) {
    if (FSel.VirtualSpaces > 0 && HasOption(pmoPutExtraSpaces)) {
        std::string padded(size_t(FSel.VirtualSpaces), ' ');
        padded += text;
        ReplaceSelection(padded);
        return;
    }
    ReplaceSelection(text);
}

void TParaMemo::TypeText(std::string_view text) {
    FTyping = true;
    TScopeExit typed([this] { FTyping = false; });
    SetSelText(text);
}

// Places the caret at Caret and the other end of the selection at Anchor.
void TParaMemo::PutSelection(int64_t caret, int64_t anchor) {
    int32_t vs = FSel.VirtualSpaces;
    int32_t dx = FSel.DesiredX;
    SetSelStart(caret);
    SetSelLength(anchor - FSel.Caret().GetOffset());
    FSel.VirtualSpaces = vs;
    FSel.DesiredX = dx;
    // Setting the start told the listeners of the caret's move with the
    // selection still empty: they hear again once it is in place (what
    // they enable, Cut and Copy, depends on it).
    if (FSel.Length() != 0 && HandleAllocated() && OnSelMove) OnSelMove(this);
}

namespace {

// Laying out up to a display line waits for at most this many paragraphs;
// a line further into text the background has not reached is taken as
// numbered now.
constexpr int64_t kNearLayout = 4096;

}  // namespace

// Display lines are only known once the paragraphs before them are laid
// out: lays out up to the paragraph that holds Line (as far as the text
// goes), again while laying out moves it (a few times at most: a scroll bar
// that comes and goes changes the width and starts layout over). Unwrapped
// text has a line a paragraph, laid out or not. Far ahead of the
// background, a paragraph not laid out counts as one line: the line is
// taken as numbered so now, and the numbers come right as the background
// lays out what lies before it (what stands on a line stays on it).
void TParaMemo::LayOutToLine(int64_t line) {
    if (!FProps.WordWrap && FProps.Alignment == taLeftJustify && !FPainter.OutputCanvas()) return;
    for (int round = 0; round < 8; ++round) {
        const int64_t p = FLayout.IndexOfLine(std::min(line, FLayout.LineCount() - 1));
        if (FProps.UpdateMode == umBackground && HandleAllocated() && BackgroundPending() && FPending.First < p - kNearLayout) {
            if (!FLayout.Formatted(p)) FormatParagraphs(p, p, false);
            return;
        }
        int64_t from = 0;
        while (from <= p && FLayout.Formatted(from)) ++from;
        if (from > p) return;
        FormatParagraphs(from, p, false);
    }
}

void TParaMemo::SetSelLine(int64_t line) {
    line = std::max<int64_t>(line, 0);
    LayOutToLine(line);
    FWork1->SetLine(line);
    SetSelStart(FWork1->GetOffset());
}

void TParaMemo::SetSelCol(int32_t column) {
    const int64_t length = FSel.Length();
    FWork1->Assign(FSel.Caret());
    FWork1->SetColumn(std::max(column, 0));
    SetSelStart(FWork1->GetOffset());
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
    // With the caret already at the end nothing moved, yet the listeners
    // enable Cut and Copy by the selection: they hear of it.
    if (FSel.Length() != 0 && HandleAllocated() && OnSelMove) OnSelMove(this);
}

void TParaMemo::ClearSelection() { SetSelText(""); }

void TParaMemo::Clear() { SetTextBuf(""); }

// ---------------------------------------------------------------- clipboard

void TParaMemo::CopyToClipboard() {
    if (FSel.Length() == 0) return;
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
    // A step of its own for Undo, as whatever SetSelText puts in.
    SetSelText(in);
}

// ---------------------------------------------------------------- paragraphs and lines

void TParaMemo::SetCaretParagraph(int64_t index) {
    index = std::clamp<int64_t>(index, 0, FStore.Count() - 1);
    SetSelStart(FStore.Start(index));
}

int64_t TParaMemo::GetCaretParagraph() { return FSel.Caret().ParagraphIndex(); }

std::string TParaMemo::GetLineText(int64_t line) {
    if (line < 0) return "";
    LayOutToLine(line);
    if (line >= FLayout.LineCount()) return "";
    int64_t p = FLayout.IndexOfLine(line);
    TLineRecord l = FLayout.Line(p, int32_t(line - FLayout.FirstLine(p)));
    return std::string(FStore.Text(p).substr(size_t(l.Start), size_t(l.End - l.Start)));
}

char TParaMemo::GetCharAt(int64_t offset) {
    FWork1->SetOffset(std::clamp<int64_t>(offset, 0, GetCharCount()));
    return FWork1->CharAt();
}

void TParaMemo::SetParagraphText(int64_t index, std::string_view text) {
    if (index < 0) return;
    const int64_t caretPara = FSel.Caret().ParagraphIndex();
    if (index == caretPara) SetSelStart(FStore.Start(index));
    const int64_t caret = FSel.Caret().GetOffset();
    const int64_t length = FSel.Length();
    const int64_t before = GetCharCount();
    {
        FBusy = true;
        ++FUpdateLock;
        TScopeExit unlock([this] {
            FBusy = false;
            --FUpdateLock;
            DrawHeldBack();
        });
        while (index >= FStore.Count()) {
            SetSelStart(GetCharCount());
            ReplaceSelection("\r\n");
        }
        SetSelStart(FStore.Start(index));
        SetSelLength(FStore.Length(index));
        ReplaceSelection(text);
    }
    if (FUpdateLock == 0) PostEditUpdate();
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
    TParaNavigator a(&FText), b(&FText);
    a.SetOffset(std::clamp<int64_t>(start, 0, GetCharCount()));
    b.SetOffset(std::clamp<int64_t>(stop, 0, GetCharCount()));
    SetDynAttribute(a, b, true, true, r);
    if (FUpdateLock == 0) PostEditUpdate();
}

void TParaMemo::SetDynAttribute(TParaNavigator& startPos, TParaNavigator& stopPos, bool extendRange,
                                bool startAttribute, const TAttributeRecord& record) {
    if (extendRange) {
        TParaNavigator* lo = &startPos;
        TParaNavigator* hi = &stopPos;
        if (hi->GetOffset() < lo->GetOffset()) std::swap(lo, hi);
        ExtendPendingRange(lo->ParagraphIndex(), lo->LineIndex(), hi->ParagraphIndex());
    }
    FText.SetDynAttribute(startPos, stopPos, startAttribute, record);
}

void TParaMemo::ReApplyKeywords() {
    FText.DropColours();
    FLastCaughtUp = -1;
    FSamePara = false;
    ReformatAll();
    if (HandleAllocated()) {
        Invalidate();
        UpdateCaret();
    }
}

// ---------------------------------------------------------------- static formatting

void TParaMemo::ApplyStaticFormat(char code) {
    if (!FText.StaticFormat) return;
    const int64_t n = FSel.Length() < 0 ? -FSel.Length() : FSel.Length();
    if (n >= 2147483545) return;
    const bool forward = FSel.Length() > 0;
    const int64_t low = FSel.Start().GetOffset();
    std::string text(1, code);
    text += GetSelText();
    text += code;
    // The codes are the point: the replacement must not balance them.
    {
        FBalancing = true;
        TScopeExit balanced([this] { FBalancing = false; });
        ReplaceSelection(text);
    }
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
