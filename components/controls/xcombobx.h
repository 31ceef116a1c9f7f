// A combo box whose list is a history of entered texts kept in the
// registry: loaded when its form has been read, the entered text put on top
// when the user leaves it (or when the owner saves), written back on
// SaveHistory. It also takes Enter as Tab, can complete typed text from the
// list, shows a hint in a panel while it has the focus, and asks its owner
// to refill the list when "<Refresh>" is chosen.
#pragma once

#include <functional>
#include <string>

#include "components/shell/RegistryEnhanced.h"
#include "platform/ui/StdCtrls.h"

using TOnGetCaption = std::function<void(TObject* sender, std::string& caption, const std::string& code)>;

class TComboBoxW : public TComboBox {
public:
    explicit TComboBoxW(TComponent* owner);
    ~TComboBoxW() override;

    // Fired when the text becomes "<Refresh>" (the owner refills the list).
    TNotifyEvent OnRefresh;
    // Fired when Enter is taken as Tab.
    TNotifyEvent AfterEnterKey;
    // Kept for form layouts; the control never fires it.
    TOnGetCaption OnGetCaption;

    bool GetEnterAsTab() const { return FEnterAsTab; }
    void SetEnterAsTab(bool v) { FEnterAsTab = v; }
    TRootKey GetRootKey() const { return FRootKey; }
    void SetRootKey(TRootKey r) { FRootKey = r; }
    bool GetShowMatchText() const { return FShowMatchText; }
    void SetShowMatchText(bool v) { FShowMatchText = v; }
    // The history's absolute key path; empty means no history.
    const std::string& GetKey() const { return FKey; }
    void SetKey(const std::string& key) { FKey = key; }
    TPanel* GetStatusBar() const { return FStatusBar; }
    void SetStatusBar(TPanel* panel);
    const std::string& GetStatusBarHint() const { return FStatusBarHint; }
    void SetStatusBarHint(const std::string& hint) { FStatusBarHint = hint; }
    int GetMaxHistoryItems() const { return FMaxHistoryItems; }
    void SetMaxHistoryItems(int n) { FMaxHistoryItems = n; }
    bool GetAddInToList() const { return FAddInToList; }
    void SetAddInToList(bool v) { FAddInToList = v; }
    // A character was typed since the control got the focus.
    bool GetModified() const { return FModified; }
    void SetModified(bool v) { FModified = v; }
    // A character was typed at some time (the control never clears it).
    bool GetNotSaved() const { return FNotSaved; }
    void SetNotSaved(bool v) { FNotSaved = v; }

    // Puts the current text on top of the list and rewrites the stored
    // history.
    void SaveHistory();

protected:
    void Loaded() override;
    void KeyPress(char& key) override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void AddToList(const std::string& text);
    std::string HistoryKey() const;

    bool FEnterAsTab = true;
    TRootKey FRootKey = hkCurrentUser;
    bool FShowMatchText = false;
    std::string FKey;
    TPanel* FStatusBar = nullptr;
    std::string FStatusBarHint;
    int FMaxHistoryItems = 25;
    bool FAddInToList = false;
    bool FModified = false;
    bool FNotSaved = false;
};
