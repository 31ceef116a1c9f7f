// What only a real X server shows of Undo's steps (a private Xvfb): "abc "
// typed with the keys, then a template chosen with Ctrl+J and Return, an
// insert from the menu opened with its keys, or one from the ASCII chart;
// "xy" typed after it. Nothing moves the caret between the typing and the
// insert, so only the editor tells them apart: each Ctrl+Z takes back one
// of the three.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>

#include "app/EditorText.h"
#include "app/ProgramOnX11.h"
#include "app/fmt.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "components/controls/scrlist.h"
#include "editor/CodeEdit.h"
#include "support/Eventually.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

// Holds the modifiers down, taps the last key, lets go again.
void Chord(std::initializer_list<const char*> keys) {
    for (const char* k : keys) X11Key(k, true);
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) X11Key(*k, false);
}

// Lower-case letters and blanks, a key each.
void TypeKeys(const std::string& text) {
    for (char c : text) X11Tap(c == ' ' ? "space" : std::string(1, c).c_str());
}

struct TCase {
    const char* Name;
    std::function<void(TFrmFmt&)> Insert;
};

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    x11.Write("data/brisko/Autotext.dci", "[be | begin end]\r\nbegin\r\n  x := 1;\r\nend;\r\n");
    const TCase cases[] = {
        {"Ctrl+J, then Return on a template",
         [](TFrmFmt& f) {
             Chord({"Control_L", "j"});
             ASSERT_TRUE(Eventually([&] { return f.ScrollListBox->GetVisible() && f.ScrollListBox->Focused(); }));
             X11Tap("Return");
         }},
        {"Insert > Time, the menu opened with Alt+I",
         [](TFrmFmt&) {
             Chord({"Alt_L", "i"});
             ASSERT_TRUE(Eventually([] { return QApplication::activePopupWidget() != nullptr; }));
             X11Tap("t");
         }},
        {"the ASCII chart, opened with Ctrl+Alt+A and left with Return",
         [](TFrmFmt&) {
             Chord({"Control_L", "Alt_L", "a"});
             ASSERT_TRUE(Eventually([] {
                 return fmAsciiChart && fmAsciiChart->GetVisible() &&
                        QApplication::activeWindow() == static_cast<QWidget*>(fmAsciiChart->GetHandle());
             }));
             fmAsciiChart->SetCodes({65});
             X11Tap("Return");
         }},
    };
    {
        TFrmFmt form(nullptr);
        QWidget* window = ShowOnX11(form);
        TCodeEdit& ed = form.ActiveEditor();
        auto ready = [&] { return window->isActiveWindow() && ed.Focused(); };
        ASSERT_TRUE(KeysGoTo(window));
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            ed.SetTextBuf("");
            ed.ClearUndo();
            ed.SetFocus();
            ASSERT_TRUE(Eventually(ready));
            TypeKeys("abc ");
            ASSERT_TRUE(Eventually([&] { return EditorText(ed) == "abc "; })) << EditorText(ed);
            c.Insert(form);
            ASSERT_TRUE(Eventually([&] { return EditorText(ed).size() > 4 && ready(); })) << EditorText(ed);
            const std::string inserted = EditorText(ed);
            TypeKeys("xy");
            ASSERT_TRUE(Eventually([&] { return EditorText(ed).size() == inserted.size() + 2; })) << EditorText(ed);
            for (const std::string& back : {inserted, std::string("abc "), std::string()}) {
                Chord({"Control_L", "z"});
                EXPECT_TRUE(Eventually([&] { return EditorText(ed) == back; }))
                    << "wanted \"" << back << "\", got \"" << EditorText(ed) << "\"";
            }
            EXPECT_FALSE(ed.CanUndo());
            ed.SetModified(false);
        }
    }
}

}  // namespace

TEST(UndoStepsOnX11, EachInsertIsAStepOfItsOwnBetweenRunsOfTyping) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
