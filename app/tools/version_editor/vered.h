// The version-resource editor's window: three pages of boxes bound to the
// fields of a version resource (core/vered_core.h), the current ini file,
// and the run of the resource compiler on the script written from it.
// Made for one use, shown modally and freed (ShowVersionEditor).
#pragma once

#include <string>

#include "app/tools/version_editor/core/vered_core.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/Ednew.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

// A box of one version number: digits only, at most four; "." or ","
// moves on to the next box (as typing "1.0.0.1" across the four boxes
// does), and a box left empty becomes "0".
class TVerNumberBox : public TTextBox {
public:
    explicit TVerNumberBox(TComponent* owner);

protected:
    void KeyPress(char& key) override;
    void DoExit() override;
};

class TFrmVerEd : public TForm {
public:
    explicit TFrmVerEd(TComponent* owner);
    // Writes the window's settings, with the page shown.
    ~TFrmVerEd() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabFixed = nullptr;
    TTabSheet* TabString = nullptr;
    TTabSheet* TabOptions = nullptr;
    TLabel* LblCurrentFile = nullptr;
    TButton* BtnCompile = nullptr;
    TButton* BtnClose = nullptr;
    TButton* BtnCreateEdit = nullptr;

    // "Fixed File Info": major, minor, sub-major, sub-minor.
    TVerNumberBox* ProdVer[4] = {};
    TVerNumberBox* FileVer[4] = {};
    TComboBox* CbFileType = nullptr;
    TComboBox* CbFileOS = nullptr;
    TComboBox* CbLanguage = nullptr;
    TComboBox* CbCharSet = nullptr;
    TBitCheckBox* ChkDebug = nullptr;
    TBitCheckBox* ChkPrerelease = nullptr;
    TBitCheckBox* ChkPrivate = nullptr;
    TBitCheckBox* ChkSpecial = nullptr;

    // "String File Info".
    TTextBox* EdComments = nullptr;
    TTextBox* EdCompanyName = nullptr;
    TTextBox* EdFileDescription = nullptr;
    TTextBox* EdFileVersion = nullptr;
    TTextBox* EdInternalName = nullptr;
    TTextBox* EdLegalCopyright = nullptr;
    TTextBox* EdLegalTrademarks = nullptr;
    TTextBox* EdOriginalFilename = nullptr;
    TTextBox* EdProductName = nullptr;
    TTextBox* EdProductVersion = nullptr;
    TLabel* LblPrivateBuild = nullptr;
    TTextBox* EdPrivateBuild = nullptr;
    TLabel* LblSpecialBuild = nullptr;
    TTextBox* EdSpecialBuild = nullptr;

    // "Options".
    TTextBox* EdPath32 = nullptr;
    TTextBox* EdPath16 = nullptr;
    TButton* BtnBrowse = nullptr;
    TBitCheckBox* ChkDeleteRC = nullptr;
    TBitCheckBox* ChkShowCompile = nullptr;
    TBitCheckBox* ChkDontOpenLast = nullptr;
    TBitCheckBox* ChkCloseAfterCompile = nullptr;
    TBitCheckBox* ChkSaveSettings = nullptr;

    TOpenDialog* IniDialog = nullptr;
    TOpenDialog* CompilerDialog = nullptr;

    // What the boxes hold, and filling them.
    TVersionFields GetFields() const;
    void SetFields(const TVersionFields& fields);
    // What the "Options" page holds.
    TVerEdSettings GetSettings() const;

    // The ini file the fields belong to ('' when none).
    const std::string& GetCurrentFile() const { return FCurrentFile; }
    // Makes FileName the current file and fills the boxes from it; a file
    // that cannot be read gives the warning "Unable to open: " + its name
    // and changes nothing.
    bool LoadFile(const std::string& fileName);

    void BtnCompileClick(TObject* sender);
    void BtnCreateEditClick(TObject* sender);
    void BtnBrowseClick(TObject* sender);
    void FlagClick(TObject* sender);
    // Saves the fields to the current file when the options say so.
    void FormClose();

    // The last compiler run (its output and exit code).
    const TCompileRun& GetLastRun() const { return FLastRun; }
    bool Compiling() const { return FCompiling; }
    // Ends the compiler that runs now (as the Cancel button does).
    void CancelCompile() { FCancelCompile = true; }

private:
    void MakeControls();
    void EnableBuildBoxes();
    void RunCompiler();
    bool KeepWaiting();
    std::string FCurrentFile;
    TTextBox* FLastPathBox = nullptr;
    TCompileRun FLastRun;
    bool FCompiling = false;
    bool FCancelCompile = false;
};

// The window while it is shown; null otherwise.
extern TFrmVerEd* FrmVerEd;

// "&Version Editor...": makes the window, shows it modally, saves on
// closing as its options say and frees it; the modal result.
int ShowVersionEditor(TComponent* owner);

// The editor's settings with the IDE set-up's resource compiler (or its
// stand-in) for a 32-bit compiler that was never stored.
TVerEdSettings ReadVerEdSettings();
