// The entry box of the copy, unit-header and options windows: a filter on
// typed characters, Enter as Tab, completion, the required check, and a
// status hint while it has the focus.
#pragma once

#include <string>

#include "components/controls/EntryBox.h"

class TTextBox : public TEntryBox {
public:
    explicit TTextBox(TComponent* owner) : TEntryBox(owner) {}

    const std::string& GetStatusHint() const { return FStatusHint; }
    void SetStatusHint(const std::string& hint) { FStatusHint = hint; }
    // Setting a panel turns ShowHint on.
    void SetStatusbar(TPanel* panel) override;
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool value) { FShowHint = value; }

protected:
    void DoEnter() override;
    void DoExit() override;
    std::vector<std::string> ExitCaptions() const override { return {"&cancel", "e&xit", "cancel", "exit"}; }
    void RefuseToLeave(const std::string& message) override;

private:
    std::string FStatusHint;
    bool FShowHint = false;
};
