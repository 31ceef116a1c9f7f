#include "app/BatchList.h"

#include <set>

#include "platform/core/FileUtils.h"

std::string MissingUnitMessage(const std::string& listedName) { return listedName + " not found, skipped"; }

std::string BatchMarkerLine(const std::string& listFile) { return " // BFM " + listFile + " //"; }

TBatchList::TBatchList(const std::string& projectFile, const TStrings& lines)
    : FBaseFolder(ExtractFilePath(ExpandFileName(projectFile))) {
    // The marker as the list wrote it, or as Format left it (its leading
    // blank taken away, the line re-indented).
    const int64_t marker = lines.GetCount() > 0 ? Pos("// BFM", lines[0]) : 0;
    if (marker > 0) {
        std::string named = Trim(lines[0].substr(size_t(marker - 1) + 6));
        if (EndsStr("//", named)) named = Trim(named.substr(0, named.size() - 2));
        const std::string found = FFinder.Find(named, FBaseFolder);
        if (!found.empty()) {
            FListFile = found;
            LoadList(found);
            return;
        }
    }

    // The quoted file names of the uses clause ("unit1 in 'unit1.pas'"),
    // those that exist.
    for (int i = 0; i < lines.GetCount(); ++i) {
        if (PosText(".pas", lines[i]) == 0) continue;
        const std::string line = LowerCase(lines[i]);
        const int64_t open = Pos("'", line);
        const int64_t close = open > 0 ? PosEx("'", line, open + 1) : 0;
        if (close == 0) continue;
        const std::string name = Copy(line, open + 1, close - open - 1);
        (FFinder.Find(name, FBaseFolder).empty() ? FUnfound : FNames).Add(name);
    }
}

void TBatchList::LoadList(const std::string& fileName) {
    TStringList names;
    names.LoadFromFile(fileName);
    FNames.BeginUpdate();
    FNames.Clear();
    for (int i = 0; i < names.GetCount(); ++i)
        if (!Trim(names[i]).empty()) FNames.Add(names[i]);
    FNames.EndUpdate();
}

void TBatchList::GetBatchFiles(const TStrings& names, TStrings& files, TStrings& missing) {
    files.Clear();
    missing.Clear();
    std::set<std::string> seen;
    for (int i = 0; i < names.GetCount(); ++i) {
        const std::string found = FFinder.Find(names[i], FBaseFolder);
        if (found.empty()) missing.Add(names[i]);
        // Formatting a file twice would replace its backup of the original
        // by the once-formatted text.
        else if (seen.insert(found).second) files.Add(found);
    }
}
