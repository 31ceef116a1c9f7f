// The search-in-files window ("Grep (Search in Files)"): finds a text in
// the files of a folder tree, lists every matching line, opens a chosen hit
// in the editor with the found text selected, and turns the list into a
// grep result text (".gsr") in a new editor tab.
//
// The window reaches the main window only through TGrepHost. Hits are kept
// as records, so a file name holding brackets or blanks still opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/tools/search_in_files/core/FileFind.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/xcombobx.h"
#include "components/shell/BrowseFolder.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// What the window asks of the main window.
class TGrepHost {
public:
    virtual ~TGrepHost() = default;
    virtual std::string GetActiveFileName() = 0;
    // The main window's last-file value (kept as a setting).
    virtual void SetLastFile(const std::string& fileName) = 0;
    virtual void OpenFile(const std::string& fileName) = 0;
    // Brings the main window forward with the active editor focused.
    virtual void FocusEditor() = 0;
    // The caret to the start of the 0-based line.
    virtual void GotoLine(int line) = 0;
    virtual std::string CaretLineText() = 0;
    // Selects Length bytes from the 0-based Column of the caret's line.
    virtual void SelectInCaretLine(int column, int length) = 0;
    virtual void NewTab(const std::string& name) = 0;
    virtual void ReplaceSelection(const std::string& text) = 0;
};

// The ".gsr" text of the rows: a line each, "<<" + name + ">>" padded with
// blanks to the longest name's width rounded up to the next multiple of 8
// plus 4, a blank, the line number padded (or cut) to 6 characters, the
// hit's text, CR LF.
std::string GrepResultText(const std::vector<TFoundItem>& rows);
// The file and line a ".gsr" line names: the text between "<<" and ">>",
// and the first run of digits after ">>" and its blanks (0 when none).
// False when the line names no file.
bool ReadGrepResultLine(const std::string& line, std::string& fileName, int& lineNo);
// The tab name for a search text: its first 8 characters, with separators
// and other characters a file name cannot hold made "_", + ".gsr";
// "grep.gsr" for an empty text.
std::string GrepTabName(const std::string& searchText);
// Where Text starts in Line, from 1 (0 when absent); letter case ignored
// (ASCII) unless CaseSensitive.
int FindTextInLine(const std::string& line, const std::string& text, bool caseSensitive);

class TFrmGrep : public TForm {
public:
    TFrmGrep(TComponent* owner, TGrepHost& host);
    // Writes the window's settings.
    ~TFrmGrep() override;

    TPanel* TopPanel = nullptr;
    TLabel* StartDirLabel = nullptr;
    TLabel* PatternLabel = nullptr;
    TLabel* TextLabel = nullptr;
    TComboBoxW* StartDir = nullptr;
    TComboBoxW* FilePattern = nullptr;
    TComboBoxW* SearchText = nullptr;
    TBitCheckBox* CaseSensitive = nullptr;
    TBitCheckBox* SubDirectories = nullptr;
    TBitCheckBox* HideDuringSearch = nullptr;
    TButton* FindBtn = nullptr;
    TButton* CloseBtn = nullptr;
    TButton* StopBtn = nullptr;
    TButton* BrowseBtn = nullptr;
    TProgressBar* Animate1 = nullptr;
    TListView* filelist = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* OpenSelectedItem = nullptr;
    TMenuItem* OpenResultsItem = nullptr;
    TMenuItem* ExitItem = nullptr;
    TBrowseDirectoryDlg* BrowseDirectoryDlg1 = nullptr;
    TFileFind* FileFind1 = nullptr;

    // The hit chosen to open (a name, its line, the text searched).
    std::string SelectedFile;
    int SelectedLine = 0;
    std::string SelectedText;

    void FindClick(TObject* sender);
    void StopClick(TObject* sender);
    void CloseClick(TObject* sender);
    void BrowseClick(TObject* sender);
    void OpenSelectedClick(TObject* sender);
    void OpenResultsClick(TObject* sender);
    void FileFind1SearchEvent(TObject* sender, const std::string& fName);
    void FileFind1FoundItem(TObject* sender);
    void FormShow(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormResize(TObject* sender);

    // A search is running (its events are being processed meanwhile).
    bool Searching() const { return FSearching; }
    // Stops a running search; Then runs once it has ended (at once when
    // none runs). The main window closes this way while a search runs.
    void StopSearchThen(std::function<void()> then);

private:
    void AddRows();
    std::string GrepKey(const std::string& name) const;
    void PatternKeyPress(TObject* sender, char& key);

    TGrepHost& FHost;
    // The rows of the list, as the last search found them.
    std::vector<TFoundItem> FRows;
    bool FSearching = false;
    bool FCloseWhenDone = false;
    std::vector<std::function<void()>> FAfterSearch;
};
