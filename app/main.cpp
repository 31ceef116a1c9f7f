// The program's entry: the toolkit takes its own options from the command
// line, the program block gets the rest.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/core/SysUtils.h"

namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
    // Without a display the toolkit would end the process with a list of
    // its platforms. Formatting a file ("/f") shows nothing and runs on the
    // off-screen platform; every other start needs a window.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        bool formatRun = false;
        for (const auto& p : params) formatRun = formatRun || SameText(p, "/f");
        if (!formatRun) {
            std::fprintf(stderr,
                         "brisko: needs a display to show its window, and none is set (DISPLAY or "
                         "WAYLAND_DISPLAY); only \"brisko /f file.pas\" runs without one\n");
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication toolkit(argc, argv);
    // (The toolkit may have taken some of its own options out.)
    params.clear();
    for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
    return RunProgram(params);
}
