// A bitmap button that can light its caption while the pointer is over it,
// show a hand pointer, and bring the pointer to its middle when it gets the
// focus.
#pragma once

#include <cstdint>

#include "platform/ui/BitBtn.h"

enum TBtnOptions : uint8_t { SmartMouse = 1, HighLight = 2, HandCursor = 4 };
using TButtonOptions = uint8_t;

// The screen's cursor slot that holds the "HAND" cursor.
inline constexpr TCursor crHand = 5;

class TBitBtnw : public TBitBtn {
public:
    explicit TBitBtnw(TComponent* owner);

    TButtonOptions GetOptions() const { return FOptions; }
    void SetOptions(TButtonOptions value);

    void WndProc(TMessage& message) override;

protected:
    void DoEnter() override;

private:
    TButtonOptions FOptions = SmartMouse;
};
