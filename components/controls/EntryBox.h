// What the two entry boxes (TTextBox and TEditBox) share: a filter on the
// characters that may be typed, Enter as Tab, completion from a list of
// possible values, the check that a required box is not left empty, and a
// status panel for a hint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"

class TEntryBox : public TEdit {
public:
    explicit TEntryBox(TComponent* owner);
    ~TEntryBox() override;

    // The characters that may be typed; "[ALL]" (any case) or empty
    // allows all.
    const std::string& GetAllowedChar() const { return FAllowedChar; }
    void SetAllowedChar(const std::string& value) { FAllowedChar = value; }
    // Switches AllowedChar to digits, "." and "-", and back.
    bool GetNumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool value);
    // The message shown when a required box is left empty (empty: the
    // standard one).
    const std::string& GetRequiredTextMsg() const { return FRequiredTextMsg; }
    void SetRequiredTextMsg(const std::string& value) { FRequiredTextMsg = value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    // The values typing completes to; kept sorted, each once.
    TStringList& GetPossibleValues() { return *FPossibleValues; }
    void SetPossibleValues(const TStrings& values);
    // The panel that shows the hint while the box has the focus.
    TPanel* GetStatusbar() const { return FStatusbar; }
    virtual void SetStatusbar(TPanel* panel);

    void WndProc(TMessage& message) override;

    static constexpr const char* AllChars = "[ALL]";
    static constexpr const char* NumberChars = "0123456789.-";
    static constexpr const char* RequiredMessage = "Value is required. Field cannot be left blank";

protected:
    void KeyPress(char& key) override;
    void KeyPressText(std::string& text) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

    // Enter may move on (the box asks its event).
    virtual bool MayLeaveOnEnter() { return true; }
    // Whether releasing Key may complete the text.
    virtual bool CompletesAfter(uint16_t key) { return key != VK_PRIOR && key != VK_UP; }
    // Whether an entry of the text's own length completes it.
    virtual bool CompletesToSameLength() { return true; }
    // The captions (lower case) of the buttons that may be pressed with a
    // required box left empty.
    virtual std::vector<std::string> ExitCaptions() const = 0;
    // Tells the user that the box must not be left empty and keeps the
    // focus in it.
    virtual void RefuseToLeave(const std::string& message) = 0;
    // The colours of the enabled state.
    virtual TColor EnabledColor() { return clWindow; }

    TPanel* FStatusbar = nullptr;

private:
    bool Filtered(const std::string& s) const;
    void Complete();
    void RequiredCheck();

    std::string FAllowedChar = AllChars;
    std::string FRequiredTextMsg;
    std::unique_ptr<TStringList> FPossibleValues;
    bool FRequired = false;
    bool FNumbersOnly = false;
    // A typed character reached the box since the last key release, and
    // the text before it.
    bool FTyped = false;
    std::string FTextBeforeTyping;
};
