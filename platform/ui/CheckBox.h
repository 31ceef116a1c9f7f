// The class library's plain check box: a caption and a check mark the user
// toggles (OnClick fires then, and when the program sets Checked).
#pragma once

#include <string>

#include "platform/ui/StdCtrls.h"

class TCheckBox : public TWidgetControl {
public:
    explicit TCheckBox(TComponent* owner);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool checked);

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void FaceChanged() override;

private:
    std::string FCaption;
    bool FChecked = false;
    bool FSyncing = false;
};
