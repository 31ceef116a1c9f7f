/*
 * Every mutator changes the lines first and then reports what kind of change it was, so the one
 * view always sees the new contents.
 */
#include "app/ResultsList.h"

void TResultsList::Add(const std::string& line) {
    FLines.Add(line);
    Changed(rcAdded);
}

void TResultsList::Clear() {
    FLines.Clear();
    Changed(rcReplaced);
}

void TResultsList::SetText(std::string_view text) {
    FLines.SetText(text);
    Changed(rcReplaced);
}

void TResultsList::Refresh() { Changed(rcRefresh); }
