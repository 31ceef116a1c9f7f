// The program's entry: the toolkit takes its own options from the command
// line, the program block gets the rest.
#include <QApplication>

#include <string>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
    QApplication toolkit(argc, argv);
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
    return RunProgram(params);
}
