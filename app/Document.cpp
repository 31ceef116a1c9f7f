/*
 * Keeps each tab's code editor tied to its file. A sheet records whether it is bound to its name,
 * the file's time stamp, and a fuller disk state (device, inode, size, nanosecond time) taken at
 * each load and save. It compares these with the file as it is now to detect outside changes. The
 * list looks sheets up by position, serial or file name over the page control, and makes and
 * removes tabs. Free functions classify names by extension and tell whether a name is a regular
 * file on disk.
 */
#include "app/Document.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "engine/SyntaxParser.h"
#include "platform/core/FileUtils.h"

namespace {

// Each sheet takes the next serial, so no serial is handed out twice within one run of the
// program.
uint64_t nextSerial = 1;

}  // namespace

// ---------------------------------------------------------------- the document

TDocSheet::TDocSheet(TComponent* owner) : TTabSheet(owner), Serial(nextSerial++) { Tag = 1; }

std::string TDocSheet::FileName() const { return Editor->GetFileName(); }

bool TDocSheet::OnDisk() const { return Bound && ::OnDisk(FileName()); }

int64_t TDocSheet::TimeStamp() const { return Editor->GetFileAge(); }

void TDocSheet::SetTimeStamp(int64_t age) { Editor->SetFileAge(age); }

bool TDocSheet::ChangedOnDisk(int64_t& age) const {
    const std::string name = FileName();
    // A name with no folder reports no change and leaves Age untouched; an age of 0 or less also
    // counts as no change.
    if (!HasFolderPart(name)) return false;
    age = FileAge(name);
    return age > 0 && age != TimeStamp();
}

bool TDocSheet::GoneFromDisk() const {
    const std::string name = FileName();
    return Bound && HasFolderPart(name) && !FileExists(name);
}

bool TDocSheet::ChangedSinceReadOrWritten() const {
    const std::string name = FileName();
    // Before any load, or after a save to another name, the recorded state belongs to no file of
    // this name, so nothing is reported.
    if (!Bound || FDisk.FileName.empty() || FDisk.FileName != name) return false;
    const TDiskState now = DiskStateOf(name);
    return !now.FileName.empty() && now != FDisk;
}

void TDocSheet::Unbind() {
    Bound = false;
    Editor->SetModified(true);
}

void TDocSheet::Load(const std::string& fileName, bool readOnly) {
    TCodeEdit& ed = *Editor;
    // Cleared first, so that any read-only state after the load comes from this load, which the
    // last line then leaves as it is.
    ed.SetReadOnly(false);
    // Taken before the file is read: a change made while it is read is
    // seen as a change at the next save, never missed.
    const TDiskState disk = DiskStateOf(fileName);
    ed.LoadFromFile(fileName);
    FDisk = disk;
    Bound = true;
    HexView = false;
    // A binary form holds NUL bytes by its nature, but the editor holds its
    // text form and saves it back as binary, and a dump shows every byte:
    // nothing is lost there.
    const bool binaryForm = LowerCase(ExtractFileExt(fileName)) == ".dfm" && !ed.GetFormLoadedAsText();
    // Only when a non-NUL replacement is set is the file read a second time, as raw bytes, to look
    // for a NUL.
    HeldNul = !binaryForm && !ed.GetShowsDump() && ed.GetNullReplacement() != '\0' &&
              ReadFileBytes(fileName).find('\0') != std::string::npos;
    ed.SetModified(false);
    if (!ed.GetReadOnly()) ed.SetReadOnly(readOnly || HeldNul);
}

bool TDocSheet::Save(const TFmtConfig& cfg) {
    TCodeEdit& ed = *Editor;
    const std::string name = ed.GetFileName();
    // AutoBack only turns the backup on; without it, the editor's own setting stands.
    if (cfg.AutoBack) ed.SetAutoBackUp(true);
    if (cfg.UnixSave) {
        // An empty text writes nothing (the editor says so): the document
        // is not on disk, and stays modified.
        const bool empty = ed.GetCharCount() == 0;
        ed.SaveToFileUnix(name);
        if (empty) return false;
    } else {
        ed.SaveToFile(name);
    }
    ed.SetModified(false);
    Bound = true;
    // Stamp and state are taken after the write, so the document's own save is never seen as an
    // outside change.
    SetTimeStamp(FileAge(name));
    FDisk = DiskStateOf(name);
    return true;
}

TDiskState DiskStateOf(const std::string& name) {
    TDiskState s;
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return s;
    s.FileName = name;
    s.Device = uint64_t(st.st_dev);
    s.Inode = uint64_t(st.st_ino);
    s.Size = int64_t(st.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    s.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

TCodeEdit* EditorOf(TTabSheet* sheet) {
    if (!sheet || sheet->GetControlCount() == 0) return nullptr;
    // Null when the first control is not a code editor.
    return dynamic_cast<TCodeEdit*>(sheet->GetControls(0));
}

bool RenameHeading(TCodeEdit& editor, std::initializer_list<const char*> heads, const std::string& name) {
    TParaParagraphStrings& lines = editor.GetParagraphStrings();
    const TCodeWordPlace head = FindLeadingCodeWord(lines, heads);
    if (head.Line < 0) return false;
    const std::string before = lines[head.Line].substr(0, head.Column);
    // What stood before the keyword stays only if it is not blank: "  unit Old; // x" becomes
    // "unit New;", while "{c} unit Old;" becomes "{c} unit New;".
    lines.SetStrings(head.Line, (TrimRight(before).empty() ? std::string() : before) + head.Word + " " + name + ";");
    return true;
}

// ---------------------------------------------------------------- the list

TDocSheet* TDocumentList::At(int index) const { return dynamic_cast<TDocSheet*>(FPages.GetPages(index)); }

TDocSheet* TDocumentList::Active() const { return dynamic_cast<TDocSheet*>(FPages.GetActivePage()); }

TDocSheet* TDocumentList::BySerial(uint64_t serial) const {
    for (int i = 0; i < Count(); ++i)
        if (TDocSheet* d = At(i); d && d->Serial == serial) return d;
    return nullptr;
}

TDocSheet* TDocumentList::ByFileName(const std::string& fileName) const {
    if (fileName.empty()) return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (TDocSheet* d = At(i); d && d->Editor && SameFileName(d->FileName(), fileName)) return d;
    return nullptr;
}

void TDocumentList::Activate(TDocSheet* doc) { FPages.SetActivePage(doc); }

TDocSheet* TDocumentList::Add(const std::string& fileName, const std::string& caption,
                              const std::function<void(TCodeEdit&)>& setUp) {
    auto* sheet = new TDocSheet(FPages.GetOwner());
    sheet->SetCaption(caption);
    sheet->SetPageControl(&FPages);
    FPages.SetActivePage(sheet);
    FNewest = sheet;
    auto* ed = new TCodeEdit(sheet);
    sheet->Editor = ed;
    ed->SetParent(sheet);
    ed->SetFileName(fileName);
    if (setUp) setUp(*ed);
    return sheet;
}

void TDocumentList::Remove(TDocSheet* doc) {
    // The newest pointer is cleared before the sheet is deleted, so Newest never returns a freed
    // sheet.
    if (FNewest == doc) FNewest = nullptr;
    delete doc;
    if (Count() > 0) FPages.SetActivePageIndex(Count() - 1);
}

// ---------------------------------------------------------------- file kinds

bool IsPascalKind(const std::string& fileName) {
    const std::string ext = ExtractFileExt(fileName);
    // This is checked before lower-casing, so ".BAT" goes on to the sum.
    if (ext == ".bat") return false;
    switch (ExtSum(LowerCase(ext))) {
        case 0:
        case 357:
        case 360:
        case 370:
        case 372:
        case 377: return true;
        default: return false;
    }
}

bool TakesUserHighlighting(const std::string& fileName) {
    return IsPascalKind(fileName) ||
           TCodeEdit::LanguageOfExtension(LowerCase(ExtractFileExt(fileName))) == lsPascal;
}

bool IsKeywordExtension(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    for (const char* e : {".dfm", ".pas", ".dpr", ".dpk", ".inc", ".int", ".sql"})
        if (ext == e) return true;
    return false;
}

bool HasFolderPart(const std::string& name) { return !ExtractFilePath(name).empty(); }

bool OnDisk(const std::string& name) { return HasFolderPart(name) && FileExists(name); }

void RefuseNonRegularFile(const std::string& name) {
    struct stat st;
    // A name that is not there is left to the load, which says why.
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
    const std::string why =
        S_ISDIR(st.st_mode) ? std::string(std::strerror(EISDIR)) : "It is a device, a pipe or a socket, not a file";
    throw EFOpenError("Cannot open file \"" + name + "\". " + why);
}

bool SameFileName(const std::string& a, const std::string& b) {
    // A name without a folder ("Untitled.txt") names no file on disk yet:
    // it is only the same as itself.
    if (!HasFolderPart(a) || !HasFolderPart(b)) return a == b;
    // After expansion the comparison is exact: "/a/B.pas" and "/a/b.pas" count as different files.
    return ExpandFileName(a) == ExpandFileName(b);
}
