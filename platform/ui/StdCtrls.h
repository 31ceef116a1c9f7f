// Standard controls: labels, panels, buttons, edit boxes, a plain memo,
// combo boxes and list boxes. Each keeps its state in its own fields (so
// it works before and after its window exists) and shows it through a
// toolkit widget or by painting itself.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Controls.h"

// The states of a check box.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The common base: a windowed control that paints its background, lays
// out aligned children and, when a toolkit widget is its face, hears that
// widget's focus and keys as its own.
class TWidgetControl : public TCustomControl {
public:
    explicit TWidgetControl(TComponent* owner);
    ~TWidgetControl() override;
    void WndProc(TMessage& message) override;

    struct TImpl;

protected:
    void Paint() override;
    void Resize() override;
    void CreateWnd() override;
    void CreateChildWindows() override;
    void DestroyWnd() override;
    // Makes the toolkit widget that shows the control (called when the
    // window is made); null for controls that paint themselves.
    virtual void* CreateFace() { return nullptr; }
    // Copies the control's state into its face.
    virtual void SyncFace() {}
    // The face, or null when the control has no window.
    void* Face() const;
    // The object the face's signals are tied to while CreateFace runs
    // (forms_internal::LinkedControl gives the control back, or null once
    // the control's window is gone).
    void* FaceLink() const;
    // Called by the face; the control decides.
    virtual void FaceChanged() {}

    std::unique_ptr<TImpl> FWidgetImpl;
    friend struct TWidgetControlAccess;
};

class TLabel : public TWidgetControl {
public:
    explicit TLabel(TComponent* owner);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    // The caption breaks between words into lines as wide as the label,
    // instead of one line.
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool w);

protected:
    void Paint() override;

private:
    std::string FCaption;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
};

// A raised panel with a centred caption; a container for other controls.
class TPanel : public TWidgetControl {
public:
    explicit TPanel(TComponent* owner);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);

protected:
    void Paint() override;

private:
    std::string FCaption;
};

class TButton : public TWidgetControl {
public:
    explicit TButton(TComponent* owner);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    // A non-zero result ends the modal form that holds the button.
    int GetModalResult() const { return FModalResult; }
    void SetModalResult(int r) { FModalResult = r; }
    // The default button is pressed by Enter, the cancel button by Escape,
    // anywhere in its form.
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool d);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool c);
    // Presses the button as a click would.
    void Click() override;
    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    void* CreateFace() override;
    void SyncFace() override;

private:
    std::string FCaption;
    int FModalResult = 0;
    bool FDefault = false;
    bool FCancel = false;
};

class TEdit : public TWidgetControl {
public:
    explicit TEdit(TComponent* owner);
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& text);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool r);
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int n);
    // Byte offsets into the text.
    int GetSelStart() const;
    void SetSelStart(int start);
    int GetSelLength() const;
    void SetSelLength(int length);
    void SelectAll();
    // Takes back the last edit.
    void Undo();
    // How the text stands in the box.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    // Fires whenever the text changes, by the user or by the program.
    TNotifyEvent OnChange;

    void WndProc(TMessage& message) override;

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void FaceChanged() override;
    virtual void Change();

private:
    // The colour, the font's colour and the alignment on the face.
    void ApplyLook();
    TAlignment FAlignment = taLeftJustify;
    std::string FText;
    bool FReadOnly = false;
    int FMaxLength = 0;
    int FSelStart = 0;
    int FSelLength = 0;
};

// A plain multi-line text box.
class TMemo : public TWidgetControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;
    // The lines; changing the list changes what is shown.
    TStringList& GetLines() { return *FLines; }
    std::string GetText() const;
    void SetText(const std::string& text);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool r);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool w);
    TNotifyEvent OnChange;

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void FaceChanged() override;

private:
    std::unique_ptr<TStringList> FLines;
    bool FReadOnly = false;
    bool FWordWrap = true;
    bool FSyncing = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWidgetControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    TStringList& GetItems() { return *FItems; }
    const TStringList& GetItems() const { return *FItems; }
    // -1 when no entry is selected.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& text);
    // Byte offsets into the text.
    int GetSelStart() const;
    void SetSelStart(int start);
    int GetSelLength() const;
    void SetSelLength(int length);
    std::string GetSelText() const;
    bool GetDroppedDown() const;
    void SetDroppedDown(bool down);
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int n) { FDropDownCount = n; }

    // Fires when the user edits the text or picks an entry.
    TNotifyEvent OnChange;

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void FaceChanged() override;
    virtual void Change();
    void ItemsChanged();

    std::unique_ptr<TStringList> FItems;

private:
    TComboBoxStyle FStyle = csDropDown;
    int FItemIndex = -1;
    std::string FText;
    int FSelStart = 0;
    int FSelLength = 0;
    int FDropDownCount = 8;
    bool FSyncing = false;
    bool FDropped = false;
};

class TListBox : public TWidgetControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;
    TStringList& GetItems() { return *FItems; }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    bool GetSorted() const { return FItems->GetSorted(); }
    void SetSorted(bool sorted) { FItems->SetSorted(sorted); }
    int GetTopIndex() const;
    // OnClick fires when the user selects an entry, OnDblClick on a double
    // click on one.

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void FaceChanged() override;

private:
    std::unique_ptr<TStringList> FItems;
    uint64_t FShownStamp = 0;  // the state of the items the rows show
    int FItemIndex = -1;
    bool FSyncing = false;
};
