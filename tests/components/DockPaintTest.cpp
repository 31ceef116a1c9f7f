// What docks and tool windows draw: the docked frame with its drag handle,
// the floating frame with its caption and close button, the lines between
// a floating toolbar's wrapped lines, a dock's bound lines, and a dock's
// background running on across its tool windows.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/WindowHooks.h"
#include "tests/components/DockSupport.h"

namespace {

QColor Sys(TColor c) {
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QImage Shot(TWinControl& c) { return WidgetOf(c)->grab().toImage(); }

struct TPixel {
    int X, Y;
    TColor Color;
};

void ExpectPixels(const QImage& shot, std::initializer_list<TPixel> pixels) {
    for (const TPixel& p : pixels) EXPECT_EQ(shot.pixelColor(p.X, p.Y), Sys(p.Color)) << p.X << "," << p.Y;
}

TToolbar* ButtonBar(TForm& form, const char* items) {
    auto* bar = new TToolbar(&form);
    bar->SetCaption("Main");
    for (const char* k = items; *k; ++k) {
        TControl* c;
        if (*k == '|') {
            c = new TToolbarSep(&form);
        } else {
            c = new TCustomControl(&form);
            c->SetBounds(0, 0, 23, 22);
        }
        c->SetParent(bar);
    }
    return bar;
}

TEST(DockPaint, DockedFrameAndDragHandle) {
    TDockedForm f;
    f.Show();
    TToolbar* bar = ButtonBar(f.Form, "bb|b");
    bar->SetParent(f.Top);
    ASSERT_EQ((TPoint{bar->GetWidth(), bar->GetHeight()}), (TPoint{88, 26}));
    ExpectPixels(Shot(*bar), {
                                 {0, 0, clBtnHighlight}, {0, 20, clBtnHighlight}, {87, 25, clBtnShadow},  // raised edge
                                 {50, 25, clBtnShadow},  {1, 1, clBtnFace},       {3, 10, clBtnFace},     // ring, handle
                                 {4, 10, clBtnHighlight}, {5, 10, clBtnFace},     {6, 10, clBtnShadow},   // first grip line
                                 {4, 22, clBtnHighlight}, {7, 10, clBtnHighlight}, {9, 10, clBtnShadow},  // its end, the second
                             });
    // The separator's etched line, in the middle of its 6 pixels.
    QImage sep = Shot(*static_cast<TWinControl*>(bar->GetOrderList()[2]));
    EXPECT_EQ(sep.pixelColor(2, 10), Sys(clBtnShadow));
    EXPECT_EQ(sep.pixelColor(3, 10), Sys(clBtnHighlight));
    EXPECT_EQ(sep.pixelColor(0, 10), Sys(clBtnFace));
}

TEST(DockPaint, FloatingFrameCaptionAndLinesBetweenWrappedLines) {
    TDockedForm f;
    f.Show();
    TToolbar* bar = ButtonBar(f.Form, "bb|b");
    bar->FloatRightX = 60;
    bar->SetFloatingPosition(TPoint{300, 300});
    bar->SetParent(&f.Form);
    ASSERT_EQ((TPoint{bar->GetClientWidth(), bar->GetClientHeight()}), (TPoint{54, 53}));
    ExpectPixels(Shot(*bar), {
                                 {0, 0, cl3DLight},          {1, 1, clBtnHighlight},      {2, 2, clBtnFace},  // frame
                                 {61, 75, cl3DDkShadow},     {30, 5, clActiveCaption},    {30, 18, clBtnFace},  // caption
                                 {44, 4, cl3DLight},         {45, 5, clBtnHighlight},                          // close button
                                 {10, 19 + 26, clBtnShadow}, {10, 19 + 27, clBtnHighlight},                    // between lines
                             });

    // Inactive, without hiding, the caption says so.
    bar->SetHideWhenInactive(false);
    QApplicationStateChangeEvent off(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &off);
    EXPECT_EQ(Shot(*bar).pixelColor(30, 5), Sys(clInactiveCaption));
    QApplicationStateChangeEvent on(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &on);
    EXPECT_EQ(Shot(*bar).pixelColor(30, 5), Sys(clActiveCaption));
}

TEST(DockPaint, BoundLines) {
    TDockedForm f;
    f.Show();
    f.Top->SetBoundLines(SetBit(blTop) | SetBit(blBottom));
    EXPECT_EQ(f.Top->GetHeight(), 0);  // lines only around tool windows
    auto* w = new TFixedToolWindow(&f.Form, 100, 22);
    w->SetParent(f.Top);
    QImage s = Shot(*f.Top);
    ASSERT_EQ(s.height(), 28);
    EXPECT_EQ(s.pixelColor(300, 0), Sys(clBtnShadow));
    EXPECT_EQ(s.pixelColor(300, 27), Sys(clBtnHighlight));
    EXPECT_EQ(s.pixelColor(300, 1), Sys(clBtnFace));
}

// Tiles of 2 x 2: red, green / blue, red; blue (bottom left) is the key
// colour of the transparent look.
TEST(DockPaint, BackgroundRunsOnAcrossToolWindows) {
    TDockedForm f;
    f.Show();
    TBitmap tile(2, 2);
    tile.GetCanvas().SetPixel(0, 0, clRed);
    tile.GetCanvas().SetPixel(1, 0, clLime);
    tile.GetCanvas().SetPixel(0, 1, clBlue);
    tile.GetCanvas().SetPixel(1, 1, clRed);
    auto* w = new TFixedToolWindow(&f.Form, 100, 22);
    w->SetDragHandleStyle(dhDouble);
    w->SetParent(f.Top);
    f.Top->SetBackground(tile);
    ASSERT_TRUE(f.Top->UsingBackground());
    QImage dock = Shot(*f.Top);
    EXPECT_EQ(dock.pixelColor(600, 0), QColor(Qt::red));
    EXPECT_EQ(dock.pixelColor(601, 0), QColor(Qt::green));
    EXPECT_EQ(dock.pixelColor(600, 1), QColor(Qt::blue));
    // The tool window at the dock's origin continues the pattern: in its
    // frame (second ring, handle) and its client area.
    QImage bar = Shot(*w);
    EXPECT_EQ(bar.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(bar.pixelColor(3, 10), QColor(Qt::green));
    EXPECT_EQ(bar.pixelColor(20, 11), QColor(Qt::blue));
    f.Top->SetBackgroundTransparent(true);
    EXPECT_EQ(Shot(*f.Top).pixelColor(600, 1), Sys(clBtnFace));
    EXPECT_EQ(Shot(*w).pixelColor(20, 11), Sys(clBtnFace));
    // Not on the tool windows when the dock says so.
    f.Top->SetBackgroundOnToolbars(false);
    EXPECT_EQ(Shot(*w).pixelColor(20, 10), Sys(clBtnFace));
    EXPECT_EQ(Shot(*w).pixelColor(3, 10), Sys(clBtnFace));
}

}  // namespace
