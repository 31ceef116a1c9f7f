// The results list: the one list of message lines that the formatter, the
// syntax check and the results window's own buttons fill. The main window
// keeps it from its start; the results window, once made, shows it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Classes.h"

class TResultsList {
public:
    const TStrings& Lines() const { return FLines; }
    int GetCount() const { return FLines.GetCount(); }
    const std::string& operator[](int index) const { return FLines[index]; }

    void Add(const std::string& line);
    void Clear();
    // The list becomes Text split into lines.
    void SetText(std::string_view text);
    // Asks whoever shows the list to show it now.
    void Refresh();

    // How the list changed: a line added at its end, the whole list
    // replaced (cleared or set), or nothing but a refresh asked for.
    enum TChange { rcAdded, rcReplaced, rcRefresh };
    // Fires after every change, for the one view of the list.
    std::function<void(TChange)> OnChange;

private:
    void Changed(TChange change) {
        if (OnChange) OnChange(change);
    }
    TStringList FLines;
};
