/*
 * A dialog for choosing the start and stop comment delimiters from two combo boxes. Every change
 * in either box re-runs BoxChange, which enables OK only while both boxes hold text. The global
 * FrmConvertCom holds the one dialog once it is made, and the destructor clears it only when it
 * points to this form.
 */
#include "app/tools/code_generation/convertcom.h"

#include "app/tools/shared/DialogParts.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

TFrmConvertCom* FrmConvertCom = nullptr;

TFrmConvertCom::TFrmConvertCom(TComponent* owner) : TForm(owner) {
    SetName("FrmConvertCom");
    SetCaption("Convert Comments");
    const TRect r = ScreenCentredBounds(250, 170);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    GroupBox1 = new TMSGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetCaption("Modify Comments To...");
    GroupBox1->SetBounds(8, 8, 234, 105);

    // The boxes keep no history of their own: the only key they were
    // given is the settings' root, which a history must never rewrite.
    auto box = [this](const char* name, const char* caption, int top, std::initializer_list<std::string> items,
                      TLabel*& label) {
        // The label sits 4 pixels below its box's top to line up with the 24-pixel combo.
        label = AddLabel(GroupBox1, caption, 12, top + 4, 40);
        auto* cb = new TComboBoxW(this);
        cb->SetName(name);
        cb->SetParent(GroupBox1);
        cb->SetBounds(60, top, 160, 24);
        for (const std::string& i : items) cb->GetItems().Add(i);
        // The handler is only assigned here; BoxChange reads BtnOK, which does not exist yet while
        // the boxes are being built.
        cb->OnChange = [this](TObject* s) { BoxChange(s); };
        return cb;
    };
    CbStart = box("CbStart", "Start", 34, {"{", "(*"}, Label1);
    CbStop = box("CbStop", "Stop", 68, {"}", "*)"}, Label2);

    BtnOK = AddButton(this, "BtnOK", "&OK", mrOk, 86, 124);
    BtnOK->SetDefault(true);
    BtnCancel = AddButton(this, "BtnCancel", "Cancel", mrCancel, 167, 124);
    BtnCancel->SetCancel(true);
    // This runs after both buttons exist, so OK starts in the state the boxes' initial text gives.
    BoxChange(nullptr);
}

TFrmConvertCom::~TFrmConvertCom() {
    // This is checked so that the global is not cleared when it points to another instance.
    if (FrmConvertCom == this) FrmConvertCom = nullptr;
}

void TFrmConvertCom::BoxChange(TObject*) {
    BtnOK->SetEnabled(!CbStart->GetText().empty() && !CbStop->GetText().empty());
}
