// The program block: single instance, command line, the main window and
// the message loop.
#pragma once

#include <string>
#include <vector>

// Why a name on the command line opens no file ("does not exist", "is a
// folder, not a file").
const char* NotAFileReason(const std::string& name);

// The help file the program names ("Brisko.hlp").
const std::string& ApplicationHelpFile();

// Runs the program with these parameters (the command line after the
// program's own name, read here once into a TCommandLine the main window
// is handed) and returns its exit status.
int RunProgram(const std::vector<std::string>& params);
