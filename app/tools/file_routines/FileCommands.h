// The main window's commands on the active file: copy, move, rename and
// delete through the file operation, and its properties. They act on a
// document bound to a file on disk and on nothing else.
#pragma once

#include <string>

#include "app/tools/file_routines/FileRoutines.h"
#include "components/shell/FileOperator.h"

// What the commands need of the main window.
class TFileCommandHost {
public:
    virtual ~TFileCommandHost() = default;
    // The owner of the dialogs.
    virtual TComponent* Owner() = 0;
    // The active document's file; '' when the document is no file on disk.
    virtual std::string ActiveFileOnDisk() = 0;
    virtual void SetLastFile(const std::string& fileName) = 0;
    virtual TFileOperator& FileOperator() = 0;
    // The recent-files entry of the old name gives way to the new one.
    virtual void ReplaceRecentFile(const std::string& oldName, const std::string& newName) = 0;
    // The active document's file has a new name: its tab follows it.
    virtual void ActiveFileMoved(const std::string& newName) = 0;
    // The statistics page for the active document.
    virtual TTextStatistics ActiveStatistics() = 0;
    // The size as the main window writes sizes.
    virtual std::string SizeText(int64_t size) = 0;
};

// "&Copy...", "&Move..." and "&Rename...": the destination dialog, then
// the file operation. After a move or rename the document stays bound to
// its file under the new name.
void CopyMoveRenameActiveFile(TFileCommandHost& host, TFileOperation operation);
// "&Delete...": the file to the trash (after the operation's question);
// the tab stays open.
void DeleteActiveFile(TFileCommandHost& host);
// "&Properties": the properties dialog; after OK the attribute boxes are
// written when they changed.
void ShowActiveFileProperties(TFileCommandHost& host);

// A size's bytes with the thousands separator of the user's locale
// ("1,234,567"; "0" for none).
std::string ThousandsText(int64_t size);
