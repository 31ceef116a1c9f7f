// A list box that scrolls sideways over a width its owner sets (its
// horizontal extent: lines are cut there, and no scroll bar shows while it
// is 0), and whose lines may hold tabs stopped every TabWidth quarters of
// the width of "0". WM_HSCROLL with SB_TOP scrolls back to the left.
#pragma once

#include "platform/ui/StdCtrls.h"

class TWideListBox : public TListBox {
public:
    explicit TWideListBox(TComponent* owner);

    int GetHorizontalExtent() const { return FExtent; }
    void SetHorizontalExtent(int pixels);
    // 0: tabs are not expanded.
    int GetTabWidth() const { return FTabWidth; }
    void SetTabWidth(int value);
    // The pixels between tab stops (0 without TabWidth).
    int TabStopPixels();
    // How far the lines are scrolled to the left, in pixels.
    int GetHorizontalScrollPos() const;

    void WndProc(TMessage& message) override;

protected:
    void* CreateFace() override;
    void SyncFace() override;

private:
    int FExtent = 0;
    int FTabWidth = 0;
};
