// The unit-header dialog: the subprogram's name, its purpose, its source
// language, its author and description, and its revision history. The
// main window fills it from the header a unit already has, shows it, and
// writes the header from it; the dialog keeps the user's defaults for the
// five fields in the store. Made on first use and kept.
#pragma once

#include "app/tools/code_generation/core/codegen_core.h"
#include "components/controls/Ednew.h"
#include "components/grids/Impstringgrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFrmHeader : public TForm {
public:
    explicit TFrmHeader(TComponent* owner);
    ~TFrmHeader() override;

    TTextBox* EdtSubName = nullptr;
    TTextBox* EdtProgram = nullptr;
    TTextBox* EdtLanguage = nullptr;
    TMemo* MemAuthor = nullptr;
    TMemo* MemDescription = nullptr;
    TImpStringgrid* GrdRevision = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;
    TButton* BtnDefaults = nullptr;

    // The grid's column widths and headings.
    void FormActivate(TObject* sender);
    // Empty fields from the stored defaults; the focus to the grid when
    // the name and the program are known, else to the name.
    void FormShow(TObject* sender);
    // Stores the five fields as the defaults.
    void BtnDefaultsClick(TObject* sender);
    void FieldChange(TObject* sender);

    // What the fields and the grid hold.
    TUnitHeader GetHeader();
    // Fields and grid hold Header and nothing else.
    void SetHeader(const TUnitHeader& header);

    // Where the defaults live (under the current user).
    static constexpr const char* DefaultsKey = "\\Software\\Vorn\\Tadrix\\Headers";

private:
    bool FFilling = false;
};

// The dialog once made; null before.
extern TFrmHeader* FrmHeader;
