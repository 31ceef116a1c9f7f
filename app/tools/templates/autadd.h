// The add-template dialog: a code template's short name and description,
// both required. The Code Template command adds the selection under them;
// the options dialog adds or renames a template with them.
#pragma once

#include "components/controls/Editbox.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFrmAutAdd : public TForm {
public:
    explicit TFrmAutAdd(TComponent* owner);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TEditBox* EdtName = nullptr;
    TEditBox* EdtDescription = nullptr;
    TBitBtn* BtnOK = nullptr;
    TBitBtn* BtnCancel = nullptr;

    // OK with a box still empty warns as leaving it does, and stays.
    void BtnOKClick(TObject* sender);
};
