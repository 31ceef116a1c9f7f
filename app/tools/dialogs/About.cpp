#include "app/tools/dialogs/About.h"

#include <algorithm>
#include <memory>

#include "app/tools/shared/DialogParts.h"
#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ScreenArea.h"

namespace {

// Each column as wide as its widest text, its caption's or a row's, with
// the room a cell leaves around its text: names and values are read whole
// (the list scrolls when they are wider than it).
void FitColumnsToTheirTexts(TListView& list) {
    TCanvas canvas;
    canvas.SetFont(list.GetFont());
    const int room = canvas.TextWidth("xx");
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        int widest = canvas.TextWidth(list.GetColumn(c).GetCaption());
        for (int i = 0; i < list.GetItemCount(); ++i) {
            TListItem& item = list.GetItem(i);
            if (c == 0) widest = std::max(widest, canvas.TextWidth(item.GetCaption()));
            else if (c - 1 < item.GetSubItems().GetCount())
                widest = std::max(widest, canvas.TextWidth(item.GetSubItems()[c - 1]));
        }
        list.GetColumn(c).SetWidth(widest + room);
    }
}

}  // namespace

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
    SetName("AboutBox");
    SetCaption("About");
    const TRect r = ScreenCentredBounds(400, 330);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    ProductName = AddLabel(this, "", 12, 10, 376, 24);
    ProductName->GetFont().SetSize(12);
    ProductName->GetFont().SetStyle(fsBold);
    ProductName->SetCaption(GetApplication().GetTitle());
    Version = AddLabel(this, "", 12, 38, 376, 18);
    Description = AddLabel(this, "", 12, 58, 376, 18);
    Copyright = AddLabel(this, "", 12, 78, 376, 18);
    VersionList = new TListView(this);
    VersionList->SetParent(this);
    VersionList->SetBounds(12, 104, 376, 176);
    OKButton = AddButton(this, "OKButton", "OK", mrOk, 162, 292);
    OKButton->SetDefault(true);
    // Its one button answers Escape too, as a message box's does.
    OKButton->SetCancel(true);

    // As the stored box loads: the controls first, then the values; the
    // file is the program's own, whose version block is built into it.
    VersionInfoResource1 = new TVersionInfoResource(this);
    VersionInfoResource1->BeginLoading();
    VersionInfoResource1->SetVersionLabel(Version);
    VersionInfoResource1->SetDescriptionLabel(Description);
    VersionInfoResource1->SetCopyrightLabel(Copyright);
    VersionInfoResource1->SetVersionListView(VersionList);
    VersionInfoResource1->EndLoading();
    VersionInfoResource1->SetFilename(RunningProgramName());
    FitColumnsToTheirTexts(*VersionList);
}

void ShowAboutBox(TComponent* owner) {
    std::unique_ptr<TAboutBox> box(new TAboutBox(owner));
    box->ShowModal();
}
