// A radio group on the glyph group box: one radio button per line of
// Items, arranged in columns, with ItemIndex the checked one.
#pragma once

#include <memory>
#include <vector>

#include "components/controls/MSgroupbx.h"
#include "components/controls/MsRad.h"

class TMSCustomRadioGroup;

// A radio button the group makes for one of its items.
class TMSGroupButton : public TMSRadio {
public:
    explicit TMSGroupButton(TMSCustomRadioGroup* group);
    ~TMSGroupButton() override;

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;

private:
    TMSCustomRadioGroup* FGroup;
};

class TMSCustomRadioGroup : public TMSGroupBox {
public:
    explicit TMSCustomRadioGroup(TComponent* owner);
    ~TMSCustomRadioGroup() override;

    // Changing the lines makes the buttons again.
    TStringList& GetItems() { return *FItems; }
    void SetItems(const TStrings& items) { FItems->Assign(items); }
    // The checked item, -1 for none; kept within the items.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    // 1 to 16.
    int GetColumns() const { return FColumns; }
    void SetColumns(int value);
    // Whether a key may change the selection.
    virtual bool CanModify() { return true; }

    int GetButtonCount() const { return int(FButtons.size()); }
    TMSGroupButton* GetButtons(int index) const { return FButtons.at(size_t(index)); }

    void WndProc(TMessage& message) override;

protected:
    void Loaded() override;
    void Resize() override;

private:
    friend class TMSGroupButton;
    void ItemsChanged();
    void UpdateButtons();
    void SetButtonCount(int count);
    void ArrangeButtons();
    void ButtonClick(TObject* sender);

    std::vector<TMSGroupButton*> FButtons;
    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
    bool FDestroying = false;
};

class TMSRadioGroup : public TMSCustomRadioGroup {
public:
    using TMSCustomRadioGroup::TMSCustomRadioGroup;
};
