// brisko-dcc32 FILE: checks FILE with the Free Pascal compiler in Delphi
// mode and prints its messages as "file(line) Error: text". The compiler is
// "fpc" on PATH, or the one BRISKO_FPC names.
#include <cstdio>

#include "app/dcc32/Dcc32.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::string compiler = GetEnvironmentVariable("BRISKO_FPC");
    if (compiler.empty()) compiler = FindOnPath("fpc");
    if (compiler.empty()) {
        std::printf("Fatal: the Free Pascal compiler (fpc) is not installed\n");
        return 1;
    }
    std::string output;
    const int code = CheckSyntax(compiler, argv[argc - 1], output);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return code;
}
