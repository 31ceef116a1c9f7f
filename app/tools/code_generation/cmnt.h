// The insert-comment dialog: free text boxed as a comment. It starts with
// the document's selection; OK boxes the text (the main window puts it in
// place of the selection).
#pragma once

#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TFrmCmnt : public TForm {
public:
    // Selection: the text the memo starts with; Border: the border
    // character.
    TFrmCmnt(TComponent* owner, const std::string& selection, char border);

    TMemo* Memo1 = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;

    void FormShow(TObject* sender);
    void BtnOKClick(TObject* sender);

    // The memo's text, every line ended by CR LF.
    std::string CommentText();

private:
    std::string FSelection;
    char FBorder;
};
