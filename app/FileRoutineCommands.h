// The File Routines menu's commands: copy, move, delete and rename of the
// active file, its properties, finding files, the search in files, the Run
// prompt and the release copier.
#pragma once

#include <memory>

class TActiveDocument;
class TDocuments;
class TFileOperator;
class TForm;
class TFrmFind;
class TFrmGrep;
class TGrepHost;
class TMenuItems;
class TMRUFileList;
class TObject;
class TPrompts;

class TFileRoutineCommands {
public:
    // Window owns the search and find-files windows, made on first use and
    // kept, and the file routines' dialogs; FileOperator and RecentFiles
    // are the window's.
    TFileRoutineCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TPrompts& prompts,
                         TMenuItems& menus, TFileOperator& fileOperator, TMRUFileList& recentFiles);
    ~TFileRoutineCommands();
    TFileRoutineCommands(const TFileRoutineCommands&) = delete;
    TFileRoutineCommands& operator=(const TFileRoutineCommands&) = delete;

    // The routines on the active file are enabled for a file on disk.
    void FileRoutinesMenuOpen(TObject* sender);
    // Copy, move, rename and delete of the active file, and its properties.
    void FileCopyClick(TObject* sender);
    void FileMoveClick(TObject* sender);
    void FileRenameClick(TObject* sender);
    void FileDeleteClick(TObject* sender);
    void FilePropertiesClick(TObject* sender);
    // Shows the find-files window modally (made on first use) and opens the
    // file chosen in it, after the active one is offered for saving.
    void FindFileClick(TObject* sender);
    // Shows the search-in-files window (made on first use) with no hit
    // chosen yet.
    void GrepClick(TObject* sender);
    void RunClick(TObject* sender);
    void ReleaseCopierClick(TObject* sender);

    // The search-in-files window and the find-files window, once made.
    TFrmGrep* FrmGrep = nullptr;
    TFrmFind* FrmFind = nullptr;

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TDocuments& FDocuments;
    TPrompts& FPrompts;
    TMenuItems& FMenus;
    TFileOperator& FFileOperator;
    TMRUFileList& FRecentFiles;
    // What the search-in-files window reaches of the window.
    std::unique_ptr<TGrepHost> FGrepHost;
};
