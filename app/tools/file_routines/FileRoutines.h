// The small file routines the file commands and the file utilities share:
// a file's size, date and properties, its attribute bits as this system
// has them, the statistics of a text, and the copy that keeps a file's
// date and attributes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Classes.h"

// The attribute bits of the properties dialog. Read-only is the owner's
// write bit; hidden is a name beginning with "." (a rename, not a bit);
// system and archive have no meaning here and are never set.
enum : unsigned { faReadOnly = 1, faHidden = 2, faSysFile = 4, faArchive = 32 };

// The size of the file (any kind of entry, links not followed); -1 when
// there is none.
int64_t GetFileSizeByName(const std::string& fileName);
// The file's modification time, in nanoseconds since the epoch (-1 when
// there is none).
int64_t GetFileDateTime(const std::string& fileName);
// A time as the user reads dates and times: the local date in the
// locale's order, two blanks, the hours and minutes ("" for a time below 0).
std::string FileTimeText(int64_t nanoseconds);

// The attribute bits of a file (-1 when it cannot be read), and setting
// them: only the read-only bit can change; a changed hidden, system or
// archive bit is left as it is. False when the file's mode cannot be
// changed.
int GetFileAttributes(const std::string& fileName);
bool SetFileAttributes(const std::string& fileName, unsigned attributes);

// What the properties dialog shows of a file.
struct TFileProperties {
    std::string Name;      // without its folder
    std::string Folder;    // with its trailing "/"
    int64_t Size = -1;
    std::string Created;   // '' where the file system keeps no creation time
    std::string Modified;
    std::string Accessed;
    std::string ShortName;  // always '': no short names here
    unsigned Attributes = 0;
};
// False when the file cannot be read.
bool ReadFileProperties(const std::string& fileName, TFileProperties& properties);

// The statistics page of the properties dialog, from a document's text
// (breaks as CR LF) and its caret.
struct TTextStatistics {
    int64_t Words = 0;
    int64_t Characters = 0;  // the whole text with its line breaks
    int64_t Lines = 0;
    int64_t CurrentLine = 0;      // from 1
    int64_t CurrentColumn = 0;    // from 1
    int64_t CurrentPosition = 0;  // the caret's offset + 1
    std::string CurrentChar;      // the character after the caret ('' at offset 0 and at the end)
    std::string CurrentWord;
    std::string LineText;
};
// Utf8: the document is UTF-8, so a character may be several bytes.
TTextStatistics TextStatistics(const std::string& text, int64_t lines, int64_t caretOffset, int64_t caretLine,
                               int64_t caretColumn, const std::string& word, const std::string& lineText, bool utf8);

// ---------------------------------------------------------------- copies

enum TCopyOutcome { coCopied, coSameFile, coFailed };

// Copies Source to Dest, which then has Source's modification time and
// mode. The copy is written beside Dest under another name and put in
// place once it is whole, so a failed copy leaves no partial file and
// Dest as it was. Dest that is Source itself (the same name, or another
// name, a link or a hard link of it) is never touched: coSameFile. A Dest
// that may not be written (read-only) is refused, as is a Source that
// cannot be read.
TCopyOutcome CopyFileKeepingDate(const std::string& source, const std::string& dest);
// True when the file was copied.
bool CopyFileKeepDate(const std::string& source, const std::string& dest);

// The release copier's run over the files a search found: each one that
// still exists is copied into DestFolder under its own name; Step is called
// after each file. How many were not copied (a file that is its own
// destination, as when DestFolder lies inside the searched tree, is no
// failure).
struct TReleaseCopyCounts {
    int Copied = 0;
    int NotCopied = 0;
};
TReleaseCopyCounts CopyReleaseFiles(const TStrings& found, const std::string& destFolder, const std::function<void()>& step);
// "Copy Completed", with the count of files not copied when there are any.
std::string ReleaseCopyMessage(const TReleaseCopyCounts& result);
