// The small control variants: the status bar with child controls, the font
// combo box, the hover button, the scrolling list box, the gradient
// backdrop and the greying labels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QScrollBar>

#include <cmath>
#include <string>
#include <vector>

#include "ControlEvents.h"
#include "components/controls/Backdrop.h"
#include "components/controls/Enlbl.h"
#include "components/controls/FntCmb.h"
#include "components/controls/XLabel.h"
#include "components/controls/newpan.h"
#include "components/controls/scrlist.h"
#include "components/controls/xbitbtn.h"
#include "platform/ui/FontFaces.h"
#include "platform/ui/Resources.h"

TEST(AStatusBar, HoldsAProgressBarOverAPanel) {
    TShownForm f;
    auto* bar = Place<TAStatusBar>(f, 0, 280, 400, 20);
    EXPECT_TRUE(bar->GetControlStyle() & csAcceptsControls);
    bar->AddPanel().SetWidth(265);
    auto* progress = new TProgressBar(&f.Form);
    progress->SetParent(bar);
    progress->SetBounds(2, 2, 261, 16);
    progress->SetPosition(50);
    ProcessEvents();
    QWidget* w = WidgetOf(*progress);
    EXPECT_EQ(w->parentWidget(), WidgetOf(*bar));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(2, 2, 261, 16));
}

TEST(FontCmbBox, ListsEachFaceOnceSortedAndMarksScalableOnes) {
    TShownForm f;
    auto* box = Place<TFontCmbBox>(f, 10, 10, 200, 24);
    const TStringList& items = box->GetItems();
    std::vector<TFontFace> faces = EnumFontFaces();
    ASSERT_FALSE(faces.empty());
    ASSERT_GT(items.GetCount(), 0);
    EXPECT_LE(items.GetCount(), int(faces.size()));
    for (int i = 1; i < items.GetCount(); ++i) EXPECT_LT(CompareText(items[i - 1], items[i]), 0) << items[i];
    // Each face by its own name: a family that several foundries make is
    // one face, not "Nimbus Roman [urw]" and "Nimbus Roman [UKWN]".
    for (int i = 0; i < items.GetCount(); ++i) EXPECT_EQ(items[i].find(" ["), std::string::npos) << items[i];
    EXPECT_GE(items.IndexOf("DejaVu Sans"), 0);
    box->SetTrueTypeOnly(true);
    for (int i = 0; i < box->GetItems().GetCount(); ++i) EXPECT_TRUE(box->FontTypeOf(i) & TRUETYPE_FONTTYPE);
    // Every other device lists the same faces.
    int screen = items.GetCount();
    box->SetDevice(fdBoth);
    EXPECT_EQ(items.GetCount(), screen);
    box->SetDevice(fdPrinter);
    EXPECT_EQ(items.GetCount(), screen);
    // The face combo's rows fit the mark and the text.
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(box->GetFont());
    EXPECT_EQ(box->GetItemHeight(), std::max(probe.GetCanvas().TextHeight("0") + 2, box->GetTrueTypeBitmap().GetHeight()));
    EXPECT_EQ(static_cast<QComboBox*>(WidgetOf(*box)->findChild<QComboBox*>())->count(), items.GetCount());
}

TEST(FontCmbBox, FontNameIsFoundIgnoringCaseAndReportedOnce) {
    TShownForm f;
    auto* box = Place<TFontCmbBox>(f, 10, 10, 200, 24);
    std::vector<std::string> changes;
    box->OnChange = [&](TObject*) { changes.push_back(box->GetFontName()); };
    box->SetFontName("dejavu sans");
    EXPECT_EQ(box->GetFontName(), "DejaVu Sans");
    EXPECT_EQ(box->GetItems()[box->GetItemIndex()], "DejaVu Sans");
    box->SetFontName("DejaVu Sans");  // the same name: nothing happens
    // Listing the faces again keeps the choice without a report.
    box->SetTrueTypeOnly(true);
    EXPECT_EQ(box->GetFontName(), "DejaVu Sans");
    EXPECT_EQ(changes, (std::vector<std::string>{"DejaVu Sans"}));
    // Picking an entry in the list reports it too.
    QComboBox* face = WidgetOf(*box)->findChild<QComboBox*>();
    int mono = box->GetItems().IndexOf("DejaVu Sans Mono");
    ASSERT_GE(mono, 0);
    face->setCurrentIndex(mono);
    emit face->activated(mono);
    EXPECT_EQ(changes.back(), "DejaVu Sans Mono");
}

// A face that is not installed (the faces of a Windows set-up) selects the
// installed face its text is drawn in, of the same kind.
TEST(FontCmbBox, AFaceNotInstalledSelectsTheFaceDrawnInItsPlace) {
    TShownForm f;
    auto* box = Place<TFontCmbBox>(f, 10, 10, 200, 24);
    box->SetTrueTypeOnly(true);
    std::vector<std::string> changes;
    box->OnChange = [&](TObject*) { changes.push_back(box->GetFontName()); };
    const struct {
        const char* Name;
        const char* Shown;
    } faces[] = {
        {"Courier New", "DejaVu Sans Mono"}, {"MS Sans Serif", "DejaVu Sans"}, {"Times New Roman", "DejaVu Serif"},
        {"Fixedsys", "DejaVu Sans Mono"},    {"No Such Face 42", "DejaVu Sans"}, {"System", "DejaVu Sans"},
    };
    for (const auto& c : faces) {
        box->SetFontName(c.Name);
        EXPECT_EQ(box->GetFontName(), c.Shown) << c.Name;
        ASSERT_GE(box->GetItemIndex(), 0) << c.Name;
        EXPECT_EQ(box->GetItems()[box->GetItemIndex()], c.Shown) << c.Name;
        EXPECT_EQ(PresentFontFace(c.Name), c.Shown) << c.Name;
    }
    // Reported once for each face it came to show.
    EXPECT_EQ(changes, (std::vector<std::string>{"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono",
                                                 "DejaVu Sans"}));
    EXPECT_EQ(PresentFontFace("dejavu serif"), "DejaVu Serif");
}

TEST(FontCmbBox, EntriesShowTheMarkAndTheName) {
    TFontCmbBox box(nullptr);
    int i = box.GetItems().IndexOf("DejaVu Sans");
    ASSERT_GE(i, 0);
    ASSERT_TRUE(box.FontTypeOf(i) & TRUETYPE_FONTTYPE);
    TBitmap out(200, 20);
    box.DrawItemTo(out, i, Rect(0, 2, 200, 18), 0);
    TBitmap& mark = box.GetTrueTypeBitmap();
    const int top = (2 + 18 - mark.GetHeight()) / 2;
    // The mark at the left (its key colour left out), then the name.
    EXPECT_EQ(out.GetCanvas().GetPixel(2, top), mark.GetCanvas().GetPixel(0, 0));
    EXPECT_EQ(out.GetCanvas().GetPixel(2, top + mark.GetHeight() - 1), clWhite);
    int dark = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = mark.GetWidth() + 6; x < 200; ++x) dark += GetRValue(out.GetCanvas().GetPixel(x, y)) < 80;
    EXPECT_GT(dark, 20);
    int leftOfName = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = mark.GetWidth() + 2; x < mark.GetWidth() + 6; ++x) leftOfName += GetRValue(out.GetCanvas().GetPixel(x, y)) < 80;
    EXPECT_EQ(leftOfName, 0);
    // Selected: the highlight colours.
    box.DrawItemTo(out, i, Rect(0, 2, 200, 18), odSelected);
    EXPECT_EQ(out.GetCanvas().GetPixel(190, 10), ColorToRGB(clHighlight));
}

TEST(BitBtnw, HighlightHandCursorAndPointerToTheMiddle) {
    TShownForm f;
    auto* other = Place<TBitBtnw>(f, 200, 10, 80, 30);
    auto* b = Place<TBitBtnw>(f, 10, 10, 80, 30);
    b->SetCaption("&Close");
    EXPECT_TRUE(ScreenCursorLoaded(crHand));
    EXPECT_EQ(b->GetOptions(), SmartMouse);
    // The hand.
    b->SetOptions(HandCursor);
    EXPECT_EQ(b->GetCursor(), crHand);
    EXPECT_EQ(WidgetOf(*b)->cursor().shape(), Qt::BitmapCursor);
    // The caption lights up while the pointer is over the button.
    b->SetOptions(HighLight);
    MoveTo(f, *b, QPoint(40, 15));
    EXPECT_EQ(b->GetFont().GetColor(), clNavy);
    MoveTo(f, *other, QPoint(40, 15));
    EXPECT_EQ(b->GetFont().GetColor(), clWindowText);
    // Without SmartMouse the focus leaves the pointer alone; with it the
    // pointer goes to the middle.
    QCursor::setPos(5, 5);
    b->SetFocus();
    ProcessEvents();
    EXPECT_EQ(QCursor::pos(), QPoint(5, 5));
    other->SetFocus();
    ProcessEvents();
    QPoint centre = WidgetOf(*other)->mapToGlobal(QPoint(40, 15));
    EXPECT_EQ(QCursor::pos(), centre);
}

TEST(ScrollListBox, HorizontalRangeFollowsTheWidestLine) {
    TShownForm f;
    auto* l = Place<TScrollListBox>(f, 10, 10, 150, 100);
    QListWidget* face = WidgetOf(*l)->findChild<QListWidget*>();
    ASSERT_NE(face, nullptr);
    auto range = [&] { return face->horizontalScrollBar()->maximum() + face->viewport()->width(); };
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(l->GetFont());
    auto width = [&](const std::string& s) { return probe.GetCanvas().TextWidth(s + "x"); };
    std::string wide;
    while (probe.GetCanvas().TextWidth(wide) < 300) wide += "w";

    TStringList& items = l->GetItems();
    items.Add("short");
    items.Add("a little longer");
    EXPECT_EQ(l->GetWidest(), width("a little longer"));
    EXPECT_EQ(l->GetHorizontalExtent(), l->GetWidest());
    EXPECT_EQ(face->horizontalScrollBar()->maximum(), 0);  // fits
    items.Insert(1, wide);
    ProcessEvents();
    EXPECT_EQ(l->GetWidest(), width(wide));
    EXPECT_GE(range(), 300);
    face->horizontalScrollBar()->setValue(face->horizontalScrollBar()->maximum());
    EXPECT_GT(l->GetHorizontalScrollPos(), 0);
    // Deleting the widest line scrolls back and shrinks the range.
    items.Delete(1);
    ProcessEvents();
    EXPECT_EQ(l->GetWidest(), width("a little longer"));
    EXPECT_EQ(l->GetHorizontalScrollPos(), 0);
    EXPECT_EQ(face->horizontalScrollBar()->maximum(), 0);
    // Deleting a narrower line leaves the range.
    items.Delete(0);
    EXPECT_EQ(l->GetWidest(), width("a little longer"));
    // Other changes measure everything again.
    items.SetText("one\ntwo\n" + wide + "\n");
    EXPECT_EQ(l->GetWidest(), width(wide));
    l->GetFont().SetSize(14);
    probe.GetCanvas().SetFont(l->GetFont());
    EXPECT_EQ(l->GetWidest(), width(wide));
    items.Clear();
    EXPECT_EQ(l->GetWidest(), 0);
    EXPECT_EQ(l->GetHorizontalExtent(), 0);
}

TEST(ScrollListBox, TabsStopEveryTabWidthQuarterOfADigit) {
    TScrollListBox l(nullptr);
    l.SetTabWidth(32);
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(l.GetFont());
    const int stop = int(std::lround(32 * probe.GetCanvas().TextWidth("0") / 4.0));
    EXPECT_EQ(l.TabStopPixels(), stop);
    l.GetItems().Add("ab\tc");
    EXPECT_EQ(l.GetWidest(), stop + probe.GetCanvas().TextWidth("cx"));
    l.GetItems().Add("\t\tz");
    EXPECT_EQ(l.GetWidest(), 2 * stop + probe.GetCanvas().TextWidth("zx"));
}

namespace {

struct TTypedList : TScrollListBox {
    using TScrollListBox::TScrollListBox;
    // As if the last key came Ms milliseconds earlier.
    void Wait(uint32_t ms) { FLastKeyTime -= ms; }
};

}  // namespace

TEST(ScrollListBox, TypingSelectsTheFirstLineThatBeginsSo) {
    TShownForm f;
    auto* l = Place<TTypedList>(f, 10, 10, 150, 100);
    l->GetItems().SetCommaText("alpha,Abacus,abc,beta,Ba,zulu");
    l->SetAutoSearch(true);
    l->SetFocus();
    ProcessEvents();
    struct {
        const char* keys;
        uint32_t pauseBefore;
        const char* search;
        int index;
    } steps[] = {
        {"a", 0, "A", 0},      {"b", 0, "AB", 1},    {"c", 0, "ABC", 2},
        {"b", 2000, "B", 3},   {"a", 0, "BA", 4},    {"x", 0, "BAX", 4},  // no match: the selection stays
        // (Under a second, with room for the time the keys themselves take
        // on a loaded machine.)
        {"z", 1001, "Z", 5},   {"u", 900, "ZU", 5},
    };
    for (auto& s : steps) {
        l->Wait(s.pauseBefore);
        Type(f, s.keys);
        EXPECT_EQ(UpperCase(l->GetSearchText()), s.search) << s.keys;
        EXPECT_EQ(l->GetItemIndex(), s.index) << s.keys;
    }
    // Backspace and Escape start the search again.
    Key(f, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(l->GetSearchText(), "");
    Type(f, "b");
    Key(f, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(l->GetSearchText(), "");
    // At most 32 characters are kept.
    Type(f, std::string(40, 'q'));
    EXPECT_EQ(l->GetSearchText(), std::string(32, 'q'));
}

TEST(Backdrop, GradientsInEveryDirection) {
    const TColor blue = RGB(0, 0, 255), black = clBlack;
    auto mid = [](int band) { return RGB(0, 0, 255 - band); };  // blue towards black
    struct {
        TDirection d;
        int x, y;
        TColor expected;
    } cases[] = {
        // 256 x 256 pixels: band i is pixel row (or column) i.
        {bdUp, 100, 0, blue},        {bdUp, 100, 255, black},      {bdUp, 100, 128, mid(128)},
        {bdDown, 100, 0, black},     {bdDown, 100, 255, blue},     {bdDown, 100, 64, RGB(0, 0, 64)},
        {bdLeft, 0, 100, blue},      {bdLeft, 255, 100, black},    {bdLeft, 10, 100, mid(10)},
        {bdRight, 0, 100, black},    {bdRight, 255, 100, blue},
        {bdHorzIn, 100, 0, black},   {bdHorzIn, 100, 255, black},  {bdHorzIn, 100, 127, RGB(0, 0, 254)},
        {bdHorzIn, 100, 128, RGB(0, 0, 254)}, {bdHorzIn, 100, 10, RGB(0, 0, 20)},
        {bdHorzOut, 100, 0, blue},   {bdHorzOut, 100, 255, blue},  {bdHorzOut, 100, 127, RGB(0, 0, 1)},
        {bdVertIn, 0, 100, black},   {bdVertIn, 127, 100, RGB(0, 0, 254)}, {bdVertIn, 245, 100, RGB(0, 0, 20)},
        {bdVertOut, 255, 100, blue}, {bdVertOut, 128, 100, RGB(0, 0, 1)},
    };
    TShownForm f(256, 256);
    auto* b = new TBackdrop(&f.Form);
    b->SetParent(&f.Form);
    f.Form.Realign();
    ProcessEvents();
    ASSERT_EQ(b->GetClientWidth(), 256);
    ASSERT_EQ(b->GetClientHeight(), 256);
    for (auto c : cases) {
        b->SetDirection(c.d);
        TBitmap shot;
        b->PaintTo(shot);
        EXPECT_EQ(shot.GetCanvas().GetPixel(c.x, c.y), c.expected) << int(c.d) << " at " << c.x << "," << c.y;
    }
    // Another colour, and a smaller area where bands share pixels.
    b->SetDirection(bdUp);
    b->SetColor(TBackClrs::clYellow);
    TBitmap shot;
    b->PaintTo(shot);
    EXPECT_EQ(shot.GetCanvas().GetPixel(5, 0), RGB(255, 255, 0));
    EXPECT_EQ(shot.GetCanvas().GetPixel(5, 128), RGB(127, 127, 0));
}

TEST(GreyingLabels, GreyWhileDisabled) {
    TLabelW a(nullptr);
    TEnabLBL b(nullptr);
    for (TLabel* l : {static_cast<TLabel*>(&a), static_cast<TLabel*>(&b)}) {
        l->SetEnabled(false);
        EXPECT_EQ(l->GetFont().GetColor(), clGray);
        l->SetEnabled(true);
        EXPECT_EQ(l->GetFont().GetColor(), clWindowText);
    }
}
