/*
 * Builds the add-template dialog in code: a labelled required edit box for the name and one for
 * the description, and bitmap OK and Cancel buttons that close the form with their modal results.
 * OK's click handler checks the boxes; for an empty one it sets the modal result back to mrNone so
 * the form stays open, shows that box's required message and focuses it.
 */
#include "app/tools/templates/autadd.h"

#include "app/tools/shared/DialogParts.h"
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

    // Each row puts its label at x 8, 3 pixels below the 21-pixel box at x 110, so the caption
    // lines up with the box text; the two rows sit 30 pixels apart.
    auto box = [this](const char* name, const char* caption, const char* required, int top, TLabel*& label) {
        label = AddLabel(this, caption, 8, top + 3, 100);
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

    // Bitmap buttons: leaving an empty box for Cancel is no offence.
    BtnOK = AddButton<TBitBtn>(this, "BtnOK", "&OK", mrOk, 164, 80);
    BtnOK->SetDefault(true);
    BtnCancel = AddButton<TBitBtn>(this, "BtnCancel", "&Cancel", mrCancel, 245, 80);
    BtnCancel->SetCancel(true);
    BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };
}

void TFrmAutAdd::BtnOKClick(TObject*) {
    // Boxes are checked in order and only the first empty one is reported, so with both empty the
    // name's message shows.
    for (TEditBox* box : {EdtName, EdtDescription}) {
        if (!box->GetText().empty()) continue;
        SetModalResult(mrNone);
        MessageDlg(box->GetRequiredTextMsg(), mtWarning, mbOK);
        if (box->CanFocus()) box->SetFocus();
        return;
    }
}
