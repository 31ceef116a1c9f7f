// The main window's documents: a tab each, holding one code editor bound to
// a file (or to nothing yet), with the time stamp of the file as the
// document last read or wrote it; and the list of them over the window's
// page control.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/Settings.h"
#include "platform/ui/ComCtrls.h"

class TCodeEdit;

// What tells one state of a file on disk from another: which file the name
// leads to (device and inode: a file replaced by another is another), its
// size and its modification time to the nanosecond.
struct TDiskState {
    std::string FileName;  // '' when nothing is known
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    bool operator==(const TDiskState&) const = default;
};
// The state of the file Name leads to now; FileName stays '' when there is
// no such file.
TDiskState DiskStateOf(const std::string& name);

class TDocSheet : public TTabSheet {
public:
    explicit TDocSheet(TComponent* owner);

    // The editor, owned by the sheet, its first control.
    TCodeEdit* Editor = nullptr;
    // The document was loaded from its file or saved to it. A document
    // that never was (a new one, a converted text, a load that failed) is
    // not written to its name without the Save As dialog.
    bool Bound = false;
    // A read-only hex dump of a file, named after it with ".hex".
    bool HexView = false;
    // The file held NUL bytes, which the editor shows as blanks: it was
    // loaded read-only, since a save would write the blanks in their place.
    bool HeldNul = false;
    // Names the sheet for work that outlives events (a compiler run): a
    // sheet closed meanwhile is not found by it again.
    const uint64_t Serial;

    // The editor's file name ("Untitled.txt" for a new document).
    std::string FileName() const;
    // Bound to its name, which exists on disk.
    bool OnDisk() const;
    // The file's modification time as the document last read or wrote it.
    int64_t TimeStamp() const;
    void SetTimeStamp(int64_t age);
    // The file on disk has another time stamp than the document's (a file
    // that is gone does not count); Age is the file's.
    bool ChangedOnDisk(int64_t& age) const;
    // Bound to a name that no longer names a file: deleted or moved away.
    bool GoneFromDisk() const;
    // The file as the document last read or wrote it (or as a file routine
    // moved it here); unknown for a document that never was on disk.
    const TDiskState& DiskState() const { return FDisk; }
    void TakeDiskState() { FDisk = DiskStateOf(FileName()); }
    // Another program changed, replaced or rewrote the file since: a save
    // would lose what it wrote. A file that is gone does not count (nothing
    // of it is lost).
    bool ChangedSinceReadOrWritten() const;
    // Its file went away: the text stays, marked modified, and is written
    // again only where the Save As dialog says.
    void Unbind();

    // Reads the file into the editor: the document becomes that file's
    // (bound, unmodified, time-stamped); a load that fails keeps the text
    // and raises. ReadOnly asks for a read-only document; a file holding
    // NUL bytes gets one too (see HeldNul).
    void Load(const std::string& fileName, bool readOnly);
    // Writes the document to its name as the settings say (LF breaks for a
    // Unix save, the old file kept as the backup with AutoBack): false when
    // there was nothing to write (an empty Unix save), and the document
    // stays modified.
    bool Save(const TFmtConfig& cfg);

private:
    TDiskState FDisk;
};

// The editor of any tab made by the main window; null for another sheet.
TCodeEdit* EditorOf(TTabSheet* sheet);

// Save As gives a unit or program its new name: the first line whose code
// (comments and strings passed over) begins with one of the keywords Heads
// (lower case) gets, from that keyword on, the keyword, a blank, Name and
// ";" (what stood behind it on the line goes; a comment before it stays).
// False when no line begins so.
bool RenameHeading(TCodeEdit& editor, std::initializer_list<const char*> heads, const std::string& name);

// The documents of a page control, in tab order.
class TDocumentList {
public:
    explicit TDocumentList(TPageControl& pages) : FPages(pages) {}

    int Count() const { return FPages.GetPageCount(); }
    TDocSheet* At(int index) const;
    // The active document; null without tabs.
    TDocSheet* Active() const;
    // The document a serial names; null once its tab is closed.
    TDocSheet* BySerial(uint64_t serial) const;
    // The first document of that file; null when none.
    TDocSheet* ByFileName(const std::string& fileName) const;
    void Activate(TDocSheet* doc);

    // A new, active tab with an empty editor named FileName, captioned
    // Caption; SetUp prepares the editor before the tab is shown.
    TDocSheet* Add(const std::string& fileName, const std::string& caption,
                   const std::function<void(TCodeEdit&)>& setUp);
    // Closes a tab; the last one becomes active.
    void Remove(TDocSheet* doc);
    // The tab Add made last.
    TDocSheet* Newest() const { return FNewest; }

private:
    TPageControl& FPages;
    TDocSheet* FNewest = nullptr;
};

// File kinds the tab model tells apart by a file's name.
// The Pascal kinds (no extension, ".dfm", ".inc", ".pas", ".dpr", ".int"),
// by the sum of the lower-cased extension's characters; ".bat" (exactly
// so) is not one.
bool IsPascalKind(const std::string& fileName);
// The editor of such a file shows the user's highlight colours: the Pascal
// kinds, and a package (".dpk"), which the extension set-up colours as
// Pascal too.
bool TakesUserHighlighting(const std::string& fileName);
// The extensions that get keyword highlighting when a file opens.
bool IsKeywordExtension(const std::string& fileName);
// Two names of one file: compared as absolute names, with letter case.
bool SameFileName(const std::string& a, const std::string& b);
// The name has a folder part (a name without one, "Untitled.txt", names
// no file on disk yet).
bool HasFolderPart(const std::string& name);
// A file of that name exists (a name without a folder names none).
bool OnDisk(const std::string& name);
// Raises EFOpenError, with the reason reading it would give, when Name is
// there but is no regular file (a folder, a pipe, a device, a socket): no
// tab is made for it, which a save would then write into. Only its status
// is read, never the name opened: a pipe without a writer would hold the
// program.
void RefuseNonRegularFile(const std::string& name);
