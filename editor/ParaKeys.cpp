// Keys: caret moves, selection with Shift, deleting, typing, the hot keys.
// Every edit goes through SelText or the clipboard, so it is undone like
// any other; typed text goes in through TypeText, so that what is typed at
// one place is one step for Undo. Every caret move ends in a caret update
// and ScrollInView.
#include "editor/ParaKeys.h"

#include <algorithm>

#include "editor/ParaMemo.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Screen.h"

namespace {

// Only a space and a TAB count as blanks. Indentation, trailing-space trimming and auto-indent all
// use this test.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Marks DesiredX as unset. Horizontal moves, Home/End and Backspace store it, so the next Up or
// Down takes the caret's current x again instead of a remembered one.
constexpr int32_t kNoX = INT32_MIN;

}  // namespace

// ---------------------------------------------------------------- helpers

TParaKeys::TParaKeys(TParaMemo& memo, TParaKeysSite& site, TParaText& text, TParaLayout& layout,
                     TParaSelection& selection, const TParaProps& props, const TParaMouse& mouse)
    : M(memo),
      FSite(site),
      FText(text),
      FStore(text.Store()),
      FLayout(layout),
      FSel(selection),
      FProps(props),
      FMouse(mouse),
      FScratch(&text, &layout),
      FWork(&text, &layout) {}

// Passed to PrevCharStart and NextCharEnd, so a step of one character follows the document's
// encoding rather than always one byte.
bool TParaKeys::Utf8() const { return M.GetEncoding() == teUtf8; }

// The caret's x in the client area, virtual spaces included.
int TParaKeys::CaretX() {
    int64_t p = FSel.Caret().ParagraphIndex();
    // OffsetToX needs the paragraph's lines, so a paragraph the background has not laid out yet is
    // laid out here first.
    if (!FLayout.Formatted(p)) M.FormatParagraphs(p, p, false);
    // Each virtual space adds one blank width: 3 virtual spaces at a blank width of 7 add 21
    // pixels.
    return M.OffsetToX(p, FSel.Caret().LineIndex(), FSel.Caret().Column()) + FSel.VirtualSpaces * M.GetBlankWidth();
}

// The TAB and blank characters a display line starts with.
int TParaKeys::LeadingBlanks(int64_t displayLine) {
    int64_t p = FLayout.IndexOfLine(displayLine);
    // The line's index inside its paragraph is the display line minus the paragraph's first
    // display line.
    TLineRecord l = FLayout.Line(p, int32_t(displayLine - FLayout.FirstLine(p)));
    std::string_view t = FStore.Text(p);
    int32_t i = l.Start;
    while (i < l.End && IsBlank(t[size_t(i)])) ++i;
    // The count is in characters, a TAB counting 1: "\t  x" gives 3. A line made only of blanks
    // gives its whole length, and an empty line gives 0.
    return i - l.Start;
}

// Replaces the selection by nothing while painting waits.
void TParaKeys::DeleteSelectionQuietly() {
    // Only calls ReplaceSelection when something is selected, so an empty selection leaves the
    // text untouched.
    if (FSel.Length() != 0) M.ReplaceSelection("");
}

// ---------------------------------------------------------------- KeyDown

void TParaKeys::Down(uint16_t& key, TShiftState shift) {
    // While an update lock is held, keys are ignored here and key is left as it came.
    if (M.GetUpdateLock() > 0) return;
    if (FMouse.Dragging()) {
        // During a drag only Ctrl matters: pressing it inside the control shows the copy cursor,
        // and Up puts the plain drag cursor back.
        if (key == VK_CONTROL && !FMouse.DragOutside()) SetScreenCursor(crDragCopy);
        return;
    }
    if (FProps.DisplayOnly) {
        DisplayOnlyKey(key, shift);
        return;
    }
    const bool ctrl = shift & ssCtrl, alt = shift & ssAlt;
    // Ctrl with Alt as well is not treated as a hot key combination.
    if (ctrl && !alt) {
        FSite.CaretToldAsItIs();
        if (!FProps.ReadOnly && FProps.EnableHotKeys && HotKey(key, shift)) {
            // A handled hot key is cleared so it goes no further; an unhandled one falls through
            // to the caret keys below.
            key = 0;
            return;
        }
    }
    // Only virtual key codes below 0x30 (the navigation and editing keys) are handled here.
    // Letters and digits start at 0x30 and arrive through Press as characters.
    if (key == 0 || key >= 0x30 || alt) return;
    const uint16_t code = key;
    // Cleared in advance: every handled case keeps it 0, and the default case puts it back.
    key = 0;
    const int64_t cp = FSel.Caret().ParagraphIndex();
    if (!FLayout.Formatted(cp)) M.FormatParagraphs(cp, cp, false);
    // Moves work on this copy of the caret. Its offset becomes the new selection below, while
    // edits change the selection themselves.
    FScratch.Assign(FSel.Caret());
    // Caret plus signed length is the selection's other end, the anchor Shift extends from. With
    // caret 10 and length 5 the anchor is 15, and Right then selects 11..15.
    const int64_t oldCaret = FSel.Caret().GetOffset();
    const int64_t oldLength = FSel.Length();
    const int64_t oldLine = FSel.Caret().DisplayLine();
    // Cleared by the edit cases, which set their own selection and must not have it overwritten
    // below.
    bool moves = true;
    switch (code) {
        case VK_BACK:
            moves = false;
            if (!FProps.ReadOnly) KeyBackspace(shift);
            break;
        case VK_TAB:
            moves = false;
            if (!FProps.ReadOnly) M.TypeText("\t");
            break;
        case VK_PRIOR: {
            const int64_t v = M.GetVisibleLines();
            M.FormatParagraphs(std::max<int64_t>(cp - v + 1, 0), cp, false);
            VerticalMove(std::max<int64_t>(FSel.Caret().DisplayLine() - v + 1, 0), shift);
            break;
        }
        case VK_NEXT: {
            const int64_t v = M.GetVisibleLines();
            // The same for PageDown, clamped to the last paragraph and the last line.
            M.FormatParagraphs(cp, std::min<int64_t>(cp + v - 1, FStore.Count() - 1), false);
            VerticalMove(std::min<int64_t>(FSel.Caret().DisplayLine() + v - 1, FLayout.LineCount() - 1), shift);
            break;
        }
        case VK_END:
        case VK_HOME: KeyHomeEnd(code == VK_HOME, shift); break;
        case VK_LEFT: KeyLeft(shift); break;
        case VK_RIGHT: KeyRight(shift); break;
        case VK_UP: {
            const int64_t line = FSel.Caret().DisplayLine();
            // On the first line Up has nowhere to go; it is handed to the site in its own
            // variable, since key is already 0.
            if (line == 0) {
                uint16_t again = code;
                FSite.PassKeyOn(again, shift);
                break;
            }
            // Moving up out of a paragraph's first line lands in the previous paragraph, which
            // must be laid out first.
            if (FSel.Caret().LineIndex() == 0 && cp > 0) M.FormatParagraphs(cp - 1, cp - 1, false);
            VerticalMove(FSel.Caret().DisplayLine() - 1, shift);
            break;
        }
        case VK_DOWN: {
            // On the last display line Down does nothing. Leaving a paragraph's last line first
            // lays out the next paragraph.
            if (FSel.Caret().DisplayLine() < FLayout.LineCount() - 1) {
                if (FSel.Caret().LineIndex() == FLayout.LineCount(cp) - 1 && cp + 1 < FStore.Count())
                    M.FormatParagraphs(cp + 1, cp + 1, false);
                VerticalMove(FSel.Caret().DisplayLine() + 1, shift);
            }
            break;
        }
        case VK_INSERT:
            moves = false;
            // Shift+Insert pastes, Ctrl+Insert copies, and plain Insert toggles overwrite only
            // when pmoInsertKeyActive is set, telling OnStyleChange.
            if (shift & ssShift) {
                if (!FProps.ReadOnly) M.PasteFromClipboard();
            } else if (ctrl) {
                M.CopyToClipboard();
            } else if (FProps.HasOption(pmoInsertKeyActive)) {
                M.SetOverwrite(!FProps.Overwrite);
                if (M.OnStyleChange) M.OnStyleChange(&M);
            }
            break;
        case VK_DELETE:
            moves = false;
            if (!FProps.ReadOnly) KeyDelete(shift);
            break;
        // Any other key, Enter among them, is given back and left for Press. It returns before the
        // caret update below.
        default: key = code; return;
    }
    if (moves) {
        const int64_t p = FScratch.GetOffset();
        if (!(shift & ssShift)) {
            // Without Shift the old selection is repainted and collapses to the new place; with
            // Shift it stretches from the saved anchor.
            FSite.RepaintSelectionFromKeys();
            FSite.PutSelectionFromKeys(p, p);
        } else {
            FSite.PutSelectionFromKeys(p, oldCaret + oldLength);
        }
        if (M.HandleAllocated()) {
            int64_t now = FSel.Caret().DisplayLine();
            // Repaints every line between the old and new caret line, from 5 to 9 when moving from
            // 5 to 9, which covers the changed selection.
            M.InvalidateLines(std::min(oldLine, now), std::max(oldLine, now));
        }
    }
    // Any key that gets here ends the current typing run, so what is typed next is a new step for
    // Undo.
    FText.BreakTyping();
    M.UpdateCaret();
    M.ScrollInView();
    // Paints now instead of waiting for the next paint message.
    if (M.HandleAllocated()) M.Update();
}

// ---------------------------------------------------------------- caret moves

void TParaKeys::KeyLeft(TShiftState shift) {
    FSel.DesiredX = kNoX;
    int64_t pos = FScratch.GetOffset();
    // At offset 0 with no virtual spaces Left has nothing to do and is passed on.
    if (pos == 0 && FSel.VirtualSpaces == 0) {
        // Nothing to the left: whoever listens may act on it.
        uint16_t again = VK_LEFT;
        FSite.PassKeyOn(again, shift);
        return;
    }
    if (shift & ssCtrl) {
        FSel.VirtualSpaces = 0;
        while (pos > 0 && FText.Separators.Contains(M.GetCharAt(pos - 1))) --pos;
        if (pos > 0 && M.GetCharAt(pos - 1) == '\n') pos -= 2;
        else
            while (pos > 0 && !IsWordDelimiter(M.GetCharAt(pos - 1))) --pos;
    } else if (FSel.VirtualSpaces > 0) {
        // Virtual spaces are taken back one at a time before the caret moves in the text.
        --FSel.VirtualSpaces;
    } else {
        const int64_t p = FScratch.ParagraphIndex();
        std::string_view t = FStore.Text(p);
        // Clamped to the text's length before indexing.
        int32_t in = std::min(FScratch.OffsetInParagraph(), int32_t(t.size()));
        if (FProps.PassOverCodes && FText.StaticFormat)
            while (in > 0 && IsFormatCode(t[size_t(in - 1)])) --in;
        if (in > 0) {
            in = int32_t(PrevCharStart(t, size_t(in), Utf8()));
            pos = FStore.Start(p) + in;
        } else if (p > 0) {
            std::string_view prev = FStore.Text(p - 1);
            int32_t end = int32_t(prev.size());
            // With pmoDiscardTrailingSpaces, going back into the previous paragraph stops before
            // its trailing blanks.
            if (FProps.HasOption(pmoDiscardTrailingSpaces))
                while (end > 0 && IsBlank(prev[size_t(end - 1)])) --end;
            pos = FStore.Start(p - 1) + end;
        } else {
            pos = 0;
        }
    }
    FScratch.SetOffset(pos);
}

void TParaKeys::KeyRight(TShiftState shift) {
    FSel.DesiredX = kNoX;
    int64_t pos = FScratch.GetOffset();
    const int64_t count = M.GetCharCount();
    const int64_t p = FScratch.ParagraphIndex();
    std::string_view t = FStore.Text(p);
    const int32_t len = int32_t(t.size());
    int32_t in = std::min(FScratch.OffsetInParagraph(), len);
    if (shift & ssCtrl) {
        FSel.VirtualSpaces = 0;
        // Ctrl+Right at a paragraph's end jumps over the CR LF. Otherwise it goes to the word's
        // end, then past the separators after it.
        if (pos < count && M.GetCharAt(pos) == '\r') {
            pos += 2;
        } else {
            const int64_t from = pos;
            while (pos < count && !IsWordDelimiter(M.GetCharAt(pos))) ++pos;
            if (pos == from && pos < count && M.GetCharAt(pos) == '\r') pos += 2;
            while (pos < count && FText.Separators.Contains(M.GetCharAt(pos))) ++pos;
        }
    } else if (in == len && FProps.HasOption(pmoKeepColumnPos) && !FProps.HasOption(pmoWrapCaret)) {
        // With pmoKeepColumnPos and no pmoWrapCaret, Right at a paragraph's end adds a virtual
        // space instead of going to the next paragraph.
        ++FSel.VirtualSpaces;
    } else if (pos < count) {
        FSel.VirtualSpaces = 0;
        if (FProps.PassOverCodes && FText.StaticFormat)
            while (in < len && IsFormatCode(t[size_t(in)])) ++in;
        if (FProps.HasOption(pmoDiscardTrailingSpaces)) {
            int32_t j = in;
            while (j < len && IsBlank(t[size_t(j)])) ++j;
            // Nothing but blanks up to the end counts as the end, so Right goes straight to the
            // next paragraph.
            if (j == len) in = len;
        }
        // Inside the text Right steps one character; at the end it goes to the next paragraph's
        // start, or stays at the end of the last one.
        if (in < len) pos = FStore.Start(p) + int32_t(NextCharEnd(t, size_t(in), Utf8()));
        else if (p + 1 < FStore.Count()) pos = FStore.Start(p + 1);
        else pos = FStore.Start(p) + len;
    }
    FScratch.SetOffset(pos);
}

void TParaKeys::KeyHomeEnd(bool home, TShiftState shift) {
    FSel.VirtualSpaces = 0;
    FSel.DesiredX = kNoX;
    if (shift & ssCtrl) {
        // Ctrl+Home and Ctrl+End go to the start and end of the whole text.
        FScratch.SetOffset(home ? 0 : M.GetCharCount());
        return;
    }
    const int64_t p = FScratch.ParagraphIndex();
    const int32_t li = FScratch.LineIndex();
    const TLineRecord l = FLayout.Line(p, li);
    // Home and End go to the start and end of the display line, not of the paragraph.
    int32_t in = home ? l.Start : l.End;
    // The end of a wrapped line is the next line's start; stop before its
    // last character so the caret stays on the line.
    if (!home && li < FLayout.LineCount(p) - 1 && l.End > l.Start)
        in = int32_t(PrevCharStart(FStore.Text(p), size_t(l.End), Utf8()));
    FScratch.SetOffset(FStore.Start(p) + in);
}

void TParaKeys::VerticalMove(int64_t target, TShiftState shift) {
    // Read before the virtual spaces are cleared, so x still includes them.
    const int x = CaretX();
    FSel.VirtualSpaces = 0;
    const bool keep = FProps.HasOption(pmoKeepColumnPos);
    // A set DesiredX is kept only with word wrap or pmoKeepColumnPos. Repeated Up and Down through
    // short lines then return to the column they started from.
    if (!(FSel.DesiredX != kNoX && (FProps.WordWrap || keep))) FSel.DesiredX = x;
    target = std::clamp<int64_t>(target, 0, FLayout.LineCount() - 1);
    FScratch.SetLine(target);
    const int64_t p = FScratch.ParagraphIndex();
    const int32_t li = FScratch.LineIndex();
    const int32_t col = M.XToOffset(p, li, keep, FSel.DesiredX);
    FScratch.SetColumn(col);
    if (keep && !(shift & ssShift)) {
        std::string_view t = FStore.Text(p);
        const int32_t in = FScratch.OffsetInParagraph();
        if (in >= int32_t(t.size()) || t[size_t(in)] == '\t') {
            const int px = M.OffsetToX(p, li, FScratch.Column());
            // Past the text or on a TAB, the gap to DesiredX is filled with virtual spaces:
            // DesiredX 100, px 58 and blank width 7 give 6. The max keeps a zero blank width from
            // dividing.
            if (FSel.DesiredX > px) FSel.VirtualSpaces = (FSel.DesiredX - px) / std::max(1, M.GetBlankWidth());
        }
    }
}

// ---------------------------------------------------------------- deleting

void TParaKeys::KeyBackspace(TShiftState shift) {
    FSite.HoldPainting(true);
    // The scope guard lets painting run again however Backspace returns.
    TScopeExit painting([this] { FSite.HoldPainting(false); });
    FSel.DesiredX = kNoX;
    const int64_t caret = FSel.Caret().GetOffset();
    if (FSel.Length() != 0) {
        DeleteSelectionQuietly();
    } else if (shift & ssCtrl) {
        if (caret > 0) {
            // Skips delimiters back from the character before the caret, then goes back to the
            // word's start. With "foo bar" and the caret at 7, pos ends at 4 and length -3 deletes
            // "bar".
            int64_t pos = caret - 1;
            while (pos > 0 && IsWordDelimiter(M.GetCharAt(pos))) --pos;
            while (pos > 0 && !IsWordDelimiter(M.GetCharAt(pos - 1))) --pos;
            M.SetSelStart(caret);
            M.SetSelLength(pos - caret);
            DeleteSelectionQuietly();
        }
    } else {
        const int64_t p = FSel.Caret().ParagraphIndex();
        const int32_t in = FSel.Caret().OffsetInParagraph();
        const int32_t col = FSel.Caret().Column() + FSel.VirtualSpaces;
        bool done = false;
        if (in == 0 && FSel.VirtualSpaces == 0) {
            if (p > 0) {
                M.SetSelStart(caret);
                // At a paragraph's start, -2 selects the CR LF before the caret, joining the
                // paragraph to the previous one. The first paragraph has nothing to join.
                M.SetSelLength(-2);
                DeleteSelectionQuietly();
            }
            done = true;
        } else if (FProps.HasOption(pmoBackIndent) && col > 0) {
            // In the indentation: back to the indentation of the nearest
            // line above that is indented less.
            const int64_t line = FSel.Caret().DisplayLine();
            // Back-indenting applies only when the caret sits right after the line's leading
            // blanks.
            if (LeadingBlanks(line) == col) {
                int target = 0;
                for (int64_t l = line - 1; l >= 0; --l) {
                    // The first line above with fewer blanks sets the target. An empty line counts
                    // as 0 and ends the search; with no such line the target is 0.
                    int lead = LeadingBlanks(l);
                    if (lead < col) {
                        target = lead;
                        break;
                    }
                }
                const int32_t vs = FSel.VirtualSpaces;
                M.SetSelStart(caret);
                // Virtual spaces go first; the rest is characters.
                const int64_t chars = std::max<int64_t>(0, int64_t(col - target) - vs);
                M.SetSelLength(-chars);
                DeleteSelectionQuietly();
                done = true;
            }
        }
        if (!done) {
            if (FSel.VirtualSpaces > 0) {
                --FSel.VirtualSpaces;
            } else {
                std::string_view t = FStore.Text(p);
                int64_t start = FStore.Start(p) + int64_t(PrevCharStart(t, size_t(in), Utf8()));
                // Codes before the character go with it.
                while (FText.StaticFormat && start > 0 && IsFormatCode(M.GetCharAt(start))) {
                    // FWork finds which paragraph start lies in, since it may have moved into an
                    // earlier one.
                    FWork.SetOffset(start);
                    if (FWork.OffsetInParagraph() == 0) {
                        start -= 2;
                    } else {
                        const int64_t q = FWork.ParagraphIndex();
                        const size_t at = size_t(FWork.OffsetInParagraph());
                        start = FStore.Start(q) + int64_t(PrevCharStart(FStore.Text(q), at, Utf8()));
                    }
                }
                M.SetSelStart(caret);
                M.SetSelLength(start - caret);
                DeleteSelectionQuietly();
            }
        }
    }
}

void TParaKeys::KeyDelete(TShiftState shift) {
    const bool keep = FSel.Length() == 0 && FProps.HasOption(pmoKeepColumnPos);
    // Taken before the edit, so that after Delete joins the next paragraph the caret can be put
    // back at this x.
    const int keptX = keep ? CaretX() : 0;
    {
        FSite.HoldPainting(true);
        TScopeExit painting([this] { FSite.HoldPainting(false); });
        const int64_t caret = FSel.Caret().GetOffset();
        const int64_t p = FSel.Caret().ParagraphIndex();
        std::string_view t = FStore.Text(p);
        const int32_t len = int32_t(t.size());
        const int32_t in = std::min(FSel.Caret().OffsetInParagraph(), len);
        // Shift+Delete cuts a selection; without one it deletes backwards like Backspace, joining
        // paragraphs at a paragraph's start.
        if (shift & ssShift) {
            if (FSel.Length() != 0) {
                M.CutToClipboard();
            } else if (in == 0) {
                if (p > 0) {
                    M.SetSelStart(caret);
                    M.SetSelLength(-2);
                    DeleteSelectionQuietly();
                }
            } else {
                M.SetSelStart(caret);
                M.SetSelLength(FStore.Start(p) + int64_t(PrevCharStart(t, size_t(in), Utf8())) - caret);
                DeleteSelectionQuietly();
            }
        } else if ((shift & ssCtrl) && FSel.Start().DisplayLine() == FSel.End().DisplayLine()) {
            const int64_t from = FSel.Start().GetOffset();
            FWork.Assign(FSel.Start());
            const TLineRecord l = FWork.CurrentLine();
            const int64_t to = FStore.Start(FWork.ParagraphIndex()) + l.End;
            M.SetSelStart(from);
            M.SetSelLength(to - from);
            DeleteSelectionQuietly();
        } else {
            if (FSel.Length() == 0) {
                int64_t to = caret;
                if (in == len) {
                    // At a paragraph's end Delete takes the CR LF and joins the next paragraph; at
                    // the end of the last paragraph it does nothing.
                    if (p + 1 < FStore.Count()) to = caret + 2;
                } else {
                    int32_t j = in;
                    // Format codes after the caret are deleted along with the next character, or
                    // with the line break when only codes are left.
                    if (FText.StaticFormat)
                        while (j < len && IsFormatCode(t[size_t(j)])) ++j;
                    if (j < len) to = FStore.Start(p) + int64_t(NextCharEnd(t, size_t(j), Utf8()));
                    else to = p + 1 < FStore.Count() ? FStore.Start(p) + len + 2 : FStore.Start(p) + len;
                }
                M.SetSelStart(caret);
                M.SetSelLength(to - caret);
            }
            // Also deletes an existing selection, which skips the block above.
            DeleteSelectionQuietly();
        }
    }
    if (keep) {
        // A joined line keeps the caret in its column.
        const int x = CaretX();
        // With keptX 70, a new x of 49 and blank width 7, three virtual spaces keep the caret's
        // column.
        if (keptX > x) FSel.VirtualSpaces = (keptX - x) / std::max(1, M.GetBlankWidth());
    }
}

// ---------------------------------------------------------------- hot keys

bool TParaKeys::HotKey(uint16_t key, TShiftState shift) {
    switch (key) {
        // Ctrl+B, I, U, H and F apply a format to the selection.
        case 'B': M.ApplyStaticFormat(fcBold); break;
        case 'I': M.ApplyStaticFormat(fcItalic); break;
        case 'U': M.ApplyStaticFormat(fcUnderline); break;
        case 'H': M.ApplyStaticFormat(fcHighlight); break;
        case 'F': M.ApplyStaticFormat(fcAltFont); break;
        case 'T': M.TypeText("\t"); break;
        // The whole sequence goes in through one TypeText.
        case 'P': M.TypeText("\r\n\x10\r\n"); break;
        case 'Z':
            // Ctrl+Z undoes, and Ctrl+Shift+Z redoes.
            if (shift & ssShift) M.Redo();
            else M.Undo();
            break;
        // An unhandled letter returns false, so Down goes on with the key.
        default: return false;
    }
    return true;
}

// A viewer's keys only scroll.
void TParaKeys::DisplayOnlyKey(uint16_t key, TShiftState shift) {
    const int64_t top = M.GetTopLine();
    const int64_t v = M.GetVisibleLines();
    // The lowest top line that scrolling allows.
    const int64_t lastTop = std::max<int64_t>(FLayout.LineCount() - v + 1, 0);
    // Horizontal scrolling reaches the widest line plus the right margin, and never below 0.
    const int maxX = std::max(M.GetMaxLineWidth() - M.GetClientWidth() + FProps.RightMargin, 0);
    // A horizontal step is a twentieth of the client width plus one: 21 pixels at a width of 400.
    const int step = M.GetClientWidth() / 20 + 1;
    switch (key) {
        // PageUp and PageDown scroll one line, or with Ctrl to the top and the last top line.
        case VK_PRIOR: M.ScrollToLine((shift & ssCtrl) ? 0 : std::max<int64_t>(top - 1, 0)); break;
        case VK_NEXT: M.ScrollToLine((shift & ssCtrl) ? lastTop : std::min(top + 1, lastTop)); break;
        case VK_UP: M.ScrollToLine(std::max<int64_t>(top - 1, 0)); break;
        case VK_DOWN: M.ScrollToLine(std::min(top + 1, lastTop)); break;
        case VK_HOME: M.ScrollToX(0); break;
        case VK_END: M.ScrollToX(maxX); break;
        case VK_LEFT: M.ScrollToX(std::max(M.GetScrollX() - step, 0)); break;
        case VK_RIGHT: M.ScrollToX(std::min(maxX, M.GetScrollX() + step)); break;
        default: break;
    }
}

// ---------------------------------------------------------------- typed characters

void TParaKeys::KeyEnter() {
    if (FProps.Overwrite && FSel.Length() == 0) {
        // Overwriting never splits a line: Enter only goes down.
        const int64_t line = FSel.Caret().DisplayLine();
        // In overwrite mode Enter on the last line adds a paragraph at the end of the text;
        // elsewhere the caret only goes to the next line's start.
        if (line >= FLayout.LineCount() - 1) {
            M.SetSelStart(M.GetCharCount());
            M.TypeText("\r\n");
        } else {
            FWork.SetLine(line + 1);
            M.SetSelStart(FWork.GetOffset());
            M.ScrollInView();
        }
        return;
    }
    if (FSel.Length() == 0 && FProps.HasOption(pmoAutoIndent)) {
        const int col = FSel.Caret().Column() + FSel.VirtualSpaces;
        int64_t line = FSel.Caret().DisplayLine();
        std::string indent;
        // Goes up from the caret's line to the nearest line that is not empty and copies its
        // leading blanks. It copies no more than the caret's column: "    x" with the caret at
        // column 2 gives "  ".
        for (; line >= 0; --line) {
            int64_t p = FLayout.IndexOfLine(line);
            TLineRecord l = FLayout.Line(p, int32_t(line - FLayout.FirstLine(p)));
            if (l.End == l.Start) continue;
            std::string_view t = FStore.Text(p);
            int32_t i = l.Start;
            while (i < l.End && IsBlank(t[size_t(i)]) && i - l.Start < col) ++i;
            indent.assign(t.substr(size_t(l.Start), size_t(i - l.Start)));
            break;
        }
        const bool atEnd = FSel.Caret().OffsetInParagraph() >= FStore.Length(FSel.Caret().ParagraphIndex());
        if (FProps.HasOption(pmoDiscardTrailingSpaces) && atEnd) {
            M.TypeText("\r\n");
            int32_t vs = 0;
            // At a paragraph's end with pmoDiscardTrailingSpaces, the indent is given as virtual
            // spaces and not stored: a TAB counts TabStops and a blank 1, so "\t " with TabStops 4
            // gives 5.
            for (char c : indent) vs += c == '\t' ? FProps.TabStops : 1;
            FSel.VirtualSpaces = vs;
            M.UpdateCaret();
            M.ScrollInView();
            return;
        }
        M.TypeText("\r\n" + indent);
        return;
    }
    M.TypeText("\r\n");
}

void TParaKeys::TypeCharacter(std::string_view ch) {
    if (FProps.Overwrite && FSel.Length() == 0) {
        const int64_t p = FSel.Caret().ParagraphIndex();
        std::string_view t = FStore.Text(p);
        const int32_t in = FSel.Caret().OffsetInParagraph();
        if (in < int32_t(t.size())) {
            const int64_t caret = FSel.Caret().GetOffset();
            // Overwriting selects the next whole character, so TypeText replaces it. At a
            // paragraph's end nothing is selected and the character is inserted.
            M.SetSelLength(FStore.Start(p) + int64_t(NextCharEnd(t, size_t(in), Utf8())) - caret);
        }
    } else if (ch == " " && FSel.Length() == 0 && FProps.HasOption(pmoDiscardTrailingSpaces) && FProps.HasOption(pmoKeepColumnPos) &&
               FSel.Caret().OffsetInParagraph() >= FStore.Length(FSel.Caret().ParagraphIndex())) {
        // A blank at a paragraph's end would not be kept: it only moves the
        // caret.
        ++FSel.VirtualSpaces;
        // The caret moves, but no text changes.
        M.UpdateCaret();
        return;
    }
    M.TypeText(ch);
}

void TParaKeys::Press(char& key) {
    // In a read-only text only character 3 (copy) gets through.
    if (M.GetUpdateLock() > 0 || FMouse.Dragging() || FProps.DisplayOnly || (FProps.ReadOnly && key != 3)) return;
    const unsigned char k = static_cast<unsigned char>(key);
    // Control characters below 31 and DEL are never typed. Only copy, integrity check, Enter,
    // paste and cut act; others, such as TAB and Backspace, which Down already handled, are
    // dropped.
    if (k < 31 || k == 127) {
        switch (k) {
            case 3: M.CopyToClipboard(); break;
            case 5:
                M.Invalidate();
                M.CheckIntegrity();
                break;
            case 13: KeyEnter(); break;
            case 22: M.PasteFromClipboard(); break;
            case 24: M.CutToClipboard(); break;
            default: break;
        }
    } else {
        TypeCharacter(std::string_view(&key, 1));
    }
    // When FKeyReleased is set, it is only cleared and the immediate Update is skipped for this
    // key.
    if (FKeyReleased) FKeyReleased = false;
    else if (M.HandleAllocated()) M.Update();
}

void TParaKeys::PressText(std::string& text) {
    if (text.empty()) return;
    if (!Utf8()) {
        // Typed characters arrive as the document's bytes; one it cannot
        // hold is refused.
        std::string bytes;
        // A character with no place in Windows-1252 is refused with a beep, and none of the text
        // is typed.
        if (!Utf8ToWin1252(text, bytes)) {
            Beep();
            return;
        }
        for (char c : bytes) {
            char k = c;
            // Each byte goes through the site's PressKey one key at a time.
            FSite.PressKey(k);
        }
        return;
    }
    if (M.GetUpdateLock() > 0 || FMouse.Dragging() || FProps.DisplayOnly || FProps.ReadOnly) return;
    for (size_t i = 0; i < text.size();) {
        // UTF-8 text is typed one whole character at a time. A character starting with a byte
        // below 32 is skipped.
        size_t next = NextCharEnd(text, i, true);
        if (static_cast<unsigned char>(text[i]) >= 32) TypeCharacter(std::string_view(text).substr(i, next - i));
        i = next;
    }
    if (FKeyReleased) FKeyReleased = false;
    else if (M.HandleAllocated()) M.Update();
}

void TParaKeys::Up(uint16_t key) {
    // Releasing Ctrl during a drag inside the control puts back the plain drag cursor that Down
    // changed.
    if (FMouse.Dragging() && !FMouse.DragOutside() && key == VK_CONTROL) SetScreenCursor(crDrag);
}
