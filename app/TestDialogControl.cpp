/*
 * Carries out the set, cell and click test commands on the visible modal dialog. Dialog finds that
 * dialog, FindComponent finds the named control, and Set or the grid and button branches act on
 * it. They call what user input would trigger, such as Click, OnExit, OnClick and OnChange. A
 * button click is deferred into the caller's callback so that the reply goes out first.
 */
#include "app/TestDialogControl.h"

#include <cstdio>

#include "components/controls/BtChkBox.h"
#include "components/controls/msgrprad.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ColorGrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Spin.h"

namespace {

// A hidden modal form counts as none, so every command then answers that there is no such control.
TForm* Dialog() {
    TForm* form = GetModalForm();
    return form && form->GetVisible() ? form : nullptr;
}

bool Set(TComponent* c, const std::string& value) {
    // Parsed once for the index-taking controls; text that is not a number gives -1.
    const int n = StrToIntDef(value, -1);
    if (auto* group = dynamic_cast<TMSCustomRadioGroup*>(c)) {
        // Radio groups and page controls reject an out-of-range index with false, so the reply
        // reports that the control cannot be set.
        if (n < 0 || n >= group->GetButtonCount()) return false;
        group->GetButtons(n)->Click();
    } else if (auto* box = dynamic_cast<TBitCheckBox*>(c)) {
        // Clicked only when the state differs: a checked box with value "0" is clicked once, while
        // with "1" nothing happens. Any value other than "1" means unchecked.
        if (box->GetChecked() != (value == "1")) box->Click();
    } else if (auto* spin = dynamic_cast<TSpinEdit*>(c)) {
        spin->SetValue(StrToInt(value));
        // Run by hand as tabbing away would run it, so handlers that take the value on leaving see
        // the new one.
        if (spin->OnExit) spin->OnExit(spin);
    } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
        edit->SetText(value);
    } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
        combo->SetText(value);
    } else if (auto* list = dynamic_cast<TListBox*>(c)) {
        list->SetItemIndex(n);
        // The list's click handler runs as a mouse selection would run it.
        if (list->OnClick) list->OnClick(list);
    } else if (auto* pages = dynamic_cast<TPageControl*>(c)) {
        if (n < 0 || n >= pages->GetPageCount()) return false;
        pages->SetActivePageIndex(n);
        if (pages->OnChange) pages->OnChange(pages);
    } else if (auto* colors = dynamic_cast<TColorGrid*>(c)) {
        colors->SetForegroundIndex(n);
    } else {
        // Control types not handled above give false.
        return false;
    }
    return true;
}

}  // namespace

bool DialogCommand(const std::string& verb, const std::string& arg, std::string& reply, std::function<void()>& then) {
    // False only for other verbs, so the caller can go on to report an unknown command.
    if (verb != "set" && verb != "cell" && verb != "click") return false;
    TForm* dialog = Dialog();
    // "Grid1 2 3 abc" gives name "Grid1" and rest "2 3 abc". With no blank at all, rest is empty.
    const size_t blank = arg.find(' ');
    const std::string name = arg.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : arg.substr(blank + 1);
    TComponent* c = dialog ? dialog->FindComponent(name) : nullptr;
    if (!c) {
        reply = "error no control " + name;
        return true;
    }
    reply = "ok";
    if (verb == "set") {
        if (!Set(c, rest)) reply = "error cannot set " + name;
    } else if (verb == "cell") {
        auto* grid = dynamic_cast<TStringGrid*>(c);
        int col = 0, row = 0, used = 0;
        // %n is not counted in the result: for "2 3 abc", col is 2, row is 3 and used is 4, so the
        // text is "abc".
        if (!grid || std::sscanf(rest.c_str(), "%d %d %n", &col, &row, &used) < 2) {
            reply = "error cell NAME COL ROW TEXT";
            return true;
        }
        grid->SetCol(col);
        grid->SetRow(row);
        // The cell is typed over through its in-place editor, as a person would do it, rather than
        // set directly.
        grid->ShowEditor();
        grid->GetInplaceEditor()->SetText(rest.substr(size_t(used)));
        grid->HideEditor();
    } else if (auto* button = dynamic_cast<TButton*>(c)) {
        // Captures the button, not the dialog: the click runs after the reply, when it may open or
        // close dialogs.
        then = [button] { button->Click(); };
    } else {
        reply = "error cannot click " + name;
    }
    return true;
}
