// File and path routines. Paths use "/"; an extension is the text from the
// last "." after the last "/", dot included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SysUtils.h"

inline constexpr char PathDelim = '/';

bool FileExists(const std::string& fileName);       // an existing non-folder
bool DirectoryExists(const std::string& dirName);
bool ForceDirectories(const std::string& dirName);  // creates missing parents
bool DeleteFile(const std::string& fileName);       // false when it failed
// Renames (moves within one file system); raises EInOutError when it fails.
bool RenameFile(const std::string& oldName, const std::string& newName);

std::string ExtractFilePath(std::string_view fileName);  // with its trailing "/"
std::string ExtractFileDir(std::string_view fileName);   // without it
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view s);
std::string ExcludeTrailingPathDelimiter(std::string_view s);
// An absolute, normalised name against the current folder, that opens the
// file the system opens by FileName: "." and empty parts are dropped, and
// ".." goes up from where the system goes up, the folder a symbolic link
// leads to. Links not followed by "..", and folders that do not exist yet,
// stay as written.
std::string ExpandFileName(std::string_view fileName);
// The file a symbolic link chain ends at (the name itself when it is no link
// or the chain cannot be followed).
std::string ResolveSymlinks(const std::string& fileName);

// Modification time in nanoseconds since the epoch; -1 when there is no file.
int64_t FileAge(const std::string& fileName);
int64_t FileSizeOf(const std::string& fileName);  // -1 when missing
bool FileIsReadOnly(const std::string& fileName);

// The whole file as bytes; EFOpenError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& fileName);

// How many bytes at a file's start the test for binary data looks at.
inline constexpr size_t BinaryProbeSize = 8192;
// Whether Head, a file's first bytes, is binary data: one of its first
// BinaryProbeSize bytes is below 6 (no text holds such a control code).
bool IsBinaryHead(std::string_view head);
// Whether Bytes hold a NUL byte: the editor opens such a file read-only, as
// it cannot write the byte back, and the formatter leaves it alone. Other
// control codes are text that goes back as it was.
bool HoldsNul(std::string_view bytes);

// Replaces FileName's contents safely, on the file the name finally points
// at (symbolic links are followed). When BackupName is given, is not the
// file itself and the file exists, the old contents are first kept under
// BackupName (any earlier backup replaced); if that fails nothing is
// changed. Usually the data goes to a temporary file beside the file, is
// flushed, gets the old file's mode, owner and group (a new file the
// default mode) and is renamed into place. A file whose identity a new
// file could not keep (other hard links, an owner or group this process
// cannot give, a folder it cannot write) is written in place instead, once
// a copy of its old contents is safely on disk. A file this process may not
// write, or that nobody may write, is refused with EFileProtected. Other
// failures raise EFCreateError/EWriteError/EInOutError; whatever fails, the
// file keeps its old contents whole.
void ReplaceFileContents(const std::string& fileName, std::string_view data,
                         const std::string& backupName = std::string());
// The backup name of a file: "~" put after the extension's dot and the
// extension cut to four characters (Unit1.pas: Unit1.~pa); "~" appended
// when there is no extension.
std::string BackupName(const std::string& fileName);

// A file that may not be written.
BRISKO_EXCEPTION(EFileProtected, EFCreateError)

// How ReplaceFileContents treats a file, from what it finds out about it.
enum TReplaceRoad { rrRename, rrInPlace, rrRefused };
struct TReplaceFacts {
    bool Exists = false;
    bool Writable = false;        // this process may write it, and its mode lets someone
    bool FolderWritable = false;  // this process may create files beside it
    bool OtherLinks = false;      // it has more than one name
    bool OwnerKept = false;       // a new file can be given its owner and group
};
TReplaceRoad ReplaceRoad(const TReplaceFacts& facts);
TReplaceFacts ReplaceFactsOf(const std::string& fileName);

// The entries of Dir except "." and "..", sorted by name: its folders when
// Folders is set, its other entries otherwise. Links are not followed.
std::vector<std::string> ListFolder(const std::string& dir, bool folders);

std::string GetCurrentDir();
std::string GetEnvironmentVariable(const std::string& name);
