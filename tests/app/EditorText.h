// An editor's whole text, its paragraphs joined by "\n", for comparing in
// tests.
#pragma once

#include <cstdint>
#include <string>

#include "editor/CodeEdit.h"

inline std::string EditorText(TCodeEdit& ed) {
    std::string out;
    for (int64_t p = 0; p < ed.GetParagraphCount(); ++p) out += (p ? "\n" : "") + ed.GetParagraphText(p);
    return out;
}
