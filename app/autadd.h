// The add-template dialog: the shortcut name and the description of a code
// template, both required.
#pragma once

#include "platform/ui/Forms.h"

class TBitBtn;
class TEditBox;
class TLabel;

class TFrmAutAdd : public TForm {
public:
    explicit TFrmAutAdd(TComponent* owner);
    ~TFrmAutAdd() override;

    TLabel* LblName = nullptr;
    TEditBox* EdtName = nullptr;
    TLabel* LblDescription = nullptr;
    TEditBox* EdtDescription = nullptr;
    TBitBtn* BtnOK = nullptr;
    TBitBtn* BtnCancel = nullptr;

    // "&OK": closes the dialog with OK once both boxes hold text; an empty
    // box gets the focus instead (leaving it has said what is missing).
    void OkClick();

    static constexpr const char* NameRequired = "Shortcut name is required";
    static constexpr const char* DescriptionRequired = "Description is required";
};

// The dialog while it exists, else null.
extern TFrmAutAdd* FrmAutAdd;
