// Window services of the user-interface layer: a frame the control
// computes, paints and hit-tests itself, notices to containers, modal
// mouse loops, the drag outline, tool windows, window hooks, screens and
// the 3-D edges drawn on a canvas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CaptureLoop.h"
#include "platform/ui/DragOutline.h"
#include "platform/ui/EdgeDrawing.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TopLevelWindows.h"
#include "platform/ui/WindowHooks.h"
#include "platform/ui/WindowServices.h"

namespace {

// The control's handle is the Qt widget behind it, so the tests reach widget geometry, cursors and
// events through this cast.
QWidget* WidgetOf(TWinControl& c) { return static_cast<QWidget*>(c.GetHandle()); }

// Builds a mouse event at a widget-local point, with its matching global point. A press, release
// or double click changes the left button, and a move changes none. Buttons is the set held after
// the event, so a release passes Qt::NoButton.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A frame 3, 5, 7 and 9 pixels wide (left, top, right, bottom), red; the
// top strip is a handle (a client press), the left one sizes, the rest is
// nothing. It writes down what reaches it.
class TFramed : public TCustomControl {
public:
    // With the frame below, the 100×60 bounds leave a client of 100−3−7 = 90 by 60−5−9 = 46. The
    // tests check this.
    TFramed() : TCustomControl(nullptr) { SetBounds(10, 10, 100, 60); }
    TRect Frame = Rect(3, 5, 7, 9);
    std::vector<std::string> Log;
    void WndProc(TMessage& m) override {
        switch (m.Msg) {
            // Returns without the base handler, so the frame is whatever Frame holds when the
            // message is sent. Changing Frame takes effect only once the area is recalculated.
            case WM_NCCALCSIZE: *reinterpret_cast<TRect*>(m.LParam) = Frame; return;
            // Paints the whole window red. Paint then covers the client in blue, so only the frame
            // strips stay red.
            case WM_NCPAINT:
                GetCanvas().GetBrush().SetColor(clRed);
                GetCanvas().FillRect(Rect(0, 0, FWidth, FHeight));
                return;
            case WM_NCHITTEST: {
                // The point arrives in window coordinates: a press at 1,30 is logged as 1,30, not
                // shifted by the frame.
                int x = LoWord(m.LParam), y = HiWord(m.LParam);
                // The top strip is tested first, so the corner where x < 3 and y < 5 counts as
                // client, not sizing. For example, (20,2) gives HTCLIENT, (1,30) gives HTLEFT and
                // (98,30) gives HTNOWHERE.
                m.Result = y < Frame.Top ? HTCLIENT : x < Frame.Left ? HTLEFT : HTNOWHERE;
                return;
            }
            case WM_NCLBUTTONDOWN:
                // WParam carries the hit-test code, so a press on the left strip logs as "nc down
                // 10".
                Log.push_back("nc down " + std::to_string(m.WParam) + " at " + std::to_string(LoWord(m.LParam)) + "," +
                              std::to_string(HiWord(m.LParam)));
                return;
            // Breaks rather than returns, so the size message still reaches the base handler after
            // being logged.
            case WM_SIZE: Log.push_back("size"); break;
            // A nonzero LParam is logged as a control joining and zero as one leaving. Neither
            // notice reaches the base handler.
            case CM_CONTROLLISTCHANGE: Log.push_back(m.LParam ? "joined" : "left"); return;
            case CM_CONTROLCHANGED: Log.push_back("changed"); return;
            default: break;
        }
        // Every message not returned above goes here, including the client mouse messages that end
        // in MouseDown.
        TCustomControl::WndProc(m);
    }

protected:
    void Paint() override {
        GetCanvas().GetBrush().SetColor(clBlue);
        GetCanvas().FillRect(GetClientRect());
    }
    // Coordinates are client-relative: a window press at (20,2) becomes 17,−3 after the 3,5 frame
    // offset.
    void MouseDown(TMouseButton, TShiftState shift, int x, int y) override {
        Log.push_back(std::string(shift & ssDouble ? "double " : "") + "down " + std::to_string(x) + "," + std::to_string(y));
    }
};

TEST(NonClientArea, FrameAroundTheClientAndItsChildren) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TFramed c;
    c.SetParent(&form);
    TCustomControl child(nullptr);
    child.SetBounds(0, 0, 20, 10);
    child.SetParent(&c);
    // The frame is already subtracted before any widget exists.
    EXPECT_EQ(c.GetClientRect(), Rect(0, 0, 90, 46));  // without a window yet
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(c.GetClientRect(), Rect(0, 0, 90, 46));
    EXPECT_EQ(GetClientOrigin(c), (TPoint{3, 5}));
    // A child at client 0,0 sits at the frame's left and top inside the parent widget.
    EXPECT_EQ(WidgetOf(child)->geometry(), QRect(3, 5, 20, 10));
    TRect w = GetWindowRect(c);
    // The client point 1,2 lies 3+1 right and 5+2 down from the window's corner.
    EXPECT_EQ(ClientToScreen(c, TPoint{1, 2}), (TPoint{w.Left + 4, w.Top + 7}));
    EXPECT_EQ(ScreenToClient(c, TPoint{w.Left, w.Top}), (TPoint{-3, -5}));
    EXPECT_EQ(FindControl(WidgetOf(child)), &child);

    // The frame is the control's own paint, the client its Paint.
    QImage shot = WidgetOf(c)->grab().toImage();
    // (1,30) lies in the left strip. (50,56) lies in the bottom strip, rows 51 to 59. (50,30) lies
    // in the client.
    EXPECT_EQ(shot.pixelColor(1, 30), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(50, 56), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(50, 30), QColor(Qt::blue));

    // A wider frame: the children keep their client coordinates.
    c.Log.clear();
    // Only the left width changes, from 3 to 10, so the client becomes 100−10−7 = 83 wide.
    c.Frame = Rect(10, 5, 7, 9);
    RecalcNCArea(c);
    EXPECT_EQ(WidgetOf(child)->geometry(), QRect(10, 5, 20, 10));
    EXPECT_EQ(child.GetLeft(), 0);
    // Recalculating the frame produces exactly one size message and no other logged notice.
    EXPECT_EQ(c.Log, (std::vector<std::string>{"size"}));
}

TEST(NonClientArea, PressesOnTheFrameGoThroughTheHitTest) {
    TFramed c;
    c.Show();
    c.Log.clear();
    QWidget* w = WidgetOf(c);
    Send(w, QEvent::MouseButtonPress, QPoint(20, 2));      // the handle: a client press above the client
    Send(w, QEvent::MouseButtonRelease, QPoint(20, 2), Qt::NoButton);
    Send(w, QEvent::MouseButtonDblClick, QPoint(20, 2));
    Send(w, QEvent::MouseButtonPress, QPoint(1, 30));      // sizing
    Send(w, QEvent::MouseButtonPress, QPoint(98, 30));     // nothing
    Send(w, QEvent::MouseButtonPress, QPoint(20, 30));     // the client
    // The press at (98,30) hits nothing and logs nothing. The release logs nothing because TFramed
    // has no MouseUp.
    EXPECT_EQ(c.Log, (std::vector<std::string>{"down 17,-3", "double down 17,-3", "nc down 10 at 1,30", "down 17,25"}));
    // The pointer takes the shape of the part under it.
    Send(w, QEvent::MouseMove, QPoint(1, 30), Qt::NoButton);
    // The cursor follows the hit test on moves: HTLEFT gives the horizontal sizing shape, and the
    // client gives the arrow.
    EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor);
    Send(w, QEvent::MouseMove, QPoint(20, 30), Qt::NoButton);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST(ContainerNotices, ControlsJoiningLeavingAndChanging) {
    TFramed c;
    auto* child = new TCustomControl(nullptr);
    child->SetParent(&c);
    // Each of this SetBounds and SetVisible logs "changed". Repeating identical bounds logs
    // nothing, and the delete logs "left".
    child->SetBounds(1, 2, 3, 4);
    child->SetVisible(false);
    child->SetBounds(1, 2, 3, 4);  // no change: no notice
    delete child;
    EXPECT_EQ(c.Log, (std::vector<std::string>{"joined", "changed", "changed", "left"}));
}

TEST(CaptureLoop, TakesEveryMouseAndKeyMessageUntilItEnds) {
    TFramed c;
    TFramed other;
    other.SetBounds(200, 10, 50, 50);
    c.Show();
    other.Show();
    c.Log.clear();
    other.Log.clear();
    std::vector<std::string> heard;
    QWidget* mine = WidgetOf(c);
    QWidget* theirs = WidgetOf(other);
    // Each event is made and sent when its turn comes in the loop.
    auto later = [](QWidget* w, std::function<QEvent*()> make) {
        QMetaObject::invokeMethod(
            qApp,
            [w, make] {
                QEvent* e = make();
                QApplication::sendEvent(w, e);
                delete e;
            },
            Qt::QueuedConnection);
    };
    // Although aimed at the other window, the move is reported to the loop with its global point
    // 400,300 and the shift set ssShift | ssLeft.
    later(theirs, [] {
        return new QMouseEvent(QEvent::MouseMove, QPointF(5, 5), QPointF(400, 300), Qt::NoButton, Qt::LeftButton,
                               Qt::ShiftModifier);
    });
    // A key message carries the position of the last mouse event, 400,300, and reports Control in
    // the shift state.
    later(mine, [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier); });
    later(theirs, [] {
        return new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(401, 302), Qt::RightButton, Qt::RightButton,
                               Qt::NoModifier);
    });
    later(mine, [] {
        return new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(410, 320), Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier);
    });
    later(theirs, [] {  // after the loop: the window's own again
        return new QMouseEvent(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(420, 320), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
    });
    // The callback returning false ends the loop, here on the left button's release.
    // RunCaptureLoop then answers true.
    bool ended = RunCaptureLoop(c, [&](const TCaptureMessage& m) {
        EXPECT_TRUE(CaptureLoopRunning());
        heard.push_back(std::to_string(m.Msg) + " " + std::to_string(m.Key) + " " + std::to_string(m.Shift) + " " +
                        std::to_string(m.Pos.X) + "," + std::to_string(m.Pos.Y));
        return m.Msg != WM_LBUTTONUP;
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(CaptureLoopRunning());
    EXPECT_EQ(heard, (std::vector<std::string>{
                         std::to_string(WM_MOUSEMOVE) + " 0 " + std::to_string(ssShift | ssLeft) + " 400,300",
                         std::to_string(WM_KEYDOWN) + " " + std::to_string(VK_CONTROL) + " " + std::to_string(ssCtrl) + " 400,300",
                         std::to_string(WM_RBUTTONDOWN) + " 0 " + std::to_string(ssRight) + " 401,302",
                         std::to_string(WM_LBUTTONUP) + " 0 0 410,320",
                     }));
    // Only the press after the loop reached the window.
    QApplication::processEvents();
    // The press at 20,20 reaches MouseDown as 17,15 once the frame offset of 3,5 is removed.
    EXPECT_EQ(other.Log, (std::vector<std::string>{"down 17,15"}));

    // The window going away ends the loop: the capture is lost.
    QMetaObject::invokeMethod(qApp, [&] { c.Hide(); }, Qt::QueuedConnection);
    // Hiding the capturing window while the loop waits ends it with false.
    EXPECT_FALSE(RunCaptureLoop(c, [](const TCaptureMessage&) { return true; }));
}

TEST(DragOutline, FourStripsAboveEverything) {
    GetApplication().Initialize();
    auto strips = [] {
        std::vector<QRect> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "DragOutlineStrip" && w->isVisible()) r.push_back(w->geometry());
        // Sorting by top and then left gives the order: top strip, left strip, right strip, bottom
        // strip.
        std::sort(r.begin(), r.end(), [](const QRect& a, const QRect& b) {
            return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x());
        });
        return r;
    };
    {
        TDragOutline o;
        // Vertical strips are 4 wide and horizontal ones 3 high. The sides run from 53 for 90−50−6
        // = 34 rows, and the right one starts at 200−4 = 196.
        o.Draw(Rect(100, 50, 200, 90), 4, 3);
        EXPECT_EQ(VisibleDragOutline(), &o);
        EXPECT_EQ(strips(), (std::vector<QRect>{QRect(100, 50, 100, 3), QRect(100, 53, 4, 34), QRect(196, 53, 4, 34),
                                                QRect(100, 87, 100, 3)}));
        QWidget* any = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "DragOutlineStrip") any = w;
        ASSERT_NE(any, nullptr);
        EXPECT_TRUE(any->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(any->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        o.Draw(Rect(10, 10, 30, 20), 1, 1);
        // Redrawing keeps four strips and moves them, rather than adding more.
        EXPECT_EQ(strips().size(), 4u);
        EXPECT_EQ(strips().front(), QRect(10, 10, 20, 1));
        o.Hide();
        EXPECT_TRUE(strips().empty());
        EXPECT_EQ(VisibleDragOutline(), nullptr);
        // Drawn again after Hide, so the scope's end must remove the strips and clear the visible
        // outline itself.
        o.Draw(Rect(0, 0, 10, 10), 1, 1);
    }
    EXPECT_EQ(VisibleDragOutline(), nullptr);
    EXPECT_TRUE(strips().empty());
}

TEST(ToolWindows, OwnedTopLevelWindowsKeepTheirPlace) {
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    form.Show();
    TFramed tool;
    tool.SetBounds(400, 300, 80, 40);
    // Passing false leaves the tool window hidden; ShowWindowNoActivate shows it later.
    MakeToolWindow(tool, &form, false);
    QWidget* w = WidgetOf(tool);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(IsToolWindow(tool));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(GetWindowOwner(tool), &form);
    EXPECT_EQ(w->geometry(), QRect(400, 300, 80, 40));
    ShowWindowNoActivate(tool, true);
    EXPECT_TRUE(IsWindowShown(tool));
    SetWindowOwner(tool, nullptr);
    SetWindowTopmost(tool, true);
    // Fetched again after the owner and stay-on-top changes, so the checks look at the control's
    // current widget.
    w = WidgetOf(tool);
    EXPECT_EQ(GetWindowOwner(tool), nullptr);
    EXPECT_TRUE(IsWindowTopmost(tool));
    EXPECT_TRUE(IsWindowShown(tool));
    EXPECT_EQ(w->geometry(), QRect(400, 300, 80, 40));
    EXPECT_EQ(tool.GetBoundsRect(), Bounds(400, 300, 80, 40));
    // The desktop's request to close is the control's to answer.
    tool.Log.clear();
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(IsWindowShown(tool));
    // Even with the owner cleared, the top-level window found for the control is still the form.
    EXPECT_EQ(FindTopLevelWindow(&tool), &form);
}

// Globals, because the hook callback below is a lambda that captures nothing.
int cbtHeard = 0;
TWinControl* cbtWindow = nullptr;

TEST(WindowHooks, SetWhileNeededAndTellingOfFormsGoing) {
    GetApplication().Initialize();
    cbtHeard = 0;
    THookHandle h = SetWindowsHook(WH_CBT, [](const THookMessage& m) {
        ++cbtHeard;
        // Only a destroy notice records its window, and any other code clears it.
        cbtWindow = m.Code == HCBT_DESTROYWND ? m.Window : nullptr;
    });
    ASSERT_NE(h, 0);
    // An unknown hook kind is refused with handle 0.
    EXPECT_EQ(SetWindowsHook(99, [](const THookMessage&) {}), 0);
    EXPECT_TRUE(WindowHooksActive());
    auto* form = new TForm(nullptr);
    delete form;
    EXPECT_EQ(cbtHeard, 1);
    // Only the deleted form's address is compared; the object is gone.
    EXPECT_EQ(cbtWindow, form);
    EXPECT_TRUE(UnhookWindowsHook(h));
    EXPECT_FALSE(UnhookWindowsHook(h));
    EXPECT_FALSE(WindowHooksActive());
    // Once unhooked, creating and destroying a form adds nothing to the count.
    delete new TForm(nullptr);
    EXPECT_EQ(cbtHeard, 1);
}

TEST(SystemMetrics, FixedFramesAndTheScreensWorkAreas) {
    GetApplication().Initialize();
    struct {
        int Index, Value;
    } fixed[] = {{SM_CXFIXEDFRAME, 3}, {SM_CYFIXEDFRAME, 3}, {SM_CXSIZEFRAME, 4}, {SM_CYSIZEFRAME, 4},
                 {SM_CYSMCAPTION, 15}, {SM_CYCAPTION, 19},   {12345, 0}};
    // An unknown index such as 12345 gives 0. The index is streamed so a failure names it.
    for (auto& m : fixed) EXPECT_EQ(GetSystemMetrics(m.Index), m.Value) << m.Index;
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    // One screen: every point and rectangle is on it.
    EXPECT_EQ(MonitorWorkAreaFromPoint(TPoint{-500, 5000}), ScreenWorkArea());
    EXPECT_EQ(MonitorWorkAreaFromRect(Rect(5000, 5000, 5001, 5001)), ScreenWorkArea());
}

TEST(EdgeDrawing, RingsOfTheSystemColours) {
    TBitmap b(12, 10);
    TCanvas& c = b.GetCanvas();
    TRect r = Rect(0, 0, 12, 10);
    // A raised edge is two rings. BF_ADJUST moves each side in by 2, turning 0,0,12,10 into
    // 2,2,10,8.
    DrawEdge(c, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(r, Rect(2, 2, 10, 8));
    struct {
        int X, Y;
        TColor Color;
    } pixels[] = {{0, 0, cl3DLight},  {5, 0, cl3DLight},    {0, 5, cl3DLight},     {11, 5, cl3DDkShadow}, {5, 9, cl3DDkShadow},
                  {1, 1, clBtnHighlight}, {10, 5, clBtnShadow}, {5, 8, clBtnShadow}, {5, 5, clBtnFace}};
    for (auto& p : pixels) EXPECT_EQ(c.GetPixel(p.X, p.Y), ColorToRGB(p.Color)) << p.X << "," << p.Y;
    TRect s = Rect(0, 0, 12, 10);
    // Sunken outer on two sides only: shadow down the left and highlight along the bottom, with
    // the other sides untouched.
    DrawEdge(c, s, BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM);
    EXPECT_EQ(c.GetPixel(0, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(c.GetPixel(5, 9), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(c.GetPixel(5, 0), ColorToRGB(cl3DLight));  // the top left as it was
    EXPECT_EQ(s, Rect(0, 0, 12, 10));                    // no BF_ADJUST

    TBitmap button(14, 14);
    DrawCaptionCloseButton(button.GetCanvas(), Rect(0, 0, 14, 14), false);
    EXPECT_EQ(button.GetCanvas().GetPixel(7, 7), ColorToRGB(clBtnText));  // the cross's centre
    EXPECT_EQ(button.GetCanvas().GetPixel(3, 10), ColorToRGB(clBtnFace));

    TCanvas& t = b.GetCanvas();
    // Text that fits is returned as it is.
    EXPECT_EQ(EllipsizeText(t, "abc", 1000), "abc");
    std::string cut = EllipsizeText(t, "Methods of the unit", t.TextWidth("Methods..."));
    EXPECT_EQ(cut, "Methods...");
    // A width too small for any text still yields two letters and the dots.
    EXPECT_EQ(EllipsizeText(t, "Methods", 1), "Me...");
}

}  // namespace
