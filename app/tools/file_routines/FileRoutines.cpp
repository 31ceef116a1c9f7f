/*
 * Provides the file helpers behind the file dialogs: sizes, times, two attribute bits mapped onto
 * POSIX modes, the statistics shown on the properties page, and a copy that keeps a file's times
 * and mode. CopyFileKeepingDate writes into a hidden temporary file beside the destination. It
 * renames that file over the destination only after a complete write, fsync and metadata update,
 * so a failed copy leaves an existing destination as it was. CopyReleaseFiles runs that copy over
 * a found list and tallies the outcomes, which ReleaseCopyMessage turns into text.
 */
#include "app/tools/file_routines/FileRoutines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "engine/WordRoutines.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/LocaleSettings.h"

namespace {

// Pads 0 to 9 with a leading zero: 7 gives "07", 12 gives "12".
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + IntToStr(v); }

// Seconds and nanoseconds as one count in the same unit FileTimeText takes.
int64_t Nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// The creation time where the file system keeps one; -1 otherwise.
int64_t BirthTime(const std::string& fileName) {
#ifdef STATX_BTIME
    struct statx sx;
    // The birth time counts only when the mask confirms the file system filled it.
    if (::statx(AT_FDCWD, fileName.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
#else
    (void)fileName;
#endif
    // FileTimeText turns this -1 into an empty text.
    return -1;
}

}  // namespace

int64_t GetFileSizeByName(const std::string& fileName) {
    struct stat st;
    // lstat reports a symbolic link's own size rather than its target's; -1 when the name cannot
    // be read.
    return ::lstat(fileName.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// FileAge's value, unchanged.
int64_t GetFileDateTime(const std::string& fileName) { return FileAge(fileName); }

std::string FileTimeText(int64_t nanoseconds) {
    // A negative value means unknown, for example BirthTime's -1.
    if (nanoseconds < 0) return "";
    // Fractions of a second are dropped; the time is converted in the local zone.
    const time_t seconds = time_t(nanoseconds / 1000000000);
    struct tm t;
    if (!::localtime_r(&seconds, &t)) return "";
    const TLocaleSettings& ls = LocaleSettings();
    const std::string sep(1, ls.DateSeparator);
    // tm_mon counts from 0 and tm_year from 1900, hence the shifts.
    const std::string day = TwoDigits(t.tm_mday), month = TwoDigits(t.tm_mon + 1), year = IntToStr(t.tm_year + 1900);
    std::string date;
    // Day-first and year-first orders come from the locale; any other order puts the month first.
    switch (ls.DateOrder) {
        case doDMY: date = day + sep + month + sep + year; break;
        case doYMD: date = year + sep + month + sep + day; break;
        default: date = month + sep + day + sep + year; break;
    }
    // Two spaces, then 24-hour hours and minutes joined by the locale's time separator; seconds
    // are left out.
    return date + "  " + TwoDigits(t.tm_hour) + ls.TimeSeparator + TwoDigits(t.tm_min);
}

int GetFileAttributes(const std::string& fileName) {
    struct stat st;
    // Unlike GetFileSizeByName, stat follows a link to its target.
    if (::stat(fileName.c_str(), &st) != 0) return -1;
    unsigned bits = 0;
    // Read-only only when the owner's write bit is missing; the group and other bits are not
    // consulted.
    if (!(st.st_mode & S_IWUSR)) bits |= faReadOnly;
    // The trailing delimiter is stripped first, so "/home/u/.config/" still yields ".config" and
    // counts as hidden.
    if (StartsStr(".", ExtractFileName(ExcludeTrailingPathDelimiter(fileName)))) bits |= faHidden;
    return int(bits);
}

bool SetFileAttributes(const std::string& fileName, unsigned attributes) {
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0) return false;
    // Only permission, setuid, setgid and sticky bits, the part chmod takes.
    mode_t mode = st.st_mode & 07777;
    // Read-only means nobody writes it; writable again, its owner may.
    if (attributes & faReadOnly) mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else mode |= S_IWUSR;
    // For example, 0664 set read-only becomes 0444, and 0444 made writable becomes 0644; an
    // unchanged mode skips chmod and reports success.
    if (mode == (st.st_mode & 07777)) return true;
    return ::chmod(fileName.c_str(), mode) == 0;
}

bool ReadFileProperties(const std::string& fileName, TFileProperties& p) {
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0) return false;
    const std::string full = ExpandFileName(fileName);
    p.Name = ExtractFileName(full);
    p.Folder = ExtractFilePath(full);
    p.Size = int64_t(st.st_size);
    p.Created = FileTimeText(BirthTime(fileName));
    p.Modified = FileTimeText(Nanoseconds(st.st_mtim));
    p.Accessed = FileTimeText(Nanoseconds(st.st_atim));
    // Always empty here; the dialog's "MS-DOS name:" row stays blank.
    p.ShortName.clear();
    // A -1 from GetFileAttributes becomes 0.
    p.Attributes = unsigned(std::max(GetFileAttributes(fileName), 0));
    return true;
}

TTextStatistics TextStatistics(const std::string& text, int64_t lines, int64_t caretOffset, int64_t caretLine,
                               int64_t caretColumn, const std::string& word, const std::string& lineText, bool utf8) {
    // Control characters and space (1 to 32) plus the listed punctuation separate words.
    TCharSet separators = TCharSet::Range(1, 32);
    for (char c : std::string("\"'()./:;{}")) separators.Include(static_cast<unsigned char>(c));
    TTextStatistics s;
    s.Words = WordCount(text, separators);
    // Counts bytes, so a multi-byte UTF-8 character counts more than once.
    s.Characters = int64_t(text.size());
    s.Lines = lines;
    // The caret values arrive counted from 0 and are shown counted from 1.
    s.CurrentLine = caretLine + 1;
    s.CurrentColumn = caretColumn + 1;
    s.CurrentPosition = caretOffset + 1;
    // Only an offset inside the text and past its first byte yields a character; otherwise
    // CurrentChar stays empty.
    if (caretOffset > 0 && caretOffset < int64_t(text.size())) {
        size_t n = 1;
        const unsigned char lead = static_cast<unsigned char>(text[size_t(caretOffset)]);
        // The UTF-8 lead byte gives the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4;
        // continuation bytes and ASCII give 1, and substr clips at the end of the text.
        if (utf8 && lead >= 0xC0) n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        s.CurrentChar = text.substr(size_t(caretOffset), n);
    }
    s.CurrentWord = word;
    s.LineText = lineText;
    return s;
}

// ---------------------------------------------------------------- copies

TCopyOutcome CopyFileKeepingDate(const std::string& source, const std::string& dest) {
    // Catches only the identical spelling; other spellings are caught by device and inode below.
    if (source == dest) return coSameFile;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return coFailed;
    struct stat st;
    // Only regular files are copied; directories, devices and pipes fail.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return coFailed;
    }
    // The same file under another spelling, through a link or a hard link:
    // opening it as the copy would empty the file being copied.
    struct stat existing;
    if (::stat(dest.c_str(), &existing) == 0) {
        const bool same = existing.st_dev == st.st_dev && existing.st_ino == st.st_ino;
        // An existing directory or an unwritable destination fails before any temporary file is
        // made; the same file is reported as coSameFile.
        if (same || S_ISDIR(existing.st_mode) || ::access(dest.c_str(), W_OK) != 0) {
            ::close(in);
            return same ? coSameFile : coFailed;
        }
    }
    std::string folder = ExtractFilePath(dest);
    // A bare name is placed in the current directory.
    if (folder.empty()) folder = "./";
    // A hidden name beside the destination: "app" becomes ".app.XXXXXX", and mkostemp replaces the
    // X's with a unique suffix.
    std::string temp = folder + "." + ExtractFileName(dest) + ".XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return coFailed;
    }
    bool ok = true;
    char block[2048];
    // At most the size seen at open is read, so a file that grows during the copy is cut at that
    // size.
    for (int64_t left = int64_t(st.st_size); ok && left > 0;) {
        const ssize_t got = ::read(in, block, size_t(std::min<int64_t>(left, sizeof block)));
        // An interrupted read is retried without consuming anything.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;  // a file that got shorter ends the copy
            break;
        }
        // Partial writes are continued from where they stopped; a write of 0 bytes ends the copy
        // as failed.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, block + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            if (ok) done += put;
        }
        left -= got;
    }
    // The access and modification times, in the order futimens takes them.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Short-circuits, so a failed step skips the later ones; the data reaches the disk before the
    // rename.
    ok = ok && ::fsync(out) == 0 && ::futimens(out, times) == 0 && ::fchmod(out, st.st_mode & 07777) == 0;
    // Close runs even after a failure, and an error from it also fails the copy.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // The rename within one folder replaces the destination in a single step; on any failure the
    // temporary file is removed.
    if (ok && ::rename(temp.c_str(), dest.c_str()) == 0) return coCopied;
    ::unlink(temp.c_str());
    return coFailed;
}

bool CopyFileKeepDate(const std::string& source, const std::string& dest) {
    // True only for coCopied, so the same file on both sides gives false.
    return CopyFileKeepingDate(source, dest) == coCopied;
}

TReleaseCopyCounts CopyReleaseFiles(const TStrings& found, const std::string& destFolder, const std::function<void()>& step) {
    TReleaseCopyCounts result;
    // The delimiter is added once, so each file name is appended directly.
    const std::string folder = IncludeTrailingPathDelimiter(destFolder);
    for (int i = 0; i < found.GetCount(); ++i) {
        const std::string& file = found[i];
        // A file gone since the search is skipped.
        if (FileExists(file)) {
            // The target is named by the file name alone: two found files with the same name in
            // different subfolders go to one target, and the later replaces the earlier.
            switch (CopyFileKeepingDate(file, folder + ExtractFileName(file))) {
                case coCopied: ++result.Copied; break;
                // Copying a file onto itself counts as neither copied nor failed.
                case coSameFile: break;
                case coFailed: ++result.NotCopied; break;
            }
        }
        // Called once per list entry, copied or not, so the progress moves as many steps as the
        // list has entries.
        if (step) step();
    }
    return result;
}

std::string ReleaseCopyMessage(const TReleaseCopyCounts& result) {
    // Only failures are reported; same-file and vanished entries do not show.
    if (result.NotCopied == 0) return "Copy Completed";
    return "Copy Completed (" + IntToStr(result.NotCopied) + " file(s) not copied)";
}
