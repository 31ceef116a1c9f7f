// A gradient that fills its parent's client area, from a colour to black
// along one of eight directions, in 256 bands.
#pragma once

#include "platform/ui/StdCtrls.h"

enum TDirection { bdUp, bdDown, bdLeft, bdRight, bdHorzIn, bdHorzOut, bdVertIn, bdVertOut };
// The colours a backdrop runs from.
enum class TBackClrs { clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };

class TBackdrop : public TCustomControl {
public:
    explicit TBackdrop(TComponent* owner);

    TDirection GetDirection() const { return FDirection; }
    void SetDirection(TDirection value);
    TBackClrs GetColor() const { return FBackColor; }
    void SetColor(TBackClrs value);

    // The colour of band I (0 to 255) from the first edge of the gradient.
    TColor BandColor(int band) const;

protected:
    void Paint() override;

private:
    TDirection FDirection = bdUp;
    TBackClrs FBackColor = TBackClrs::clBlue;
};
