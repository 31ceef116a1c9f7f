// A list box that keeps its horizontal scroll range at its widest line,
// and can select the first line that begins with what is typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/WideListBox.h"

class TScrollListBox : public TWideListBox {
public:
    explicit TScrollListBox(TComponent* owner);
    ~TScrollListBox() override;

    // Typing selects the first line that begins with the typed text
    // (letter case ignored); a pause of more than a second starts anew.
    bool GetAutoSearch() const { return FAutoSearch; }
    void SetAutoSearch(bool value) { FAutoSearch = value; }
    // What has been typed (at most 32 characters).
    const std::string& GetSearchText() const { return FSearch; }
    // The width of the widest line, as measured for the scroll range.
    int GetWidest() const { return FWidest; }

    void WndProc(TMessage& message) override;

protected:
    void KeyPress(char& key) override;
    // The width a line needs: its text followed by "x".
    int ItemWidth(const std::string& text);

    // When the last search key came (GetTickCount).
    uint32_t FLastKeyTime = 0;

private:
    void ItemsChanged();
    void MeasureAll();
    void ScrollLeft();

    bool FAutoSearch = false;
    std::string FSearch;
    int FWidest = 0;
    // The lines as last seen and their widths.
    std::vector<std::string> FKnown;
    std::vector<int> FWidths;
    std::function<void(TObject*)> FListChanged;
};
