// Properties whose setters lay out, repaint or rebuild the window.
#include <algorithm>

#include "editor/ParaMemo.h"

// Because a differs from the old value here, at least one of the two is not taLeftJustify, so the
// test comes down to WordWrap being off: unwrapped text is laid out again, while wrapped text only
// moves the caret and repaints.
void TParaMemo::SetAlignment(TAlignment a) {
    if (a == FProps.Alignment) return;
    TAlignment old = FProps.Alignment;
    FProps.Alignment = a;
    // The horizontal scroll goes back to zero on every alignment change, on both paths below.
    FView.X = 0;
    if (!FProps.WordWrap && (old != taLeftJustify || a != taLeftJustify)) {
        ReformatAndRepaint();
    } else {
        UpdateCaret();
        Invalidate();
    }
}

void TParaMemo::SetBorderStyle(TBorderStyle b) {
    if (b == FProps.BorderStyle) return;
    FProps.BorderStyle = b;
    RecreateWnd();
}

void TParaMemo::SetHideSelection(bool v) {
    if (v == FProps.HideSelection) return;
    FProps.HideSelection = v;
    // A focused control gets no repaint here; only an unfocused one redraws its selection.
    if (!Focused()) RepaintSelection();
}

// The style is derived from the two view flags each time, so it always matches FView.
TScrollStyle TParaMemo::GetScrollBars() const {
    if (FView.HasVBar && FView.HasHBar) return ssBoth;
    if (FView.HasVBar) return ssVertical;
    if (FView.HasHBar) return ssHorizontal;
    return ssNone;
}

void TParaMemo::SetScrollBars(TScrollStyle s) {
    if (s == GetScrollBars()) return;
    // ssBoth sets both flags, ssNone clears both.
    bool v = s == ssVertical || s == ssBoth;
    bool h = s == ssHorizontal || s == ssBoth;
    // The vertical bar decides the width lines are broken to; without a
    // change there the text need not be laid out again.
    bool suppress = v == FView.HasVBar;
    FView.HasVBar = v;
    FView.HasHBar = h;
    // Without a window handle only the flags change and nothing is recreated.
    if (!HandleAllocated()) return;
    // The flag is held only while the window is rebuilt and is cleared straight after, so later
    // layouts are not suppressed.
    FSuppressRelayout = suppress;
    RecreateWnd();
    FSuppressRelayout = false;
}

void TParaMemo::SetWordWrap(bool v) {
    if (v == FProps.WordWrap) return;
    FProps.WordWrap = v;
    // Back to the left edge before the repaint, or the text would be drawn
    // where it stood scrolled sideways.
    FView.X = 0;
    ReformatAndRepaint();
    // The horizontal range is recomputed only when a window exists; ScrollInView below returns
    // early without one.
    if (HandleAllocated()) UpdateHRange();
    ScrollInView();
}

void TParaMemo::SetCaretWidth(int w) {
    // Negative widths clamp to zero, e.g. -3 gives 0; with no equality check, setting the same
    // width still recreates the caret.
    FProps.CaretWidth = std::max(0, w);
    if (HandleAllocated() && Focused() && !FProps.DisplayOnly) {
        CreateCaret(CaretWidthNow(), FMetrics.LineHeight - 1);
        ShowCaret();
        UpdateCaret();
    }
}

void TParaMemo::SetDisplayOnly(bool v) {
    if (v == FProps.DisplayOnly) return;
    FProps.DisplayOnly = v;
    // Without a handle or focus only the flag changes; no caret is created or destroyed here.
    if (!HandleAllocated() || !Focused()) return;
    if (v) {
        DestroyCaret();
    } else {
        CreateCaret(CaretWidthNow(), FMetrics.LineHeight);
        UpdateCaret();
        ShowCaret();
    }
}

void TParaMemo::SetHighlightBackgnd(TColor c) {
    if (c == FProps.HighlightBackgnd) return;
    FProps.HighlightBackgnd = c;
    Invalidate();
}

void TParaMemo::SetHighlightColor(TColor c) {
    if (c == FProps.HighlightColor) return;
    FProps.HighlightColor = c;
    Invalidate();
}

void TParaMemo::SetJustified(bool v) {
    if (v == FProps.Justified) return;
    FProps.Justified = v;
    // Justification resets the sideways scroll but, unlike alignment, never lays the text out
    // again.
    FView.X = 0;
    UpdateCaret();
    Invalidate();
}

void TParaMemo::SetLeftMargin(int v) {
    if (v == FProps.LeftMargin) return;
    FProps.LeftMargin = v;
    ReformatAndRepaint();
}

void TParaMemo::SetRightMargin(int v) {
    if (v == FProps.RightMargin) return;
    FProps.RightMargin = v;
    ReformatAndRepaint();
}

void TParaMemo::SetTabStops(int v) {
    if (v == FProps.TabStops) return;
    FProps.TabStops = v;
    ReformatAndRepaint();
}

void TParaMemo::SetLineHeight(int h) {
    // No equality check: every call updates the painter and refreshes the font metrics.
    FPainter.SetLineHeight(h);
    // New metrics, but the breaks do not depend on the line height.
    FSuppressRelayout = true;
    FontChanged();
    FSuppressRelayout = false;
}

void TParaMemo::SetOptions(TParaMemoOptions o) {
    if (o == FProps.Options) return;
    TParaMemoOptions old = FProps.Options;
    FProps.Options = o;
    // The store's flag follows the option on every change, on or off.
    FText.DiscardTrailingSpaces = o & pmoDiscardTrailingSpaces;
    // Only switching the option on reloads the text, and FModified is saved and restored around
    // the reload; the early return skips the handling of any other option bits changed in the same
    // call.
    if ((o & pmoDiscardTrailingSpaces) && !(old & pmoDiscardTrailingSpaces)) {
        // Read the text again so the blanks it keeps go.
        bool modified = FModified;
        std::string text = GetTextBuf();
        LoadBytes(nullptr, text);
        FModified = modified;
        return;
    }
    if (!HandleAllocated()) return;
    // XOR keeps just the bits that changed, e.g. old with pmoAutoScrollBars and new without leaves
    // that bit set.
    if ((o ^ old) & pmoAutoScrollBars) {
        ReformatAndRepaint();
        UpdateScrollBars();
    } else if (((o ^ old) & (pmoWindowsSelColors | pmoFullLineSelect)) && FSel.Length() != 0) {
        RepaintSelection();
    }
}

void TParaMemo::SetOverwrite(bool v) {
    if (v == FProps.Overwrite) return;
    FProps.Overwrite = v;
    if (HandleAllocated() && Focused() && !FProps.DisplayOnly) UpdateCaret(true);
}

void TParaMemo::SetSelBackColor(TColor c) {
    if (c == FProps.SelBackColor) return;
    FProps.SelBackColor = c;
    RepaintSelection();
}

void TParaMemo::SetSelTextColor(TColor c) {
    if (c == FProps.SelTextColor) return;
    FProps.SelTextColor = c;
    RepaintSelection();
}

std::string TParaMemo::GetSeparators() const {
    std::string s;
    // Bytes come out in ascending order, so SetSeparators("ba a") reads back as " ab", with no
    // duplicates.
    for (int c = 0; c < 256; ++c)
        if (FText.Separators.Contains(static_cast<unsigned char>(c))) s += char(c);
    return s;
}

void TParaMemo::SetSeparators(std::string_view s) {
    // The set is emptied first so separators from before do not remain.
    FText.Separators = TCharSet();
    for (char c : s) FText.Separators.Include(static_cast<unsigned char>(c));
    // Whole-word keys find their edges with the separators.
    GetStartStopKeys().SetPrepared(false);
    // Keywords are reapplied only while designing.
    if (FComponentState & csDesigning) ReApplyKeywords();
}

void TParaMemo::SetStaticFormat(bool v) {
    if (v == FText.StaticFormat) return;
    FText.StaticFormat = v;
    // The codes in the text mean something else now: read it again.
    bool modified = FModified;
    std::string text = GetTextBuf();
    LoadBytes(nullptr, text);
    FModified = modified;
}

void TParaMemo::SetUpdateMode(TUpdateMode m) {
    if (m == FProps.UpdateMode) return;
    FProps.UpdateMode = m;
    if (!HandleAllocated()) return;
    if (m == umImmediate) {
        // The pending range is formatted at once and then reset to empty: First becomes the
        // paragraph count and Last -1, so First > Last.
        FormatParagraphs(FPending.First, FPending.Last, false);
        FPending.First = FStore.Count();
        FPending.Last = -1;
    } else if (m == umBackground && FPending.First <= FPending.Last) {
        BackgroundSlice(false);
    }
}
