// Steps of a safe file replacement that FileUtils and FileBatch share. Only
// the files of platform/core include this.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace file_internal {

std::string ErrnoText(int err);
bool StatOf(const std::string& name, struct stat& st);
// Opens a file to read it whole, and returns its descriptor; Size gets its
// size. Only a regular file is opened: a folder, a device, a pipe or a
// socket raises EFOpenError (a pipe without a writer would never answer,
// a device such as /dev/zero never ends).
int OpenToRead(const std::string& fileName, struct stat& st);
// Writes Data to a fresh temporary file beside Target with Mode (and the
// access and modification times of Times when KeepTimes); returns its name.
// With Owner, the file gets Owner's owner and group, or, when this process
// may not give them, is removed again and "" is returned. With Sync the
// data is on disk when it returns; without, its write-back has only begun.
// Raises EFCreateError or EWriteError and leaves nothing behind.
std::string WriteTempBeside(const std::string& target, std::string_view data, mode_t mode, bool keepTimes,
                            const struct stat* times, const struct stat* owner = nullptr, bool sync = true);
// The names WriteTempBeside gives Target's temporaries, in Target's folder:
// this prefix, eight lower-case letters or digits, then TempSuffix.
std::string TempNamePrefix(const std::string& target);
inline constexpr std::string_view TempSuffix = ".tmp";
inline constexpr size_t TempRandomLength = 8;
void RenameOrRaise(const std::string& from, const std::string& to);
// The mode a new file gets (0666 less the process's mask).
mode_t DefaultMode();
void SyncFolder(const std::string& dir);

}  // namespace file_internal
