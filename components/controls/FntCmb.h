// A drop-down list of the system's font faces, each marked as scalable
// (TrueType) or printer font, that reports the chosen name.
#pragma once

#include <string>

#include "platform/ui/OwnerDrawCombo.h"

enum TFontDevice { fdScreen, fdPrinter, fdBoth };

class TFontCmbBox : public TOwnerDrawComboBox {
public:
    explicit TFontCmbBox(TComponent* owner);

    TFontDevice GetDevice() const { return FDevice; }
    void SetDevice(TFontDevice value);
    // Scalable faces only.
    bool GetTrueTypeOnly() const { return FTrueTypeOnly; }
    void SetTrueTypeOnly(bool value);
    std::string GetFontName() const { return GetText(); }
    // Selects the first face of that name, letter case ignored, or when
    // there is none the face a font of that name is drawn in (of the same
    // kind), and reports the change.
    void SetFontName(const std::string& name);

    // The font type bits of entry Index.
    int FontTypeOf(int index) const;
    TBitmap& GetTrueTypeBitmap() { return FTrueTypeBmp; }

    // OnChange (inherited) fires when the user picks a face and when
    // FontName changes.
    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    void Change() override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
    void Reset();
    void UpdateItemHeight();

    TBitmap FTrueTypeBmp;
    TBitmap FDeviceBmp;
    TFontDevice FDevice = fdScreen;
    bool FTrueTypeOnly = false;
    bool FUpdate = false;
};
