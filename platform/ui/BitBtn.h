// A push button with a glyph beside its caption: the glyph's first image,
// or its second while the button is disabled, with the colour of its
// bottom-left pixel left out. The caption takes the font's colour, and the
// button hears the pointer coming and going (CM_MOUSEENTER, CM_MOUSELEAVE).
#pragma once

#include "platform/ui/StdCtrls.h"

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);

    TBitmap& GetGlyph() { return FGlyph; }
    // Copies Value (null: no glyph); a glyph as wide as a whole number of
    // squares (up to 4) holds that many images.
    void SetGlyph(const TBitmap* value);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);  // 1 to 4

    void WndProc(TMessage& message) override;

protected:
    void* CreateFace() override;
    void SyncFace() override;

private:
    TBitmap FGlyph;
    int FNumGlyphs = 1;
};
