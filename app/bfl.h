// The batch format list: the unit files of the Delphi project open in the
// active editor (BatchList.h), shown before the Format command formats them
// all in place on disk (then the project itself). The list can be edited
// and saved as a list file (".BFL", one name a line, CR LF), whose name the
// marker line then records.
#pragma once

#include <memory>
#include <string>

#include "app/BatchList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TActiveDocument;
class TDocuments;
class TPrompts;

// What the list needs of the project's document.
class TBatchProject {
public:
    virtual ~TBatchProject() = default;
    // The project's full file name.
    virtual std::string GetFileName() = 0;
    // The document's lines as the editor has them.
    virtual void GetLines(TStrings& lines) = 0;
    // Replaces the first line by Text, or puts Text before it when Insert.
    virtual void SetFirstLine(const std::string& text, bool insert) = 0;
    virtual bool GetModified() = 0;
    // The main window's "Save changes to %s?": Yes saves the document, No
    // goes on, Cancel raises the silent abort.
    virtual void AskSave() = 0;
    // Becomes the main window's last-file value.
    virtual void SetLastFile(const std::string& fileName) = 0;
};

// The document of the active tab, with the window's save question.
std::unique_ptr<TBatchProject> ActiveBatchProject(TActiveDocument& active, TPrompts& prompts, TDocuments& documents);

class TFrmBFL : public TForm {
public:
    // Builds the list for Project at once (the marker's list file, or the
    // uses clause).
    TFrmBFL(TComponent* owner, TBatchProject& project);
    ~TFrmBFL() override;

    TListBox* LstFiles = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* AddUnit1 = nullptr;
    TMenuItem* DeleteUnit1 = nullptr;
    TMenuItem* OpenBatchCompileList1 = nullptr;
    TMenuItem* SaveBatchCompileList1 = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    void FormCreate();
    void AddUnit1Click(TObject* sender);
    void DeleteUnit1Click(TObject* sender);
    void OpenBatchCompileList1Click(TObject* sender);
    void SaveBatchCompileList1Click(TObject* sender);

    // The list file loaded or saved last ('' when none).
    const std::string& GetListFile() const { return FList->GetListFile(); }
    // The project's folder, where relative names in the list are read from.
    const std::string& GetBaseFolder() const { return FList->GetBaseFolder(); }

    // What a batch run formats, in list order: the full name of every
    // listed file that exists, each file once (names compared with letter
    // case, as full names); the listed names that name no file go to
    // Missing, for the run to report and skip.
    void GetBatchFiles(TStrings& files, TStrings& missing) const;
    // The names of the uses clause that name no file (never listed).
    const TStrings& GetUnfoundUnits() const { return FList->Unfound(); }

private:
    void ShowNames();
    TBatchProject& FProject;
    std::unique_ptr<TBatchList> FList;
};

// The batch list of the Format command that runs now; null otherwise.
extern TFrmBFL* FrmBFL;
