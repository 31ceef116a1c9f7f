// TFileOperator: copies, moves, renames and deletes files and folders, as
// the shell's file operation did, with its own confirmations, its error
// boxes and a progress window, each left out by the operation's flags.
//
// The operation keeps the shell's record: the function code, the 16-bit
// flag word and the source and destination lists as NUL-separated names.
// What it does on this system:
// - copy and move take every source into a destination folder, or onto a
//   file name when there is one source (with foMultiDestFiles the
//   destinations pair with the sources); a move to another file system is
//   a copy, then the source is deleted once the copy is complete and on
//   disk (its files and folders flushed);
// - copied files keep their mode and modification time; links are copied
//   as links; a file is written to a temporary name beside its target and
//   renamed into place, so a failed copy leaves no partial file and never
//   damages the file it would have replaced;
// - rename gives a file or folder a new name and never replaces another;
// - delete with foAllowUndo moves to the desktop's trash and never deletes
//   anything for good; without it files and folders are removed (links
//   themselves, never what they point at);
// - a source name may end in a mask ("*" any run, "?" one character; names
//   beginning with "." are left out), unless names are told to be taken as
//   they are (SetNamesAreMasks(false)): "*" and "?" are letters of a file
//   name here, so a caller that names one file says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Classes.h"

class TForm;

enum TFileOperation { foCopy, foDelete, foMove, foRename };

enum TFileOperationFlag : unsigned {
    foAllowUndo = 1 << 0,
    foConfirmMouse = 1 << 1,
    foFilesOnly = 1 << 2,
    foMultiDestFiles = 1 << 3,
    foNoConfirmation = 1 << 4,
    foNoConfirmMkDir = 1 << 5,
    foRenameOnCollision = 1 << 6,
    foSilent = 1 << 7,
    foSimpleProgress = 1 << 8,
};
using TFileOperationFlags = unsigned;

// The shell's function codes and flag bits, as the record holds them.
inline constexpr unsigned FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4;
inline constexpr uint16_t FOF_MULTIDESTFILES = 0x0001, FOF_CONFIRMMOUSE = 0x0002, FOF_SILENT = 0x0004,
                          FOF_RENAMEONCOLLISION = 0x0008, FOF_NOCONFIRMATION = 0x0010, FOF_WANTMAPPINGHANDLE = 0x0020,
                          FOF_ALLOWUNDO = 0x0040, FOF_FILESONLY = 0x0080, FOF_SIMPLEPROGRESS = 0x0100,
                          FOF_NOCONFIRMMKDIR = 0x0200;

class TFileOperator : public TComponent {
public:
    explicit TFileOperator(TComponent* owner = nullptr);

    // Reading an operation that was never set (code 0) gives foCopy; such
    // an operator does nothing and Execute returns false.
    TFileOperation GetOperation() const;
    void SetOperation(TFileOperation operation);
    TFileOperationFlags GetFlags() const;
    void SetFlags(TFileOperationFlags flags);
    bool GetWantMappingHandle() const { return (FFlagWord & FOF_WANTMAPPINGHANDLE) != 0; }
    void SetWantMappingHandle(bool want);
    unsigned GetFunctionCode() const { return FFunctionCode; }
    uint16_t GetFlagWord() const { return FFlagWord; }

    // Names separated by ";", kept as a list in which each name ends in a
    // NUL (with the string's own end, two NULs end the list).
    void SetSourceFiles(const std::string& names);
    void SetDestFiles(const std::string& names);
    // The same from a list, for names that hold ";" themselves.
    void SetSourceList(const TStrings& names);
    void SetDestList(const TStrings& names);
    const std::string& GetSourceList() const { return FSourceList; }
    const std::string& GetDestList() const { return FDestList; }

    // Whether a source name that holds "*" or "?" stands for the files it
    // matches (as the shell read it, the default) or for itself alone.
    bool GetNamesAreMasks() const { return FNamesAreMasks; }
    void SetNamesAreMasks(bool masks) { FNamesAreMasks = masks; }

    const std::string& GetProgressTitle() const { return FProgressTitle; }
    void SetProgressTitle(const std::string& title) { FProgressTitle = title; }
    TForm* ParentForm = nullptr;

    // Runs the operation; true when all of it was done. False after an
    // error (shown in a box) or when the user stopped it or left a part of
    // it out (Aborted then tells).
    bool Execute();
    bool Aborted() const { return FAborted; }

private:
    friend class TFileOperationRun;
    unsigned FFunctionCode = 0;
    uint16_t FFlagWord = FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR;
    bool FAborted = false;
    bool FNamesAreMasks = true;
    std::string FSourceList;
    std::string FDestList;
    std::string FProgressTitle = "File Operation";
};

// The names of a NUL-separated list.
std::vector<std::string> NamesOfList(const std::string& list);
