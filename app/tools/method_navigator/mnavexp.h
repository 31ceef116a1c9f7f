// The method navigator: the classes and routines of the unit in the active
// editor, filtered as the user types a "Class.Name" prefix, and the caret
// taken to the chosen one. The window keeps its placement and its filter
// history in the store; it lives for one showing.
//
// Also the form-level side of the placement store, and the method
// toolbar's list, which lists the same entries.
#pragma once

#include <memory>
#include <string>

#include "engine/ParsPas.h"
#include "platform/core/Registry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TActiveText;

// The form's top, left, height and width from the placement stored under
// Key for its name; a malformed placement is ignored and one off the
// screen is pulled onto it.
void ReadFormPlacement(TForm& form, const std::string& key);
void WriteFormPlacement(TForm& form, const std::string& key);

class TMNavExpDlg : public TForm {
public:
    // Lists the units of Text (its lines as they are now).
    TMNavExpDlg(TComponent* owner, TActiveText& text);
    ~TMNavExpDlg() override;

    TPanel* Panel1 = nullptr;
    TComboBox* cbFilter = nullptr;
    TListBox* lbMethods = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* StayOnTop1 = nullptr;

    void FormCreate();
    void Panel1Resize(TObject* sender);
    void cbFilterChange(TObject* sender);
    void cbFilterKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    void lbMethodsKeyPress(TObject* sender, char& key);
    void lbMethodsDblClick(TObject* sender);
    // The keys of the whole window, seen before its controls see them.
    void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    void StayOnTop1Click(TObject* sender);
    // Writes the history (its first 16) and the placement.
    void FormClose();

    // Goes to the selected entry; the window closes in any case.
    void OpenSelected();

private:
    TActiveText& FText;
    std::unique_ptr<TRegistry> FReg;
    TMethodList FMethods;
    bool FStayOnTop = false;
};

// Shows the navigator for Text modally, then lets it go.
void ShowMethodNavigator(TActiveText& text);

// ---------------------------------------------------------------- the method toolbar's list

// The files whose methods are listed: ".pas", ".inc" and ".int" (any case).
bool IsMethodListFile(const std::string& fileName);
// The list on entering it: Methods scans Text and Items get every entry
// (FullName, with the entry as object).
void FillMethodList(TMethodList& methods, TActiveText& text, TStrings& items);
// Takes Text's caret to Entry's position as LocateMethod reports it; false
// when the entry is not found.
bool GoToMethod(TMethodList& methods, const TMethod& entry, TActiveText& text);
