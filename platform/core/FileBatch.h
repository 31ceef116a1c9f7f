// Replacing the contents of many files at once, as safely as one file is
// replaced (ReplaceFileContents) but with the syncs shared: every new text
// and every backup is first written to a temporary file beside its file,
// then all of them are synced together, then the backups are put in place
// and their folders synced, then the new texts are renamed over their files
// and those folders synced. A crash at any moment leaves each file either
// whole-old or whole-new, and a whole-new file always has its backup. The
// temporaries such a crash leaves behind are removed by the next batch
// that stages the same file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TFileBatch {
public:
    TFileBatch() = default;
    // The temporaries of files not put in place are removed.
    ~TFileBatch();
    TFileBatch(const TFileBatch&) = delete;
    TFileBatch& operator=(const TFileBatch&) = delete;

    // Stages Data as FileName's new contents: written beside the file the
    // name finally points at (symbolic links are followed), with the old
    // file's mode (a new file the default mode). When BackupName is given,
    // is not the file itself and the file exists, a copy of the old file
    // (with its mode and times) is staged to become the backup.
    // A file that ReplaceFileContents would write in place or refuse is
    // handed to it at once instead of being staged. The temporaries that an
    // earlier batch which never ended left beside the file and its backup
    // go first: files of this user's named exactly as a batch names them
    // (".Unit1.pas.", eight lower-case letters or digits, ".tmp"), nothing
    // else. Raises EFCreateError,
    // EWriteError or EFOpenError and stages nothing when the file cannot be
    // staged.
    void Add(const std::string& fileName, std::string_view data, const std::string& backupName = std::string());
    // Puts every staged file in place. A failure raises: the files already
    // renamed stay new (beside their backups), the others stay as they were.
    // The batch is empty afterwards either way.
    void Commit();
    size_t Count() const { return FEntries.size(); }

    // For tests: called after every step that changes the disk (a
    // temporary written, the temporaries synced, a rename, a folder
    // synced), so that a test can stop the process there.
    static void SetStepHook(std::function<void()> hook);

private:
    struct TEntry {
        std::string Target;        // the file replaced
        std::string Temp;          // its new contents
        std::string Backup;        // where its old contents go ('' when nowhere)
        std::string BackupTemp;    // the old contents staged
    };
    void Discard();
    void RemoveStaleTemporaries(const std::string& target);
    std::vector<TEntry> FEntries;
    // The names in each folder staged into that may be temporaries, read
    // once, before this batch wrote any of its own there.
    std::map<std::string, std::vector<std::string>> FFolderTemps;
};
