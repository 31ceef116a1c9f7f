/*
 * Split walks BaseString through a string_view, cutting at each BreakString; Join rebuilds
 * BaseString from the pieces, skipping empty ones unless AllowEmptyString is set.
 */
#include "platform/core/BrkApart.h"

void TBrkApart::Split() {
    FStringList.Clear();
    std::string_view rest = FBaseString;
    for (;;) {
        size_t p = FBreakString.empty() ? std::string_view::npos : rest.find(FBreakString);
        std::string_view piece = p == std::string_view::npos ? rest : rest.substr(0, p);
        // For example, "a,,b" split at "," gives a, b; with AllowEmptyString set it gives a, "",
        // b.
        if (!piece.empty() || FAllowEmptyString) FStringList.Add(std::string(piece));
        if (p == std::string_view::npos) break;
        rest = rest.substr(p + FBreakString.size());
    }
}

void TBrkApart::Join() {
    if (FStringList.GetCount() == 0) {
        FBaseString.clear();
        return;
    }
    // The first piece is always kept, even when empty.
    std::string s = FStringList[0];
    for (int i = 1; i < FStringList.GetCount(); ++i) {
        const std::string& item = FStringList[i];
        if (!item.empty() || FAllowEmptyString) s += FBreakString + item;
    }
    FBaseString = std::move(s);
}
