// A spin edit: a box holding a whole number, with up and down buttons and
// the arrow keys stepping it by Increment. While MinValue and MaxValue
// differ the number stays between them; while they are equal (both 0 at
// first) any number is taken.
#pragma once

#include "platform/ui/StdCtrls.h"

class TSpinEdit : public TWidgetControl {
public:
    explicit TSpinEdit(TComponent* owner);

    int GetMinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int value);
    // The number, within the bounds as they are now (changing them moves
    // it to the nearest one); setting a number outside gives the nearest
    // bound.
    int GetValue() const;
    void SetValue(int value);

    // Fires whenever the number changes, by the user or by the program.
    TNotifyEvent OnChange;

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void FaceChanged() override;
    virtual void Change();

private:
    // Value kept within the bounds.
    int Checked(int value) const;
    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    int FValue = 0;
    bool FSyncing = false;
};
