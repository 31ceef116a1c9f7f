// The File menu's commands: new documents from templates, open, reload,
// save, save as, save all, send, close, close all, print, exit and the
// recent files; and the editors' popup's Open File at Cursor.
#pragma once

#include <string>

#include "app/Settings.h"

class TActiveDocument;
class TDocuments;
class TFavOpenDialog;
class TForm;
class TMenuItems;
class TObject;
class TPrintDialog;
class TPrompts;

class TFileCommands {
public:
    // Window: the form the commands' dialogs belong to, and what Exit
    // closes. OpenDialog and PrintDialog are the window's.
    TFileCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TPrompts& prompts,
                  TMenuItems& menus, const TFormatSettings& settings, TFavOpenDialog& openDialog,
                  TPrintDialog& printDialog);
    TFileCommands(const TFileCommands&) = delete;
    TFileCommands& operator=(const TFileCommands&) = delete;

    // Reload is enabled for a file on disk.
    void FileMenuOpen(TObject* sender);
    // A new document from a template of the "New File" dialog.
    void FileNewClick(TObject* sender);
    void FileOpenClick(TObject* sender);
    // The file read again, after the save question.
    void FileReloadClick(TObject* sender);
    void FileSaveClick(TObject* sender);
    void FileSaveAsClick(TObject* sender);
    // Every tab but the read-only ones saved, the last first.
    void FileSaveAllClick(TObject* sender);
    // The active text to the mail program.
    void FileSendClick(TObject* sender);
    void FileCloseClick(TObject* sender);
    void FileCloseAllClick(TObject* sender);
    void FilePrintClick(TObject* sender);
    void FileExitClick(TObject* sender);
    // A name of the Reopen submenu.
    void MRUFileList1MRUItemClick(TObject* sender, const std::string& fileName);
    // The file the word at the caret names: found on the library path, else
    // in the folder tree searched, else chosen in the open dialog.
    void OpenFileAtCursorClick(TObject* sender);

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TDocuments& FDocuments;
    TPrompts& FPrompts;
    TMenuItems& FMenus;
    const TFormatSettings& FSettings;
    TFavOpenDialog& FOpenDialog;
    TPrintDialog& FPrintDialog;
};

// The open dialog's filter list when the store holds none: a description
// for each kind of file the tabs know, with the masks of its extensions,
// and then all files.
std::string DefaultOpenFilter();
