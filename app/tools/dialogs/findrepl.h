// The find and replace dialogs: they collect the text and the options with
// which the main window's commands search and replace in the editor, and
// remember the texts entered before.
#pragma once

#include <string>

#include "components/controls/BtChkBox.h"
#include "components/controls/MSgroupbx.h"
#include "components/controls/msgrprad.h"
#include "components/controls/xcombobx.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

// Where the dialogs keep their texts.
inline constexpr const char* FindHistoryKey = "\\Software\\Vorn\\Tadrix\\Find\\";
inline constexpr const char* ReplaceFindKey = "\\Software\\Vorn\\Tadrix\\Replace\\Find";
inline constexpr const char* ReplaceWithKey = "\\Software\\Vorn\\Tadrix\\Replace\\Replace";
// How many texts the dialogs remember.
inline constexpr int FindHistoryCount = 25;

// The direction and origin groups' items.
enum { fdForward, fdBackward };
enum { foFromCursor, foEntireScope, foAllOpenFiles };

// "Find": the text (its list the texts found before), match case, whole
// words, the direction and the origin.
class TFrmFindStr : public TForm {
public:
    // Reads the remembered texts.
    explicit TFrmFindStr(TComponent* owner);
    // Writes them.
    ~TFrmFindStr() override;

    TLabel* Label1 = nullptr;
    TComboBox* FindText = nullptr;
    TMSGroupBox* GroupBox1 = nullptr;
    TBitCheckBox* fdMatchCase = nullptr;
    TBitCheckBox* fdWholeWords = nullptr;
    TMSRadioGroup* Direction = nullptr;
    TMSRadioGroup* Origin = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;

    std::string GetFindText() const { return FindText->GetText(); }
    void SetFindText(const std::string& text) { FindText->SetText(text); }
    bool GetMatchCase() const { return fdMatchCase->GetChecked(); }
    bool GetWholeWords() const { return fdWholeWords->GetChecked(); }
    bool GetForward() const { return Direction->GetItemIndex() == fdForward; }
    int GetOrigin() const { return Origin->GetItemIndex(); }

    void FormShow(TObject* sender);
    // A text the list does not hold goes first in it.
    void FindTextExit(TObject* sender);
};

// "Repalce" (its caption has always been spelled so): the text to find and
// its replacement (both remembered by their boxes), match case, whole
// words, prompt on replace, the direction and the origin; OK, Cancel and
// "Replace All" (modal result All).
class TFrmReplaceStr : public TForm {
public:
    explicit TFrmReplaceStr(TComponent* owner);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TComboBoxW* FindText = nullptr;
    TComboBoxW* ComboBox1 = nullptr;
    TMSGroupBox* GroupBox1 = nullptr;
    TBitCheckBox* fdMatchCase = nullptr;
    TBitCheckBox* fdWholeWords = nullptr;
    TBitCheckBox* Rpromt = nullptr;
    TMSRadioGroup* Direction = nullptr;
    TMSRadioGroup* Origin = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;
    TButton* BtnReplaceAll = nullptr;

    std::string GetFindText() const { return FindText->GetText(); }
    void SetFindText(const std::string& text) { FindText->SetText(text); }
    std::string GetReplaceText() const { return ComboBox1->GetText(); }
    bool GetMatchCase() const { return fdMatchCase->GetChecked(); }
    bool GetWholeWords() const { return fdWholeWords->GetChecked(); }
    bool GetPrompt() const { return Rpromt->GetChecked(); }
    bool GetForward() const { return Direction->GetItemIndex() == fdForward; }
    int GetOrigin() const { return Origin->GetItemIndex(); }

    void FormShow(TObject* sender);
    // Closing (however it closes) keeps both boxes' texts.
    void FormHide(TObject* sender);
};
