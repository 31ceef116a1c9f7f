// The spin edit's bounds and its box, and the sixteen-colour grid chosen by
// a click and by the arrow keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QWidget>

#include "platform/ui/ColorGrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Spin.h"

namespace {

TEST(SpinEdit, KeepsItsNumberWithinItsBounds) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* spin = new TSpinEdit(&form);
    spin->SetParent(&form);
    int changes = 0;
    spin->OnChange = [&](TObject*) { ++changes; };
    // Equal bounds take any number.
    spin->SetValue(-40000);
    EXPECT_EQ(spin->GetValue(), -40000);
    spin->SetMinValue(1);
    spin->SetMaxValue(5);
    // Raising the minimum past -40000 pulls the value up to 1 without an OnChange, so only values
    // that are set get counted.
    EXPECT_EQ(spin->GetValue(), 1);
    struct TCase {
        int Set, Got;
    };
    // Each case is a value set and the value read back: 9 is held to the maximum 5, and 0 and -2
    // are held to the minimum 1; -2 fires nothing because the value is already 1 after 0.
    for (TCase c : {TCase{3, 3}, TCase{9, 5}, TCase{0, 1}, TCase{-2, 1}}) {
        spin->SetValue(c.Set);
        EXPECT_EQ(spin->GetValue(), c.Got) << c.Set;
    }
    EXPECT_EQ(changes, 4);  // -40000, 3, 5, 1: new bounds fire nothing

    // The box shows the number, and the user's change comes back.
    form.Show();
    spin->SetValue(4);
    auto* box = static_cast<QWidget*>(spin->GetHandle())->findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 4);
    EXPECT_EQ(box->maximum(), 5);
    box->stepUp();
    EXPECT_EQ(spin->GetValue(), 5);
    box->stepUp();
    EXPECT_EQ(spin->GetValue(), 5);
    // SetValue(4) and the first stepUp add one change each; the second stepUp stays at the maximum
    // 5 and adds none.
    EXPECT_EQ(changes, 6);
}

TEST(ColorGrid, ClickAndArrowKeysChooseAColour) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* grid = new TColorGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 100, 100);
    // Nothing is chosen before a click or a key.
    EXPECT_EQ(grid->GetForegroundIndex(), -1);
    EXPECT_EQ(grid->GetForegroundColor(), clNone);
    EXPECT_EQ(TColorGrid::ColorToIndex(clNavy), 4);
    EXPECT_EQ(TColorGrid::ColorToIndex(0x123456), -1);
    int changes = 0;
    grid->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    auto* w = static_cast<QWidget*>(grid->GetHandle());
    // The cell in the third column of the second row: teal.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 30), w->mapToGlobal(QPointF(60, 30)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // With four cells across 100 pixels, each cell is 25 wide and high, so (60,30) falls in column
    // 60/25=2 and row 30/25=1, counted from 0.
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 30), w->mapToGlobal(QPointF(60, 30)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(grid->GetForegroundColor(), clTeal);
    auto key = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    key(Qt::Key_Right);
    EXPECT_EQ(grid->GetForegroundColor(), clGray);
    key(Qt::Key_Right);  // the edge holds
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(grid->GetForegroundColor(), clWhite);
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    EXPECT_EQ(grid->GetForegroundColor(), clLime);
    // The click and five of the six keys move the choice; the second Right is held at the edge and
    // adds no change.
    EXPECT_EQ(changes, 6);
    // 16 lies past the last of the sixteen cells, and the grid then reports -1, as it did before
    // any choice.
    grid->SetForegroundIndex(16);
    EXPECT_EQ(grid->GetForegroundIndex(), -1);
}

}  // namespace
