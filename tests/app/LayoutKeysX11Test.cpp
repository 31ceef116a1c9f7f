// Shortcuts written with a digit or a punctuation mark on keyboards whose
// layout is not the US one (a private Xvfb set to the German or the French
// layout): the key is what counts, not the character Shift makes of it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

#include "app/ProgramOnX11.h"
#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

// Holds the modifiers down, taps the last key, lets go again.
void Chord(const std::vector<const char*>& keys) {
    for (const char* k : keys) X11Key(k, true);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) X11Key(*k, false);
}

// Where a layout has "[" and "]": held with Control for Ctrl+[ and Ctrl+].
struct TBrackets {
    std::vector<const char*> Open, Close;
};

void OnKeyboard(const TBrackets& brackets) {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    SetDialogScript("", x11.Dir / "prompts.log");
    {
        TFrmFmt form(nullptr);
        QWidget* window = ShowOnX11(form);
        TCodeEdit& ed = form.ActiveEditor();
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return ed.Focused() && window->isActiveWindow(); }));
        ASSERT_TRUE(KeysGoTo(window));

        // Edit > Character Indent: "&Indent" is Shift+Ctrl+1, "&Unindent"
        // Shift+Ctrl+0. On the German layout Shift+0 types "=" and Shift+9
        // types ")", which is Shift+0 on a US keyboard: it is not
        // Shift+Ctrl+0. On the French one the digits are the shifted
        // characters of their keys.
        struct TCase {
            const char* Name;
            std::vector<const char*> Keys;
            const char* Text;
        };
        const TCase cases[] = {
            {"Shift+Ctrl+1 indents", {"Control_L", "Shift_L", "1"}, "   x"},
            {"Shift+Ctrl+0 unindents", {"Control_L", "Shift_L", "0"}, "  x"},
            {"Shift+Ctrl+9 is no shortcut", {"Control_L", "Shift_L", "9"}, "  x"},
            {"Shift+Ctrl+0 again", {"Control_L", "Shift_L", "0"}, " x"},
        };
        // The keys are taken in order: one that wrongly acted shows in the
        // text the next one leaves.
        ed.SetTextBuf("  x");
        for (const TCase& c : cases) {
            Chord(c.Keys);
            EXPECT_TRUE(Eventually([&] { return ed.GetText() == c.Text; }))
                << c.Name << ": the text is \"" << ed.GetText() << "\"";
        }

        // Ctrl+[ and Ctrl+] are typed with AltGr: the editor's popup menu
        // turns the page with them.
        form.NewTab("b.txt");
        ASSERT_EQ(form.PgeCtrl->GetActivePageIndex(), 1);
        form.ActiveEditor().SetFocus();
        auto withControl = [](std::vector<const char*> keys) {
            keys.insert(keys.begin(), "Control_L");
            return keys;
        };
        Chord(withControl(brackets.Open));
        EXPECT_TRUE(Eventually([&] { return form.PgeCtrl->GetActivePageIndex() == 0; })) << "Ctrl+[";
        Chord(withControl(brackets.Close));
        EXPECT_TRUE(Eventually([&] { return form.PgeCtrl->GetActivePageIndex() == 1; })) << "Ctrl+]";
    }
    ClearDialogScript();
}

}  // namespace

TEST(LayoutKeysOnX11, DigitShortcutsGoByTheKeyOnAGermanKeyboard) {
    if (ChildMode() == "x11") return OnKeyboard({{"ISO_Level3_Shift", "8"}, {"ISO_Level3_Shift", "9"}});
    RunCurrentTestOnXvfb({.Layout = "de"});
}

TEST(LayoutKeysOnX11, DigitShortcutsGoByTheKeyOnAFrenchKeyboard) {
    if (ChildMode() == "x11") return OnKeyboard({{"ISO_Level3_Shift", "5"}, {"ISO_Level3_Shift", "parenright"}});
    RunCurrentTestOnXvfb({.Layout = "fr"});
}
