/*
 * A dialog that asks for a shortcut name and a description, both required. The constructor builds
 * the two labelled edit boxes and the OK and Cancel buttons. Only OK gets a click handler: it
 * checks the boxes in order, and for the first empty one it keeps the dialog open, shows that
 * box's own warning and moves the focus there.
 */
#include "app/tools/autadd.h"

#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

namespace {

const char* const NameRequired = "Shortcut name is required";
const char* const DescriptionRequired = "Description is required";

}  // namespace

TFrmAutAdd::TFrmAutAdd(TComponent* owner) : TForm(owner) {
    SetName("FrmAutAdd");
    SetCaption("Add Code Template");
    const TRect r = ScreenCentredBounds(330, 150);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    // Each label sits 3 pixels below its box's top so its text lines up with the 21-pixel edit.
    // The label comes back through the reference and the box as the result.
    auto box = [this](const char* name, const char* caption, const char* required, int top, TLabel*& label) {
        label = new TLabel(this);
        label->SetParent(this);
        label->SetCaption(caption);
        label->SetBounds(8, top + 3, 100, 16);
        auto* e = new TEditBox(this);
        e->SetName(name);
        e->SetParent(this);
        e->SetBounds(110, top, 210, 21);
        e->SetRequired(true);
        e->SetRequiredTextMsg(required);
        return e;
    };
    EdtName = box("EdtName", "Shortcut Name:", NameRequired, 12, Label1);
    EdtDescription = box("EdtDescription", "Description:", DescriptionRequired, 42, Label2);

    BtnOK = new TBitBtn(this);
    BtnOK->SetName("BtnOK");
    BtnOK->SetParent(this);
    BtnOK->SetCaption("&OK");
    BtnOK->SetDefault(true);
    BtnOK->SetModalResult(mrOk);
    BtnOK->SetBounds(164, 80, 75, 25);
    BtnCancel = new TBitBtn(this);
    BtnCancel->SetName("BtnCancel");
    BtnCancel->SetParent(this);
    BtnCancel->SetCaption("&Cancel");
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetBounds(245, 80, 75, 25);
    // Cancel needs no handler; its modal result alone closes the dialog.
    BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };
}

void TFrmAutAdd::BtnOKClick(TObject*) {
    // Name is checked before Description, so when both are empty only the name's warning shows.
    for (TEditBox* box : {EdtName, EdtDescription}) {
        if (!box->GetText().empty()) continue;
        // The OK button's modal result would close the dialog; clearing the form's result here
        // keeps it open for the correction.
        SetModalResult(mrNone);
        MessageDlg(box->GetRequiredTextMsg(), mtWarning, mbOK);
        // The focus is only set when the box can take it.
        if (box->CanFocus()) box->SetFocus();
        return;
    }
}
