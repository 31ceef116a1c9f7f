// A stand-in for the editor a code tool works on, for tests that only open
// the tool's dialog: it holds no text and takes none.
#pragma once

#include "app/tools/shared/activetext.h"

class TNoText : public TActiveText {
public:
    void GetLines(TStrings&) override {}
    std::string GetSelText() override { return ""; }
    void SetLines(const TStrings&, int, int) override {}
    void SetCaret(int, int) override {}
};
