// A drop-down list whose entries the control draws itself, each of one
// height (the class library's owner-drawn fixed style): the entries in the
// open list and the chosen one in the closed box.
#pragma once

#include "platform/ui/StdCtrls.h"

// What DrawItem is drawing.
enum : unsigned { odSelected = 0x0001, odFocused = 0x0010, odComboBoxEdit = 0x1000 };
using TOwnerDrawState = unsigned;

class TOwnerDrawComboBox : public TComboBox {
public:
    explicit TOwnerDrawComboBox(TComponent* owner);

    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    // Draws entry Index as the list shows it into Bitmap at Rect.
    void DrawItemTo(TBitmap& bitmap, int index, const TRect& rect, TOwnerDrawState state);

protected:
    // Draws entry Index in Rect on the control's canvas, whose brush and
    // font are set for the entry's state (the highlight colours while it
    // is selected).
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state) = 0;
    void* CreateFace() override;
    void SyncFace() override;

private:
    friend class TOwnerDrawFace;
    // Sets the canvas (bound to a device) up for the state and draws.
    void DrawBound(int index, const TRect& rect, TOwnerDrawState state);
    int FItemHeight = 16;
};
