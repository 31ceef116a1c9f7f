#include "app/tools/dialogs/About.h"

#include <algorithm>
#include <memory>

#include "app/tools/shared/DialogParts.h"
#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ScreenArea.h"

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

    // Each column as wide as its widest text, its caption's or a row's, and
    // the box as wide as the columns side by side: every name and value is
    // read whole, without a sideways scroll.
    for (int c = 0; c < VersionList->GetColumnCount(); ++c)
        VersionList->GetColumn(c).SetWidth(VersionList->ColumnTextWidth(c));
    const int width = std::max(376, VersionList->ColumnsFitWidth());
    for (TLabel* l : {ProductName, Version, Description, Copyright}) l->SetWidth(width);
    VersionList->SetWidth(width);
    OKButton->SetLeft(12 + (width - OKButton->GetWidth()) / 2);
    const TRect box = ScreenCentredBounds(width + 2 * 12, 330);
    SetBounds(box.Left, box.Top, box.Width(), box.Height());
}

void ShowAboutBox(TComponent* owner) {
    std::unique_ptr<TAboutBox> box(new TAboutBox(owner));
    box->ShowModal();
}
