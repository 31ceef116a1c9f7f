// The program's entry: the toolkit takes its own options from the command
// line, the program block gets the rest.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/FormatRun.h"
#include "app/Program.h"

namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> params(argv + 1, argv + argc);
    // A format run shows nothing: it starts no toolkit, and so needs no
    // display.
    if (IsFormatRun(params)) {
        SetProgramParams(params);
        return RunFormatFromCommandLine(params);
    }
    // Without a display the toolkit would end the process with a list of
    // its platforms: every other start needs a window.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "brisko: needs a display to show its window, and none is set (DISPLAY or "
                     "WAYLAND_DISPLAY); only \"brisko /f file.pas\" runs without one\n");
        return 1;
    }
    QApplication toolkit(argc, argv);
    // (The toolkit may have taken some of its own options out.)
    params.assign(argv + 1, argv + argc);
    return RunProgram(params);
}
