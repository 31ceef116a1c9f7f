// A tab of the main window: one document in one code editor, the tab's
// first control.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ComCtrls.h"

class TCodeEdit;

class TDocSheet : public TTabSheet {
public:
    explicit TDocSheet(TComponent* owner);

    // The editor, owned by the sheet.
    TCodeEdit* Editor = nullptr;
    // The document was loaded from its file or saved to it. A document
    // that never was (a new one, a converted text, a load that failed) is
    // not written to its name without the Save As dialog.
    bool Bound = false;
    // A read-only hex dump of a file, named after it with ".hex".
    bool HexView = false;
    // Names the sheet for work that outlives events (a compiler run): a
    // sheet closed meanwhile is not found by it again.
    const uint64_t Serial;
};

// File kinds the tab model tells apart by a file's name.
// The Pascal kinds (no extension, ".dfm", ".inc", ".pas", ".dpr", ".int"),
// by the sum of the lower-cased extension's characters; ".bat" (exactly
// so) is not one.
bool IsPascalKind(const std::string& fileName);
// The extensions that get keyword highlighting when a file opens.
bool IsKeywordExtension(const std::string& fileName);
// Two names of one file: compared as absolute names, with letter case.
bool SameFileName(const std::string& a, const std::string& b);
