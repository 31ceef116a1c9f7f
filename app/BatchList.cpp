#include "app/BatchList.h"

#include <set>
#include <vector>

#include "engine/SyntaxParser.h"
#include "platform/core/FileUtils.h"

namespace {

// The file names the uses clauses of Lines give their units, in order: the
// string after each "in" ("Unit1 in 'Unit1.pas' {Form1}"), lower-cased. The
// code is read as the compiler reads it, wherever its line breaks fall, so
// that nothing in a comment or a string names a unit.
std::vector<std::string> UsesClauseFileNames(const TStrings& lines) {
    std::string text;
    for (int i = 0; i < lines.GetCount(); ++i) {
        text += lines[i];
        text += '\n';
    }
    std::vector<std::string> names;
    enum { Outside, InClause, AfterIn } state = Outside;
    TMemoryStream stream;
    stream.SetDataString(text);
    size_t from = 0;  // where the reading starts
    while (from < text.size()) {
        size_t read = from;  // the end of the last token read
        try {
            stream.SetPosition(int64_t(from));
            TSyntaxParser parser(stream);
            for (int token = parser.GetToken(); token != toEOF; token = parser.NextToken()) {
                read = size_t(parser.GetSourcePos()) + parser.GetTokenText().size();
                if (token == toComment) continue;
                if (state == AfterIn) {
                    state = InClause;
                    if (token == toString) {
                        names.push_back(LowerCase(parser.GetTokenString()));
                        continue;
                    }
                }
                const bool symbol = token == toSymbol;
                if (state == Outside) {
                    if (symbol && SameText(parser.GetTokenText(), "uses")) state = InClause;
                } else if (token == ';') {
                    state = Outside;
                } else if (symbol && SameText(parser.GetTokenText(), "in")) {
                    state = AfterIn;
                }
            }
            break;
        } catch (const EParserError&) {
            // A string left open ends at its line's end, as the compiler
            // takes it: the reading goes on with the next line.
            const size_t lineEnd = text.find('\n', read);
            if (lineEnd == std::string::npos) break;
            from = lineEnd + 1;
        }
    }
    return names;
}

}  // namespace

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

    // The file names of the uses clause, those that exist.
    for (const std::string& name : UsesClauseFileNames(lines))
        (FFinder.Find(name, FBaseFolder).empty() ? FUnfound : FNames).Add(name);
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
