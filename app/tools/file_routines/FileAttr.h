// The file-properties dialog: a file's name, type, place, size, times and
// attributes on its "General" page, the statistics of its document on the
// "Statistics" page. "&Apply" writes the changed attributes at once; after
// OK the main window writes them. Made for one use by the main window's
// properties command, which fills it.
#pragma once

#include <string>

#include "app/tools/file_routines/FileRoutines.h"
#include "components/controls/BtChkBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFileIconBox;

class TFileAttrForm : public TForm {
public:
    explicit TFileAttrForm(TComponent* owner);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabGeneral = nullptr;
    TTabSheet* TabStatistics = nullptr;
    TLabel* LblName = nullptr;
    TLabel* LblPath = nullptr;
    TLabel* LblType = nullptr;
    TLabel* LblLocation = nullptr;
    TLabel* LblSize = nullptr;
    TLabel* LblCreated = nullptr;
    TLabel* LblModified = nullptr;
    TLabel* LblAccessed = nullptr;
    TLabel* LblDosName = nullptr;
    TBitCheckBox* ChkSystem = nullptr;
    TBitCheckBox* ChkHidden = nullptr;
    TBitCheckBox* ChkReadOnly = nullptr;
    TBitCheckBox* ChkArchive = nullptr;
    TFileIconBox* PaintBox1 = nullptr;
    TLabel* LblWords = nullptr;
    TLabel* LblCharacters = nullptr;
    TLabel* LblLines = nullptr;
    TLabel* LblCurrentLine = nullptr;
    TLabel* LblCurrentPosition = nullptr;
    TLabel* LblCurrentChar = nullptr;
    TLabel* LblCurrentWord = nullptr;
    TLabel* LblCurrentColumn = nullptr;
    TMemo* MemLineText = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;
    TButton* BtnApply = nullptr;

    // Shows a file: its properties, its type's name and its size as text;
    // the attribute boxes from its bits.
    void Fill(const std::string& fileName, const TFileProperties& properties, const std::string& typeName,
              const std::string& sizeText);
    void FillStatistics(const TTextStatistics& statistics);

    // The bits read when the dialog was filled, with the boxes' changes.
    unsigned CheckedAttributes() const;
    unsigned GetOldAttributes() const { return FOldAttributes; }
    const std::string& GetFileName() const { return FFileName; }

    // Writes the boxes' bits when they differ from the file's; "&Apply"
    // is disabled again.
    void BtnApplyClick(TObject* sender);

private:
    std::string FFileName;
    unsigned FOldAttributes = 0;
};

// The dialog while it is shown; null otherwise.
extern TFileAttrForm* FileAttrForm;
