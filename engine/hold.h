// The reserved-word holder and the built-in list of reserved words and
// directives that the formatter re-cases.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Classes.h"

class THold : public TComponent {
public:
    explicit THold(TComponent* owner = nullptr) : TComponent(owner) {}

    TStringList& GetHolder() { return FHolder; }
    const TStringList& GetHolder() const { return FHolder; }
    // Copies the given list into the holder's own.
    void SetHolder(const TStrings& list) { FHolder.Assign(list); }
    const std::string& GetLineToAdd() const { return FLineToAdd; }
    void SetLineToAdd(std::string s) { FLineToAdd = std::move(s); }
    int GetRightMargin() const { return FRightMargin; }
    void SetRightMargin(int m) { FRightMargin = m; }

private:
    TStringList FHolder;
    std::string FLineToAdd;
    int FRightMargin = 132;
};

// The 103 built-in words, in their fixed order.
const std::vector<std::string>& BuiltInReservedWords();
// Fills List with the built-in words.
void LoadBuiltInReservedWords(TStrings& list);

// The custom word list's file name, and its place: the program's data folder.
inline constexpr const char* ReservedWordFileName = "reswrds.txt";
std::string ReservedWordFile();
// Writes the built-in list to the custom file when the file is missing.
void WriteReservedWordFileIfMissing();
