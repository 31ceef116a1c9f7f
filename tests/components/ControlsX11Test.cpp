// What only a real X server shows of the controls (a private Xvfb): the
// hover button brings the real pointer to its middle, and the toolbar
// button's hot tracking follows the real pointer, off the program's
// windows too.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "components/controls/xbitbtn.h"
#include "components/toolbars/ToolbarButtons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowServices.h"
#include "support/Eventually.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

QWidget* Window(TWinControl& c) { return static_cast<QWidget*>(c.GetHandle()); }

void OnX11() {
    std::string why;
    ASSERT_TRUE(X11Open(why)) << why;
    GetApplication().Initialize();
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");

    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 200);
    auto* plain = new TButton(&form);
    plain->SetParent(&form);
    plain->SetBounds(200, 20, 80, 30);
    auto* hover = new TBitBtnw(&form);
    hover->SetParent(&form);
    hover->SetBounds(20, 20, 80, 30);
    hover->SetCaption("&Close");
    auto* button = new TToolbarButton(&form);
    button->SetParent(&form);
    button->SetBounds(20, 100, 23, 22);
    form.Show();
    ASSERT_TRUE(Eventually([&] { return Window(form)->windowHandle()->isExposed() && Window(form)->isActiveWindow(); }))
        << "the form was never shown and activated";

    // The focus brings the pointer to the middle of the button.
    plain->SetFocus();
    ASSERT_TRUE(Eventually([&] { return plain->Focused(); }));
    X11MovePointer(5, 5);
    ASSERT_TRUE(Eventually([] { return QCursor::pos() == QPoint(5, 5); }));
    hover->SetFocus();
    const TPoint middle = ClientToScreen(*hover, TPoint{40, 15});
    EXPECT_TRUE(Eventually([&] { return QCursor::pos() == QPoint(middle.X, middle.Y); }))
        << "the pointer stayed at " << QCursor::pos().x() << "," << QCursor::pos().y();

    // The toolbar button lights up under the pointer, goes out when the
    // pointer moves over the form, and when it leaves for the desktop
    // (where the program hears of no move, but the timer looks).
    const TPoint over = ClientToScreen(*button, TPoint{10, 10});
    X11MovePointer(over.X, over.Y);
    EXPECT_TRUE(Eventually([&] { return TToolbarButton::HotButton() == button; }));
    const TPoint onForm = ClientToScreen(form, TPoint{300, 150});
    X11MovePointer(onForm.X, onForm.Y);
    EXPECT_TRUE(Eventually([] { return TToolbarButton::HotButton() == nullptr; }));
    X11MovePointer(over.X, over.Y);
    ASSERT_TRUE(Eventually([&] { return TToolbarButton::HotButton() == button; }));
    X11MovePointer(900, 700);
    EXPECT_TRUE(Eventually([] { return TToolbarButton::HotButton() == nullptr; }));
    EXPECT_EQ(button->GetState(), bdsUp);
    X11Close();
}

}  // namespace

TEST(ControlsOnX11, ThePointerMovesToTheHoverButtonAndHotTrackingFollowsIt) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
