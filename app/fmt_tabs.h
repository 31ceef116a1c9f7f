// A tab of the main window: one document, its file name and caret, shown
// in a read-only text box until the code editor takes its place.
#pragma once

#include <string>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

class TDocSheet : public TTabSheet {
public:
    explicit TDocSheet(TComponent* owner);

    // The file the tab shows ("Untitled.txt" for a new one).
    std::string FileName;
    TMemo* Memo = nullptr;
    // The caret, as 0-based line and column.
    int CaretLine = 0;
    int CaretColumn = 0;

    int LineCount() const;
    TStringList& Lines() { return Memo->GetLines(); }
    const TStringList& Lines() const { return Memo->GetLines(); }
};
