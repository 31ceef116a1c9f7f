#include "app/dcc32/Dcc32.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "platform/core/SysUtils.h"

namespace {

// Deletes a folder and everything below it, without following links to
// folders (a link is deleted as itself).
void RemoveTree(const std::string& folder) {
    for (const std::string& sub : ListFolder(folder, true)) RemoveTree(folder + "/" + sub);
    for (const std::string& file : ListFolder(folder, false)) ::unlink((folder + "/" + file).c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

std::string RewriteMessage(std::string_view line) {
    // file(line,column) Kind: text
    const size_t open = line.find('(');
    const size_t comma = open == std::string_view::npos ? open : line.find(',', open);
    const size_t close = comma == std::string_view::npos ? comma : line.find(") ", comma);
    if (close == std::string_view::npos) return std::string(line);
    const std::string_view number = line.substr(open + 1, comma - open - 1);
    const std::string_view column = line.substr(comma + 1, close - comma - 1);
    int dummy;
    if (!TryStrToInt(number, dummy) || !TryStrToInt(column, dummy)) return std::string(line);
    std::string_view rest = line.substr(close + 2);
    const size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) return std::string(line);
    std::string_view kind = rest.substr(0, colon);
    // A fatal error counts as an error of its line; the summary that says
    // where the compiler stopped after the errors it reported does not.
    const std::string_view text = rest.substr(colon + 2);
    if (kind == "Fatal" && !StartsStr("There were ", text)) kind = "Error";
    return std::string(line.substr(0, open)) + "(" + std::string(number) + ") " + std::string(kind) + ": " +
           std::string(text);
}

int CheckSyntax(const std::string& compiler, const std::string& file, std::string& output) {
    output.clear();
    if (!FileExists(file)) {
        output = "Fatal: Cannot open file \"" + file + "\"\n";
        return 1;
    }
    char tmpl[] = "/tmp/brisko-dcc32-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) {
        output = "Fatal: Cannot make a temporary folder\n";
        return 1;
    }
    const std::string work = made;
    const std::string folder = ExcludeTrailingPathDelimiter(ExtractFilePath(ExpandFileName(file)));
    std::string raw;
    const int code = TProcess::Run({compiler, "-Mdelphi", "-s", "-vewn", "-FE" + work, "-FU" + work, "-Fu" + folder,
                                    "-Fi" + folder, ExpandFileName(file)},
                                   raw, folder);
    // The temporary folder goes, whatever the compiler left in it.
    RemoveTree(work);
    if (code < 0) {
        output = "Fatal: " + raw + "\n";
        return 1;
    }
    std::vector<std::string> lines;
    SplitLines(raw, lines);
    for (const auto& l : lines) output += RewriteMessage(l) + "\n";
    return code;
}
