// The outline that shows where a dragged or sized window would land: a
// frame above every window, drawn with a 50 % dither so that it shows on
// any background, made of four thin windows that take no input.
#pragma once

#include <memory>

#include "platform/ui/Graphics.h"

class TDragOutline {
public:
    TDragOutline();
    ~TDragOutline();
    TDragOutline(const TDragOutline&) = delete;
    TDragOutline& operator=(const TDragOutline&) = delete;

    // Shows the frame of R (screen coordinates), ThicknessX pixels wide on
    // the left and right and ThicknessY on the top and bottom, in place of
    // the one shown before; an empty R hides it.
    void Draw(const TRect& r, int thicknessX, int thicknessY);
    void Hide() { Draw(TRect{}, 0, 0); }
    const TRect& GetRect() const { return FRect; }
    TSize GetThickness() const { return FThickness; }

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    TRect FRect;
    TSize FThickness;
};

// The outline shown now, or null (for tests and tools).
const TDragOutline* VisibleDragOutline();
