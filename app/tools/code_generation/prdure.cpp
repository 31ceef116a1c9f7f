/*
 * Builds the new-routine dialog in code and wires its events to the methods below. Choosing Public
 * or Private reads the active text's lines and asks FindClassPrefix for a class prefix, falling
 * back to Global with a warning when none is found. Insert gathers the type, declaration, name,
 * comment lines and stored prefix into a TNewRoutine and gives InsertNewRoutine a copy of the
 * text's lines. That copy goes back into the text, with a caret line and column, only when the
 * insertion succeeds. FClassPrefix is set only by a non-global declaration click, so a routine
 * inserted without one carries an empty prefix.
 */
#include "app/tools/code_generation/prdure.h"

#include "app/tools/shared/DialogParts.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/code_generation/core/codegen_core.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenArea.h"

TFrmPrdure::TFrmPrdure(TComponent* owner, TActiveText& text) : TForm(owner), FText(text) {
    SetName("FrmPrdure");
    SetCaption("New Function / Procedure");
    const TRect r = ScreenCentredBounds(420, 305);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    // Each group is 400 wide and 44 tall at left 8 and selects its first item, so the dialog opens
    // on Procedure and Global, which matches LblKind's first caption.
    auto group = [this](const char* name, const char* caption, int columns, std::initializer_list<std::string> items,
                        int top) {
        auto* g = new TMSRadioGroup(this);
        g->SetName(name);
        g->SetParent(this);
        g->SetCaption(caption);
        g->SetBounds(8, top, 400, 44);
        g->SetColumns(columns);
        TStringList list;
        for (const std::string& i : items) list.Add(i);
        g->SetItems(list);
        g->SetItemIndex(0);
        return g;
    };
    RgType = group("RgType", "Type", 2, {"Procedure", "Function"}, 8);
    RgDeclaration = group("RgDeclaration", "Declaration", 3, {"Global", "Public", "Private"}, 58);

    LblKind = AddLabel(this, "Procedure", 8, 114, 70);
    LblKind->SetName("LblKind");
    EdtName = new TEdit(this);
    EdtName->SetName("EdtName");
    EdtName->SetParent(this);
    EdtName->SetBounds(80, 110, 328, 22);

    LblComment = AddLabel(this, "Comment", 8, 140, 100);
    LblComment->SetName("LblComment");
    MemComment = new TMemo(this);
    MemComment->SetName("MemComment");
    MemComment->SetParent(this);
    MemComment->SetWordWrap(false);
    MemComment->SetBounds(8, 158, 400, 100);

    BtnInsert = AddButton(this, "BtnInsert", "&Insert", mrOk, 252, 268);
    BtnCancel = AddButton(this, "BtnCancel", "&Cancel", mrCancel, 333, 268);
    BtnCancel->SetCancel(true);

    // The handlers are bound only after every control exists, because they reach LblKind and
    // EdtName as well as their own sender.
    RgType->OnClick = [this](TObject* s) { RgTypeClick(s); };
    RgDeclaration->OnClick = [this](TObject* s) { RgDeclarationClick(s); };
    EdtName->OnEnter = [this](TObject* s) { EdtNameEnter(s); };
    EdtName->OnExit = [this](TObject* s) { EdtNameExit(s); };
    BtnInsert->OnClick = [this](TObject* s) { BtnInsertClick(s); };
}

void TFrmPrdure::RgTypeClick(TObject*) {
    // Index 1 is "Function" in RgType's item order; any other index, including -1, shows
    // "procedure".
    LblKind->SetCaption(RgType->GetItemIndex() == 1 ? "function" : "procedure");
}

void TFrmPrdure::RgDeclarationClick(TObject*) {
    // Global (0) and no selection (-1) need no class, so FClassPrefix keeps whatever an earlier
    // click left in it.
    if (RgDeclaration->GetItemIndex() <= 0) return;
    TStringList lines;
    FText.GetLines(lines);
    // The lines are read on each click, so edits made to the text while the dialog is open are
    // seen.
    FClassPrefix = FindClassPrefix(lines);
    if (FClassPrefix.empty()) {
        // The group goes back to Global before the warning, so it never shows a declaration the
        // text cannot hold.
        RgDeclaration->SetItemIndex(0);
        ShowWarning("Declaration can only be global");
        return;
    }
    // The prefix is filled in only when the box is empty, so a name the user already typed is
    // kept.
    if (EdtName->GetText().empty()) EdtName->SetText(FClassPrefix);
    EdtName->SetFocus();
    // Called directly so the caret lands after the just-filled prefix, and what the user types
    // follows it.
    EdtNameEnter(EdtName);
}

void TFrmPrdure::EdtNameEnter(TObject*) {
    // The caret goes to the end with nothing selected, so entering the box never selects its text
    // to be overwritten.
    EdtName->SetSelStart(int(EdtName->GetText().size()));
    EdtName->SetSelLength(0);
}

void TFrmPrdure::EdtNameExit(TObject*) { EdtName->SetText(NameBoxOnExit(EdtName->GetText())); }

void TFrmPrdure::BtnInsertClick(TObject*) {
    const bool function = RgType->GetItemIndex() == 1;
    LblKind->SetCaption(function ? "Function" : "Procedure");
    if (RoutineNameEmpty(EdtName->GetText())) {
        ShowWarning("All areas must be filled before continuing");
        return;
    }
    TNewRoutine routine;
    routine.Function = function;
    // Item 1 maps to public and 2 to private; the default also catches -1, which becomes global.
    switch (RgDeclaration->GetItemIndex()) {
        case 1: routine.Declaration = dcPublic; break;
        case 2: routine.Declaration = dcPrivate; break;
        default: routine.Declaration = dcGlobal; break;
    }
    // Insert may be pressed with Enter, the name box never left.
    routine.Name = NameBoxOnExit(EdtName->GetText());
    TStrings& comment = MemComment->GetLines();
    // Each memo line becomes one comment line, in order; an empty memo gives none.
    for (int i = 0; i < comment.GetCount(); ++i) routine.Comment.push_back(comment[i]);
    routine.ClassPrefix = FClassPrefix;
    TStringList lines;
    FText.GetLines(lines);
    // The caret position comes out of InsertNewRoutine and is used only on success, so a failed
    // insert leaves the text as it was.
    int line = 0, column = 0;
    if (InsertNewRoutine(lines, routine, line, column)) FText.SetLines(lines, line, column);
    else ShowWarning("The text has no \"end.\" line to put the routine before");
}
