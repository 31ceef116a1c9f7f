// TParaMemo: a multi-paragraph text control with in-text format codes,
// attribute records for highlighting, lazy line breaking and its own
// painting: the control over a TParaText (editor/model), which holds the
// text, its positions, its undo history and its colouring. Offsets count
// bytes from 0 and every paragraph break counts 2 (it stands for CR LF),
// whatever break the text was loaded with.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ParaMemoStrings.h"
#include "editor/ParaBackground.h"
#include "editor/ParaKeys.h"
#include "editor/ParaLineBreaker.h"
#include "editor/ParaMouse.h"
#include "editor/ParaPainter.h"
#include "editor/ParaScroller.h"
#include "editor/ParaSelection.h"
#include "editor/ParaProps.h"
#include "editor/model/ParaLayout.h"
#include "editor/model/ParaText.h"
#include "platform/core/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"

using TParseEvent = std::function<void(TObject* sender, int64_t startOffset, int64_t stopOffset)>;
using TContextEvent = std::function<void(TObject* sender, int16_t context, int64_t startOffset, int64_t stopOffset)>;

// The message a control posts itself for each slice of background layout.
inline constexpr uint32_t WM_PARA_BACKGROUND = WM_USER + 1;
// Performed on the control when the caret offset changed.
inline constexpr uint32_t WM_PARA_CARETMOVED = WM_USER + 4;

// ---------------------------------------------------------------- the control

class TParaMemo : public TCustomControl, private TParaTextObserver, private TParaPaintSite,
                  private TParaScrollSite,
                  private TParaBackgroundSite,
                  private TParaMouseSite,
                  private TParaKeysSite {
public:
    explicit TParaMemo(TComponent* owner);
    ~TParaMemo() override;

    // The text the control shows and edits.
    TParaText& Text() { return FText; }
    const TParaText& Text() const { return FText; }

    // ------------------------------------------------ text
    int64_t GetCharCount() const { return FStore.CharCount(); }
    int64_t GetParagraphCount() const { return FStore.Count(); }
    int64_t GetLineCount() const { return FLayout.LineCount(); }
    std::string GetParagraphText(int64_t index) const { return std::string(FStore.Text(index)); }
    int64_t GetParagraphStart(int64_t index) const { return FStore.Start(index); }
    // The whole text with breaks as CR LF; with a buffer size, at most
    // BufSize - 1 characters of it (none for a size below 2).
    std::string GetTextBuf();
    std::string GetTextBuf(int64_t bufSize);
    // The characters from Start to Stop (clamped), breaks as CR LF.
    std::string GetTextRange(int64_t start, int64_t stop);
    // Replaces the whole text (read as a file's bytes are).
    void SetTextBuf(std::string_view text);
    // Replaces the whole text by the bytes from the stream's position to
    // its end. CR LF and LF CR are one break, CR CR and LF LF two.
    virtual void LoadFromStream(TStream& stream);
    // Replaces the selection (every edit goes through here). The edit is a
    // step of its own for Undo: typing before it and after it are steps
    // of their own too. Only what TypeText puts in merges with typing.
    virtual void ReplaceSelection(std::string_view text);
    // Replaces the whole text with Text (paragraph breaks CR LF, LF or a
    // lone CR) as one edit: one Undo brings the old text back byte for
    // byte, whatever the undo space, and one Redo the new one. The caret
    // keeps its paragraph and column, clamped to the new text. The new
    // text is laid out and coloured as a loaded one is, when it is shown
    // and in the background.
    void ReplaceAllText(std::string_view text);
    TParagraphsList& Paragraphs() { return FStore; }
    const TParagraphsList& Paragraphs() const { return FStore; }
    // The display lines of the text as this control lays it out.
    TParaLayout& Layout() { return FLayout; }
    const TParaLayout& Layout() const { return FLayout; }
    // Bytes are UTF-8 or Windows-1252 text; loading decides.
    TTextEncoding GetEncoding() const { return FEncoding; }
    void SetEncoding(TTextEncoding e);

    // ------------------------------------------------ selection
    int64_t GetSelStart() const;
    void SetSelStart(int64_t offset);
    int64_t GetSelLength() const { return FSel.Length(); }
    void SetSelLength(int64_t length);
    std::string GetSelText();
    // Replaces the selection; text put in on virtual spaces gets blanks in
    // front under pmoPutExtraSpaces.
    void SetSelText(std::string_view text);
    // SetSelText as a typed key does it: what is typed at one place, key
    // after key, is one step for Undo until the caret moves. Inserts made
    // for a command use SetSelText, a step of their own.
    void TypeText(std::string_view text);
    // The caret's display line and column.
    int64_t GetSelLine();
    int32_t GetSelCol();
    // The same column counted in characters (GetSelCol counts bytes, and a
    // UTF-8 character may take up to four): the one to show a person.
    int32_t GetSelCharCol();
    // The start of the character Offset falls in (a UTF-8 sequence is one
    // character): where to put a caret that kept its offset over a rewrite
    // of the text, which may have moved a character across it.
    int64_t CharStartAt(int64_t offset);
    TParaNavigator& SelStartPos() { return FSel.Start(); }
    TParaNavigator& SelEndPos() { return FSel.End(); }
    TParaNavigator& CaretPos() { return FSel.Caret(); }

    // Edits between BeginUpdate and EndUpdate are laid out and painted
    // once, when the outermost EndUpdate runs.
    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate();
    int GetUpdateLock() const { return FUpdateLock; }

    // ------------------------------------------------ layout
    // Breaks one paragraph into display lines, measuring with Dc (none:
    // one provisional line).
    virtual void FormatParagraph(TCanvas* dc, bool selectFont, int clientWidth, int64_t paragraph, int32_t& firstLine,
                                 int32_t& lastLine, bool rebreakAll);
    void FormatParagraphs(int64_t first, int64_t last, bool force);
    void ReformatAll();
    void ReformatAndRepaint();
    void ExtendPendingRange(int64_t firstParagraph, int32_t line, int64_t lastParagraph);
    void StartStopCatchUp(int64_t paragraph);
    // Selects the word at the selection (double click).
    void SelectWord(bool toWordEnd);
    int GetProgress() const { return FBackground.Progress(); }
    bool BackgroundPending() const { return FBackground.Pending().Any(); }
    // Lays out for a printer canvas of the given width (none: back to
    // the screen), and draws display lines First..Last on Canvas.
    void LayoutForCanvas(TCanvas* canvas, int width);
    void PaintLinesTo(int64_t first, int64_t last, float spacing, TPoint topLeft, TCanvas& canvas);

    // ------------------------------------------------ geometry
    // Client x of a column of a display line of a paragraph.
    virtual int OffsetToX(int64_t paragraph, int32_t line, int32_t column);
    // The column of a display line under client x.
    virtual int32_t XToOffset(int64_t paragraph, int32_t line, bool keepColumn, int x);
    virtual int LineToY(int64_t visibleLine);
    virtual int64_t YToLine(int y);
    // In the designer a height that follows the font reads as 0, so the
    // form does not store it.
    int GetLineHeight() const { return (FComponentState & csDesigning) && FMetrics.LineHeightFollowsFont ? 0 : FMetrics.LineHeight; }
    void SetLineHeight(int h);
    int GetVisibleLines() const { return FView.VisibleLines; }
    int64_t GetTopLine();
    int GetScrollX() const { return FView.X; }
    int64_t GetScrollY() const { return FView.Y; }
    void ScrollTo(int64_t y, int x);
    void ScrollToLine(int64_t line);
    void ScrollToY(int64_t y) { ScrollTo(y, FView.X); }
    void ScrollToX(int x) { ScrollTo(FView.Y, x); }
    void InvalidateLines(int64_t a, int64_t b, bool erase = false);
    void ScrollInView();
    int GetMaxLineWidth() const { return FWidest.Width; }
    int GetBlankWidth() const { return FMetrics.BlankWidth; }
    int GetAvgCharWidth() const { return FMetrics.AvgCharWidth; }
    int GetBaseline() const { return FMetrics.Baseline; }
    TPoint GetCaretXY() const { return TPoint{FCaretX, FCaretY}; }
    // Recomputes the caret's place and tells the listeners.
    void UpdateCaret(bool recreate = false);
    int CaretWidthNow();

    // ------------------------------------------------ properties
    TAlignment GetAlignment() const { return FProps.Alignment; }
    void SetAlignment(TAlignment a);
    TBorderStyle GetBorderStyle() const { return FProps.BorderStyle; }
    void SetBorderStyle(TBorderStyle b);
    bool GetHideSelection() const { return FProps.HideSelection; }
    void SetHideSelection(bool v);
    TScrollStyle GetScrollBars() const;
    void SetScrollBars(TScrollStyle s);
    bool GetWantTabs() const { return FProps.WantTabs; }
    void SetWantTabs(bool v) { FProps.WantTabs = v; }
    bool GetWordWrap() const { return FProps.WordWrap; }
    void SetWordWrap(bool v);
    TFont& GetAltFont() { return FProps.AltFont; }
    void SetAltFont(const TFont& f) { FProps.AltFont.Assign(f); }
    bool GetApplyKeyWords() const { return FText.ApplyKeyWords; }
    void SetApplyKeyWords(bool v);
    bool GetApplyStartStopKeys() const { return FText.ApplyStartStopKeys; }
    void SetApplyStartStopKeys(bool v);
    int GetCaretWidth() const;
    void SetCaretWidth(int w);
    bool GetDisplayOnly() const { return FProps.DisplayOnly; }
    void SetDisplayOnly(bool v);
    bool GetEnableHotKeys() const { return FProps.EnableHotKeys; }
    void SetEnableHotKeys(bool v) { FProps.EnableHotKeys = v; }
    TColor GetHighlightBackgnd() const { return FProps.HighlightBackgnd; }
    void SetHighlightBackgnd(TColor c);
    TColor GetHighlightColor() const { return FProps.HighlightColor; }
    void SetHighlightColor(TColor c);
    bool GetJustified() const { return FProps.Justified; }
    void SetJustified(bool v);
    int GetLeftMargin() const { return FProps.LeftMargin; }
    void SetLeftMargin(int v);
    int GetRightMargin() const { return FProps.RightMargin; }
    void SetRightMargin(int v);
    TParaLineBreak GetLineBreak() const { return FProps.LineBreak; }
    void SetLineBreak(TParaLineBreak v) { FProps.LineBreak = v; }
    int GetMouseWheelFactor() const { return FProps.MouseWheelFactor; }
    void SetMouseWheelFactor(int v) { FProps.MouseWheelFactor = v; }
    char GetNullReplacement() const { return FProps.NullReplacement; }
    void SetNullReplacement(char c) { FProps.NullReplacement = c; }
    TParaMemoOptions GetOptions() const { return FProps.Options; }
    void SetOptions(TParaMemoOptions o);
    bool HasOption(TParaMemoOption o) const { return FProps.HasOption(o); }
    bool GetOverwrite() const { return FProps.Overwrite; }
    void SetOverwrite(bool v);
    bool GetPassOverCodes() const { return FProps.PassOverCodes; }
    void SetPassOverCodes(bool v) { FProps.PassOverCodes = v; }
    bool GetReadOnly() const { return FProps.ReadOnly; }
    void SetReadOnly(bool v) { FProps.ReadOnly = v; }
    TColor GetSelBackColor() const { return FProps.SelBackColor; }
    void SetSelBackColor(TColor c);
    TColor GetSelTextColor() const { return FProps.SelTextColor; }
    void SetSelTextColor(TColor c);
    std::string GetSeparators() const;
    void SetSeparators(std::string_view s);
    const TCharSet& SeparatorSet() const { return FText.Separators; }
    bool GetShowEndParSelected() const { return FProps.ShowEndParSelected; }
    void SetShowEndParSelected(bool v) { FProps.ShowEndParSelected = v; }
    bool GetStaticFormat() const { return FText.StaticFormat; }
    void SetStaticFormat(bool v);
    int GetTabStops() const { return FProps.TabStops; }
    void SetTabStops(int v);
    int GetUndoMaxLevel() const { return FProps.UndoMaxLevel; }
    int GetUndoMaxSpace() const { return int(FText.UndoMaxSpace); }
    TUpdateMode GetUpdateMode() const { return FProps.UpdateMode; }
    void SetUpdateMode(TUpdateMode m);
    TPicture& GetBackgroundBmp() { return FProps.BackgroundBmp; }
    TPen& GetEndOfTextMark() { return FProps.EndOfTextMark; }
    TPen& GetSpecUnderline() { return FProps.SpecUnderline; }
    bool GetModified() const { return FModified; }
    void SetModified(bool v) { FModified = v; }
    std::string GetVersion() const { return "v1.0"; }

    // ------------------------------------------------ events
    TNotifyEvent OnChange;
    TNotifyEvent OnSelMove;
    TNotifyEvent OnStyleChange;
    TNotifyEvent OnVScroll;
    TNotifyEvent OnProgress;
    TParseEvent OnParse;
    TContextEvent OnContext;

    void WndProc(TMessage& message) override;
    void SetBounds(int left, int top, int width, int height) override;

    // Positions whose line and attribute index lie after FromOffset and in
    // paragraphs up to ToParagraph forget them.
    void InvalidatePositions(int64_t fromOffset, int64_t toParagraph) {
        FText.InvalidatePositions(fromOffset, toParagraph);
    }
    // The effective style: the dynamic attribute's, else the font's style
    // toggled by the static style.
    uint8_t EffectiveStyle(uint8_t staticStyle, const TAttributeRecord& attr) const {
        return FPainter.EffectiveStyle(staticStyle, attr);
    }

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    virtual void Change();
    // The highlighting passes; the base control has no rules to apply.
    virtual void HighlightKeywords(TParaNavigator& startPos, TParaNavigator& stopPos);
    virtual void HighlightStartStopKeys(TParaNavigator& startPos, TParaNavigator& stopPos);

    // Clears the text to no paragraphs, as the control goes.
    void ClearText();
    // Runs the layout and repaint an edit left pending.
    void PostEditUpdate();
    void BackgroundSlice(bool posted);
    void StartBackground();
    void PostSlice();

private:
    // Loading and replacing.
    void LoadBytes(TStream* stream, std::string_view text);
    // The control's state after a whole new text (the text's notice of a
    // Load or a Whole): nothing selected, nothing pending, the caret where
    // the text put it; it is laid out, repainted and the listeners told.
    void WholeReplaced(const TReplacement& r);
    // A new whole text: nothing selected, nothing pending, coloured up to
    // ColouredUpTo, its widest line MaxWidth.
    void StartAfresh(int64_t colouredUpTo, int maxWidth);
    // The lines of a structure being read, each paragraph's, for the layout
    // of the text the read makes (laid out when LaidOut).
    const std::vector<std::vector<TLineRecord>>* FReadLines = nullptr;
    bool FReadLinesLaidOut = false;
    // The text's news: what an edit changed (the pending change, the
    // layout's ranges, colouring, the caret and the layout follow from
    // it), colouring that changed a paragraph, or the state at a
    // paragraph's start.
    void Replaced(const TReplacement& r, TParaNavigator& S, TParaNavigator& E, TParaNavigator& rangeStart,
                  TParaNavigator& rangeEnd) override;
    void Recoloured(int64_t p, int32_t from, int32_t to) override;
    void StartStateChanged(int64_t p) override;
    void OpenChange(int64_t a, int64_t b, int32_t lineOfA);
    void NormaliseSelection();
    // Measuring and drawing (with the painter).
    void FontChanged();
    void RecreateLineBitmap();
    void UpdateVRange();
    void UpdateHRange();
    void UpdateScrollBars();
    void PaintControl();
    // How lines are drawn on the screen now: scrolled, and selected.
    TParaPaintView PaintView();
    void VScroll(int code, int pos);
    void HScroll(int code, int pos);
    void Wheel(int delta);
    void FocusChanged(bool focused);
    void RepaintSelection();
    // Draws what a paint asked for while drawing was held back, once the
    // hold has ended.
    void DrawHeldBack();
    void ApplyCaretWidth();

    // The text, and its store, which layout and painting read.
    TParaText FText;
    TParagraphsList& FStore = FText.Store();
    // The text's display lines in this control: laid out here, and written
    // through nothing else.
    TParaLayout FLayout{FText};
    TTextEncoding FEncoding = teUtf8;

    // The control's own positions.
    std::array<std::unique_ptr<TParaNavigator>, 9> FOwnPositions;
    TParaNavigator* FTopPos = nullptr;
    TParaNavigator* FFormatPos = nullptr;
    TParaNavigator* FPaintPos = nullptr;
    TParaNavigator* FWork1 = nullptr;
    TParaNavigator* FWork2 = nullptr;
    TParaNavigator* FRangeStart = nullptr;
    TParaNavigator* FRangeEnd = nullptr;

    // The selection and the caret (the ends kept in two of the positions).
    TParaSelection FSel{FText.Store()};
    bool FBusy = false;
    int FUpdateLock = 0;
    int64_t FLastCaretOffset = -1;
    int64_t FLastCaretLine = -1;
    int32_t FLastVirtualSpaces = 0;
    uint8_t FStyleAtCaret = 0;
    bool FModified = false;
    bool FSuppressPaint = false;
    // A paint came while drawing was held back: the window's picture is
    // owed.
    bool FPaintHeldBack = false;

    // Pending change and background work.
    int64_t FChgFirstPara = 0;
    int64_t FChgFirstLine = 0;
    int64_t FChgLastPara = -1;
    int64_t FChgLineDelta = 0;
    bool FSamePara = false;
    bool FBalancing = false;
    // The next replacement is typing (TypeText): it may grow the step
    // before it.
    bool FTyping = false;
    int64_t FLastCaughtUp = -1;

    // Geometry.
    int FCaretX = 0;
    int FCaretY = 0;
    int FWheelAccum = 0;
    bool FInSetBounds = false;
    bool FSuppressRelayout = false;

    // The properties' values (their accessors are the control's).
    TParaProps FProps;
    // Measures and draws the text; its metrics are the control's.
    TParaPainter FPainter{FText, FLayout, FProps, *this};
    const TParaMetrics& FMetrics = FPainter.Metrics();
    // Breaks paragraphs into this view's display lines.
    TParaLineBreaker FBreaker{FText, FLayout, FProps, FPainter};
    TParaWidest& FWidest = FBreaker.Widest();
    // Where the view stands, and its scroll bars.
    TParaScroller FScroller{FLayout, FProps, FPainter.Metrics(), FBreaker.Widest(), *this};
    TParaScrollState& FView = FScroller.State();
    bool ScrollHasWindow() override { return HandleAllocated(); }
    int ScrollClientWidth() override { return GetClientWidth(); }
    int ScrollClientHeight() override { return GetClientHeight(); }
    const TScrollInfo& ScrollBarInfo(TScrollBarKind bar) override { return GetScrollInfo(bar); }
    void SetScrollBarInfo(TScrollBarKind bar, const TScrollInfo& info) override { SetScrollInfo(bar, info); }
    void SetScrollBarPos(TScrollBarKind bar, int pos) override { SetScrollPos(bar, pos); }
    void ViewPlaced(int dx, int64_t dy) override;
    void ViewMoved(int dx, int64_t dy) override;
    void LayOutParagraphs(int64_t first, int64_t last) override { FormatParagraphs(first, last, false); }
    // Lays out in the background what is not laid out yet.
    TParaBackground FBackground{FText, FLayout, FProps, FPainter, FBreaker.Widest(), *this};
    TParaPendingRange& FPending = FBackground.Pending();
    bool BackgroundHeld() override { return FUpdateLock > 0; }
    bool BackgroundHasWindow() override { return HandleAllocated(); }
    bool PostBackgroundSlice() override;
    void LayOutInBackground(TCanvas* dc, bool first, int width, int64_t p) override;
    void LaidOutInBackground(int64_t first, int64_t last, int64_t linesBefore, int oldWidest) override;
    bool ProgressWanted() override { return bool(OnProgress); }
    void ProgressChanged() override { OnProgress(this); }
    bool LetEventsRun() override;
    bool ProgramClosing() override;
    TFont& SiteFont() override { return GetFont(); }
    TColor SiteColor() override { return GetColor(); }
    TCanvas* SiteCanvas(int& width) override;
    // Cleared when the control goes, for work that lets events run.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    // ---- editing, undo, keys and mouse, integrity check
    // (ParaMemoEdit.cpp, ParaMemoUndo.cpp, ParaMemoInput.cpp with
    // ParaKeys and ParaMouse, ParaMemoCheck.cpp)
public:
    // The caret to the start of a display line, laying out as far as it
    // takes (the last line when the text has fewer).
    void SetSelLine(int64_t line);
    // The caret to a column of its display line; the selection keeps its
    // length.
    void SetSelCol(int32_t column);
    // At most Size - 1 selected characters into Buffer; the count copied.
    int64_t GetSelTextBuf(char* buffer, int64_t size);
    void SelectAll();
    void ClearSelection();
    void Clear();
    // The clipboard holds text with LF breaks in the document's encoding;
    // pasted LF and lone CR become paragraph breaks.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Paragraphs and display lines.
    void SetCaretParagraph(int64_t index);
    int64_t GetCaretParagraph();
    std::string GetLineText(int64_t line);
    char GetCharAt(int64_t offset);
    // Replaces a paragraph's text (paragraphs are added up to Index).
    void SetParagraphText(int64_t index, std::string_view text);
    int32_t GetVirtualSpaces() const { return FSel.VirtualSpaces; }

    // Colours Start..Stop with a dynamic attribute; a colour of -1 leaves
    // the one in force.
    void ApplyDynStyle(int64_t start, int64_t stop, TColor textColor, TColor backColor, uint16_t cursor,
                       uint16_t context, bool flag, uint8_t style);
    // Stores Record over the text between two positions; what was in force
    // resumes after it. Every attribute record is written through here.
    virtual void SetDynAttribute(TParaNavigator& startPos, TParaNavigator& stopPos, bool extendRange,
                                 bool startAttribute, const TAttributeRecord& record);
    // Drops every attribute record and highlights the whole text again
    // (after the keyword or start/stop lists changed).
    virtual void ReApplyKeywords();

    // Undo and redo. Undo brings back what the last step took out,
    // selected; Redo makes it again. After a change of many places (a
    // replace-all) either leaves the caret at its first place, nothing
    // selected.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo();
    // "Undo set too high" above 134,217,727.
    void SetUndoMaxLevel(int level);
    void SetUndoMaxSpace(int space);
    const TUndoList& GetUndoList() const { return FText.UndoList(); }
    TUndoList& GetUndoList() { return FText.UndoList(); }

    // Wraps the selection in a format code (Ctrl+B and the others).
    void ApplyStaticFormat(char code);
    // The store's rules in the order of the check's numbers; raises
    // "Error n in v1.0" at the first that fails.
    void CheckIntegrity();
    bool GetDragging() const { return FMouse.Dragging(); }
    int GetAutoScrollDirection() const { return FMouse.AutoScrollDirection(); }
    int GetAutoScrollSpeed() const { return FMouse.AutoScrollSpeed(); }

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void KeyPressText(std::string& text) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void Loaded() override;

private:
    void PutSelection(int64_t caret, int64_t anchor);
    void LayOutToLine(int64_t line);
    void CaretToFirstChange(int64_t offset);
    void ReplaceRange(int64_t start, int64_t end, std::string_view text);

    // The mouse, and what it asks of the control.
    TParaMouse FMouse{*this, *this, FText, FLayout, FSel, FProps, FPainter.Metrics(), FScroller.State()};
    void PutSelectionFromMouse(int64_t caret, int64_t anchor) override { PutSelection(caret, anchor); }
    void RepaintSelectionFromMouse() override { RepaintSelection(); }
    void MovePointer(TShiftState shift, int x, int y) override { MouseMove(shift, x, y); }
    // The keys, and what they ask of the control.
    TParaKeys FKeys{*this, *this, FText, FLayout, FSel, FProps, FMouse};
    void PutSelectionFromKeys(int64_t caret, int64_t anchor) override { PutSelection(caret, anchor); }
    void RepaintSelectionFromKeys() override { RepaintSelection(); }
    void PassKeyOn(uint16_t& key, TShiftState shift) override { TCustomControl::KeyDown(key, shift); }
    void PressKey(char& key) override { KeyPress(key); }
    void HoldPainting(bool hold) override;
    void CaretToldAsItIs() override;

    // ---- highlighting and streaming
    // (ParaMemoHighlight.cpp, ParaMemoStream.cpp, ParaMemoRtf.cpp,
    // ParaMemoStrings.cpp)
public:
    // The rules the text is coloured with: the control's own lists, or
    // lists it is handed (not owned; none: its own again). Changing a list
    // colours nothing again until ReApplyKeywords.
    TKeywordList& GetKeywords() { return FText.GetKeywords(); }
    void SetKeywords(TKeywordList* list) { FText.SetKeywords(list); }
    TStartStopKeyList& GetStartStopKeys() { return FText.GetStartStopKeys(); }
    void SetStartStopKeys(TStartStopKeyList* list) { FText.SetStartStopKeys(list); }
    TParaHighlighter* GetHighlighter() const { return FText.GetHighlighter(); }
    void SetHighlighter(TParaHighlighter* highlighter) { FText.SetHighlighter(highlighter); }

    // The text, paragraphs joined by the LineBreak kind.
    virtual void SaveToStream(TStream& stream);
    // The store as it is: display lines, attribute records and text.
    virtual void SaveStructureToStream(TStream& stream);
    // Reads what SaveStructureToStream wrote; input that breaks any rule of
    // the store raises EReadError and leaves the text as it was. Reformat
    // lays the text out again.
    virtual void LoadStructureFromStream(TStream& stream, bool reformat);
    // RTF with the in-text styles and, when asked, the dynamic colours.
    void SaveRtfToStream(TStream& stream, bool withAttributes);
    // Saving drops code pairs that cancel out (on by default).
    bool GetStripCodesOnSave() const { return FProps.StripCodesOnSave; }
    void SetStripCodesOnSave(bool v) { FProps.StripCodesOnSave = v; }

    // The display lines as strings (assigning reads a list in whole), and
    // the paragraphs as strings.
    TParaLinesStrings& GetLines() { return FLinesStrings; }
    void SetLines(const TStrings& lines) { FLinesStrings.Assign(lines); }
    TParaParagraphStrings& GetParagraphStrings() { return FParagraphStrings; }

private:
    friend class TParaMemoStrings;
    friend class TParaParagraphStrings;
    friend class TParaLinesStrings;

    TParaParagraphStrings FParagraphStrings{this};
    TParaLinesStrings FLinesStrings{this};
};
