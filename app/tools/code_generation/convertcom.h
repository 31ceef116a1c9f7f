// The Convert Comments dialog: the comment delimiters every comment of the
// selection is to be rewritten with. Made on first use and kept.
#pragma once

#include "components/controls/MSgroupbx.h"
#include "components/controls/xcombobx.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFrmConvertCom : public TForm {
public:
    explicit TFrmConvertCom(TComponent* owner);
    ~TFrmConvertCom() override;

    TMSGroupBox* GroupBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TComboBoxW* CbStart = nullptr;
    TComboBoxW* CbStop = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;

    // OK is enabled while both boxes hold text.
    void BoxChange(TObject* sender);

    const std::string& GetCommentStart() const { return CbStart->GetText(); }
    const std::string& GetCommentStop() const { return CbStop->GetText(); }
};

// The dialog once made; null before.
extern TFrmConvertCom* FrmConvertCom;
