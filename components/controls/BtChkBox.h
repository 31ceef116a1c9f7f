// A three-state check box that draws one bitmap per state (its own
// drawings unless others are given), with the caption beside it; Enter
// moves on to the next control.
#pragma once

#include <string>

#include "platform/ui/StdCtrls.h"

class TBitCheckBox : public TCustomControl {
public:
    explicit TBitCheckBox(TComponent* owner);
    ~TBitCheckBox() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);

    // Assigning copies the bitmap; null loads the default drawing. A
    // bitmap as wide as a whole number of squares holds that many images
    // (the second one is shown while the control is disabled).
    TBitmap& GetCheckedGlyph() { return FCheckedGlyph; }
    void SetCheckedGlyph(const TBitmap* value);
    TBitmap& GetUncheckedGlyph() { return FUncheckedGlyph; }
    void SetUncheckedGlyph(const TBitmap* value);
    TBitmap& GetGrayedGlyph() { return FGrayedGlyph; }
    void SetGrayedGlyph(const TBitmap* value);
    // Images in each bitmap: 1 or 2.
    int GetCheckedNumGlyphs() const { return FCheckedNumGlyphs; }
    void SetCheckedNumGlyphs(int value);
    int GetUncheckedNumGlyphs() const { return FUncheckedNumGlyphs; }
    void SetUncheckedNumGlyphs(int value);
    int GetGrayedNumGlyphs() const { return FGrayedNumGlyphs; }
    void SetGrayedNumGlyphs(int value);

    // taRightJustify: the glyph at the left and the caption to its right;
    // taLeftJustify: the caption at the left and the glyph at the right.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TCheckBoxState GetState() const { return FState; }
    void SetState(TCheckBoxState value);
    bool GetChecked() const { return FState == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    // Clicks pass through the grayed state.
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }

    // Fired when Enter moves the focus on.
    TNotifyEvent AfterEnterKey;

    // The next state a click gives.
    virtual void Toggle();
    void Click() override;
    void WndProc(TMessage& message) override;

protected:
    // The state changed, by a click or by the program.
    virtual void StateChanged() {}
    void Paint() override;
    void KeyPress(char& key) override;
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    // Enter moves on: true when Key was Enter (it is swallowed).
    bool EnterAsTab(char& key);
    // Copies Value (or loads the default drawing Resource) into Bitmap and
    // takes the count of images from its shape.
    void SetGlyph(TBitmap& bitmap, int& numGlyphs, const TBitmap* value, const char* resource);

    // The drawings the glyphs start with.
    const char* FCheckedResource = "CHECKED";
    const char* FUncheckedResource = "UNCHECKED";
    const char* FGrayedResource = "GRAYED";
    std::string FCaption;
    TBitmap FCheckedGlyph;
    TBitmap FUncheckedGlyph;
    TBitmap FGrayedGlyph;
    TAlignment FAlignment = taRightJustify;
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    int FCheckedNumGlyphs = 1;
    int FGrayedNumGlyphs = 1;
    int FUncheckedNumGlyphs = 1;
};
