// Keys as the toolkit delivers them to the focused editor of the main
// window: the Format key on a unit and on a text file (whose Format menu
// disables it), the undo key after a format of a big unit, and the close
// key, which frees the very editor the key was sent to. Also what the
// shown window paints: the hex view's tab shows its dump.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

#include "app/MainWindowFixture.h"
#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "support/PascalText.h"

namespace {

class MainWindowKeys : public TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        StartShown();
    }
    // The whole text with its line breaks as they are.
    std::string Text() { return Ed().GetText(); }
};

TEST_F(MainWindowKeys, FormatKeyOnAUnitAndOnAText) {
    const std::string source = "unit u;\r\ninterface\r\nimplementation\r\nprocedure P;\r\nbegin\r\nx;\r\nend;\r\nend.\r\n";
    Form->OpenFile(Write("notes.txt", source));
    Press(Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(Text(), source);

    Form->OpenFile(Write("u.pas", source));
    Press(Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(Text(), FormatText(source, Form->Settings(), Form->ResWords().GetHolder(), false));
    EXPECT_NE(Text(), source);
}

TEST_F(MainWindowKeys, OneUndoTakesBackAFormatOfABigUnit) {
    // Two megabytes: far beyond the undo space an editor starts with.
    const std::string source = PascalUnit(2 * 1000 * 1000);
    Form->OpenFile(Write("big.pas", source));
    const std::string before = Text();
    Press(Qt::Key_F9, Qt::NoModifier);
    ASSERT_FALSE(Text() == before);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Text() == before);  // too large to print

    // Format Messy Code likewise; its save prompt is answered No.
    SetDialogScript("Save changes to => No", Dir / "prompts.log");
    Form->MenuItem("mnuFormatMessy")->Click();
    ASSERT_FALSE(Text() == before);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Text() == before);
}

TEST_F(MainWindowKeys, CloseKeyFreesTheEditorItWasSentTo) {
    Form->OpenFile(Write("a.pas", "unit a;\n"));
    Form->OpenFile(Write("b.pas", "unit b;\n"));
    Press(Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 1);
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "a.pas");
    Press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 0);
}

TEST_F(MainWindowKeys, AsHexShowsTheDumpInItsTab) {
    Form->OpenFile(Write("a.pas", "unit a;\r\nend.\r\n"));
    Form->MenuItem("mnuAsHex")->Click();
    QApplication::processEvents();
    ASSERT_EQ(Form->GetActiveFileName(), Dir / "a.hex");
    TCodeEdit& hex = Form->ActiveEditor();
    EXPECT_EQ(hex.GetLineText(0).substr(0, 18), "00000  75 6E 69 74");
    // The tab shows the editor, and the editor paints the dump.
    ASSERT_TRUE(hex.HandleAllocated());
    QWidget* view = static_cast<QWidget*>(hex.GetHandle());
    EXPECT_TRUE(view->isVisible());
    const QImage painted = view->grab().toImage();
    int dark = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) dark += qGray(painted.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
}

}  // namespace
