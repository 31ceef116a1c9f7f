/*
 * Implements the modal method navigator and the helpers of the method toolbar. The dialog builds
 * its controls in code; FormCreate then restores the placement, opens the navigator's key for the
 * filter history, scans the active text into FMethods and fills the list. Typing in either control
 * edits the filter, which filters the list again. Enter or a double-click moves the caret to the
 * selected method and ends the dialog with mrOk. ShowMethodNavigator calls FormClose after
 * ShowModal, which writes the history and the placement and releases the key.
 */
#include "app/tools/method_navigator/mnavexp.h"

#include <algorithm>

#include "app/tools/shared/activetext.h"
#include "app/tools/method_navigator/core/mnavexp_core.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/TopLevelWindows.h"

void ReadFormPlacement(TForm& form, const std::string& key) {
    TFormPlacement p;
    if (!ReadPlacement(key, form.GetName(), p)) return;
    // A placement saved outside the current work area is moved back onto it before it is applied.
    p = ClampPlacement(p, ScreenWorkArea());
    form.SetBounds(p.Left, p.Top, p.Width, p.Height);
}

void WriteFormPlacement(TForm& form, const std::string& key) {
    // The values are passed in TFormPlacement's field order: Top, Left, Height, Width.
    WritePlacement(key, form.GetName(), {form.GetTop(), form.GetLeft(), form.GetHeight(), form.GetWidth()});
}

// ---------------------------------------------------------------- TMNavExpDlg

TMNavExpDlg::TMNavExpDlg(TComponent* owner, TActiveText& text) : TForm(owner), FText(text) {
    SetName(NavigatorFormName);
    SetCaption("Method Navigator");
    const TRect r = ScreenCentredBounds(320, 360);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    PopupMenu1 = new TPopupMenu(this);
    StayOnTop1 = new TMenuItem(this);
    StayOnTop1->SetName("StayOnTop1");
    StayOnTop1->SetCaption("&Stay On Top");
    StayOnTop1->SetShortCut(TextToShortCut("Ctrl+T"));
    StayOnTop1->OnClick = [this](TObject* s) { StayOnTop1Click(s); };
    PopupMenu1->GetItems()->Add(StayOnTop1);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetHeight(30);
    SetAlign(Panel1, alTop);
    cbFilter = new TComboBox(this);
    cbFilter->SetName("cbFilter");
    cbFilter->SetParent(Panel1);
    cbFilter->SetBounds(2, 3, 300, 24);
    SetPopupMenu(cbFilter, PopupMenu1);

    lbMethods = new TListBox(this);
    lbMethods->SetName("lbMethods");
    lbMethods->SetParent(this);
    SetAlign(lbMethods, alClient);
    SetPopupMenu(lbMethods, PopupMenu1);
    Realign();

    // The window sees its keys before its controls do.
    cbFilter->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) {
        FormKeyDown(s, key, shift);
        if (key) cbFilterKeyDown(s, key, shift);
    };
    lbMethods->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    cbFilter->OnChange = [this](TObject* s) { cbFilterChange(s); };
    lbMethods->OnKeyPress = [this](TObject* s, char& key) { lbMethodsKeyPress(s, key); };
    lbMethods->OnDblClick = [this](TObject* s) { lbMethodsDblClick(s); };
    Panel1->OnResize = [this](TObject* s) { Panel1Resize(s); };

    // FormCreate runs last, once every control and handler it touches exists.
    FormCreate();
}

TMNavExpDlg::~TMNavExpDlg() = default;

void TMNavExpDlg::FormCreate() {
    ReadFormPlacement(*this, PlacementKey);
    FReg = std::make_unique<TRegistry>();
    FReg->SetRootKey(HKEY_CURRENT_USER);
    // The key stays open in FReg for the dialog's whole life; FormClose writes the history through
    // it.
    FReg->OpenKey(NavigatorKey, true);
    ReadRegStrings(*FReg, FilterPrefix, cbFilter->GetItems());
    TStringList lines;
    FText.GetLines(lines);
    FMethods.ScanUnit(lines);
    cbFilter->SetText("");
    // The list is filled by calling cbFilterChange directly.
    cbFilterChange(cbFilter);
    // Called once so the combo box fits the panel's width at start.
    Panel1Resize(Panel1);
}

void TMNavExpDlg::Panel1Resize(TObject*) {
    cbFilter->SetWidth(std::max(Panel1->GetWidth() - 4, 0));
}

void TMNavExpDlg::cbFilterChange(TObject*) {
    const int previous = lbMethods->GetItemIndex();
    std::unique_ptr<TStringList> found = FMethods.FilterByPrefix(cbFilter->GetText());
    // OpenSelected later reads each row's object as a TMethod.
    lbMethods->GetItems().Assign(*found);
    lbMethods->SetItemIndex(KeptIndex(previous, lbMethods->GetItems().GetCount()));
}

void TMNavExpDlg::cbFilterKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    // With a modifier held or the drop-down open, keys are left to the combo box. PageUp and
    // PageDown jump to the first and last row; Up and Down move one row. Key is cleared for those
    // four keys only.
    if ((shift & (ssShift | ssCtrl | ssAlt)) || cbFilter->GetDroppedDown()) return;
    const int count = lbMethods->GetItems().GetCount();
    const int index = lbMethods->GetItemIndex();
    switch (key) {
        case VK_PRIOR:
            if (count > 0) lbMethods->SetItemIndex(0);
            break;
        case VK_NEXT:
            if (count > 0) lbMethods->SetItemIndex(count - 1);
            break;
        case VK_UP:
            if (index > 0) lbMethods->SetItemIndex(index - 1);
            break;
        case VK_DOWN:
            if (index < count - 1) lbMethods->SetItemIndex(index + 1);
            break;
        default: return;
    }
    key = 0;
}

void TMNavExpDlg::lbMethodsKeyPress(TObject*, char& key) {
    // Enter and Escape belong to the window.
    if (key == '\r' || key == 27 || key == 0) return;
    std::string text = cbFilter->GetText();
    int start = cbFilter->GetSelStart();
    int length = cbFilter->GetSelLength();
    // Backspace (8) becomes the "\b" that EditKeyInsert treats as a deletion; any other character
    // is inserted as one byte.
    EditKeyInsert(key == 8 ? std::string_view("\b") : std::string_view(&key, 1), text, start, length);
    key = 0;
    cbFilter->SetText(text);
    cbFilterChange(cbFilter);
    // Focus moves to the filter box, so the following keys go to it directly.
    cbFilter->SetFocus();
    cbFilter->SetSelStart(int(text.size()));
    cbFilter->SetSelLength(0);
}

void TMNavExpDlg::lbMethodsDblClick(TObject*) { OpenSelected(); }

void TMNavExpDlg::FormKeyDown(TObject* sender, uint16_t& key, TShiftState) {
    if (key == VK_RETURN) {
        key = 0;
        if (sender == cbFilter || sender == lbMethods) OpenSelected();
    } else if (key == VK_ESCAPE) {
        key = 0;
        // The first Escape closes an open drop-down; only a later Escape closes the window.
        if (cbFilter->GetDroppedDown()) cbFilter->SetDroppedDown(false);
        else Close();
    }
}

void TMNavExpDlg::StayOnTop1Click(TObject*) {
    FStayOnTop = !FStayOnTop;
    StayOnTop1->SetChecked(FStayOnTop);
    // The window is given a handle before its topmost state is set.
    HandleNeeded();
    SetWindowTopmost(*this, FStayOnTop);
}

void TMNavExpDlg::OpenSelected() {
    const int index = lbMethods->GetItemIndex();
    // A row whose object is not a TMethod selects nothing.
    auto* entry = index >= 0 ? dynamic_cast<TMethod*>(lbMethods->GetItems().GetObjects(index)) : nullptr;
    int line = 0, column = 0;
    if (entry && FMethods.LocateMethod(*entry, line, column)) {
        // The filter goes into the history only when the method was found.
        PutOnTop(cbFilter->GetItems(), cbFilter->GetText(), FilterHistoryMax);
        int caretLine = 0, caretColumn = 0;
        NavigatorCaret(line, column, caretLine, caretColumn);
        FText.SetCaret(caretLine, caretColumn);
    }
    // The dialog ends with mrOk even when no method was found.
    SetModalResult(mrOk);
}

void TMNavExpDlg::FormClose() {
    TStringList history;
    history.Assign(cbFilter->GetItems());
    while (history.GetCount() > FilterHistoryMax) history.Delete(history.GetCount() - 1);
    // If the key could not be opened in FormCreate, the history is not written.
    if (FReg->HasOpenKey()) WriteRegStrings(*FReg, FilterPrefix, history);
    FReg.reset();
    WriteFormPlacement(*this, PlacementKey);
}

void ShowMethodNavigator(TActiveText& text) {
    // No owner: the dialog lives on the stack for the call only.
    TMNavExpDlg dlg(nullptr, text);
    dlg.ShowModal();
    dlg.FormClose();
}

// ---------------------------------------------------------------- the method toolbar's list

bool IsMethodListFile(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    // The extension is compared in lower case, so ".PAS" counts too.
    return ext == ".pas" || ext == ".inc" || ext == ".int";
}

void FillMethodList(TMethodList& methods, TActiveText& text, TStrings& items) {
    TStringList lines;
    text.GetLines(lines);
    methods.ScanUnit(lines);
    // An empty prefix fills the toolbar's list with what FilterByPrefix returns for no filter.
    items.Assign(*methods.FilterByPrefix(""));
}

bool GoToMethod(TMethodList& methods, const TMethod& entry, TActiveText& text) {
    int line = 0, column = 0;
    if (!methods.LocateMethod(entry, line, column)) return false;
    int caretLine = 0, caretColumn = 0;
    // The toolbar puts the caret at the reported position itself, unlike the navigator's offset.
    ToolbarCaret(line, column, caretLine, caretColumn);
    text.SetCaret(caretLine, caretColumn);
    return true;
}
