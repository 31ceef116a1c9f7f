#include "app/tools/About.h"

#include <memory>

#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
    SetName("AboutBox");
    SetCaption("About");
    const TRect r = ScreenCentredBounds(400, 330);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    auto label = [this](int top, int height) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetBounds(12, top, 376, height);
        return l;
    };
    ProductName = label(10, 24);
    ProductName->GetFont().SetSize(12);
    ProductName->GetFont().SetStyle(fsBold);
    ProductName->SetCaption(GetApplication().GetTitle());
    Version = label(38, 18);
    Description = label(58, 18);
    Copyright = label(78, 18);
    VersionList = new TListView(this);
    VersionList->SetParent(this);
    VersionList->SetBounds(12, 104, 376, 176);
    OKButton = new TButton(this);
    OKButton->SetParent(this);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OKButton->SetBounds(162, 290, 75, 27);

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
