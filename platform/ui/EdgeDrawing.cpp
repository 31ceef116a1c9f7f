// Drawn with one-pixel fills only, so the pixels do not depend on how the
// toolkit rasterizes lines.
#include "platform/ui/EdgeDrawing.h"

#include <algorithm>
#include <string>

namespace {

// Leaves the canvas's brush solid and set to Color after it returns.
void Fill(TCanvas& c, const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    c.GetBrush().SetStyle(bsSolid);
    c.GetBrush().SetColor(color);
    c.FillRect(r);
}

// One ring: top and left in TopLeft, bottom and right in BottomRight.
void Ring(TCanvas& c, TRect& r, unsigned flags, TColor topLeft, TColor bottomRight) {
    // Each side is a one-pixel fill along R's edge; the top and bottom lines span the whole width.
    if (flags & BF_TOP) Fill(c, Rect(r.Left, r.Top, r.Right, r.Top + 1), topLeft);
    if (flags & BF_LEFT) Fill(c, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), topLeft);
    if (flags & BF_BOTTOM) Fill(c, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
    if (flags & BF_RIGHT) Fill(c, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
    // R shrinks by one on each side just drawn, so the next ring sits inside this one.
    if (flags & BF_TOP) ++r.Top;
    if (flags & BF_LEFT) ++r.Left;
    if (flags & BF_BOTTOM) --r.Bottom;
    if (flags & BF_RIGHT) --r.Right;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last character; an
// empty string gives 0.
size_t LastCharStart(const std::string& s) {
    size_t i = s.size();
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Counts every byte that is not a UTF-8 continuation byte, which is the number of characters.
size_t CharCount(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

void DrawEdge(TCanvas& canvas, TRect& r, unsigned edge, unsigned flags) {
    TRect inner = r;
    // Raised wins when both raised and sunken bits are given. The inner ring works on the
    // rectangle the outer one shrank.
    if (edge & BDR_RAISEDOUTER) Ring(canvas, inner, flags, cl3DLight, cl3DDkShadow);
    else if (edge & BDR_SUNKENOUTER) Ring(canvas, inner, flags, clBtnShadow, clBtnHighlight);
    if (edge & BDR_RAISEDINNER) Ring(canvas, inner, flags, clBtnHighlight, clBtnShadow);
    else if (edge & BDR_SUNKENINNER) Ring(canvas, inner, flags, cl3DDkShadow, cl3DLight);
    if (flags & BF_MIDDLE) Fill(canvas, inner, clBtnFace);
    // Otherwise R is unchanged: EDGE_RAISED with BF_RECT on (0,0,20,20) makes it (2,2,18,18).
    if (flags & BF_ADJUST) r = inner;
}

void DrawCaptionCloseButton(TCanvas& canvas, const TRect& r, bool pushed) {
    TRect face = r;
    DrawEdge(canvas, face, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // A cross two pixels thick, centred, one pixel lower right when pushed.
    int size = std::min(face.Width(), face.Height()) - 4;
    // The cross's side is 4 less than the shorter side of the face: a 16 by 14 button has a 12 by
    // 10 face and a cross 6 wide.
    if (size < 3) return;
    int left = face.Left + (face.Width() - size) / 2 + (pushed ? 1 : 0);
    int top = face.Top + (face.Height() - size) / 2 + (pushed ? 1 : 0);
    for (int i = 0; i < size; ++i) {
        Fill(canvas, Bounds(left + i, top + i, std::min(2, size - i), 1), clBtnText);
        // The second stroke mirrors the first, reaching one column to the left of the mirrored
        // one. With size 6, row 0 fills columns 4 and 5, and the last row fills only column 0.
        Fill(canvas, Bounds(left + size - 1 - i - std::min(1, size - 1 - i), top + i, std::min(2, size - i), 1), clBtnText);
    }
}

std::string EllipsizeText(TCanvas& canvas, std::string_view text, int width) {
    std::string s(text);
    // Text that fits is returned as it is, without dots.
    if (canvas.TextWidth(s) <= width) return s;
    // Takes off one character at a time until the text with "..." fits. At two characters it
    // stops, even if the result is still wider than Width.
    while (CharCount(s) > 2) {
        s.erase(LastCharStart(s));
        if (canvas.TextWidth(s + "...") <= width) break;
    }
    return s + "...";
}

void DrawSmallCaption(TCanvas& canvas, const TRect& r, std::string_view text, bool active) {
    Fill(canvas, r, active ? clActiveCaption : clInactiveCaption);
    if (text.empty() || r.IsEmpty()) return;
    TFont& f = canvas.GetFont();
    // The font's height and colour stay changed on the canvas after the call.
    f.SetHeight(-11);
    f.SetColor(active ? clCaptionText : clInactiveCaptionText);
    // A margin of two pixels on each side, matching the Left + 2 used to place the text.
    std::string shown = EllipsizeText(canvas, text, std::max(0, r.Width() - 4));
    canvas.SetClipRect(r);
    // A clear brush draws the text over the caption colour without a background of its own.
    canvas.GetBrush().SetStyle(bsClear);
    canvas.TextOut(r.Left + 2, r.Top + (r.Height() - canvas.TextHeight(shown)) / 2, shown);
    canvas.ResetClip();
}
