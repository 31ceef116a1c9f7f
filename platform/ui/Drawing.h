// Drawing with the desktop's classic looks on a canvas: text in a
// rectangle with accelerator underlines and word breaks (DrawText), focus
// rectangles, bitmaps copied with one colour left out, and 3-D edges.
#pragma once

#include <string_view>

#include "platform/ui/Graphics.h"

// DrawText formats.
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

// Draws Text in R with the canvas's font (an "&" underlines the character
// after it, "&&" is one "&", unless DT_NOPREFIX), on the brush colour when
// the brush is solid. With DT_CALCRECT nothing is drawn: R's right and
// bottom become those of the text (with DT_WORDBREAK broken at R's width).
// Returns the height of the text.
int DrawText(TCanvas& canvas, std::string_view text, TRect& r, unsigned format);

// The dotted rectangle that marks the focus; drawing it twice removes it.
void DrawFocusRect(TCanvas& canvas, const TRect& r);

class TWinControl;

// Whether a control's window lets its parent show through where the
// control paints nothing (windows paint all of themselves by default).
void SetParentBackground(TWinControl& control, bool on);

// Copies SourceRect of Source to (X, Y), leaving out the pixels of
// Transparent.
void DrawTransparent(TCanvas& canvas, int x, int y, TBitmap& source, const TRect& sourceRect, TColor transparent);
