/*
 * A dialog for writing comment text that is then boxed. The memo is seeded with the selection when
 * the form shows. OK replaces the memo's lines with the boxed form made with the border character
 * given to the constructor. CommentText reads the memo afterwards, so a caller reading it after OK
 * gets the boxed text.
 */
#include "app/tools/code_generation/cmnt.h"

#include "app/tools/shared/DialogParts.h"
#include "app/tools/code_generation/core/codegen_core.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

TFrmCmnt::TFrmCmnt(TComponent* owner, const std::string& selection, char border)
    : TForm(owner), FSelection(selection), FBorder(border) {
    SetName("FrmCmnt");
    SetCaption("Insert Comment");
    const TRect r = ScreenCentredBounds(420, 260);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    auto* bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetHeight(41);
    // The panel is aligned to the bottom before the memo takes the client area, so the memo fills
    // what is left above the buttons.
    SetAlign(bottom, alBottom);
    BtnOK = AddButton(bottom, "BtnOK", "&OK", mrOk, 250, 8);
    BtnCancel = AddButton(bottom, "BtnCancel", "&Cancel", mrCancel, 335, 8);
    BtnCancel->SetCancel(true);

    Memo1 = new TMemo(this);
    Memo1->SetName("Memo1");
    Memo1->SetParent(this);
    Memo1->SetWordWrap(false);
    Memo1->GetFont().SetName("Courier New");
    SetAlign(Memo1, alClient);
    Realign();

    OnShow = [this](TObject* s) { FormShow(s); };
    BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };
}

void TFrmCmnt::FormShow(TObject*) {
    // An empty selection leaves the memo empty.
    if (!FSelection.empty()) Memo1->SetText(FSelection);
    Memo1->SetFocus();
}

void TFrmCmnt::BtnOKClick(TObject*) {
    TStrings& lines = Memo1->GetLines();
    std::vector<std::string> text;
    for (int i = 0; i < lines.GetCount(); ++i) text.push_back(lines[i]);
    // For example, "abc" with border '*' becomes an empty line, "{***********}" (width at least
    // 10, plus 1), "{abc        }" and the border again.
    const std::vector<std::string> boxed = BoxedComment(text, FBorder);
    lines.Clear();
    for (const std::string& l : boxed) lines.Add(l);
}

std::string TFrmCmnt::CommentText() {
    std::string out;
    TStrings& lines = Memo1->GetLines();
    // The last line gets CR LF too, and the boxed text's empty first line becomes a leading CR LF.
    for (int i = 0; i < lines.GetCount(); ++i) out += lines[i] + "\r\n";
    return out;
}
