// The mouse: placing the caret, selecting by dragging (by words after a
// double click), scrolling while the pointer is outside, dragging the
// selection to move or copy it, cursors over the selection and over
// attributes, and context clicks.
#include <algorithm>

#include "editor/ParaMemo.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Screen.h"

namespace {

// The DesiredX value set on each press, the same value CreateWnd sets.
constexpr int32_t kNoX = INT32_MIN;

// Milliseconds between auto-scroll steps for speeds 1 to 7; faster speeds
// do not wait.
int AutoScrollDelay(int speed) {
    // Example: a pointer 12 pixels outside gives speed 4 and 130 ms between steps.
    static const int delays[7] = {400, 300, 200, 130, 78, 48, 30};
    return speed >= 1 && speed <= 7 ? delays[speed - 1] : 0;
}

// Rounds towards minus infinity, so a point above the window lands on the line above the top:
// FloorDiv(-1, 16) is -1, while -1 / 16 is 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// ---------------------------------------------------------------- where the pointer is

// Puts the hover position on the character under (X, Y); false when that
// line's paragraph is not laid out yet.
void TParaMemo::PlaceHover(int x, int y) {
    const int lh = std::max(1, FMetrics.LineHeight);
    // Pixel row to line: the top line's hidden part plus y, floor-divided by the line height.
    // Example: LineHeight 16 with 5 pixels scrolled off, y 20: 25 / 16 = 1, the line after the
    // top; negative results clamp to 0.
    const int64_t line = std::max<int64_t>(0, FloorDiv(FView.Y % lh + y, lh) + GetTopLine());
    // Below the last line the hover goes to the text's end.
    if (line >= FLayout.LineCount()) {
        FHover->SetOffset(GetCharCount());
        return;
    }
    FHover->SetLine(line);
    const int64_t p = FHover->ParagraphIndex();
    FHover->SetColumn(XToOffset(p, FHover->LineIndex(), HasOption(pmoKeepColumnPos), x));
}

bool TParaMemo::OverSelection(int64_t offset) const { return FSel.Covers(offset); }

// Walks back to the first character after a delimiter.
int64_t TParaMemo::WordStart(int64_t offset) {
    while (offset > 0 && !IsWordDelimiter(GetCharAt(offset - 1))) --offset;
    return offset;
}

// The same forward scan as SelectWord's end, large-word separators included.
int64_t TParaMemo::WordEnd(int64_t offset) {
    const int64_t count = GetCharCount();
    while (offset < count && !IsWordDelimiter(GetCharAt(offset))) ++offset;
    if (HasOption(pmoLargeWordSelect))
        while (offset < count) {
            char c = GetCharAt(offset);
            if (c == '\r' || c == '\n' || !FText.Separators.Contains(c)) break;
            ++offset;
        }
    return offset;
}

// ---------------------------------------------------------------- press

void TParaMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Other buttons only reach the base handler and take focus; the caret stays where it is.
    if (button != mbLeft) {
        TCustomControl::MouseDown(button, shift, x, y);
        if (!Focused() && CanFocus()) SetFocus();
        return;
    }
    {
        // The paragraph under the pointer is laid out first so PlaceHover can find a column in it.
        const int lh = std::max(1, FMetrics.LineHeight);
        const int64_t line = std::max<int64_t>(0, FloorDiv(FView.Y % lh + y, lh) + GetTopLine());
        if (line < FLayout.LineCount()) {
            const int64_t p = FLayout.IndexOfLine(line);
            if (!FLayout.Formatted(p)) FormatParagraphs(p, p, false);
        }
    }
    PlaceHover(x, y);
    FMouseDownOffset = FHover->GetOffset();
    FSel.DesiredX = kNoX;
    // In display-only mode the press is recorded but selects nothing.
    if (FProps.DisplayOnly) return;
    FSelecting = true;
    // The press that follows a double click belongs to it.
    if (FWordMode) return;
    FSel.VirtualSpaces = 0;
    // A press inside the selection starts a drag instead of a new selection, unless the text is
    // read-only or drag and drop is turned off.
    if (OverSelection(FMouseDownOffset) && !FProps.ReadOnly && !HasOption(pmoNoDragnDrop)) {
        FDragging = true;
        FDragOutside = false;
        FSel.CaretOn(*FHover);
        SetScreenCursor(crDrag);
        UpdateCaret(true);
        return;
    }
    // The selection's far end, caret plus FSel.Length(), kept as the anchor for Shift+click.
    const int64_t anchor = FSel.Caret().GetOffset() + FSel.Length();
    // Without Shift the old selection is repainted, since it goes away.
    if (!(shift & ssShift)) RepaintSelection();
    const int64_t at = FMouseDownOffset;
    int32_t vs = 0;
    // When keeping the column, a press past a line's end or on a tab adds virtual spaces for the
    // gap. Example: the character at x 200, a press at 235, blank width 7: 5 virtual spaces.
    if (HasOption(pmoKeepColumnPos) && at < GetCharCount() + 1) {
        const int64_t p = FHover->ParagraphIndex();
        std::string_view t = FStore.Text(p);
        const int32_t in = FHover->OffsetInParagraph();
        if (in >= int32_t(t.size()) || t[size_t(in)] == '\t') {
            const int px = OffsetToX(p, FHover->LineIndex(), FHover->Column());
            vs = std::max(x - px, 0) / std::max(1, FMetrics.BlankWidth);
        }
    }
    const int64_t oldLine = FSel.Caret().DisplayLine();
    FSel.VirtualSpaces = vs;
    PutSelection(at, (shift & ssShift) ? anchor : at);
    if (HandleAllocated()) {
        int64_t now = FSel.Caret().DisplayLine();
        // The lines between the old and new caret lines are repainted with erasing.
        InvalidateLines(std::min(oldLine, now), std::max(oldLine, now), true);
    }
    FText.BreakTyping();
    UpdateCaret();
    TCustomControl::MouseDown(button, shift, x, y);
    if (!Focused() && CanFocus()) SetFocus();
}

// Word mode lasts until MouseUp: the press that follows the double click leaves it alone, and
// dragging then grows the selection by whole words.
void TParaMemo::DblClick() {
    if (!FProps.DisplayOnly) {
        FWordMode = true;
        SelectWord(true);
        UpdateCaret();
    }
    TCustomControl::DblClick();
}

// ---------------------------------------------------------------- move

void TParaMemo::MouseMove(TShiftState shift, int x, int y) {
    // Ignored inside BeginUpdate; otherwise shift and position are kept for AutoScrollStep.
    if (FUpdateLock > 0) return;
    FLastShift = shift;
    FLastX = x;
    FLastY = y;
    {
        const int lh = std::max(1, FMetrics.LineHeight);
        const int64_t line = std::max<int64_t>(0, FloorDiv(FView.Y % lh + y, lh) + GetTopLine());
        // Unlike a press, a move over a paragraph not laid out yet does nothing at all.
        if (line < FLayout.LineCount() && !FLayout.Formatted(FLayout.IndexOfLine(line))) return;
    }
    PlaceHover(x, y);
    const int64_t h = FHover->GetOffset();
    const bool over = OverSelection(h);
    // Over the selection the cursor becomes an arrow and is restored on leaving; an attribute
    // cursor is undone first so that the saved cursor is not the attribute's.
    if (!FSelecting && !HasOption(pmoNoDragnDrop)) {
        if (over && !FOverSelection && !FProps.ReadOnly && !FProps.DisplayOnly) {
            if (FAttrCursorSet) {
                SetCursor(FSavedCursor);
                FAttrCursorSet = false;
            }
            FSavedCursor = GetCursor();
            SetCursor(crArrow);
            FOverSelection = true;
        } else if (!over && FOverSelection) {
            SetCursor(FSavedCursor);
            FOverSelection = false;
        }
    }
    if (!over && !FOverSelection) {
        // The attribute of the character under the pointer.
        TAttributeRecord attr;
        bool any = false;
        if (h < GetCharCount()) {
            const int64_t p = FHover->ParagraphIndex();
            const int32_t in = FHover->OffsetInParagraph();
            int32_t i = 0;
            const int32_t n = FStore.AttrCount(p);
            while (i < n && FStore.AttrOffset(p, i) <= in) ++i;
            // The last record at or before the character, else the paragraph's start state.
            // Example: records at 0, 5 and 9, character at 7: i stops at 2, so the record from 5
            // applies.
            attr = i > 0 ? FStore.Attr(p, i - 1) : *FStore.StartState(p);
            any = true;
        }
        // A dynamic attribute with a cursor shows that cursor; the control's own cursor is saved
        // only once.
        if (any && (attr.Style & stDynamic) && attr.Cursor != 0) {
            if (!FAttrCursorSet) {
                FSavedCursor = GetCursor();
                FAttrCursorSet = true;
            }
            SetCursor(TCursor(int16_t(attr.Cursor)));
        } else if (FAttrCursorSet) {
            SetCursor(FSavedCursor);
            FAttrCursorSet = false;
        }
    }
    if (FSelecting && (shift & ssLeft)) {
        // Outside the window the text scrolls towards the pointer, the
        // faster the further out it is.
        const int cw = GetClientWidth(), ch = GetClientHeight();
        const int hOut = x < 0 ? -x : x > cw ? x - cw : 0;
        int dir = 0, dist = 0;
        // Vertical scrolling only when the pointer is more than 3 pixels above or below and within
        // 3 pixels sideways; otherwise left or right. Directions: 1 up, 2 down, 3 left, 4 right.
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
        // While dragging, a pointer more than 27 pixels above, or 24 in other directions, stops
        // scrolling and then counts as outside with the no-drop cursor.
        if (FDragging && dir != 0 && dist > (dir == 1 ? 27 : 24)) dir = 0;
        // A pointer just outside scrolls slowly, not at full speed.
        FAutoScrollSpeed = dir ? std::max(dist / 3, 1) : 0;
        // The timer is made at the first scroll; on later moves in the same direction only its
        // interval follows the speed.
        if (dir != FAutoScrollDir) {
            FAutoScrollDir = dir;
            if (dir == 0) {
                StopAutoScroll();
            } else {
                if (!FAutoScrollTimer) {
                    FAutoScrollTimer = std::make_unique<TTimer>();
                    FAutoScrollTimer->SetEnabled(false);
                    FAutoScrollTimer->OnTimer = [this](TObject*) { AutoScrollStep(); };
                }
                FAutoScrollTimer->SetInterval(AutoScrollDelay(FAutoScrollSpeed));
                FAutoScrollTimer->SetEnabled(true);
            }
        } else if (dir != 0 && FAutoScrollTimer) {
            FAutoScrollTimer->SetInterval(AutoScrollDelay(FAutoScrollSpeed));
        }
    }
    if (FDragging) {
        const bool inside = x >= 0 && y >= 0 && x < GetClientWidth() && y < GetClientHeight();
        if (!inside && FAutoScrollDir == 0) {
            SetScreenCursor(crNoDrop);
            FDragOutside = true;
        } else {
            if (FDragOutside && inside) {
                FDragOutside = false;
                SetScreenCursor((shift & ssCtrl) ? crDragCopy : crDrag);
            }
            UpdateCaret();
        }
    } else if (FSelecting && (shift & ssLeft)) {
        const int64_t caret = FSel.Caret().GetOffset();
        // Word mode selects whole words from the press to the pointer, with the caret on the
        // pointer's side.
        if (FWordMode) {
            const int64_t lo = std::min(FMouseDownOffset, h), hi = std::max(FMouseDownOffset, h);
            const int64_t s = WordStart(lo), e = WordEnd(hi);
            const int64_t oldS = FSel.Start().DisplayLine(), oldE = FSel.End().DisplayLine();
            FSel.VirtualSpaces = 0;
            if (h >= FMouseDownOffset) PutSelection(e, s);
            else PutSelection(s, e);
            if (HandleAllocated())
                InvalidateLines(std::min(oldS, FSel.Start().DisplayLine()), std::max(oldE, FSel.End().DisplayLine()));
        } else if (h != caret) {
            // A plain drag moves the caret to the pointer and keeps the other end.
            const int64_t anchor = caret + FSel.Length();
            const int64_t oldLine = FSel.Caret().DisplayLine();
            FSel.VirtualSpaces = 0;
            PutSelection(h, anchor);
            if (HandleAllocated()) {
                int64_t now = FSel.Caret().DisplayLine();
                InvalidateLines(std::min(oldLine, now), std::max(oldLine, now));
            }
        }
        if (FSel.Caret().GetOffset() != caret) UpdateCaret();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TParaMemo::AutoScrollStep() {
    // Stops once the direction is gone or the button was released.
    if (FAutoScrollDir == 0 || !FSelecting) {
        StopAutoScroll();
        return;
    }
    const int speed = FAutoScrollSpeed;
    const int64_t top = GetTopLine();
    switch (FAutoScrollDir) {
        case 1:
            if (top > 0) Perform(WM_VSCROLL, SB_LINEUP);
            break;
        case 2:
            // Down only while top <= LineCount - VisibleLines; right only while the view is short
            // of the widest line.
            if (top <= FLayout.LineCount() - FView.VisibleLines) Perform(WM_VSCROLL, SB_LINEDOWN);
            break;
        case 3:
            if (FView.X > 0) Perform(WM_HSCROLL, SB_LINELEFT);
            break;
        case 4:
            if (FView.X < FWidest.Width - GetClientWidth()) Perform(WM_HSCROLL, SB_LINERIGHT);
            break;
        default: break;
    }
    // The selection follows as if the pointer stood as far outside as its
    // speed says.
    int y = FLastY;
    // Example: speed 3 puts y at -10 above, which MouseMove turns back into distance 10 and speed
    // 3; below, client height + 9 does the same.
    if (FAutoScrollDir == 1) y = -3 * speed - 1;
    else if (FAutoScrollDir == 2) y = GetClientHeight() + 3 * speed;
    MouseMove(FLastShift, FLastX, y);
}

void TParaMemo::StopAutoScroll() {
    FAutoScrollDir = 0;
    if (FAutoScrollTimer) FAutoScrollTimer->SetEnabled(false);
}

// ---------------------------------------------------------------- release

void TParaMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Selecting and word mode end on any release.
    FSelecting = false;
    FWordMode = false;
    StopAutoScroll();
    if (button == mbRight && FOverSelection) {
        SetCursor(FSavedCursor);
        FOverSelection = false;
    }
    if (FDragging) {
        Drop(shift, x, y);
        return;
    }
    if (button == mbLeft || button == mbRight) {
        PlaceHover(x, y);
        const int64_t h = FHover->GetOffset();
        // A release without moving, or any right release, on a dynamic attribute with a context
        // raises OnContext with its range and skips the base handler and the scrolling.
        if ((h == FMouseDownOffset || button == mbRight) && h < GetCharCount()) {
            const int64_t p = FHover->ParagraphIndex();
            const int32_t in = FHover->OffsetInParagraph();
            int32_t i = 0;
            const int32_t n = FStore.AttrCount(p);
            while (i < n && FStore.AttrOffset(p, i) <= in) ++i;
            const TAttributeRecord attr = i > 0 ? FStore.Attr(p, i - 1) : *FStore.StartState(p);
            if ((attr.Style & stDynamic) && attr.Context != 0) {
                // The attribute runs from its record to the next one.
                int64_t start;
                // The start is the record's offset in the paragraph; with no record there, the
                // previous attribute before the paragraph, or 0.
                if (i > 0) {
                    start = FStore.Start(p) + FStore.AttrOffset(p, i - 1);
                } else {
                    FWork2->SetOffset(FStore.Start(p));
                    start = FWork2->PreviousAttribute(0) ? FWork2->GetOffset() : 0;
                }
                FWork2->SetOffset(h);
                // The stop is the next attribute after the click, or the text's end.
                int64_t stop = FWork2->NextAttribute(GetCharCount()) ? FWork2->GetOffset() : GetCharCount();
                if (OnContext) OnContext(this, int16_t(attr.Context), start, stop);
                return;
            }
        }
    }
    TCustomControl::MouseUp(button, shift, x, y);
    if (!FProps.DisplayOnly) ScrollInView();
}

void TParaMemo::Drop(TShiftState shift, int x, int y) {
    SetScreenCursor(crDefault);
    if (FOverSelection) SetCursor(FSavedCursor);
    const int64_t drop = FHover->GetOffset();
    FDragging = false;
    FSel.CaretOnSelection();
    // Dropped outside the window: nothing is edited.
    if (!FDragOutside) {
        const int64_t s = FSel.Start().GetOffset(), e = FSel.End().GetOffset();
        // A drop inside the selection, its ends included, only places the caret.
        if (drop < s || drop > e) {
            const std::string text = GetSelText();
            const bool copy = shift & ssCtrl;
            BeginUpdate();
            {
                // EndUpdate runs on leaving the block, even if an edit throws.
                TScopeExit unlock([this] { EndUpdate(); });
                // A move deletes first; the hover position shifts with the deletion.
                if (!copy) ReplaceSelection("");
                // The hover position followed the deletion.
                const int64_t at = FHover->GetOffset();
                SetSelStart(at);
                ReplaceSelection(text);
                // The inserted text ends up selected: caret after it, anchor where it went in.
                PutSelection(FSel.Caret().GetOffset(), at);
                // A move is one step for undo: the insertion takes the
                // deletion with it.
                TUndoList& undo = FText.UndoList();
                // The newest undo step is grouped for a move and ungrouped for a copy.
                if (undo.Position() > 0) undo.Get(undo.Position() - 1).Group = !copy;
            }
        } else {
            SetSelStart(drop);
        }
    }
    FDragOutside = false;
    UpdateCaret(true);
    ScrollInView();
    FOverSelection = false;
    // The move is replayed to set the cursor for where the pointer now is.
    MouseMove(shift, x, y);
}
