/*
 * Draws the sixteen colours as a four-by-four grid that scales with the client area, and keeps one
 * chosen cell in FForegroundIndex (-1 for none). Clicks and arrow keys both turn into a cell index
 * and go through SetForegroundIndex, the only place that repaints and fires OnChange for a new
 * choice. Gaining or losing focus repaints, so that the innermost black frame of the chosen cell
 * shows or goes.
 */
#include "platform/ui/ColorGrd.h"

#include <algorithm>

namespace {

constexpr int Side = 4;

const TColor Colors[TColorGrid::ColorCount] = {
    clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
    clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite,
};

}  // namespace

TColorGrid::TColorGrid(TComponent* owner) : TCustomControl(owner) {
    FTabStop = true;
    FWidth = 100;
    FHeight = 100;
}

TColor TColorGrid::ColorOf(int index) { return index >= 0 && index < ColorCount ? Colors[index] : clNone; }

int TColorGrid::ColorToIndex(TColor color) {
    for (int i = 0; i < ColorCount; ++i)
        if (Colors[i] == color) return i;
    return -1;
}

void TColorGrid::SetForegroundIndex(int index) {
    // An index outside -1..15 becomes -1, so a bad index clears the choice instead of failing.
    if (index < -1 || index >= ColorCount) index = -1;
    if (index == FForegroundIndex) return;
    FForegroundIndex = index;
    Invalidate();
    if (OnChange) OnChange(this);
}

TColor TColorGrid::GetForegroundColor() const { return ColorOf(FForegroundIndex); }

TRect TColorGrid::CellRect(int index) const {
    if (index < 0 || index >= ColorCount) return TRect{};
    const TRect client = GetClientRect();
    const int col = index % Side, row = index / Side;
    // Integer division spreads the leftover pixels over the cells. With a client 101 wide, column
    // 3 runs from 75 to 101, while the other columns are 25 wide.
    return Rect(client.Width() * col / Side, client.Height() * row / Side, client.Width() * (col + 1) / Side,
                client.Height() * (row + 1) / Side);
}

int TColorGrid::CellAt(int x, int y) const {
    for (int i = 0; i < ColorCount; ++i)
        if (CellRect(i).Contains(TPoint{x, y})) return i;
    return -1;
}

void TColorGrid::Paint() {
    TCanvas& c = GetCanvas();
    c.GetBrush().SetStyle(bsSolid);
    for (int i = 0; i < ColorCount; ++i) {
        const TRect r = CellRect(i);
        c.GetBrush().SetColor(Colors[i]);
        c.FillRect(r);
        c.GetBrush().SetColor(clBtnShadow);
        c.FrameRect(r);
    }
    if (FForegroundIndex < 0) return;
    // The chosen cell gets a frame of both black and white, so that it shows
    // on dark and light colours alike.
    TRect r = CellRect(FForegroundIndex);
    c.GetBrush().SetColor(clBlack);
    c.FrameRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    c.GetBrush().SetColor(clWhite);
    c.FrameRect(r);
    // The frames are black at the cell's edge, then white at one and two pixels in, and black at
    // three pixels in while focused.
    c.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    if (Focused()) {
        c.GetBrush().SetColor(clBlack);
        c.FrameRect(Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
    }
}

void TColorGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus()) SetFocus();
    if (button == mbLeft) {
        const int cell = CellAt(x, y);
        if (cell >= 0) SetForegroundIndex(cell);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TColorGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // With no cell chosen, the arrows start from cell 0. VK_RIGHT then chooses cell 1, and VK_LEFT
    // chooses cell 0 itself.
    const int current = std::max(FForegroundIndex, 0);
    int col = current % Side, row = current / Side;
    switch (key) {
        // Movement stops at the grid's edges and does not wrap to the next row or column.
        case VK_LEFT: col = std::max(col - 1, 0); break;
        case VK_RIGHT: col = std::min(col + 1, Side - 1); break;
        case VK_UP: row = std::max(row - 1, 0); break;
        case VK_DOWN: row = std::min(row + 1, Side - 1); break;
        default: TCustomControl::KeyDown(key, shift); return;
    }
    SetForegroundIndex(row * Side + col);
    // Zeroing the key marks it as handled. Other keys go to the base class untouched.
    key = 0;
}

void TColorGrid::DoEnter() {
    Invalidate();
    TCustomControl::DoEnter();
}

void TColorGrid::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}
