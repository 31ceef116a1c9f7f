// The version resource of a file, as the Windows version library gives it:
// the version block (see VersionBlock.h) of a Windows executable or
// library, 32- or 64-bit.
//
// Executables are read as untrusted data: every offset and length is
// checked against the file, and a file that is damaged or cut short (a
// section that runs past the file's end) reads as having no version
// resource.
//
// The running program is no Windows executable; it carries a version block
// of its own, made when it was built, which stands for its resource.
#pragma once

#include <string>
#include <string_view>

// The version block of FileName; '' when it has none, cannot be read or is
// damaged. For the running program, its own block.
std::string GetFileVersionInfo(const std::string& fileName);

// The version block of an executable's bytes; '' when none.
std::string VersionInfoOfImage(std::string_view image);

// The block built into the running program.
std::string_view OwnVersionBlock();
// The running program's file.
std::string RunningProgramName();
// Whether FileName is the running program's file (under any name or link).
bool IsRunningProgram(const std::string& fileName);
