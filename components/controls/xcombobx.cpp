/*
 * A combo box that shows a hint in a status panel while focused and keeps a typing history in the
 * registry under FKey. It can turn Enter into a move to the next control, complete typed text from
 * its items and run OnRefresh when "<Refresh>" is chosen. Loaded fills the list from the stored
 * values, AddToList keeps the newest entry first, and SaveHistory writes the list back. A free
 * notification clears the panel pointer when the panel is destroyed.
 */
#include "components/controls/xcombobx.h"

#include <algorithm>

#include "platform/ui/Forms.h"

TComboBoxW::TComboBoxW(TComponent* owner) : TComboBox(owner) {}

TComboBoxW::~TComboBoxW() {
    if (FStatusBar) RemoveFreeNotification(FStatusBar);
}

void TComboBoxW::SetStatusBar(TPanel* panel) {
    if (panel == FStatusBar) return;
    if (FStatusBar) RemoveFreeNotification(FStatusBar);
    FStatusBar = panel;
    if (FStatusBar) FreeNotification(FStatusBar);
}

void TComboBoxW::Notification(TComponent* component, TOperation operation) {
    TComboBox::Notification(component, operation);
    if (operation == opRemove && component == FStatusBar) FStatusBar = nullptr;
}

// The key as an absolute path, so that deleting it before a save always
// hits the history itself.
std::string TComboBoxW::HistoryKey() const { return (FKey.empty() || FKey[0] == '\\') ? FKey : "\\" + FKey; }

void TComboBoxW::Loaded() {
    TComboBox::Loaded();
    // No key, or design time, means no history is read.
    if (FKey.empty() || (GetComponentState() & csDesigning)) return;
    TRegistryEnhanced reg(nullptr);
    reg.SetRootKey(FRootKey);
    reg.SetKey(HistoryKey());
    TStringList& items = GetItems();
    items.BeginUpdate();
    for (int i = 0; i <= FMaxHistoryItems; ++i) {
        std::string entry = reg.ReadValueDef(IntToStr(i), "").AsString();
        // The values are named "0", "1" and so on. Empty ones are skipped.
        if (!entry.empty()) items.Add(entry);
    }
    items.EndUpdate();
    // The newest entry becomes the shown text.
    if (items.GetCount() > 0) SetItemIndex(0);
}

void TComboBoxW::AddToList(const std::string& text) {
    if (text.empty()) return;
    TStringList& items = GetItems();
    items.BeginUpdate();
    items.Insert(0, text);
    // Exact comparison: "abc" and "ABC" are two entries.
    for (int i = 1; i < items.GetCount();) {
        // Later copies of the text and entries past the limit go: with a limit of 3, adding "d" to
        // [a,b,c] gives [d,a,b], and adding "b" gives [b,a,c].
        if (items[i] == text || i >= FMaxHistoryItems) items.Delete(i);
        else ++i;
    }
    items.EndUpdate();
    SetText(items[0]);
}

void TComboBoxW::SaveHistory() {
    if (FKey.empty()) return;
    // The current text is added first so that it is saved too.
    AddToList(GetText());
    TRegistryEnhanced reg(nullptr);
    reg.SetRootKey(FRootKey);
    reg.SetKey(HistoryKey());
    // Old values are cleared so that no stale higher numbers stay behind.
    reg.DeleteSubKey(HistoryKey());
    const TStringList& items = GetItems();
    for (int i = 0; i < items.GetCount() && i < FMaxHistoryItems; ++i) reg.WriteValue(IntToStr(i), items[i]);
}

void TComboBoxW::KeyPress(char& key) {
    if (FEnterAsTab && key == '\r') {
        key = 0;
        if (AfterEnterKey) AfterEnterKey(this);
        // WM_NEXTDLGCTL with both parameters 0 moves the form's focus to the next control.
        if (TForm* form = GetParentForm(this)) PostMessage(form, WM_NEXTDLGCTL, 0, 0);
        return;
    }
    if (GetStyle() == csDropDownList) {
        TComboBox::KeyPress(key);
        return;
    }
    const std::string text = GetText();
    const int selStart = std::clamp(GetSelStart(), 0, int(text.size()));
    const int selLength = std::clamp(GetSelLength(), 0, int(text.size()) - selStart);
    // The text as it would be after this key replaces the selection: "ab" with the caret at 2 and
    // key 'c' gives "abc".
    std::string prospective = text.substr(0, size_t(selStart)) + key + text.substr(size_t(selStart + selLength));
    bool matched = false;
    unsigned char code = static_cast<unsigned char>(key);
    // Completion runs only for a printable code from 32 to 254 that changes the text, with the
    // caret at the end.
    if (FShowMatchText && code >= 32 && code <= 254 && prospective != text && selStart >= int(prospective.size()) - 1) {
        const TStringList& items = GetItems();
        int count = items.GetCount();
        int start = GetItemIndex() < 0 ? 0 : GetItemIndex();
        std::string wanted = UpperCase(prospective);
        for (int n = 0; n < count; ++n) {
            // The search starts at the current item and wraps round the list.
            int i = (start + n) % count;
            if (StartsStr(wanted, UpperCase(items[i]))) {
                SetItemIndex(i);
                SetSelStart(int(prospective.size()));
                // The untyped rest of the item is selected, so typing on overwrites it: "abc"
                // matching "abcdef" selects "def".
                SetSelLength(int(items[i].size() - prospective.size()));
                key = 0;
                matched = true;
                break;
            }
        }
    }
    // While the list is dropped down, a key that completed nothing is dropped.
    if (!matched && GetDroppedDown()) key = 0;
    if (key != 0) {
        FModified = true;
        // Only a key that still reaches the base marks the text as modified and unsaved.
        FNotSaved = true;
    }
    TComboBox::KeyPress(key);
}

void TComboBoxW::Change() {
    TComboBox::Change();
    // Only in drop-down style does the "<Refresh>" text call OnRefresh.
    if (GetStyle() == csDropDown && GetText() == "<Refresh>" && OnRefresh) OnRefresh(this);
}

void TComboBoxW::DoEnter() {
    if (FStatusBar) FStatusBar->SetCaption(FStatusBarHint);
    // FModified counts only typing since this entry.
    FModified = false;
    TComboBox::DoEnter();
}

void TComboBoxW::DoExit() {
    if (FStatusBar) FStatusBar->SetCaption("");
    if (FAddInToList) AddToList(GetText());
    TComboBox::DoExit();
}
