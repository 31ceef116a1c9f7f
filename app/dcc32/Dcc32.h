// What the compiler stand-in does, apart from its main: the message
// rewriting and the compile itself.
#pragma once

#include <string>
#include <string_view>

// A Free Pascal message "file(line,column) Kind: text" in the form the
// syntax check reads, "file(line) Kind: text"; a fatal error counts as an
// error, except the summary of where the compiler stopped ("There were n
// errors compiling module, stopping"). Other lines come back as they are.
std::string RewriteMessage(std::string_view line);

// Compiles File in Delphi mode, with every output file in a temporary
// folder (nothing is written beside the source), and returns the
// compiler's exit code; Output gets its rewritten messages. Compiler is the
// Free Pascal compiler to run.
int CheckSyntax(const std::string& compiler, const std::string& file, std::string& output);
