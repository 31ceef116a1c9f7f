/*
 * Carries out copy, move, rename and delete on the local file system for TFileOperator, using a
 * function code and a FOF_ flag word. Source and destination names are stored as NUL-separated
 * lists. Execute builds a TFileOperationRun, which expands masks and then dispatches to
 * CopyOrMove, RenameAll or DeleteAll. These share the run's state: the "to all" answers, a
 * progress window made on first use, the done count and FDurable. Every question and error goes
 * through Ask, and a refusal or Cancel sets the operator's FAborted, which makes Execute return
 * false.
 */
#include "components/shell/FileOperator.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/core/BrkApart.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/Trash.h"

namespace {

struct TFlagBit {
    TFileOperationFlag Flag;
    uint16_t Bit;
};

// Maps each TFileOperationFlag to its FOF_ bit. FOF_WANTMAPPINGHANDLE has no flag here; SetFlags
// keeps it, and only SetWantMappingHandle changes it.
const TFlagBit flagBits[] = {
    {foAllowUndo, FOF_ALLOWUNDO},           {foConfirmMouse, FOF_CONFIRMMOUSE},
    {foFilesOnly, FOF_FILESONLY},           {foMultiDestFiles, FOF_MULTIDESTFILES},
    {foNoConfirmation, FOF_NOCONFIRMATION}, {foNoConfirmMkDir, FOF_NOCONFIRMMKDIR},
    {foRenameOnCollision, FOF_RENAMEONCOLLISION}, {foSilent, FOF_SILENT},
    {foSimpleProgress, FOF_SIMPLEPROGRESS},
};

// Each name ends with a NUL: {"a", "b"} gives "a\0b\0". An empty list gives a single NUL, the form
// the constructor stores.
std::string ListOf(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += n + '\0';
    if (names.empty()) list += '\0';
    return list;
}

std::vector<std::string> SplitSemicolons(const std::string& text) {
    TBrkApart brk;
    brk.SetBreakString(";");
    brk.SetBaseString(text);
    brk.Split();
    std::vector<std::string> names;
    for (int i = 0; i < brk.GetStringList().GetCount(); ++i) names.push_back(brk.GetStringList()[i]);
    return names;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

bool LStat(const std::string& name, struct stat& st) { return ::lstat(name.c_str(), &st) == 0; }

bool Exists(const std::string& name) {
    struct stat st;
    return LStat(name, st);
}

bool IsFolder(const struct stat& st) { return S_ISDIR(st.st_mode); }

// Case-insensitive mask match ("*" any run, "?" one byte).
bool MaskMatch(const char* name, const char* mask) {
    // An empty mask matches only the end of the name.
    if (*mask == '\0') return *name == '\0';
    if (*mask == '*') {
        for (const char* n = name;; ++n) {
            // A star tries every split, first as empty and then taking one more byte each turn up
            // to the name's end. Example: "*.TXT" against "a.txt" fails at "a" and matches from
            // ".txt", ignoring case.
            if (MaskMatch(n, mask + 1)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*mask != '?' && UpCase(*mask) != UpCase(*name)) return false;
    return MaskMatch(name + 1, mask + 1);
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (struct dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    // Names are ordered ignoring case, with byte order breaking ties, so the walk order is the
    // same every time.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string Parent(const std::string& path) {
    std::string p = ExcludeTrailingPathDelimiter(ExtractFilePath(path));
    // An empty parent, as for a name directly under the root, becomes "/".
    return p.empty() ? "/" : p;
}

}  // namespace

std::vector<std::string> NamesOfList(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    // Empty pieces are dropped, so "a\0\0b\0" and "a\0b" both give {"a", "b"}.
    while (start < list.size()) {
        const size_t nul = list.find('\0', start);
        const size_t end = nul == std::string::npos ? list.size() : nul;
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// ---------------------------------------------------------------- properties

TFileOperator::TFileOperator(TComponent* owner) : TComponent(owner) {
    FSourceList.assign(1, '\0');
    FDestList.assign(1, '\0');
}

TFileOperation TFileOperator::GetOperation() const {
    switch (FFunctionCode) {
        case FO_MOVE: return foMove;
        case FO_DELETE: return foDelete;
        case FO_RENAME: return foRename;
        // Any other code reads as copy.
        default: return foCopy;
    }
}

void TFileOperator::SetOperation(TFileOperation operation) {
    static const unsigned codes[] = {FO_COPY, FO_DELETE, FO_MOVE, FO_RENAME};
    // The operation value indexes the table directly, so the table's order must follow
    // TFileOperation's.
    FFunctionCode = codes[operation];
}

TFileOperationFlags TFileOperator::GetFlags() const {
    TFileOperationFlags flags = 0;
    for (const TFlagBit& f : flagBits)
        if (FFlagWord & f.Bit) flags |= f.Flag;
    return flags;
}

void TFileOperator::SetFlags(TFileOperationFlags flags) {
    // Only the mapping-handle bit carries over; every bit in flagBits is rebuilt from the given
    // flags.
    uint16_t word = FFlagWord & FOF_WANTMAPPINGHANDLE;
    for (const TFlagBit& f : flagBits)
        if (flags & f.Flag) word |= f.Bit;
    FFlagWord = word;
}

void TFileOperator::SetWantMappingHandle(bool want) {
    FFlagWord = want ? (FFlagWord | FOF_WANTMAPPINGHANDLE) : (FFlagWord & ~FOF_WANTMAPPINGHANDLE);
}

void TFileOperator::SetSourceFiles(const std::string& names) { FSourceList = ListOf(SplitSemicolons(names)); }

void TFileOperator::SetDestFiles(const std::string& names) { FDestList = ListOf(SplitSemicolons(names)); }

void TFileOperator::SetSourceList(const TStrings& names) {
    std::vector<std::string> v;
    for (int i = 0; i < names.GetCount(); ++i) v.push_back(names[i]);
    FSourceList = ListOf(v);
}

void TFileOperator::SetDestList(const TStrings& names) {
    std::vector<std::string> v;
    for (int i = 0; i < names.GetCount(); ++i) v.push_back(names[i]);
    FDestList = ListOf(v);
}

// ---------------------------------------------------------------- one run

// The work of one Execute: the answers "to all" given so far, the progress
// window and the first error.
class TFileOperationRun {
public:
    // The flag word is copied once, so it stays fixed for the whole run.
    explicit TFileOperationRun(TFileOperator& op)
        : FOp(op), FFlags(op.FFlagWord), FVerb(VerbOf(op.FFunctionCode)) {}

    bool Run() {
        std::vector<std::string> sources;
        for (const std::string& name : NamesOfList(FOp.FSourceList))
            if (!Expand(name, sources)) return false;
        if (sources.empty()) return Fail("There is nothing to " + FVerb + ".");
        // The total counts the expanded top-level items. Nested items inside folders move the
        // window but do not add to the total.
        FTotal = int64_t(sources.size());
        switch (FOp.FFunctionCode) {
            case FO_COPY:
            case FO_MOVE: return CopyOrMove(sources, FOp.FFunctionCode == FO_MOVE);
            case FO_RENAME: return RenameAll(sources);
            case FO_DELETE: return DeleteAll(sources);
        }
        return false;
    }

private:
    static std::string VerbOf(unsigned code) {
        switch (code) {
            case FO_MOVE: return "move";
            case FO_RENAME: return "rename";
            case FO_DELETE: return "delete";
            default: return "copy";
        }
    }

    // Every question and error box of the run: the progress window steps
    // aside first, so the box stands alone and has the keys.
    int Ask(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
        if (FProgress) FProgress->Hide();
        return MessageDlg(text, type, buttons);
    }
    bool Fail(const std::string& text) {
        Ask(text, mtError, mbOK);
        return false;
    }
    bool FailOn(const std::string& name, const std::string& why) {
        return Fail("Cannot " + FVerb + " " + Quoted(name) + ": " + why);
    }
    bool FailErrno(const std::string& name, int err) { return FailOn(name, std::strerror(err)); }

    // False when FOF_NOCONFIRMATION or any of the given bits is set; Confirm(0) tests the general
    // switch alone.
    bool Confirm(unsigned noConfirmBits) const {
        return !(FFlags & FOF_NOCONFIRMATION) && !(FFlags & noConfirmBits);
    }

    // Between files: the progress, and a Cancel pressed on it. The window
    // is made with the first step, once the questions before the work
    // (delete or not) have been answered.
    bool Step(const std::string& name) {
        if (FFlags & FOF_SILENT) return true;
        if (!FProgress) FProgress = std::make_unique<TProgressWindow>(FOp.FProgressTitle);
        if (!(FFlags & FOF_SIMPLEPROGRESS)) FProgress->SetText(Doing() + " " + ExtractFileName(name));
        FProgress->SetProgress(FDone, FTotal);
        if (FProgress->Cancelled()) {
            // Cancel marks the run aborted; every caller stops at the false return.
            FOp.FAborted = true;
            return false;
        }
        return true;
    }
    std::string Doing() const {
        switch (FOp.FFunctionCode) {
            case FO_MOVE: return "Moving";
            case FO_RENAME: return "Renaming";
            case FO_DELETE: return "Deleting";
            default: return "Copying";
        }
    }

    bool Expand(const std::string& given, std::vector<std::string>& out) {
        const std::string name = ExpandFileName(given);
        const std::string base = ExtractFileName(name);
        // A name is used as given unless masks are on and its last part holds * or ?; the folder
        // part is never a mask.
        if (!FOp.FNamesAreMasks || base.find_first_of("*?") == std::string::npos) {
            out.push_back(name);
            return true;
        }
        const std::string dir = Parent(name);
        for (const std::string& n : Entries(dir)) {
            // Names starting with a dot are never picked by a mask. With FOF_FILESONLY, folders
            // and names that lstat cannot read are left out too.
            if (n[0] == '.' || !MaskMatch(n.c_str(), base.c_str())) continue;
            const std::string full = Join(dir, n);
            struct stat st;
            if ((FFlags & FOF_FILESONLY) && (!LStat(full, st) || IsFolder(st))) continue;
            out.push_back(full);
            // Records that a mask was expanded, so a single destination is then taken as a folder
            // even for one match.
            FExpanded = true;
        }
        return true;
    }

    // ---- copy and move

    bool CopyOrMove(const std::vector<std::string>& sources, bool move) {
        std::vector<std::string> dests = NamesOfList(FOp.FDestList);
        std::vector<std::pair<std::string, std::string>> pairs;
        // With FOF_MULTIDESTFILES the i-th source goes exactly to the i-th destination.
        if (FFlags & FOF_MULTIDESTFILES) {
            if (dests.size() != sources.size())
                return Fail("Cannot " + FVerb + ": there are " + std::to_string(sources.size()) + " sources and " +
                            std::to_string(dests.size()) + " destinations.");
            for (size_t i = 0; i < sources.size(); ++i) pairs.emplace_back(sources[i], ExpandFileName(dests[i]));
        } else {
            if (dests.size() != 1) return Fail("Cannot " + FVerb + ": there must be one destination.");
            const bool folderNamed = dests[0].back() == '/';
            const std::string dest = ExpandFileName(dests[0]);
            // One destination is a folder to put the sources into when it already is one, ends in
            // "/", or there are several sources or an expanded mask. Example: "/a/f" with "/b/g/"
            // goes to "/b/g/f"; with "/b/g" and no such folder, it becomes "/b/g".
            if (DirectoryExists(dest) || folderNamed || sources.size() > 1 || FExpanded) {
                if (!DirectoryExists(dest) && !MakeFolder(dest)) return false;
                for (const std::string& s : sources) pairs.emplace_back(s, Join(dest, ExtractFileName(s)));
            } else {
                pairs.emplace_back(sources[0], dest);
            }
        }
        for (auto& [source, target] : pairs) {
            if (!Step(source)) return false;
            const std::string parent = Parent(target);
            // A missing parent of a target is created, with the same question as for the
            // destination folder.
            if (!DirectoryExists(parent) && !MakeFolder(parent)) return false;
            if (!Transfer(source, target, move, true)) return false;
            ++FDone;
        }
        // A No in AskReplace skips the item but leaves FAborted set, so the run still ends false.
        return !FOp.FAborted;
    }

    bool MakeFolder(const std::string& dir) {
        if (Confirm(FOF_NOCONFIRMMKDIR)) {
            const int r = Ask("The folder " + Quoted(dir) + " does not exist.\rDo you want to create it?",
                              mtConfirmation, mbYesNo);
            // Declining to create the folder aborts the run without an error box.
            if (r != mrYes) {
                FOp.FAborted = true;
                return false;
            }
        }
        if (!ForceDirectories(dir)) return FailErrno(dir, errno);
        return true;
    }

    enum TAnswer { aYes, aSkip, aCancel };

    // Asks whether Target may be replaced (or a folder merged into).
    TAnswer AskReplace(const std::string& target, bool folder) {
        // No question is asked when confirmations are off or Yes to all was given earlier in this
        // run.
        if (!Confirm(0) || FYesToAll) return aYes;
        const std::string text =
            folder ? "The folder " + Quoted(ExtractFileName(target)) + " already exists in " + Quoted(Parent(target)) +
                         ".\rPut the contents into it? Files of the same name in it will be replaced."
                   : "The file " + Quoted(ExtractFileName(target)) + " already exists in " + Quoted(Parent(target)) +
                         ".\rDo you want to replace it?";
        switch (Ask(text, mtConfirmation, mbYes | mbYesToAll | mbNo | mbCancel)) {
            case mrYes: return aYes;
            case mrYesToAll: FYesToAll = true; return aYes;
            case mrNo: FOp.FAborted = true; return aSkip;
            default: FOp.FAborted = true; return aCancel;
        }
    }

    // "Copy of x", then "Copy (2) of x" and so on: the first free name.
    static std::string CollisionName(const std::string& target) {
        const std::string dir = Parent(target), name = ExtractFileName(target);
        for (int i = 1;; ++i) {
            // Example: for "/d/x" this tries "/d/Copy of x", then "/d/Copy (2) of x" and so on.
            // Exists uses lstat, so a dangling link also counts as taken.
            const std::string candidate = Join(dir, (i == 1 ? "Copy of " : "Copy (" + std::to_string(i) + ") of ") + name);
            if (!Exists(candidate)) return candidate;
        }
    }

    bool Transfer(const std::string& source, std::string target, bool move, bool top) {
        struct stat src;
        if (!LStat(source, src)) return FailOn(source, "it does not exist.");
        struct stat dst;
        bool targetExists = LStat(target, dst);
        // The same device and inode means the target is the source's own file, for example through
        // a hard link.
        if (targetExists && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
            // Only a top-level copy may be renamed around itself; a move onto itself, or a nested
            // item, is an error.
            if (top && !move && (FFlags & FOF_RENAMEONCOLLISION)) {
                target = CollisionName(target);
                targetExists = false;
            } else {
                return FailOn(source, "the source and the destination are the same.");
            }
        }
        // A folder may not go into itself: "/a/b" into "/a/b/c" is refused because the target
        // starts with "/a/b/".
        if (IsFolder(src) && StartsStr(IncludeTrailingPathDelimiter(source), target))
            return FailOn(source, "the destination folder is inside the source folder.");
        // With FOF_RENAMEONCOLLISION a top-level item never replaces anything; nested items inside
        // a merge still ask.
        if (targetExists && top && (FFlags & FOF_RENAMEONCOLLISION)) {
            target = CollisionName(target);
            targetExists = false;
        }
        if (targetExists) {
            // A file and a folder never replace each other.
            if (IsFolder(src) != IsFolder(dst))
                return FailOn(source, Quoted(target) + (IsFolder(dst) ? " is a folder." : " is not a folder."));
            const TAnswer a = AskReplace(target, IsFolder(src));
            if (a == aCancel) return false;
            if (a == aSkip) return true;
            // An existing folder is merged into rather than replaced.
            if (IsFolder(src)) return Merge(source, target, move);
        }
        if (move) {
            if (::rename(source.c_str(), target.c_str()) == 0) return true;
            // Only a cross-device error falls back to copying; any other rename failure ends the
            // run.
            if (errno != EXDEV) return FailErrno(source, errno);
            // Another file system: copy, then delete what was copied, but
            // only once the copy is on disk (its files and the folders that
            // hold their names), so that a crash in between leaves the
            // source rather than nothing.
            const bool durable = FDurable;
            // Saved and restored, so the flag covers only this copy and the calls nested in it.
            FDurable = true;
            const bool copied = CopyItem(source, target, src, targetExists);
            FDurable = durable;
            // The target's parent is synced as well, so the new name itself is on disk before the
            // source is removed.
            if (!copied || !SyncFolder(Parent(target))) return false;
            return RemoveItem(source);
        }
        return CopyItem(source, target, src, targetExists);
    }

    bool Merge(const std::string& source, const std::string& target, bool move) {
        for (const std::string& n : Entries(source)) {
            if (!Step(Join(source, n))) return false;
            if (!Transfer(Join(source, n), Join(target, n), move, false)) return false;
        }
        // After a merge the source folder is removed only if it is empty. Skipped items keep it in
        // place, and that is not an error.
        if (move && ::rmdir(source.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
            return FailErrno(source, errno);
        return true;
    }

    // Copies one file, link or folder tree; a target made here is removed
    // again when the copy fails.
    bool CopyItem(const std::string& source, const std::string& target, const struct stat& src, bool targetExists) {
        if (S_ISREG(src.st_mode)) return CopyFile(source, target, src);
        if (S_ISLNK(src.st_mode)) return CopyLink(source, target);
        if (!IsFolder(src)) return FailOn(source, "it is neither a file nor a folder.");
        // A new folder starts as 0700 so its contents can be written even when the source folder
        // is read-only. The source's mode is applied once the contents are in.
        if (!targetExists && ::mkdir(target.c_str(), 0700) != 0) return FailErrno(target, errno);
        for (const std::string& n : Entries(source)) {
            struct stat st;
            const std::string from = Join(source, n), to = Join(target, n);
            bool ok = Step(from) && LStat(from, st);
            if (ok) {
                struct stat existing;
                const bool there = LStat(to, existing);
                // Items already at the target go through Transfer, which asks before replacing;
                // new ones are copied directly.
                ok = there ? Transfer(from, to, false, false) : CopyItem(from, to, st, false);
            }
            if (!ok) {
                // Only a folder made by this call is removed; an existing target keeps what was
                // copied so far.
                if (!targetExists) RemoveTree(target);
                return false;
            }
        }
        ::chmod(target.c_str(), src.st_mode & 07777);
        return !FDurable || SyncFolder(target);
    }

    // Puts a folder's names on disk. A file system that cannot flush a
    // folder has nothing more to do.
    bool SyncFolder(const std::string& dir) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return FailErrno(dir, errno);
        int err = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        // EINVAL and ENOTSUP mean the file system cannot flush a folder, which counts as success.
        if (err == EINVAL || err == ENOTSUP) err = 0;
        return err == 0 || FailErrno(dir, err);
    }

    bool CopyFile(const std::string& source, const std::string& target, const struct stat& src) {
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return FailErrno(source, errno);
        const std::string dir = Parent(target);
        std::string temp;
        int out = -1;
        // The data goes to a hidden temporary name beside the target, opened with O_EXCL so no
        // existing file is reused. Up to 100 suffixes are tried, and only the first 200 bytes of
        // the target's name are used.
        for (int i = 0; i < 100 && out < 0; ++i) {
            temp = Join(dir, "." + ExtractFileName(target).substr(0, 200) + ".part" + std::to_string(::getpid()) +
                                 "-" + std::to_string(i));
            out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            // Only a name already taken moves on to the next suffix; any other error stops at
            // once.
            if (out < 0 && errno != EEXIST) break;
        }
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return FailErrno(target, err);
        }
        std::vector<char> buf(size_t(1) << 20);
        int err = 0;
        for (;;) {
            ssize_t n = ::read(in, buf.data(), buf.size());
            // Reads and writes interrupted by a signal are retried, and a short write goes on from
            // where it stopped.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;
            for (ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(out, buf.data() + off, size_t(n - off));
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) {
                    err = errno;
                    break;
                }
                off += w;
            }
            if (err) break;
        }
        ::close(in);
        // Mode and the access and modification times are set only after all the data has been
        // written.
        if (!err) {
            ::fchmod(out, src.st_mode & 07777);
            struct timespec times[2] = {src.st_atim, src.st_mtim};
            ::futimens(out, times);
            if (FDurable && ::fsync(out) != 0) err = errno;
        }
        if (::close(out) != 0 && !err) err = errno;
        // The finished copy replaces the target in one rename, so the target is either the old
        // file or the complete new one. On any error the temporary file is removed.
        if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
        if (err) {
            ::unlink(temp.c_str());
            return FailErrno(source, err);
        }
        return true;
    }

    bool CopyLink(const std::string& source, const std::string& target) {
        std::vector<char> buf(PATH_MAX + 1);
        // readlink adds no NUL, so the link text is taken by its length n.
        const ssize_t n = ::readlink(source.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) return FailErrno(source, errno);
        // The link is made under a temporary name and renamed over the target, which replaces an
        // existing entry in one step.
        const std::string temp = target + ".link" + std::to_string(::getpid());
        if (::symlink(std::string(buf.data(), size_t(n)).c_str(), temp.c_str()) != 0) return FailErrno(target, errno);
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            return FailErrno(target, err);
        }
        return true;
    }

    // Removes a file, a link or a folder tree (links are not followed).
    static bool RemoveTree(const std::string& path) {
        struct stat st;
        // A path that is already gone counts as removed.
        if (!LStat(path, st)) return errno == ENOENT;
        if (!IsFolder(st)) return ::unlink(path.c_str()) == 0;
        bool ok = true;
        // Removal goes on after a failure so that as much as possible is removed; the result still
        // reports the failure.
        for (const std::string& n : Entries(path)) ok = RemoveTree(Join(path, n)) && ok;
        return ::rmdir(path.c_str()) == 0 && ok;
    }

    bool RemoveItem(const std::string& path) {
        // errno is the one left by the last failing call inside RemoveTree.
        if (!RemoveTree(path)) return FailErrno(path, errno);
        return true;
    }

    // ---- rename

    bool RenameAll(const std::vector<std::string>& sources) {
        const std::vector<std::string> dests = NamesOfList(FOp.FDestList);
        if (dests.size() != sources.size())
            return Fail("Cannot rename: there are " + std::to_string(sources.size()) + " names and " +
                        std::to_string(dests.size()) + " new names.");
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!Step(sources[i])) return false;
            const std::string target = ExpandFileName(dests[i]);
            if (!Exists(sources[i])) return FailOn(sources[i], "it does not exist.");
            // A name that stays the same is skipped without error.
            if (target == sources[i]) continue;
            if (Exists(target)) return FailOn(sources[i], Quoted(target) + " already exists.");
            // The name is taken only when it is free at the moment of the
            // rename: another file is never replaced.
            if (::renameat2(AT_FDCWD, sources[i].c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
                // A file system that cannot refuse to replace: the test
                // above has to do.
                if ((errno != EINVAL && errno != ENOSYS) || ::rename(sources[i].c_str(), target.c_str()) != 0)
                    return FailErrno(sources[i], errno);
            }
            ++FDone;
        }
        return true;
    }

    // ---- delete

    bool DeleteAll(const std::vector<std::string>& sources) {
        // Every source is checked before any question or removal, so one missing name stops the
        // run with nothing deleted.
        for (const std::string& s : sources)
            if (!Exists(s)) return FailOn(s, "it does not exist.");
        const bool toTrash = FFlags & FOF_ALLOWUNDO;
        // One question covers all the items.
        if (Confirm(0)) {
            const std::string what =
                sources.size() == 1 ? Quoted(ExtractFileName(sources[0])) : "these " + std::to_string(sources.size()) + " items";
            const std::string text =
                toTrash ? "Do you want to move " + what + " to the trash?" : "Do you want to delete " + what + " for good?";
            if (Ask(text, mtConfirmation, mbYesNo) != mrYes) {
                FOp.FAborted = true;
                return false;
            }
        }
        for (const std::string& s : sources) {
            if (!Step(s)) return false;
            if (toTrash) {
                std::string why;
                if (!MoveToTrash(s, why)) return Fail("Cannot move " + Quoted(s) + " to the trash: " + why);
            } else if (!RemoveItem(s)) {
                return false;
            }
            ++FDone;
        }
        return true;
    }

    TFileOperator& FOp;
    uint16_t FFlags;
    std::string FVerb;
    std::unique_ptr<TProgressWindow> FProgress;
    bool FYesToAll = false;
    bool FExpanded = false;
    // Copies are flushed to disk (the copy half of a move to another file
    // system).
    bool FDurable = false;
    // FDone counts finished top-level items and FTotal the expanded sources; Step shows them as
    // the progress.
    int64_t FDone = 0;
    int64_t FTotal = 0;
};

bool TFileOperator::Execute() {
    FAborted = false;
    // Codes outside the FO_MOVE to FO_RENAME range return false before any work or message.
    if (FFunctionCode < FO_MOVE || FFunctionCode > FO_RENAME) return false;
    TFileOperationRun run(*this);
    const bool ok = run.Run();
    return ok && !FAborted;
}
