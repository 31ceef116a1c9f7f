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
inline constexpr int ExitFormatRefused = 2;   // no Pascal file named, or it cannot be read or is no text
inline constexpr int ExitFormatFailed = 3;    // formatting or saving failed, or a unit of the project is no text

// Whether the parameters ask for a format run.
bool IsFormatRun(const std::vector<std::string>& params);
// Runs it; the process's exit status.
int RunFormatFromCommandLine(const std::vector<std::string>& params);
