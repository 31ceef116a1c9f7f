// The new-routine dialog: a procedure or function skeleton with its
// comment, put before the unit's final "end." with its declaration in the
// interface or among the form class's members, the caret left in its body.
// Made for one use.
#pragma once

#include <string>

#include "components/controls/msgrprad.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TActiveText;

class TFrmPrdure : public TForm {
public:
    TFrmPrdure(TComponent* owner, TActiveText& text);

    TMSRadioGroup* RgType = nullptr;
    TMSRadioGroup* RgDeclaration = nullptr;
    TLabel* LblKind = nullptr;
    TEdit* EdtName = nullptr;
    TLabel* LblComment = nullptr;
    TMemo* MemComment = nullptr;
    TButton* BtnInsert = nullptr;
    TButton* BtnCancel = nullptr;

    void RgTypeClick(TObject* sender);
    // Public and Private need the unit's form class.
    void RgDeclarationClick(TObject* sender);
    void EdtNameEnter(TObject* sender);
    void EdtNameExit(TObject* sender);
    void BtnInsertClick(TObject* sender);

    // The form class's name and "." once found.
    const std::string& GetClassPrefix() const { return FClassPrefix; }

private:
    TActiveText& FText;
    std::string FClassPrefix;
};
