// The desktop's 3-D look drawn on a canvas with the system colours:
// raised and sunken edges, the close button of a caption, and the small
// caption of a tool window.
#pragma once

#include <string_view>

#include "platform/ui/Graphics.h"

// Edges: each ring is one pixel wide; the outer ring is drawn first.
inline constexpr unsigned BDR_RAISEDOUTER = 0x0001;
inline constexpr unsigned BDR_SUNKENOUTER = 0x0002;
inline constexpr unsigned BDR_RAISEDINNER = 0x0004;
inline constexpr unsigned BDR_SUNKENINNER = 0x0008;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// Sides and options.
inline constexpr unsigned BF_LEFT = 0x0001;
inline constexpr unsigned BF_TOP = 0x0002;
inline constexpr unsigned BF_RIGHT = 0x0004;
inline constexpr unsigned BF_BOTTOM = 0x0008;
inline constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr unsigned BF_MIDDLE = 0x0800;  // fill the inside with the button face
inline constexpr unsigned BF_ADJUST = 0x2000;  // R becomes the inside

// Draws the rings of Edge on the sides of R that Flags name.
void DrawEdge(TCanvas& canvas, TRect& r, unsigned edge, unsigned flags);
// The close button of a caption: a button face with a cross, sunken while
// pushed.
void DrawCaptionCloseButton(TCanvas& canvas, const TRect& r, bool pushed);
// A small caption: the (in)active caption colour with Text at its left,
// shortened with "..." when it does not fit.
void DrawSmallCaption(TCanvas& canvas, const TRect& r, std::string_view text, bool active);
// Text shortened with "..." to fit Width on Canvas's font: characters are
// taken off its end, keeping at least two before the dots.
std::string EllipsizeText(TCanvas& canvas, std::string_view text, int width);
