// The program's entry: the toolkit takes its own options from the command
// line, the program block gets the rest.
#include <QApplication>

#include <string>
#include <vector>

#include "app/FormatRun.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    // A format run needs no window: it starts no toolkit (and so needs no
    // display).
    std::vector<std::string> params(argv + 1, argv + argc);
    if (IsFormatRun(params)) {
        SetProgramParams(params);
        return RunFormatFromCommandLine(params);
    }
    QApplication toolkit(argc, argv);
    params.assign(argv + 1, argv + argc);
    return RunProgram(params);
}
