// Splits a string at a separator string into a line list and joins it back.
#pragma once

#include <string>

#include "platform/core/Classes.h"

class TBrkApart : public TComponent {
public:
    explicit TBrkApart(TComponent* owner = nullptr) : TComponent(owner) {}

    const std::string& GetBaseString() const { return FBaseString; }
    void SetBaseString(std::string s) { FBaseString = std::move(s); }
    const std::string& GetBreakString() const { return FBreakString; }
    void SetBreakString(std::string s) { FBreakString = std::move(s); }
    bool GetAllowEmptyString() const { return FAllowEmptyString; }
    void SetAllowEmptyString(bool b) { FAllowEmptyString = b; }
    TStringList& GetStringList() { return FStringList; }
    const TStringList& GetStringList() const { return FStringList; }
    // Copies the given list into the component's own.
    void SetStringList(const TStrings& list) { FStringList.Assign(list); }

    // BaseString into pieces at BreakString; an empty BreakString gives one
    // piece (the whole string).
    void Split();
    // The pieces joined by BreakString into BaseString.
    void Join();

private:
    std::string FBaseString;
    std::string FBreakString;
    bool FAllowEmptyString = false;
    TStringList FStringList;
};
