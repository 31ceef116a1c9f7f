// brisko-brcc32 [-r] [-w32] [-fo FILE] [-v] SCRIPT: compiles a
// resource script into a ".res" file with MinGW's windres, taking the IDE
// resource compiler's command line, and prints its messages as
// "file(line) Error: text". windres is x86_64-w64-mingw32-windres on PATH,
// or the one BRISKO_WINDRES names.
#include <cstdio>

#include "app/brcc32/Brcc32.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    TBrccOptions options;
    std::string error;
    if (!ParseBrccCommandLine(args, options, error)) {
        std::fprintf(stderr, "%s: %s\nusage: %s [-r] [-w32] [-fo FILE] [-v] SCRIPT\n", argv[0],
                     error.c_str(), argv[0]);
        return 2;
    }
    const std::string windres = WindresProgram();
    if (windres.empty()) {
        std::printf("Fatal: the MinGW resource compiler (x86_64-w64-mingw32-windres) is not installed\n");
        return 1;
    }
    std::string output;
    const int code = CompileResourceScript(windres, options, output);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return code;
}
