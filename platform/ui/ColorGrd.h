// A grid of the sixteen standard colours, four by four, in which one colour
// is chosen: by a left click on its cell or with the arrow keys.
#pragma once

#include "platform/ui/Controls.h"

class TColorGrid : public TCustomControl {
public:
    explicit TColorGrid(TComponent* owner);

    static constexpr int ColorCount = 16;
    // The colour of cell Index (0 to 15: black, maroon, green, olive, navy,
    // purple, teal, gray, silver, red, lime, yellow, blue, fuchsia, aqua,
    // white, row by row).
    static TColor ColorOf(int index);
    // The cell of Color; -1 when it is none of the sixteen.
    static int ColorToIndex(TColor color);

    // The chosen cell, -1 for none; setting another index fires OnChange.
    int GetForegroundIndex() const { return FForegroundIndex; }
    void SetForegroundIndex(int index);
    // The chosen colour; clNone while no cell is chosen.
    TColor GetForegroundColor() const;

    // The cell at a point of the client area; -1 outside the cells.
    int CellAt(int x, int y) const;
    TRect CellRect(int index) const;

    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    int FForegroundIndex = -1;
};
