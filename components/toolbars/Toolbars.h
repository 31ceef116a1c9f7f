// Toolbars: tool windows that hold a row of controls (buttons, combo
// boxes) divided by separators. Docked they lay them out in one row (one
// column on a left or right dock), wrapped into further rows (columns)
// only when the dock is shorter than the toolbar; floating they wrap them
// into lines at a width the user picks by sizing the window, which snaps
// to the widths at which the wrapping changes. A separator also ends a
// group of controls that wrap together.
#pragma once

#include <memory>
#include <vector>

#include "components/toolbars/Docks.h"

class TToolbarSep;

using TToolbarSepSize = int;  // 1 and up

class TCustomToolbar : public TCustomToolWindow {
public:
    explicit TCustomToolbar(TComponent* owner);
    ~TCustomToolbar() override;

    // The wrap width of the floating layout in client pixels; 0 for one line.
    int FloatRightX = 0;

    // The order in which the controls are laid out: a control put on the
    // toolbar comes last, one taken off leaves it.
    const std::vector<TControl*>& GetOrderList() const { return FOrderList; }

    // A line between two wrapped lines: the top of the line after it, and
    // whether the separator that caused it is blank (no line drawn).
    struct TLineSep {
        int Top;
        bool Blank;
    };
    const std::vector<TLineSep>& GetLineSeps() const { return FLineSeps; }

    // The window sizes (frame included) the floating toolbar may take while
    // sized from SizeHandle, as its sizing lists them.
    std::vector<TPoint> FloatingSizes(int sizeHandle);

    void GetBarSize(int& size, TDockType dockType) override;
    void GetMinimumSize(int& clientWidth, int& clientHeight) override;
    void OrderControls(bool canMoveControls, TDockType previousDockType, TDock* dockingTo, TPoint& newClientSize) override;
    void WndProc(TMessage& message) override;

protected:
    // Whether to order the controls by their positions after loading.
    virtual bool OrderByPositionWhenLoaded() { return true; }
    void GetParams(TToolWindowParams& params) override;
    bool ChildControlTransparent(TControl* ctl) override;
    void ToolWindowLoaded() override;
    void ResizeBegin(int sizeHandle) override;
    void ResizeTrack(TRect& rect, const TRect& origRect) override;
    void ResizeEnd(bool accepted) override;
    void Paint() override;
    void Resize() override;

private:
    friend class TToolbarSep;

    struct TSizeEntry {
        TPoint Size;  // window size, frame included
        bool OneLine;
    };
    struct TResizeState {
        int SizeHandle = 0;
        std::vector<TSizeEntry> Sizes;
        TPoint OrigSize;
        int Threshold = 12;
        bool Changed = false;
        bool LastOutside = false;
        int NewFloatRightX = 0;
    };

    std::vector<TSizeEntry> ListSizes(int sizeHandle);
    // The thickness of one line: its tallest control (widest on a side
    // dock), at least 8.
    int LineSize(TDockType dockType) const;
    // The length along Dock that the controls have, its frame left aside.
    int DockedRoom(const TDock* dock) const;
    // Lays the controls out for a place (wrapping where it must) with
    // RowSize as the thickness of a single line; the client size it needs.
    TPoint Layout(bool canMoveControls, TDock* dockingTo, int rowSize);
    void RemoveFromOrder(TControl* c);

    std::vector<TControl*> FOrderList;
    std::vector<TLineSep> FLineSeps;
    std::unique_ptr<TResizeState> FResize;
};

class TToolbar : public TCustomToolbar {
public:
    explicit TToolbar(TComponent* owner) : TCustomToolbar(owner) {}
    TToolbarVersion GetVersion() const { return ToolbarVersionText; }
    void SetVersion(const TToolbarVersion&) {}
};

// A gap between controls of a toolbar with an etched line across it.
class TToolbarSep : public TCustomControl {
public:
    explicit TToolbarSep(TComponent* owner);

    // No etched line (and none between wrapped lines).
    bool GetBlank() const { return FBlank; }
    void SetBlank(bool v);
    // Length along a horizontal row and along a vertical column.
    TToolbarSepSize GetSizeHorz() const { return FSizeHorz; }
    void SetSizeHorz(TToolbarSepSize v);
    TToolbarSepSize GetSizeVert() const { return FSizeVert; }
    void SetSizeVert(TToolbarSepSize v);

    // EInvalidOperation on anything but a toolbar.
    void SetParent(TWinControl* parent) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void Rearrange();
    bool FBlank = false;
    TToolbarSepSize FSizeHorz = 6;
    TToolbarSepSize FSizeVert = 6;
};
