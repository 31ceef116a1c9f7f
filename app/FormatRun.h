// Formatting from the command line ("/f"): the named unit or project is
// formatted with the stored settings and saved as the Save command saves
// it, the units of a project first, in place beside their backups. It needs
// no window, no editor and no display, asks nobody anything, leaves a
// running instance alone and writes no settings; what goes wrong is said
// on standard error.
#pragma once

#include <string>
#include <vector>

// Exit statuses of a format run.
inline constexpr int ExitFormatRefused = 2;   // no Pascal file named, or it cannot be read or holds a NUL byte
// Formatting or saving failed, or a file the project names was left as it
// is: no Pascal source, or holding a NUL byte.
inline constexpr int ExitFormatFailed = 3;

// Whether the parameters ask for a format run.
bool IsFormatRun(const std::vector<std::string>& params);
// Runs it; the process's exit status.
int RunFormatFromCommandLine(const std::vector<std::string>& params);
