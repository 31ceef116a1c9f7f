#include "app/tools/About.h"

#include <memory>

#include "app/tools/DialogParts.h"
#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/MessageBoxes.h"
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
}

void ShowAboutBox(TComponent* owner) {
    std::unique_ptr<TAboutBox> box(new TAboutBox(owner));
    box->ShowModal();
}
