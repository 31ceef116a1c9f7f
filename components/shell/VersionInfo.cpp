/*
 * Binds up to four labels and one list view to the version data TCustomVersionInfo reads, and
 * refills them through FillControls whenever a control is assigned. Each control is registered for
 * free notification, so Notification can clear its pointer when the control is destroyed;
 * FillControls writes nothing while the component is loading.
 */
#include "components/shell/VersionInfo.h"

#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

TVersionInfoResource::TVersionInfoResource(TComponent* owner) : TCustomVersionInfo(owner) {}

void TVersionInfoResource::SetLabel(TLabel*& field, TLabel* label, TPreDef shown) {
    if (field) field->RemoveFreeNotification(this);
    field = label;
    if (label) label->FreeNotification(this);
    // Clearing this value's bit from ShowResource keeps the list view from repeating what the
    // label already shows.
    SetShowResource(GetShowResource() & ~PreDefBit(shown));
    FillControls();
}

void TVersionInfoResource::SetVersionLabel(TLabel* label) { SetLabel(FVersionLabel, label, pdFileVersion); }
void TVersionInfoResource::SetCopyrightLabel(TLabel* label) { SetLabel(FCopyrightLabel, label, pdLegalCopyright); }
void TVersionInfoResource::SetDescriptionLabel(TLabel* label) {
    SetLabel(FDescriptionLabel, label, pdFileDescription);
}
void TVersionInfoResource::SetProductLabel(TLabel* label) { SetLabel(FProductLabel, label, pdProductName); }

void TVersionInfoResource::SetVersionListView(TListView* listView) {
    if (FVersionListView) FVersionListView->RemoveFreeNotification(this);
    FVersionListView = listView;
    if (listView) listView->FreeNotification(this);
    FillControls();
}

void TVersionInfoResource::Notification(TComponent* component, TOperation operation) {
    TCustomVersionInfo::Notification(component, operation);
    if (operation != opRemove) return;
    for (TLabel** label : {&FVersionLabel, &FCopyrightLabel, &FDescriptionLabel, &FProductLabel})
        if (*label == component) *label = nullptr;
    if (FVersionListView == component) FVersionListView = nullptr;
}

void TVersionInfoResource::FillControls() {
    if (GetLoading()) return;
    if (FVersionLabel) FVersionLabel->SetCaption(GetFileVersion().GetText());
    if (FCopyrightLabel) FCopyrightLabel->SetCaption(GetLegalCopyright());
    if (FProductLabel) FProductLabel->SetCaption(GetProductName());
    if (FDescriptionLabel) FDescriptionLabel->SetCaption(GetFileDescription());
    if (FVersionListView) FillListView();
}

void TVersionInfoResource::FillListView() {
    TListView* view = FVersionListView;
    if (!view) return;
    // Items and columns are cleared first, so each refill rebuilds the view instead of adding a
    // second set.
    view->ClearItems();
    view->ClearColumns();
    view->SetViewStyle(vsReport);
    view->SetReadOnly(true);
    view->SetColumnClick(false);
    for (const char* caption : {"Resource", "Value"}) {
        TListColumn& column = view->AddColumn();
        column.SetCaption(caption);
        column.SetWidth(-2);
    }
    // One row per VersionRows pair: the caption in the first column and the value as its sub-item.
    for (const auto& [caption, value] : VersionRows()) {
        TListItem& item = view->AddItem();
        item.SetCaption(caption);
        item.GetSubItems().Add(value);
    }
}
