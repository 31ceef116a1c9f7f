// The find-files window ("Find Files"): lists the files of a folder tree
// whose names match masks, with their sizes, types and times, and hands a
// chosen one to the main window to open. Its boxes remember their last
// eleven texts, and the sub-folder switch is kept, in the store.
#pragma once

#include <string>
#include <vector>

#include "app/tools/search_in_files/core/FileFind.h"
#include "app/tools/find_files/core/findfile_core.h"
#include "components/controls/BtChkBox.h"
#include "components/shell/BrowseFolder.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// What the window asks of the main window when a file was chosen.
class TFindFilesHost {
public:
    virtual ~TFindFilesHost() = default;
    virtual std::string GetActiveFileName() = 0;
    // The main window's last-file value (kept as a setting).
    virtual void SetLastFile(const std::string& fileName) = 0;
    virtual void OpenFile(const std::string& fileName) = 0;
};

// Where the window keeps its settings.
inline constexpr const char* FindFilesKey = "\\Software\\Vorn\\Tadrix\\FindFiles\\";

class TFrmFind : public TForm {
public:
    // Reads the remembered texts and the sub-folder switch.
    explicit TFrmFind(TComponent* owner);
    // Writes them.
    ~TFrmFind() override;

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TComboBox* Named = nullptr;
    TComboBox* LookIn = nullptr;
    TButton* BrowseBtn = nullptr;
    TBitCheckBox* SubFolders = nullptr;
    TButton* FindBtn = nullptr;
    TButton* CloseBtn = nullptr;
    TButton* StopBtn = nullptr;
    TProgressBar* Animate1 = nullptr;
    TListView* FileList = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* LargeIcons = nullptr;
    TMenuItem* SmallIcons = nullptr;
    TMenuItem* ListItem = nullptr;
    TMenuItem* Details = nullptr;
    TBrowseDirectoryDlg* BrowseDirectoryDlg1 = nullptr;
    TFileFind* FileFind1 = nullptr;

    // The file double-clicked last; empty when none was.
    std::string ChosenFile;

    // Clears the choice and shows the window modally; then the chosen file,
    // when it exists and is not the active one, becomes the last file and
    // is opened.
    void Execute(TFindFilesHost& host);

    void FindClick(TObject* sender);
    void StopClick(TObject* sender);
    void BrowseClick(TObject* sender);
    void FileListDblClick(TObject* sender);
    // A text the box's list does not hold goes first in it.
    void BoxExit(TObject* sender);
    void ViewClick(TMenuItem* item, TViewStyle style);
    void FileFind1SearchEvent(TObject* sender, const std::string& fName);
    void FileFind1FoundItem(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);

    // The rows of the list, in its order.
    const std::vector<TFoundFileRow>& GetRows() const { return FRows; }
    // A search is running (its events are processed meanwhile).
    bool Searching() const { return FSearching; }

private:
    void AddRows();

    std::vector<TFoundFileRow> FRows;
    bool FSearching = false;
    bool FCloseWhenDone = false;
};
