/*
 * A radio group that owns one TMSGroupButton per line of Items. Each button adds itself to the
 * group's FButtons when built and removes itself when destroyed, so the vector follows the live
 * buttons. A change to Items goes through ItemsChanged to UpdateButtons, which sets the count,
 * captions, checked button and layout. A button's click returns through ButtonClick to set
 * ItemIndex, and FUpdating stops checks made by the group from coming back that way.
 */
#include "components/controls/msgrprad.h"

#include <algorithm>

// ---------------------------------------------------------------- TMSGroupButton

TMSGroupButton::TMSGroupButton(TMSCustomRadioGroup* group) : TMSRadio(group), FGroup(group) {
    // Buttons stay hidden until ArrangeButtons places and shows them.
    SetVisible(false);
    SetEnabled(group->GetEnabled());
    SetFont(group->GetFont());
    OnClick = [group](TObject* sender) { group->ButtonClick(sender); };
    group->FButtons.push_back(this);
    SetParent(group);
}

TMSGroupButton::~TMSGroupButton() {
    auto& buttons = FGroup->FButtons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

void TMSGroupButton::KeyDown(uint16_t& key, TShiftState shift) {
    TMSRadio::KeyDown(key, shift);
    FGroup->KeyDown(key, shift);
}

void TMSGroupButton::KeyPress(char& key) {
    if (EnterAsTab(key)) {
        TMSRadio::KeyPress(key);
        return;
    }
    TWinControl::KeyPress(key);
    FGroup->KeyPress(key);
    // Backspace and space are swallowed when the group forbids changes, so space no longer clicks.
    if ((key == 8 || key == ' ') && !FGroup->CanModify()) key = 0;
    if (key == ' ') Click();
}

// ---------------------------------------------------------------- TMSCustomRadioGroup

TMSCustomRadioGroup::TMSCustomRadioGroup(TComponent* owner)
    : TMSGroupBox(owner), FItems(std::make_unique<TStringList>()) {
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TMSCustomRadioGroup::~TMSCustomRadioGroup() {
    // Unhooking OnChange keeps the item list from rebuilding buttons during destruction.
    FDestroying = true;
    FItems->OnChange = nullptr;
    // Each deleted button erases itself from FButtons, which is what lets the back-deleting loop
    // finish.
    SetButtonCount(0);
}

void TMSCustomRadioGroup::ItemsChanged() {
    if (GetComponentState() & csLoading) return;
    // Pulls the index back into the list: 3 items with index 4 give 2, and no items give -1.
    if (FItemIndex >= FItems->GetCount()) FItemIndex = FItems->GetCount() - 1;
    UpdateButtons();
}

void TMSCustomRadioGroup::Loaded() {
    TMSGroupBox::Loaded();
    // Buttons are built once loading ends, since ItemsChanged and ArrangeButtons skip the loading
    // state.
    UpdateButtons();
}

void TMSCustomRadioGroup::SetButtonCount(int count) {
    while (int(FButtons.size()) < count) new TMSGroupButton(this);
    while (int(FButtons.size()) > count) delete FButtons.back();
}

void TMSCustomRadioGroup::UpdateButtons() {
    SetButtonCount(FItems->GetCount());
    for (int i = 0; i < int(FButtons.size()); ++i) FButtons[size_t(i)]->SetCaption((*FItems)[i]);
    if (FItemIndex >= 0 && FItemIndex < int(FButtons.size())) {
        FUpdating = true;
        FButtons[size_t(FItemIndex)]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
}

void TMSCustomRadioGroup::ArrangeButtons() {
    // An empty group has nothing to arrange (and no rows to divide by).
    if (FButtons.empty() || (GetComponentState() & csLoading)) return;
    FCanvas.SetFont(FFont);
    const int t = FCanvas.GetTextMetrics().Height;
    const int n = int(FButtons.size());
    // Rows per column, rounded up: 5 buttons in 2 columns give 3.
    const int perColumn = (n + FColumns - 1) / FColumns;
    const int width = (GetWidth() - 10) / FColumns;
    const int free = GetHeight() - t - 5;
    const int height = free / perColumn;
    // Leftover height is split around the rows. At width 200, height 100 and text 16 high, free is
    // 79, rows are 26 high and start at 17, so button 4 lands at (103, 43).
    const int margin = t + 1 + (free % perColumn) / 2;
    for (int i = 0; i < n; ++i) {
        TMSGroupButton* b = FButtons[size_t(i)];
        b->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + margin, width, height);
        b->SetVisible(true);
    }
}

void TMSCustomRadioGroup::ButtonClick(TObject* sender) {
    if (FUpdating) return;
    auto it = std::find(FButtons.begin(), FButtons.end(), sender);
    // A sender not found among the buttons leaves no item checked.
    FItemIndex = it == FButtons.end() ? -1 : int(it - FButtons.begin());
    Click();
}

void TMSCustomRadioGroup::SetItemIndex(int value) {
    if (GetComponentState() & csLoading) {
        // While loading, the value is stored unchecked and applied when Loaded rebuilds the
        // buttons.
        FItemIndex = value;
        return;
    }
    value = std::clamp(value, -1, int(FButtons.size()) - 1);
    if (value == FItemIndex) return;
    FUpdating = true;
    // The old button is unchecked here, so the change does not depend on a sibling unchecking it.
    if (FItemIndex >= 0 && FItemIndex < int(FButtons.size())) FButtons[size_t(FItemIndex)]->SetChecked(false);
    FItemIndex = value;
    if (FItemIndex >= 0) FButtons[size_t(FItemIndex)]->SetChecked(true);
    FUpdating = false;
}

void TMSCustomRadioGroup::SetColumns(int value) {
    value = std::clamp(value, 1, 16);
    if (value == FColumns) return;
    FColumns = value;
    ArrangeButtons();
    Invalidate();
}

void TMSCustomRadioGroup::Resize() {
    TMSGroupBox::Resize();
    ArrangeButtons();
}

void TMSCustomRadioGroup::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CM_ENABLEDCHANGED:
            for (TMSGroupButton* b : FButtons) b->SetEnabled(GetEnabled());
            break;
        case CM_FONTCHANGED:
            // The base handler runs first so FFont holds the new font before the buttons copy it.
            // Returning skips the second base call below.
            TMSGroupBox::WndProc(m);
            for (TMSGroupButton* b : FButtons) b->SetFont(FFont);
            ArrangeButtons();
            return;
        default: break;
    }
    TMSGroupBox::WndProc(m);
}
