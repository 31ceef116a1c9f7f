/*
 * Presents the memo as string lists. The base class passes whole-text reads, writes, clears and
 * update state straight to the control, while the paragraph and display-line lists turn each
 * indexed set, insert and delete into a selection followed by ReplaceSelection, so every change
 * goes through the control's ordinary editing path. An empty last paragraph or line, left by a
 * final break, is not counted, and adding keeps such a break at the end.
 */
#include "editor/ParaMemoStrings.h"

#include "editor/ParaMemo.h"

// ---------------------------------------------------------------- TParaMemoStrings

const std::string& TParaMemoStrings::Hold(std::string s) const {
    // Each call overwrites FHeld, so a reference returned earlier then shows the newer string.
    FHeld = std::move(s);
    return FHeld;
}

void TParaMemoStrings::Clear() { FMemo->Clear(); }

// A TStrings source is saved to memory as its SaveToStream writes it, then read in whole as a load
// rather than an edit. Other sources go to the base Assign, and assigning to itself does nothing.
void TParaMemoStrings::Assign(const TPersistent& source) {
    const auto* src = dynamic_cast<const TStrings*>(&source);
    if (!src) {
        TStrings::Assign(source);
        return;
    }
    if (src == this) return;
    TMemoryStream ms;
    src->SaveToStream(ms);
    ms.SetPosition(0);
    FMemo->LoadFromStream(ms);
}

std::string TParaMemoStrings::GetText() const { return FMemo->GetTextBuf(); }

void TParaMemoStrings::SetText(std::string_view text) { FMemo->SetTextBuf(text); }

void TParaMemoStrings::LoadFromStream(TStream& stream) { FMemo->LoadFromStream(stream); }

void TParaMemoStrings::SaveToStream(TStream& stream) const { FMemo->SaveToStream(stream); }

// The lock counts nested begins. PostEditUpdate runs only when the last end brings it to zero, and
// an extra end leaves it at zero.
void TParaMemoStrings::SetUpdateState(bool updating) {
    if (updating) {
        ++FMemo->FUpdateLock;
    } else if (FMemo->FUpdateLock > 0 && --FMemo->FUpdateLock == 0) {
        FMemo->PostEditUpdate();
    }
    FMemo->DrawHeldBack();
}

namespace {

// Puts Text in at Offset, the selection emptied there first.
void InsertAt(TParaMemo& m, int64_t offset, std::string_view text) {
    m.SetSelStart(offset);
    m.ReplaceSelection(text);
}

bool LastParagraphEmpty(const TParaMemo& m) { return m.Paragraphs().Length(m.GetParagraphCount() - 1) == 0; }

}  // namespace

// ---------------------------------------------------------------- paragraphs

int TParaParagraphStrings::GetCount() const {
    // Example: "a\r\nb\r\n" has three paragraphs, the last empty, so the count is 2. An empty text
    // counts 0.
    int64_t n = FMemo->GetParagraphCount();
    if (LastParagraphEmpty(*FMemo)) --n;
    return int(n);
}

const std::string& TParaParagraphStrings::GetStrings(int index) const {
    if (index < 0 || index >= FMemo->GetParagraphCount()) Error(index);
    return Hold(FMemo->GetParagraphText(index));
}

void TParaParagraphStrings::SetStrings(int index, std::string s) {
    if (index < 0) Error(index);
    FMemo->SetParagraphText(index, s);
}

int TParaParagraphStrings::AddObject(std::string s, TObject*) {
    // A text that ends with a break keeps ending with one.
    if (LastParagraphEmpty(*FMemo)) InsertAt(*FMemo, FMemo->GetCharCount(), s + "\r\n");
    else InsertAt(*FMemo, FMemo->GetCharCount(), "\r\n" + s);
    return GetCount() - 1;
}

void TParaParagraphStrings::InsertObject(int index, std::string s, TObject* object) {
    if (index < 0) Error(index);
    if (index >= GetCount()) {
        // Past the last string is the same as adding one (the empty
        // paragraph after a final break stays last).
        if (LastParagraphEmpty(*FMemo)) AddObject(std::move(s), object);
        else InsertAt(*FMemo, FMemo->GetCharCount(), "\r\n" + s);
        return;
    }
    // Text and break put at the paragraph's start push that paragraph down to index + 1.
    InsertAt(*FMemo, FMemo->GetParagraphStart(index), s + "\r\n");
}

void TParaParagraphStrings::Delete(int index) {
    if (index < 0 || index >= FMemo->GetParagraphCount()) Error(index);
    TParaMemo& m = *FMemo;
    const int64_t start = m.GetParagraphStart(index);
    int64_t length = m.Paragraphs().Length(index);
    // A paragraph with another after it takes its following CR LF along. The last one loses only
    // its text, so the break before it stays and an empty last paragraph is left.
    if (index + 1 < m.GetParagraphCount()) length += 2;
    m.SetSelStart(start);
    m.SetSelLength(length);
    m.ReplaceSelection("");
}

// ---------------------------------------------------------------- display lines

namespace {

// The paragraph and record of display line Line, laid out first.
TLineRecord LineAt(TParaMemo& m, int64_t line, int64_t& paragraph) {
    // Called only to have that line laid out before its record is looked up.
    m.GetLineText(line);
    paragraph = m.Layout().IndexOfLine(line);
    return m.Layout().Line(paragraph, int32_t(line - m.Layout().FirstLine(paragraph)));
}

bool LastLineEmpty(const TParaMemo& m) {
    const TParaLayout& s = m.Layout();
    const int64_t p = s.Count() - 1;
    const TLineRecord l = s.Line(p, s.LineCount(p) - 1);
    return l.End == l.Start;
}

}  // namespace

int TParaLinesStrings::GetCount() const {
    int64_t n = FMemo->GetLineCount();
    if (LastLineEmpty(*FMemo)) --n;
    return int(n);
}

const std::string& TParaLinesStrings::GetStrings(int index) const {
    if (index < 0 || index >= FMemo->GetLineCount()) Error(index);
    return Hold(FMemo->GetLineText(index));
}

void TParaLinesStrings::SetStrings(int index, std::string s) {
    if (index < 0 || index >= FMemo->GetLineCount()) Error(index);
    int64_t p;
    const TLineRecord l = LineAt(*FMemo, index, p);
    // Only the line's own characters are replaced, so a wrapped paragraph keeps its break and its
    // other lines.
    FMemo->SetSelStart(FMemo->GetParagraphStart(p) + l.Start);
    FMemo->SetSelLength(l.End - l.Start);
    FMemo->ReplaceSelection(s);
}

int TParaLinesStrings::AddObject(std::string s, TObject*) {
    TParaMemo& m = *FMemo;
    if (LastLineEmpty(m)) InsertAt(m, m.GetCharCount(), s + "\r\n");
    else InsertAt(m, m.GetCharCount(), "\r\n" + s);
    // The caret goes to the end and, with a window, is scrolled into view.
    m.SetSelStart(m.GetCharCount());
    if (m.HandleAllocated()) m.ScrollInView();
    return GetCount() - 1;
}

void TParaLinesStrings::InsertObject(int index, std::string s, TObject* object) {
    TParaMemo& m = *FMemo;
    // index may equal the line count, which inserts at the end.
    if (index < 0 || index > m.GetLineCount()) Error(index);
    if (index >= GetCount()) {
        if (LastLineEmpty(m)) AddObject(std::move(s), object);
        else InsertAt(m, m.GetCharCount(), "\r\n" + s);
        return;
    }
    int64_t p;
    const TLineRecord l = LineAt(m, index, p);
    InsertAt(m, m.GetParagraphStart(p) + l.Start, s + "\r\n");
}

void TParaLinesStrings::Delete(int index) {
    TParaMemo& m = *FMemo;
    if (index < 0 || index >= GetCount()) Error(index);
    int64_t p;
    const TLineRecord l = LineAt(m, index, p);
    int64_t length = l.End - l.Start;
    // The last line of a paragraph takes its break along.
    const bool endsParagraph = l.End == m.Paragraphs().Length(p);
    if (endsParagraph && p + 1 < m.GetParagraphCount()) length += 2;
    m.SetSelStart(m.GetParagraphStart(p) + l.Start);
    m.SetSelLength(length);
    m.ReplaceSelection("");
}
