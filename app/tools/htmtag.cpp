/*
 * Builds the HTML conversion's title-and-heading prompt in code. It is a centred modal form owned
 * by the main form, with two labelled edit boxes filled from the caller's strings and OK and
 * Cancel buttons.
 */
#include "app/tools/htmtag.h"

#include <memory>

#include "app/tools/DialogParts.h"
#include "components/controls/Editbox.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/StdCtrls.h"

bool AskHtmlTitle(std::string& title, std::string& heading) {
    auto form = std::make_unique<TForm>(GetMainForm());
    form->SetName("FrmHtmlTitle");
    form->SetCaption("HTML Conversion");
    const TRect r = ScreenCentredBounds(309, 122);
    form->SetBounds(r.Left, r.Top, r.Width(), r.Height());

    auto frame = new TPanel(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(8, 8, 289, 73);
    // Wide enough for the desktop's font, not only for the one the
    // layout was drawn with.
    AddLabel(form.get(), "Title:", 16, 20, 76, 16);
    AddLabel(form.get(), "Heading:", 16, 44, 76, 16);
    auto box = [&](int top, const std::string& text) {
        auto* e = new TEditBox(form.get());
        e->SetParent(form.get());
        e->SetBounds(96, top, 193, 21);
        e->SetText(text);
        return e;
    };
    TEditBox* titleBox = box(16, title);
    TEditBox* headingBox = box(40, heading);
    // OK is the default button, so Enter in either edit box confirms the dialog.
    AddButton(form.get(), "BtnOK", "&OK", mrOk, 136, 88)->SetDefault(true);
    AddButton(form.get(), "BtnCancel", "&Cancel", mrCancel, 224, 88);

    // The boxes are read after the modal loop ends, whatever the result, so a cancelled dialog
    // still hands back what was typed. The form object still holds the controls at this point.
    const bool ok = form->ShowModal() == mrOk;
    title = titleBox->GetText();
    heading = headingBox->GetText();
    return ok;
}
