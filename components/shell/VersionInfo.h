// The version-information component: reads the version resource of a file
// (by default the running program, whose own version block stands for it)
// and shows it in labels and as the rows of a list view. The reading lives
// in TCustomVersionInfo (components/shell/verinfo/VersionInfoCore.h).
#pragma once

#include "components/shell/verinfo/VersionInfoCore.h"

class TLabel;
class TListView;

class TVersionInfoResource : public TCustomVersionInfo {
public:
    explicit TVersionInfoResource(TComponent* owner = nullptr);

    // Each label gets one value: the file version's text, "LegalCopyright",
    // "FileDescription", "ProductName". Setting one takes its value out of
    // the list view's rows (it is shown once) and fills the controls.
    TLabel* GetVersionLabel() const { return FVersionLabel; }
    void SetVersionLabel(TLabel* label);
    TLabel* GetCopyrightLabel() const { return FCopyrightLabel; }
    void SetCopyrightLabel(TLabel* label);
    TLabel* GetDescriptionLabel() const { return FDescriptionLabel; }
    void SetDescriptionLabel(TLabel* label);
    TLabel* GetProductLabel() const { return FProductLabel; }
    void SetProductLabel(TLabel* label);
    // Gets the rows of VersionRows under the columns "Resource" and "Value".
    TListView* GetVersionListView() const { return FVersionListView; }
    void SetVersionListView(TListView* listView);

    void FillControls() override;
    void FillListView() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void SetLabel(TLabel*& field, TLabel* label, TPreDef shown);

    TLabel* FVersionLabel = nullptr;
    TLabel* FCopyrightLabel = nullptr;
    TLabel* FDescriptionLabel = nullptr;
    TLabel* FProductLabel = nullptr;
    TListView* FVersionListView = nullptr;
};
