/*
 * Builds the add-template dialog in code, centred on the screen: two labelled edit boxes marked
 * required, plus an OK and a Cancel button, with FrmAutAdd pointing at the dialog while it lives.
 * Cancel closes the dialog through its modal result alone. OK closes it only through OkClick, once
 * both boxes hold text.
 */
#include "app/autadd.h"

#include "components/controls/Editbox.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ScreenArea.h"

TFrmAutAdd* FrmAutAdd = nullptr;

TFrmAutAdd::TFrmAutAdd(TComponent* owner) : TForm(owner) {
    FrmAutAdd = this;
    SetName("FrmAutAdd");
    SetCaption("Add Code Template");
    const TRect r = ScreenCentredBounds(330, 150);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    auto label = [this](const char* caption, int top) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetBounds(12, top + 3, 100, 17);
        return l;
    };
    auto box = [this](const char* name, const char* message, int top) {
        auto* b = new TEditBox(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(116, top, 196, 23);
        b->SetRequired(true);
        b->SetRequiredTextMsg(message);
        return b;
    };
    LblName = label("Shortcut Name:", 16);
    EdtName = box("EdtName", NameRequired, 16);
    LblDescription = label("Description:", 48);
    EdtDescription = box("EdtDescription", DescriptionRequired, 48);

    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new TBitBtn(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(left, 88, 88, 27);
        return b;
    };
    BtnOK = button("BtnOK", "&OK", 128);
    BtnOK->SetDefault(true);
    // OK has no modal result of its own, so Enter or a click closes the dialog only when OkClick
    // finds both boxes filled.
    BtnOK->OnClick = [this](TObject*) { OkClick(); };
    BtnCancel = button("BtnCancel", "&Cancel", 224);
    BtnCancel->SetModalResult(mrCancel);
}

TFrmAutAdd::~TFrmAutAdd() {
    // Cleared only while it still names this dialog, so a newer dialog's registration survives.
    if (FrmAutAdd == this) FrmAutAdd = nullptr;
}

void TFrmAutAdd::OkClick() {
    // The name is checked before the description: the first empty box gets the focus, and the
    // dialog stays open.
    for (TEditBox* box : {EdtName, EdtDescription})
        if (box->GetText().empty()) {
            box->SetFocus();
            return;
        }
    SetModalResult(mrOk);
}
