// What the resource compiler stand-in does, apart from its main: its
// command line (that of the IDE's resource compiler), the script made
// ready for MinGW's windres, the message rewriting and the compile itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TBrccOptions {
    std::string Script;
    // The ".res" to write; '' for the script's name with the extension
    // ".res" (".RES" beside an upper-case ".RC").
    std::string Output;
    bool Verbose = false;
    // "-31": a 16-bit resource file, which windres cannot write.
    bool Win16 = false;
};

// Reads "[-r] [-w32|-31] [-fo FILE] [-v] SCRIPT" (options in any letter
// case, the file joined to its option or in the next argument). False with Error set when the line is unusable.
bool ParseBrccCommandLine(const std::vector<std::string>& args, TBrccOptions& options, std::string& error);

// The ".res" a script compiles into.
std::string ResourceFileName(const TBrccOptions& options);

// The script as windres takes it without a C preprocessor: comments
// blanked (every line stays where it was) and the names of the version
// resource's constants (VS_FF_DEBUG, VOS__WINDOWS32, VFT_APP, ...) replaced
// by their numbers; text inside strings is left alone.
std::string PrepareScript(std::string_view script);

// A message of the program Windres in the form the caller reads,
// "file(line) Error: text" (a warning when windres did not name itself
// before it), with the name windres saw (TempName) replaced by the
// script's (ScriptName). Lines without a place come back as "Error: text"
// when windres named itself, and as they are otherwise.
std::string RewriteResourceMessage(std::string_view line, const std::string& windres, const std::string& tempName,
                                   const std::string& scriptName);

// MinGW's resource compiler: the one BRISKO_WINDRES names, else
// x86_64-w64-mingw32-windres on PATH; '' when neither is there.
std::string WindresProgram();

// Compiles the script with Windres into its ".res" (replaced only when the
// compile succeeds) and returns the exit code; Output gets the rewritten
// messages.
int CompileResourceScript(const std::string& windres, const TBrccOptions& options, std::string& output);
