/*
 * Turns the process's parameters into existing files, missing names and a caret place, and carries
 * a file and its place from a second start to the running instance. The constructor walks the
 * parameters once. HandOffName and HandOffPayload build what is sent, ReadHandOffPayload takes it
 * apart again, and PlaceStartCaret applies the line and column to the active document.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "app/Workspace.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"

namespace {

// Options match without regard to letter case, so "/L" works as "/l".
bool IsOption(const std::string& p, const char* option) { return SameText(p, option); }

}  // namespace

TCommandLine::TCommandLine(std::vector<std::string> params) : FParams(std::move(params)) {
    const size_t count = FParams.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& p = FParams[i];
        if (IsOption(p, "/l") || IsOption(p, "/c")) {
            // The number after the option, less one: "/l 12" gives 11, and an option at the very
            // end reads "" as 0 and gives -1.
            const int n = ParamNumber(i + 1 < count ? FParams[i + 1] : std::string()) - 1;
            (IsOption(p, "/l") ? Line : Column) = n;
            // The number is skipped only when there is one, so an option at the end consumes
            // nothing more.
            if (i + 1 < count) ++i;
        } else if (FileExists(p)) {
            Files.push_back(ExpandFileName(p));
        } else {
            Missing.push_back(p);
        }
    }
}

bool TCommandLine::Uninstall() const { return !FParams.empty() && FParams.front() == "/U"; }

std::string ProgramFullPath() {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink writes no terminating NUL, so the string is built from the length it returns, and
    // one byte of the buffer is held back.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ProgramFolder() + "brisko";
    return std::string(buf.data(), size_t(n));
}

std::string ProgramFileName() { return ExtractFileName(ProgramFullPath()); }

int ParamNumber(const std::string& text) {
    int n = 0;
    return TryStrToInt(text, n) ? n : 0;
}

std::string HandOffName(const std::string& param) {
    // The running instance has a folder of its own: a relative name must
    // not be read against it. Options begin with "/" and stay as they are.
    if (param.empty() || param[0] == '/') return param;
    return ExpandFileName(param);
}

std::string HandOffPayload(const std::string& name, int line, int column) {
    return name + '\0' + IntToStr(line) + '\0' + IntToStr(column);
}

void ReadHandOffPayload(const std::string& payload, std::string& name, int& line, int& column) {
    line = column = 0;
    const size_t end = payload.find('\0');
    name = payload.substr(0, end);
    if (end == std::string::npos) return;
    const size_t second = payload.find('\0', end + 1);
    line = ParamNumber(payload.substr(end + 1, second == std::string::npos ? std::string::npos : second - end - 1));
    if (second != std::string::npos) column = ParamNumber(payload.substr(second + 1));
}

void PlaceStartCaret(TActiveDocument& document, int line, int column) {
    // Beyond the text (or a stored position the file has outgrown): the
    // last line and the line's end.
    if (line > 0) {
        document.GotoLine(line);
        document.UpdateCaretStatus();
    }
    if (column > 0) {
        const int caretLine = document.ActiveCaretLine();
        // The column is capped at the caret line's length, so a column of 80 on a 10-character
        // line stops at its end.
        document.MoveCaretRight(std::min(column, document.ActiveLineLength(caretLine)));
        document.UpdateCaretStatus();
    }
}
