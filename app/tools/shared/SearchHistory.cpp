/*
 * Keeps search-box histories as values named "0", "1", ... under a key, read back in order and
 * rewritten whole; RememberEntry puts a new text at the front of a list.
 */
#include "app/tools/shared/SearchHistory.h"

#include "components/shell/RegistryEnhanced.h"

void RememberEntry(TStrings& list, const std::string& text) {
    if (text.empty() || list.IndexOf(text) >= 0) return;
    list.Insert(0, text);
}

void ReadHistory(const std::string& key, int count, TStrings& list) {
    TRegistryEnhanced reg(nullptr);
    reg.SetKey(key);
    for (int i = 0; i < count; ++i) {
        // A missing value reads as empty and is skipped, so gaps close up: values "0" and "2"
        // alone give a two-entry list.
        const std::string entry = reg.ReadValueDef(IntToStr(i), "").AsString();
        if (!entry.empty()) list.Add(entry);
    }
}

void WriteHistory(const std::string& key, int count, const TStrings& list) {
    TRegistryEnhanced reg(nullptr);
    reg.SetKey(key);
    reg.DeleteSubKey(key);
    for (int i = 0; i < list.GetCount() && i < count; ++i) reg.WriteValue(IntToStr(i), TVariant(list[i]));
}
