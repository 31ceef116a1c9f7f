// The about box: the program's name and the values of its own version
// block (version, description and copyright in labels, the rest as rows of
// a list). Made for one use, shown modally and freed (ShowAboutBox).
#pragma once

#include "components/shell/VersionInfo.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* owner);

    TLabel* ProductName = nullptr;
    TLabel* Version = nullptr;
    TLabel* Description = nullptr;
    TLabel* Copyright = nullptr;
    TListView* VersionList = nullptr;
    TButton* OKButton = nullptr;
    TVersionInfoResource* VersionInfoResource1 = nullptr;
};

// The "About" command: shows the box modally and frees it.
void ShowAboutBox(TComponent* owner);
