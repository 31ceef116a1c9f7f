// A group box that paints its own etched frame and shows a hint in a
// status panel while the focus is inside it.
#pragma once

#include <string>

#include "platform/ui/StdCtrls.h"

class TMSGroupBox : public TCustomControl {
public:
    explicit TMSGroupBox(TComponent* owner);
    ~TMSGroupBox() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TPanel* GetStatusbar() const { return FStatusbar; }
    void SetStatusbar(TPanel* panel);
    const std::string& GetStatusBarHint() const { return FStatusBarHint; }
    void SetStatusBarHint(const std::string& hint) { FStatusBarHint = hint; }

    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::string FCaption;
    TPanel* FStatusbar = nullptr;
    std::string FStatusBarHint;
};
