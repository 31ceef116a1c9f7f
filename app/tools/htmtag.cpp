#include "app/tools/htmtag.h"

#include <memory>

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

    auto label = [&](const char* caption, int left, int top, int width) {
        auto* l = new TLabel(form.get());
        l->SetParent(form.get());
        l->SetCaption(caption);
        l->SetBounds(left, top, width, 13);
    };
    auto frame = new TPanel(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(8, 8, 289, 73);
    label("Title:", 16, 20, 23);
    label("Heading:", 16, 44, 43);
    auto box = [&](int top, const std::string& text) {
        auto* e = new TEditBox(form.get());
        e->SetParent(form.get());
        e->SetBounds(96, top, 193, 21);
        e->SetText(text);
        return e;
    };
    TEditBox* titleBox = box(16, title);
    TEditBox* headingBox = box(40, heading);
    auto button = [&](const char* caption, int left, int result) {
        auto* b = new TButton(form.get());
        b->SetParent(form.get());
        b->SetCaption(caption);
        b->SetModalResult(result);
        b->SetBounds(left, 88, 75, 25);
        return b;
    };
    button("&OK", 136, mrOk)->SetDefault(true);
    button("&Cancel", 224, mrCancel);

    const bool ok = form->ShowModal() == mrOk;
    title = titleBox->GetText();
    heading = headingBox->GetText();
    return ok;
}
