// The layer's drawing services beyond the canvas: named bitmaps and
// cursors of our own drawing, bitmaps with alpha, image lists, text in a
// rectangle, focus rectangles, accelerators, the pointer and font faces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <string>

#include "platform/ui/BitBtn.h"
#include "platform/ui/DialogChars.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FontFaces.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Sets the brush colour and fills r; the brush colour stays changed on that canvas afterwards.
void Fill(TBitmap& b, const TRect& r, TColor c) {
    b.GetCanvas().GetBrush().SetColor(c);
    b.GetCanvas().FillRect(r);
}

// Counts pixels in r whose red channel is below 100. Black text counts, white and red do not, and
// blue (red 0) would count too.
int Dark(TBitmap& b, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += GetRValue(b.GetCanvas().GetPixel(x, y)) < 100;
    return n;
}

}  // namespace

// Each named bitmap must have its stated size, ignored alpha, and the key colour in its
// bottom-left pixel (0, height - 1).
TEST(Resources, NamedBitmapsHaveTheirKeyColourBottomLeft) {
    struct {
        const char* name;
        int width, height;
        TColor key;
    } cases[] = {
        {"CHECKED", 14, 14, clFuchsia},    {"UNCHECKED", 14, 14, clFuchsia}, {"GRAYED", 14, 14, clFuchsia},
        {"MSPICKED", 13, 13, clFuchsia},   {"MSUNPICKED", 13, 13, clFuchsia}, {"TTF_FONT", 12, 11, clFuchsia},
        {"PRN_FONT", 12, 11, clFuchsia},   {"FAVFOLD", 32, 16, clLime},       {"FAVOVL", 16, 16, clLime},
        {"FAVNOFOLD", 16, 16, clLime},
    };
    for (auto& c : cases) {
        TBitmap b;
        LoadBitmapResource(b, c.name);
        EXPECT_EQ(b.GetWidth(), c.width) << c.name;
        EXPECT_EQ(b.GetHeight(), c.height) << c.name;
        EXPECT_EQ(b.GetAlphaFormat(), afIgnored) << c.name;
        EXPECT_EQ(b.GetCanvas().GetPixel(0, c.height - 1), c.key) << c.name;
        // Something is drawn besides the key colour.
        int drawn = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) drawn += b.GetCanvas().GetPixel(x, y) != c.key;
        EXPECT_GT(drawn, 8) << c.name;
    }
    TBitmap b;
    // Unknown names, a cursor-only name and a wrong-case name all throw EResNotFound, and the
    // message is checked word for word.
    for (const char* bad : {"NOPE", "HAND", "checked"}) {
        try {
            LoadBitmapResource(b, bad);
            ADD_FAILURE() << bad;
        } catch (const EResNotFound& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Resource ") + bad + " not found");
        }
    }
    // A bitmap name is not found by the cursor loader either.
    EXPECT_THROW(LoadCursorResource(7, "CHECKED"), EResNotFound);
}

// Cursor slot 5 is empty until loaded.
TEST(Resources, CursorSlotsShowOurCursors) {
    EXPECT_FALSE(ScreenCursorLoaded(5));
    LoadCursorResource(5, "HAND");
    EXPECT_TRUE(ScreenCursorLoaded(5));
    TCustomControl c(nullptr);
    c.SetBounds(0, 0, 50, 50);
    // A control given slot 5 gets a 32x32 bitmap cursor with hot spot (6, 0).
    c.SetCursor(5);
    QCursor cursor = static_cast<QWidget*>(c.GetHandle())->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(6, 0));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    // The drag-copy pointer is ours from the start.
    SetScreenCursor(crDragCopy);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    SetScreenCursor(crDefault);
    // Standard shapes stay the toolkit's.
    c.SetCursor(crIBeam);
    EXPECT_EQ(static_cast<QWidget*>(c.GetHandle())->cursor().shape(), Qt::IBeamCursor);
}

// Pixels are 32-bit words with alpha in the top byte. A new bitmap reads 0xFFFFFFFF: white and
// opaque.
TEST(Bitmaps, AlphaIsKeptWhenDefinedAndComposited) {
    TBitmap b(4, 4);
    EXPECT_EQ(b.GetAlphaFormat(), afIgnored);
    EXPECT_EQ(b.GetScanLine(0)[0], 0xFFFFFFFFu);  // white, opaque
    b.SetAlphaFormat(afDefined);
    b.GetScanLine(1)[1] = 0x00000000u;  // transparent
    // 0xFFFF0000 reads back as clRed, so red sits in bits 16–23 below the alpha byte.
    b.GetScanLine(2)[2] = 0xFFFF0000u;  // red
    TBitmap copy;
    // Assign carries the alpha format along with the pixels.
    copy.Assign(b);
    EXPECT_EQ(copy.GetAlphaFormat(), afDefined);
    TBitmap out(4, 4);
    Fill(out, Rect(0, 0, 4, 4), clBlue);
    out.GetCanvas().Draw(0, 0, copy);
    // The transparent pixel lets the blue underneath through; the opaque pixels replace it.
    EXPECT_EQ(out.GetCanvas().GetPixel(1, 1), clBlue);
    EXPECT_EQ(out.GetCanvas().GetPixel(2, 2), clRed);
    EXPECT_EQ(out.GetCanvas().GetPixel(0, 0), clWhite);
    // Back to ignored: every pixel opaque.
    copy.SetAlphaFormat(afIgnored);
    // Switching back to afIgnored forces alpha to 0xFF, even where it was 0.
    EXPECT_EQ(copy.GetScanLine(1)[1] >> 24, 0xFFu);
    // Row 4 is past the last row of a 4-row bitmap.
    EXPECT_THROW(copy.GetScanLine(4), EInvalidGraphic);
}

// A change link is told of every change, with the list as sender.
TEST(ImageLists, AddMaskReplaceDeleteDrawAndTellTheirLinks) {
    TImageList list(4, 4);
    TChangeLink link;
    int changes = 0;
    link.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.RegisterChanges(&link);
    EXPECT_EQ(link.GetSender(), &list);
    // A strip of two images, the second masked by its green.
    TBitmap strip(8, 4);
    Fill(strip, Rect(0, 0, 4, 4), clRed);
    Fill(strip, Rect(4, 0, 8, 4), clLime);
    strip.GetCanvas().SetPixel(5, 1, clBlue);
    // An 8x4 strip splits into two 4x4 images, and the index of the first one is returned. The two
    // adds raise changes to 2, one per call rather than one per image.
    EXPECT_EQ(list.AddMasked(strip, clLime), 0);
    EXPECT_EQ(list.GetCount(), 2);
    // An explicit mask: white is transparent.
    TBitmap one(4, 4), mask(4, 4);
    Fill(one, Rect(0, 0, 4, 4), clYellow);
    Fill(mask, Rect(0, 0, 4, 4), clBlack);
    mask.GetCanvas().SetPixel(0, 0, clWhite);
    EXPECT_EQ(list.Add(&one, &mask), 2);
    EXPECT_EQ(changes, 2);

    TBitmap out(4, 4);
    // Refills out with gray, draws image index at 0,0 and reads one pixel, so gray means
    // transparent there.
    auto drawn = [&](int index, int x, int y) {
        Fill(out, Rect(0, 0, 4, 4), clGray);
        list.Draw(out.GetCanvas(), 0, 0, index);
        return out.GetCanvas().GetPixel(x, y);
    };
    EXPECT_EQ(drawn(0, 2, 2), clRed);
    // In image 1 the lime background is masked out, but the blue dot at (1,1) stays.
    EXPECT_EQ(drawn(1, 2, 2), clGray);
    EXPECT_EQ(drawn(1, 1, 1), clBlue);
    EXPECT_EQ(drawn(2, 0, 0), clGray);
    EXPECT_EQ(drawn(2, 1, 0), clYellow);
    EXPECT_EQ(drawn(9, 1, 0), clGray);  // no such image: nothing drawn
    // A masked-out pixel comes back with alpha 0 in a bitmap with afDefined.
    TBitmap got;
    list.GetBitmap(1, got);
    EXPECT_EQ(got.GetAlphaFormat(), afDefined);
    EXPECT_EQ(got.GetScanLine(0)[0] >> 24, 0u);

    // clNone masks no colour, so the yellow image shows everywhere. Replace and Delete each add
    // one change, taking the count from 2 to 4.
    list.ReplaceMasked(1, one, clNone);
    EXPECT_EQ(drawn(1, 2, 2), clYellow);
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(changes, 4);
    // Errors with the class library's messages.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const EInvalidOperation& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    TBitmap small(3, 4);
    // A 3-pixel width does not match the list's 4, and indexes 5 and 7 are past the end.
    EXPECT_EQ(message([&] { list.Add(&small, nullptr); }), "Invalid image size");
    EXPECT_EQ(message([&] { list.Replace(5, &one, nullptr); }), "Unable to Replace Image");
    EXPECT_EQ(message([&] { list.Replace(0, &small, nullptr); }), "Invalid image size");
    EXPECT_EQ(message([&] { list.Delete(7); }), "Invalid ImageList Index");
    // Index -1 deletes every image.
    list.Delete(-1);
    EXPECT_EQ(list.GetCount(), 0);
    // A new size empties the list; a link that goes away unregisters.
    list.AddMasked(strip, clLime);
    // Changing the width discards all images.
    list.SetWidth(8);
    EXPECT_EQ(list.GetCount(), 0);
    {
        // The link is destroyed while still registered; Clear must not reach it afterwards.
        TChangeLink temporary;
        list.RegisterChanges(&temporary);
    }
    list.Clear();
    // Unregistering clears the link's sender.
    list.UnRegisterChanges(&link);
    EXPECT_EQ(link.GetSender(), nullptr);
}

TEST(Drawing, TextIsMeasuredAndItsAcceleratorUnderlined) {
    TBitmap b(200, 60);
    TCanvas& c = b.GetCanvas();
    Fill(b, Rect(0, 0, 200, 60), clWhite);
    TRect r = Rect(10, 10, 10, 10);
    // With DT_CALCRECT, r grows from its top-left corner and the height is returned. The '&' is
    // dropped from the width unless DT_NOPREFIX is given.
    int h = DrawText(c, "&File", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), c.TextWidth("File"));
    EXPECT_EQ(h, c.TextHeight("File"));
    EXPECT_EQ(r.Height(), h);
    r = Rect(10, 10, 10, 10);
    DrawText(c, "&File", r, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), c.TextWidth("&File"));
    // Word breaks within a width give more lines.
    r = Rect(0, 0, c.TextWidth("alpha beta") - 1, 0);
    int two = DrawText(c, "alpha beta gamma", r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(two, 2 * h);
    // Only between words: a key name such as Ctrl-Del stays whole on the
    // next line.
    r = Rect(0, 0, c.TextWidth("press Ctrl-") + 1, 0);
    EXPECT_EQ(DrawText(c, "press Ctrl-Del", r, DT_CALCRECT | DT_WORDBREAK), 2 * h);
    EXPECT_EQ(r.Width(), c.TextWidth("Ctrl-Del"));
    // The underline runs below the accelerator only.
    r = Rect(10, 10, 190, 10 + h + 4);
    // bsClear leaves the background unfilled, so only glyph and underline pixels turn dark.
    c.GetBrush().SetStyle(bsClear);
    DrawText(c, "M&MMM", r, DT_SINGLELINE);
    const int w = c.TextWidth("M");
    // Scans upward from the line's bottom row for a row where the second M's cell, minus one pixel
    // at each side, is fully dark. The same row under the third M must then be clear.
    int underline = -1;
    for (int y = 10 + h - 1; y >= 10 && underline < 0; --y)
        if (Dark(b, Rect(10 + w + 1, y, 10 + 2 * w - 1, y + 1)) == w - 2) underline = y;
    ASSERT_GE(underline, 0);
    EXPECT_EQ(Dark(b, Rect(10 + 2 * w + 1, underline, 10 + 3 * w - 1, underline + 1)), 0);
    // Centred in a rectangle.
    Fill(b, Rect(0, 0, 200, 60), clWhite);
    r = Rect(0, 0, 200, 60);
    DrawText(c, "x", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // A single centred "x" leaves the left 90 columns empty and marks the middle square.
    EXPECT_EQ(Dark(b, Rect(0, 0, 90, 60)), 0);
    EXPECT_GT(Dark(b, Rect(90, 20, 110, 40)), 0);
}

TEST(Drawing, FocusRectangleTwiceLeavesNoTrace) {
    TBitmap b(20, 10);
    Fill(b, Rect(0, 0, 20, 10), clWhite);
    // The first pass draws a dotted outline: (2,2) turns black, (3,2) stays white and the inside
    // is untouched. The second pass over the same rectangle removes it again.
    DrawFocusRect(b.GetCanvas(), Rect(2, 2, 18, 8));
    EXPECT_EQ(b.GetCanvas().GetPixel(2, 2), clBlack);
    EXPECT_EQ(b.GetCanvas().GetPixel(3, 2), clWhite);
    EXPECT_EQ(b.GetCanvas().GetPixel(10, 5), clWhite);
    DrawFocusRect(b.GetCanvas(), Rect(2, 2, 18, 8));
    EXPECT_EQ(Dark(b, Rect(0, 0, 20, 10)), 0);
    // Transparent copies leave the key colour out.
    TBitmap src(4, 1);
    Fill(src, Rect(0, 0, 4, 1), clRed);
    src.GetCanvas().SetPixel(1, 0, clLime);
    // Lime pixels of the source are skipped, so (1,0) keeps the white beneath.
    DrawTransparent(b.GetCanvas(), 0, 0, src, Rect(0, 0, 4, 1), clLime);
    EXPECT_EQ(b.GetCanvas().GetPixel(0, 0), clRed);
    EXPECT_EQ(b.GetCanvas().GetPixel(1, 0), clWhite);
}

TEST(DialogChars, HotkeysOfCaptions) {
    struct {
        const char* caption;
        char key;
    } cases[] = {{"&File", 'F'}, {"Sa&ve as", 'V'}, {"a&&b", 0}, {"a&&&b", 'B'}, {"end&", 0}, {"none", 0}, {"&1st", '1'}};
    // The letter after a single '&' is returned in upper case. "&&" is a literal ampersand, so
    // "a&&&b" gives 'B', while a trailing '&' or no '&' gives 0.
    for (auto c : cases) EXPECT_EQ(GetHotkey(c.caption), c.key) << c.caption;
}

TEST(Pointer, TheControlUnderThePointerAndMovingIt) {
    TPanel outer(nullptr);
    outer.SetBounds(30, 40, 200, 100);
    auto* inner = new TPanel(&outer);
    inner->SetParent(&outer);
    inner->SetBounds(10, 20, 50, 30);
    inner->SetEnabled(false);
    auto* w = static_cast<QWidget*>(outer.GetHandle());
    w->show();
    QApplication::processEvents();
    QPoint q = static_cast<QWidget*>(inner->GetHandle())->mapToGlobal(QPoint(5, 6));
    TPoint p{q.x(), q.y()};
    // Disabled controls are found too.
    EXPECT_EQ(FindVCLWindow(p), inner);
    // (150,80) in outer lies outside inner, which spans 10–60 by 20–50.
    q = w->mapToGlobal(QPoint(150, 80));
    TPoint o{q.x(), q.y()};
    EXPECT_EQ(FindVCLWindow(o), &outer);
    // The pointer is moved and read back at the same screen point.
    SetCursorPos(o.X, o.Y);
    EXPECT_EQ(GetCursorPos(), o);
    EXPECT_FALSE(MouseButtonHeld());
}

TEST(FontFaces, EachFamilyOnceScalableAsTrueType) {
    std::vector<TFontFace> faces = EnumFontFaces();
    ASSERT_FALSE(faces.empty());
    bool dejaVu = false;
    // Names must be pairwise distinct and each type TrueType or raster; DejaVu Sans must be
    // present and TrueType.
    for (size_t i = 0; i < faces.size(); ++i) {
        for (size_t j = i + 1; j < faces.size(); ++j) EXPECT_NE(faces[i].Name, faces[j].Name);
        EXPECT_TRUE(faces[i].FontType == TRUETYPE_FONTTYPE || faces[i].FontType == RASTER_FONTTYPE);
        if (faces[i].Name == "DejaVu Sans") dejaVu = faces[i].FontType == TRUETYPE_FONTTYPE;
    }
    EXPECT_TRUE(dejaVu);
}

TEST(BitBtn, GlyphImagesForEnabledAndDisabled) {
    TBitBtn b(nullptr);
    b.SetBounds(0, 0, 100, 30);
    b.SetCaption("&Cancel");
    TBitmap strip(32, 16);
    Fill(strip, Rect(0, 0, 16, 16), clRed);
    Fill(strip, Rect(16, 0, 32, 16), clGray);
    strip.GetCanvas().SetPixel(0, 15, clLime);
    // A 32x16 strip holds two 16x16 glyphs: the first for enabled, the second for disabled.
    b.SetGlyph(&strip);
    EXPECT_EQ(b.GetNumGlyphs(), 2);
    auto* face = static_cast<QWidget*>(b.GetHandle())->findChild<QPushButton*>();
    ASSERT_NE(face, nullptr);
    QImage on = face->icon().pixmap(16, 16, QIcon::Normal).toImage();
    QImage off = face->icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(on.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(off.pixelColor(5, 5), QColor(128, 128, 128));
    // The lime bottom-left pixel of the first glyph is the key colour, and it turns transparent.
    EXPECT_EQ(on.pixelColor(0, 15).alpha(), 0);  // the key colour
    // The caption takes the font's colour.
    b.GetFont().SetColor(clNavy);
    EXPECT_EQ(face->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    // A null glyph removes the icon.
    b.SetGlyph(nullptr);
    EXPECT_TRUE(face->icon().isNull());
}
