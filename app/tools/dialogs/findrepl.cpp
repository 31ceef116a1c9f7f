/*
 * Builds the Find and Replace dialogs in code from small placement helpers, with options in check
 * boxes and in Direction and Origin radio groups. The Find dialog's combo box is filled from
 * stored history when the dialog is made. The current text is added to that list whenever the box
 * is left or OK is clicked, and the list is written back when the dialog is destroyed. The Replace
 * dialog uses two history combo boxes under separate keys, and both save their history each time
 * the form is hidden.
 */
#include "app/tools/dialogs/findrepl.h"

#include "app/tools/shared/DialogParts.h"
#include "app/tools/shared/SearchHistory.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/DialogChars.h"
#include "platform/ui/ScreenArea.h"

namespace {

// The find dialog's OK button: Enter pressed on it is ignored (Enter in
// the text box presses it as the default button).
class TFindOkButton : public TButton {
public:
    using TButton::TButton;
    void WndProc(TMessage& m) override {
        // Only Enter pressed while the button itself has focus is swallowed; other dialog keys,
        // and Enter from other controls, go on to the default handling.
        if (m.Msg == CM_DIALOGKEY && m.WParam == VK_RETURN && Focused()) return;
        TButton::WndProc(m);
    }
};

// A form's parts, placed in its client area.
template <class T>
T* Place(TForm& form, TWinControl* parent, int left, int top, int width, int height) {
    // The form owns each control, while its parent may be another control, such as the Options
    // group box.
    auto* c = new T(&form);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TBitCheckBox* PlaceCheck(TForm& form, TWinControl* parent, const std::string& caption, int top) {
    // Placed 12 from the parent's left edge at 150 by 20, with tab stops so the keyboard reaches
    // them.
    auto* c = Place<TBitCheckBox>(form, parent, 12, top, 150, 20);
    c->SetCaption(caption);
    c->SetTabStop(true);
    return c;
}

TMSRadioGroup* PlaceGroup(TForm& form, const std::string& caption, std::initializer_list<const char*> items, int left,
                          int top, int width, int height, int columns) {
    // Groups are always parented to the form and start on their first item, so Direction opens at
    // Forward and Origin at From Cursor.
    auto* g = Place<TMSRadioGroup>(form, &form, left, top, width, height);
    g->SetCaption(caption);
    g->SetColumns(columns);
    for (const char* item : items) g->GetItems().Add(item);
    g->SetItemIndex(0);
    return g;
}

void DialogFrame(TForm& form, const std::string& caption, int width, int height) {
    form.SetCaption(caption);
    form.SetFormBorderStyle(bsDialog);
    const TRect r = ScreenCentredBounds(width, height);
    form.SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

}  // namespace

// ---------------------------------------------------------------- Find

TFrmFindStr::TFrmFindStr(TComponent* owner) : TForm(owner) {
    SetName("FrmFindStr");
    DialogFrame(*this, "Find", 370, 214);
    Label1 = AddLabel(this, "&Text to Find", 8, 12, 84, 18);
    FindText = Place<TComboBox>(*this, this, 96, 8, 266, 24);
    GroupBox1 = Place<TMSGroupBox>(*this, this, 8, 42, 176, 72);
    GroupBox1->SetCaption("Options");
    fdMatchCase = PlaceCheck(*this, GroupBox1, "&Match Case", 20);
    fdWholeWords = PlaceCheck(*this, GroupBox1, "&Whole Words Only", 44);
    Direction = PlaceGroup(*this, "Direction", {"Forward", "Backward"}, 192, 42, 170, 72, 1);
    Origin = PlaceGroup(*this, "&Origin", {"&From Cursor", "&Entire Scope", "&All Open Files"}, 8, 120, 354, 48, 3);
    // The OK button is a TFindOkButton, so Enter pressed on it does not close the dialog.
    BtnOK = AddButton<TFindOkButton>(this, "BtnOK", "&OK", mrOk, 206, 180);
    BtnOK->SetDefault(true);
    BtnCancel = AddButton(this, "BtnCancel", "&Cancel", mrCancel, 287, 180);
    BtnCancel->SetCancel(true);

    // The history is read before any handler is attached.
    ReadHistory(FindHistoryKey, FindHistoryCount, FindText->GetItems());
    FindText->OnExit = [this](TObject* s) { FindTextExit(s); };
    // Enter in the text box closes the dialog without leaving the box.
    BtnOK->OnClick = [this](TObject* s) { FindTextExit(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

// Entries gathered during the session reach storage only when the dialog is freed.
TFrmFindStr::~TFrmFindStr() { WriteHistory(FindHistoryKey, FindHistoryCount, FindText->GetItems()); }

void TFrmFindStr::FormShow(TObject*) { FindText->SetFocus(); }

// The box's current text is handed to RememberEntry together with its item list.
void TFrmFindStr::FindTextExit(TObject*) { RememberEntry(FindText->GetItems(), FindText->GetText()); }

// ---------------------------------------------------------------- Replace

TFrmReplaceStr::TFrmReplaceStr(TComponent* owner) : TForm(owner) {
    SetName("FrmReplaceStr");
    DialogFrame(*this, "Repalce", 370, 256);
    Label1 = AddLabel(this, "&Text to Find", 8, 12, 84, 18);
    Label2 = AddLabel(this, "&Replace With", 8, 42, 84, 18);
    // Both boxes share FindHistoryCount as their limit but keep separate keys, so the find and
    // replace-with histories stay apart.
    auto history = [this](const char* key, int top) {
        auto* c = Place<TComboBoxW>(*this, this, 96, top, 266, 24);
        c->BeginLoading();
        c->SetKey(key);
        c->SetMaxHistoryItems(FindHistoryCount);
        c->SetAddInToList(true);
        c->EndLoading();
        return c;
    };
    FindText = history(ReplaceFindKey, 8);
    ComboBox1 = history(ReplaceWithKey, 38);
    GroupBox1 = Place<TMSGroupBox>(*this, this, 8, 70, 176, 94);
    GroupBox1->SetCaption("Options");
    fdMatchCase = PlaceCheck(*this, GroupBox1, "&Match Case", 20);
    fdWholeWords = PlaceCheck(*this, GroupBox1, "&Whole Words Only", 44);
    Rpromt = PlaceCheck(*this, GroupBox1, "&Prompt on Replace", 68);
    // Prompting starts switched on.
    Rpromt->SetChecked(true);
    Direction = PlaceGroup(*this, "Direction", {"Forwar&d", "&Backwards"}, 192, 70, 170, 94, 1);
    Origin = PlaceGroup(*this, "&Origin", {"&From Cursor", "&Entire Scope", "All &Open Files"}, 8, 170, 354, 48, 3);
    BtnOK = AddButton(this, "BtnOK", "&OK", mrOk, 125, 226);
    BtnCancel = AddButton(this, "BtnCancel", "&Cancel", mrCancel, 206, 226);
    BtnCancel->SetCancel(true);
    // This third button closes the dialog with mrAll, so a caller can tell Replace All from OK.
    BtnReplaceAll = AddButton(this, "BtnReplaceAll", "Replace &All", mrAll, 287, 226);

    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
}

void TFrmReplaceStr::FormShow(TObject*) { FindText->SetFocus(); }

void TFrmReplaceStr::FormHide(TObject*) {
    // Saved on every hide rather than on destruction, so each closing of the dialog stores both
    // histories.
    FindText->SaveHistory();
    ComboBox1->SaveHistory();
}
