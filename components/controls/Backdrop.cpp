/*
 * Paints a gradient control that fills its parent's client area. Paint splits the area into 256
 * bands along the axis the direction selects. BandColor gives each band a blend of the chosen
 * colour with black. The setters repaint only when the value actually changes.
 */
#include "components/controls/Backdrop.h"

#include "components/toolbars/DockCommon.h"
#include "platform/ui/Forms.h"

namespace {

// Maps the enum to pure RGB values; an unlisted value falls back to blue, the default colour.
TColor RgbOf(TBackClrs c) {
    switch (c) {
        case TBackClrs::clRed: return RGB(255, 0, 0);
        case TBackClrs::clLime: return RGB(0, 255, 0);
        case TBackClrs::clYellow: return RGB(255, 255, 0);
        case TBackClrs::clBlue: return RGB(0, 0, 255);
        case TBackClrs::clFuchsia: return RGB(255, 0, 255);
        case TBackClrs::clAqua: return RGB(0, 255, 255);
        case TBackClrs::clWhite: return RGB(255, 255, 255);
    }
    return RGB(0, 0, 255);
}

// Step Numerator / 255 of the way from A to B.
TColor Blend(TColor a, TColor b, int numerator) {
    // Each channel moves numerator/255 of the way from x to y. For example, x=255, y=0,
    // numerator=128 gives 255 + MulDiv(128, -255, 255) = 127. A numerator of 0 gives A and 255
    // gives B.
    auto part = [&](int x, int y) { return (x + MulDiv(numerator, y - x, 255)) & 255; };
    return RGB(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)), part(GetBValue(a), GetBValue(b)));
}

}  // namespace

// Client alignment makes the control fill its parent's client area.
TBackdrop::TBackdrop(TComponent* owner) : TCustomControl(owner) { SetAlign(this, alClient); }

void TBackdrop::SetDirection(TDirection value) {
    if (value == FDirection) return;
    FDirection = value;
    Invalidate();
}

void TBackdrop::SetColor(TBackClrs value) {
    if (value == FBackColor) return;
    FBackColor = value;
    Invalidate();
}

TColor TBackdrop::BandColor(int band) const {
    const TColor colour = RgbOf(FBackColor);
    switch (FDirection) {
        case bdUp:
        // Up and Left start at the full colour and darken to black at band 255; Down and Right run
        // the other way.
        case bdLeft: return Blend(colour, clBlack, band);
        case bdDown:
        case bdRight: return Blend(clBlack, colour, band);
        default: break;
    }
    // The symmetric ones run from the edges to the middle and back.
    const int i = band < 128 ? band : 255 - band;
    const bool inwards = FDirection == bdHorzIn || FDirection == bdVertIn;
    // With In, the bands run from black at both edges to the colour in the middle; with Out, the
    // reverse.
    return inwards ? Blend(clBlack, colour, 2 * i) : Blend(colour, clBlack, 2 * i);
}

void TBackdrop::Paint() {
    const TRect client = GetClientRect();
    // Horizontal bands stack down the area; vertical ones across it.
    const bool across = FDirection == bdLeft || FDirection == bdRight || FDirection == bdVertIn || FDirection == bdVertOut;
    const int size = across ? client.Width() : client.Height();
    for (int i = 0; i < 256; ++i) {
        // Band i covers pixels [i*size/256, (i+1)*size/256). For size 100, bands 0 and 1 are empty
        // and skipped, and band 2 covers pixel 0. Below 256 pixels, each pixel gets a single
        // band's colour.
        const int from = i * size / 256, to = (i + 1) * size / 256;
        if (to <= from) continue;
        FCanvas.GetBrush().SetColor(BandColor(i));
        // Each band spans the whole other dimension of the client area.
        FCanvas.FillRect(across ? Rect(from, 0, to, client.Bottom) : Rect(0, from, client.Right, to));
    }
}
