// The tool dialogs from the keyboard: Escape answers each one's Cancel
// (or Close, or Exit) button, wherever the focus starts, and the about
// box's only button.
#include "EditHostFixture.h"
#include "NoText.h"
#include "ScriptedHome.h"

#include <functional>

#include "app/tools/dialogs/About.h"
#include "app/tools/file_routines/CopyDlg.h"
#include "app/tools/file_routines/CopyExe.h"
#include "app/tools/file_routines/FileAttr.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/convertcom.h"
#include "app/tools/find_files/findfile.h"
#include "app/tools/code_generation/prdure.h"
#include "app/tools/code_generation/unithead.h"
#include "app/tools/version_editor/vered.h"

namespace {

class DialogKeys : public TScriptedHome {
protected:
    // The text the new-routine dialog is built over, kept as a member so it outlives every dialog
    // made from it.
    TNoText Text;
};

TEST_F(DialogKeys, EscapeAnswersEveryToolDialogsCancelButton) {
    // Each factory builds a fresh dialog with no owner, and the name goes into the failure message
    // so a failing dialog can be told apart from the others.
    const std::vector<std::pair<const char*, std::function<TForm*()>>> dialogs = {
        {"copy", [] { return new TFrmCopy(nullptr); }},
        {"release copier", [] { return new TFrmCopExe(nullptr); }},
        {"file properties", [] { return new TFileAttrForm(nullptr); }},
        {"new template", [] { return new TFrmAutAdd(nullptr); }},
        {"insert comment", [] { return new TFrmCmnt(nullptr, "", '-'); }},
        {"convert comments", [] { return new TFrmConvertCom(nullptr); }},
        {"new routine", [this] { return new TFrmPrdure(nullptr, Text); }},
        {"unit header", [] { return new TFrmHeader(nullptr); }},
        {"version editor", [] { return new TFrmVerEd(nullptr); }},
        {"find files", [] { return new TFrmFind(nullptr); }},
    };
    for (const auto& [name, make] : dialogs) {
        // With no owner to free it, the unique_ptr deletes each dialog at the end of its turn.
        std::unique_ptr<TForm> dialog(make());
        dialog->Show();
        // Lets the pending show events run first, so Escape reaches a dialog already on screen.
        QApplication::processEvents();
        PressKey(*dialog, Qt::Key_Escape, "\x1b");
        EXPECT_EQ(dialog->GetModalResult(), mrCancel) << name;
    }
    TAboutBox about(nullptr);
    about.Show();
    QApplication::processEvents();
    PressKey(about, Qt::Key_Escape, "\x1b");
    // The about box has no Cancel button, so Escape answers its one button and the expected result
    // is mrOk.
    EXPECT_EQ(about.GetModalResult(), mrOk);
}

}  // namespace
