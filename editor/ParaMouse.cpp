// The mouse: placing the caret, selecting by dragging (by words after a
// double click), scrolling while the pointer is outside, dragging the
// selection to move or copy it, cursors over the selection and over
// attributes, and context clicks.
#include "editor/ParaMouse.h"

#include <algorithm>

#include "editor/ParaMemo.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Screen.h"

namespace {

// Down stores this in the selection's DesiredX on every left press; it is the lowest int32_t
// value.
constexpr int32_t kNoX = INT32_MIN;

// Milliseconds between auto-scroll steps for speeds 1 to 7; faster speeds
// do not wait.
int AutoScrollDelay(int speed) {
    // Indexed by speed minus one: speed 3 waits delays[2] = 200 ms, while speed 0 or any speed
    // above 7 gives 0.
    static const int delays[7] = {400, 300, 200, 130, 78, 48, 30};
    return speed >= 1 && speed <= 7 ? delays[speed - 1] : 0;
}

// Rounds towards minus infinity for b > 0, where built-in division rounds towards zero:
// FloorDiv(-1, 16) = -((1 + 15) / 16) = -1, while -1 / 16 is 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// ---------------------------------------------------------------- where the pointer is

TParaMouse::TParaMouse(TParaMemo& memo, TParaMouseSite& site, TParaText& text, TParaLayout& layout,
                       TParaSelection& selection, const TParaProps& props, const TParaMetrics& metrics,
                       const TParaScrollState& view)
    : M(memo),
      FSite(site),
      FText(text),
      FStore(text.Store()),
      FLayout(layout),
      FSel(selection),
      FProps(props),
      FMetrics(metrics),
      FView(view),
      FHover(&text, &layout) {}

int64_t TParaMouse::LineAt(int y) const {
    // A line height below 1 counts as 1, so the division is never by zero.
    const int lh = std::max(1, FMetrics.LineHeight);
    return std::max<int64_t>(0, FloorDiv(FView.Y % lh + y, lh) + M.GetTopLine());
}

// Puts the hover position on the character under (X, Y); false when that
// line's paragraph is not laid out yet.
void TParaMouse::PlaceHover(int x, int y) {
    const int64_t line = LineAt(y);
    // Below the last display line the hover goes to the text's end, the character count.
    if (line >= FLayout.LineCount()) {
        FHover.SetOffset(M.GetCharCount());
        return;
    }
    FHover.SetLine(line);
    const int64_t p = FHover.ParagraphIndex();
    FHover.SetColumn(M.XToOffset(p, FHover.LineIndex(), FProps.HasOption(pmoKeepColumnPos), x));
}

// Walks left while the character before offset is not a delimiter. An offset that already follows
// a delimiter stays where it is, and offset 0 ends the walk.
int64_t TParaMouse::WordStart(int64_t offset) {
    while (offset > 0 && !IsWordDelimiter(M.GetCharAt(offset - 1))) --offset;
    return offset;
}

int64_t TParaMouse::WordEnd(int64_t offset) {
    const int64_t count = M.GetCharCount();
    while (offset < count && !IsWordDelimiter(M.GetCharAt(offset))) ++offset;
    // With pmoLargeWordSelect the separators after the word are taken too, but never a line break:
    // in "foo  bar" from 0 the end is 3, or 5 when the blank is a separator.
    if (FProps.HasOption(pmoLargeWordSelect))
        while (offset < count) {
            char c = M.GetCharAt(offset);
            if (c == '\r' || c == '\n' || !FText.Separators.Contains(c)) break;
            ++offset;
        }
    return offset;
}

// ---------------------------------------------------------------- press

bool TParaMouse::Down(TMouseButton button, TShiftState shift, int x, int y) {
    // Other buttons do nothing here and let the inherited handling run.
    if (button != mbLeft) return true;
    {
        const int64_t line = LineAt(y);
        if (line < FLayout.LineCount()) {
            const int64_t p = FLayout.IndexOfLine(line);
            // The paragraph under the pointer is formatted first, because PlaceHover measures its
            // lines.
            if (!FLayout.Formatted(p)) M.FormatParagraphs(p, p, false);
        }
    }
    PlaceHover(x, y);
    // Up uses this to tell a click from a drag, and word mode selects from it.
    FMouseDownOffset = FHover.GetOffset();
    FSel.DesiredX = kNoX;
    // A display-only control records the position but never selects.
    if (FProps.DisplayOnly) return false;
    FSelecting = true;
    // The press that follows a double click belongs to it.
    if (FWordMode) return false;
    FSel.VirtualSpaces = 0;
    // A press inside the selection starts a drag unless the text is read-only or drag-and-drop is
    // off. The caret then rides on FHover, so later Move calls carry it with the pointer until
    // Drop.
    if (FSel.Covers(FMouseDownOffset) && !FProps.ReadOnly && !FProps.HasOption(pmoNoDragnDrop)) {
        FDragging = true;
        FDragOutside = false;
        FSel.CaretOn(FHover);
        SetScreenCursor(crDrag);
        M.UpdateCaret(true);
        return false;
    }
    // Read before the selection changes. The caret offset plus the selection length gives the
    // other end, which Shift keeps as the anchor.
    const int64_t anchor = FSel.Caret().GetOffset() + FSel.Length();
    if (!(shift & ssShift)) FSite.RepaintSelectionFromMouse();
    const int64_t at = FMouseDownOffset;
    int32_t vs = 0;
    // With pmoKeepColumnPos, a press past the paragraph's end or on a tab keeps the gap to the
    // pointer as virtual spaces: px = 100, x = 130 and a blank width of 7 give 30 / 7 = 4.
    if (FProps.HasOption(pmoKeepColumnPos) && at < M.GetCharCount() + 1) {
        const int64_t p = FHover.ParagraphIndex();
        std::string_view t = FStore.Text(p);
        const int32_t in = FHover.OffsetInParagraph();
        if (in >= int32_t(t.size()) || t[size_t(in)] == '\t') {
            const int px = M.OffsetToX(p, FHover.LineIndex(), FHover.Column());
            vs = std::max(x - px, 0) / std::max(1, FMetrics.BlankWidth);
        }
    }
    // After the selection moves, every line from the old caret line to the new one is redrawn.
    const int64_t oldLine = FSel.Caret().DisplayLine();
    FSel.VirtualSpaces = vs;
    FSite.PutSelectionFromMouse(at, (shift & ssShift) ? anchor : at);
    if (M.HandleAllocated()) {
        int64_t now = FSel.Caret().DisplayLine();
        M.InvalidateLines(std::min(oldLine, now), std::max(oldLine, now), true);
    }
    FText.BreakTyping();
    M.UpdateCaret();
    return true;
}

// The press that arrives after a double click sees FWordMode and leaves this word selection alone.
// Move then extends the selection word by word until Up.
void TParaMouse::DoubleClick() {
    if (!FProps.DisplayOnly) {
        FWordMode = true;
        M.SelectWord(true);
        M.UpdateCaret();
    }
}

// ---------------------------------------------------------------- move

bool TParaMouse::Move(TShiftState shift, int x, int y) {
    // Under an update lock the move is ignored and the last pointer state is not stored.
    if (M.GetUpdateLock() > 0) return false;
    // Kept for AutoScrollStep, which replays the move after each scroll step.
    FLastShift = shift;
    FLastX = x;
    FLastY = y;
    {
        const int64_t line = LineAt(y);
        // Over an unformatted paragraph the move is dropped rather than measured.
        if (line < FLayout.LineCount() && !FLayout.Formatted(FLayout.IndexOfLine(line))) return false;
    }
    PlaceHover(x, y);
    const int64_t h = FHover.GetOffset();
    const bool over = FSel.Covers(h);
    if (!FSelecting && !FProps.HasOption(pmoNoDragnDrop)) {
        if (over && !FOverSelection && !FProps.ReadOnly && !FProps.DisplayOnly) {
            // An attribute cursor is put back first, so the saved cursor is the control's own one.
            if (FAttrCursorSet) {
                M.SetCursor(FSavedCursor);
                FAttrCursorSet = false;
            }
            FSavedCursor = M.GetCursor();
            M.SetCursor(crArrow);
            FOverSelection = true;
        } else if (!over && FOverSelection) {
            M.SetCursor(FSavedCursor);
            FOverSelection = false;
        }
    }
    if (!over && !FOverSelection) {
        // The attribute of the character under the pointer.
        TAttributeRecord attr;
        bool any = false;
        if (h < M.GetCharCount()) {
            const int64_t p = FHover.ParagraphIndex();
            const int32_t in = FHover.OffsetInParagraph();
            int32_t i = 0;
            // The last attribute record starting at or before the pointer applies. With records at
            // 0, 5 and 9 and an offset of 7, i ends at 2 and record 1 is used. When no record
            // qualifies, the paragraph's start state is used.
            const int32_t n = FStore.AttrCount(p);
            while (i < n && FStore.AttrOffset(p, i) <= in) ++i;
            attr = i > 0 ? FStore.Attr(p, i - 1) : *FStore.StartState(p);
            any = true;
        }
        // Only a dynamic attribute with a nonzero cursor sets the cursor. The control's cursor is
        // saved once, on the first such character, and restored when the pointer leaves them.
        if (any && (attr.Style & stDynamic) && attr.Cursor != 0) {
            if (!FAttrCursorSet) {
                FSavedCursor = M.GetCursor();
                FAttrCursorSet = true;
            }
            M.SetCursor(TCursor(int16_t(attr.Cursor)));
        } else if (FAttrCursorSet) {
            M.SetCursor(FSavedCursor);
            FAttrCursorSet = false;
        }
    }
    if (FSelecting && (shift & ssLeft)) {
        // Outside the window the text scrolls towards the pointer, the
        // faster the further out it is.
        const int cw = M.GetClientWidth(), ch = M.GetClientHeight();
        const int hOut = x < 0 ? -x : x > cw ? x - cw : 0;
        int dir = 0, dist = 0;
        // Vertical scrolling needs the pointer more than 3 pixels above or below the window and at
        // most 3 pixels to its side; otherwise left or right applies. Directions are 1 up, 2 down,
        // 3 left, 4 right.
        if ((y < -3 || y > ch) && hOut <= 3) {
            dir = y < -3 ? 1 : 2;
            dist = y < -3 ? -y : y - ch;
        } else if (x < 0) {
            dir = 3;
            dist = -x;
        } else if (x > cw) {
            dir = 4;
            dist = x - cw;
        }
        // While the selection is dragged, a pointer more than 27 pixels above, or more than 24
        // beyond another edge, stops the scroll. The code below then treats the drag as outside.
        if (FDragging && dir != 0 && dist > (dir == 1 ? 27 : 24)) dir = 0;
        // A pointer just outside scrolls slowly, not at full speed.
        FAutoScrollSpeed = dir ? std::max(dist / 3, 1) : 0;
        // A change of direction restarts the timer with the delay for the new speed: 10 pixels out
        // gives speed 3 and 200 ms, while 25 pixels gives speed 8 and no wait.
        if (dir != FAutoScrollDir) {
            FAutoScrollDir = dir;
            if (dir == 0) {
                StopAutoScroll();
            } else {
                // The timer is made on first need and stays disabled until its interval and
                // handler are set.
                if (!FAutoScrollTimer) {
                    FAutoScrollTimer = std::make_unique<TTimer>();
                    FAutoScrollTimer->SetEnabled(false);
                    FAutoScrollTimer->OnTimer = [this](TObject*) { AutoScrollStep(); };
                }
                FAutoScrollTimer->SetInterval(AutoScrollDelay(FAutoScrollSpeed));
                FAutoScrollTimer->SetEnabled(true);
            }
        } else if (dir != 0 && FAutoScrollTimer) {
            // In the same direction, only the delay follows the new distance.
            FAutoScrollTimer->SetInterval(AutoScrollDelay(FAutoScrollSpeed));
        }
    }
    if (FDragging) {
        const bool inside = x >= 0 && y >= 0 && x < M.GetClientWidth() && y < M.GetClientHeight();
        // Outside the window with no scroll running, the cursor turns to no-drop and Drop will not
        // move the text.
        if (!inside && FAutoScrollDir == 0) {
            SetScreenCursor(crNoDrop);
            FDragOutside = true;
        } else {
            if (FDragOutside && inside) {
                FDragOutside = false;
                // Ctrl chooses the copy cursor, matching Drop, which copies when Ctrl is held.
                SetScreenCursor((shift & ssCtrl) ? crDragCopy : crDrag);
            }
            // During a drag the caret stands on FHover, so this shows it at the pointer.
            M.UpdateCaret();
        }
    } else if (FSelecting && (shift & ssLeft)) {
        const int64_t caret = FSel.Caret().GetOffset();
        if (FWordMode) {
            // Whole words from the pressed word to the pointer's word are selected. The caret goes
            // to the end nearer the pointer: e when it moved forward, s when it moved back.
            const int64_t lo = std::min(FMouseDownOffset, h), hi = std::max(FMouseDownOffset, h);
            const int64_t s = WordStart(lo), e = WordEnd(hi);
            const int64_t oldS = FSel.Start().DisplayLine(), oldE = FSel.End().DisplayLine();
            FSel.VirtualSpaces = 0;
            if (h >= FMouseDownOffset) FSite.PutSelectionFromMouse(e, s);
            else FSite.PutSelectionFromMouse(s, e);
            if (M.HandleAllocated())
                M.InvalidateLines(std::min(oldS, FSel.Start().DisplayLine()), std::max(oldE, FSel.End().DisplayLine()));
        } else if (h != caret) {
            // The caret plus the selection length is the selection's other end, kept as the anchor
            // while the caret follows the pointer.
            const int64_t anchor = caret + FSel.Length();
            const int64_t oldLine = FSel.Caret().DisplayLine();
            FSel.VirtualSpaces = 0;
            FSite.PutSelectionFromMouse(h, anchor);
            if (M.HandleAllocated()) {
                int64_t now = FSel.Caret().DisplayLine();
                M.InvalidateLines(std::min(oldLine, now), std::max(oldLine, now));
            }
        }
        if (FSel.Caret().GetOffset() != caret) M.UpdateCaret();
    }
    return true;
}

void TParaMouse::AutoScrollStep() {
    // A tick after the button was released, or after the pointer came back inside, only stops the
    // timer.
    if (FAutoScrollDir == 0 || !FSelecting) {
        StopAutoScroll();
        return;
    }
    const int speed = FAutoScrollSpeed;
    const int64_t top = M.GetTopLine();
    switch (FAutoScrollDir) {
        case 1:
            if (top > 0) M.Perform(WM_VSCROLL, SB_LINEUP);
            break;
        case 2:
            // Scrolling down stops once the top line passes LineCount minus the visible lines.
            // Scrolling right stops at the widest line's width less the client width.
            if (top <= FLayout.LineCount() - FView.VisibleLines) M.Perform(WM_VSCROLL, SB_LINEDOWN);
            break;
        case 3:
            if (FView.X > 0) M.Perform(WM_HSCROLL, SB_LINELEFT);
            break;
        case 4:
            if (FView.X < M.GetMaxLineWidth() - M.GetClientWidth()) M.Perform(WM_HSCROLL, SB_LINERIGHT);
            break;
        default: break;
    }
    // The selection follows as if the pointer stood as far outside as its
    // speed says.
    int y = FLastY;
    // The replayed y lies as far out as the speed. Speed 2 upward gives y = -7, from which Move
    // computes 7 / 3 = 2 again; downward gives ch + 6, and 6 / 3 = 2. Left and right scrolling
    // keeps the last x.
    if (FAutoScrollDir == 1) y = -3 * speed - 1;
    else if (FAutoScrollDir == 2) y = M.GetClientHeight() + 3 * speed;
    FSite.MovePointer(FLastShift, FLastX, y);
}

void TParaMouse::StopAutoScroll() {
    FAutoScrollDir = 0;
    if (FAutoScrollTimer) FAutoScrollTimer->SetEnabled(false);
}

// ---------------------------------------------------------------- release

bool TParaMouse::Up(TMouseButton button, TShiftState shift, int x, int y) {
    // All modes end before anything else, so a later move neither selects nor scrolls.
    FSelecting = false;
    FWordMode = false;
    StopAutoScroll();
    if (button == mbRight && FOverSelection) {
        M.SetCursor(FSavedCursor);
        FOverSelection = false;
    }
    if (FDragging) {
        Drop(shift, x, y);
        return false;
    }
    if (button == mbLeft || button == mbRight) {
        PlaceHover(x, y);
        const int64_t h = FHover.GetOffset();
        // A context report needs a left click that ended where it began, or any right click, and
        // it must land on a character rather than at the text's end.
        if ((h == FMouseDownOffset || button == mbRight) && h < M.GetCharCount()) {
            const int64_t p = FHover.ParagraphIndex();
            const int32_t in = FHover.OffsetInParagraph();
            int32_t i = 0;
            const int32_t n = FStore.AttrCount(p);
            while (i < n && FStore.AttrOffset(p, i) <= in) ++i;
            const TAttributeRecord attr = i > 0 ? FStore.Attr(p, i - 1) : *FStore.StartState(p);
            // The record is found as in Move. Only a dynamic attribute with a nonzero context is
            // reported.
            if ((attr.Style & stDynamic) && attr.Context != 0) {
                // The attribute runs from its record to the next one.
                TParaNavigator walk(&FText);
                int64_t start;
                // A record in this paragraph gives its absolute start. Otherwise the attribute
                // began earlier, so it is searched backwards from the paragraph's start, with 0 as
                // the fallback.
                if (i > 0) {
                    start = FStore.Start(p) + FStore.AttrOffset(p, i - 1);
                } else {
                    walk.SetOffset(FStore.Start(p));
                    start = walk.PreviousAttribute(0) ? walk.GetOffset() : 0;
                }
                walk.SetOffset(h);
                // The attribute ends at the next record after the pointer, or at the text's end.
                int64_t stop = walk.NextAttribute(M.GetCharCount()) ? walk.GetOffset() : M.GetCharCount();
                // The click is taken, and false returned, whether or not OnContext is set.
                if (M.OnContext) M.OnContext(&M, int16_t(attr.Context), start, stop);
                return false;
            }
        }
    }
    return true;
}

void TParaMouse::Drop(TShiftState shift, int x, int y) {
    SetScreenCursor(crDefault);
    if (FOverSelection) M.SetCursor(FSavedCursor);
    // Read before FDragging is cleared; during the drag the hover position tracked the pointer.
    const int64_t drop = FHover.GetOffset();
    FDragging = false;
    FSel.CaretOnSelection();
    if (!FDragOutside) {
        const int64_t s = FSel.Start().GetOffset(), e = FSel.End().GetOffset();
        // A drop inside the selection, its edges included, only puts the caret there.
        if (drop < s || drop > e) {
            // The text is taken before the deletion. Without Ctrl it is moved; with Ctrl it is
            // copied.
            const std::string text = M.GetSelText();
            const bool copy = shift & ssCtrl;
            M.BeginUpdate();
            {
                // EndUpdate runs whenever this block is left, also when a replacement throws.
                TScopeExit unlock([this] { M.EndUpdate(); });
                if (!copy) M.ReplaceSelection("");
                // The hover position followed the deletion.
                const int64_t at = FHover.GetOffset();
                M.SetSelStart(at);
                M.ReplaceSelection(text);
                // The inserted text ends up selected, from the drop point to the caret just after
                // it.
                FSite.PutSelectionFromMouse(FSel.Caret().GetOffset(), at);
                // A move is one step for undo: the insertion takes the
                // deletion with it.
                TUndoList& undo = FText.UndoList();
                if (undo.Position() > 0) undo.Get(undo.Position() - 1).Group = !copy;
            }
        } else {
            M.SetSelStart(drop);
        }
    }
    FDragOutside = false;
    M.UpdateCaret(true);
    M.ScrollInView();
    FOverSelection = false;
    // The pointer move is replayed so that the cursor and hover state match the changed text.
    FSite.MovePointer(shift, x, y);
}
