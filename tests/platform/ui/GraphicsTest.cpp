// Canvases, fonts and bitmaps: drawing probed pixel by pixel, measuring
// that adds up, and the two text encodings.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"

namespace {

bool Dark(TColor c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// Counts dark pixels in a half-open rectangle: Left and Top are inside, Right and Bottom are not.
// An empty or inverted rectangle gives zero.
int DarkPixels(TCanvas& c, TRect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += Dark(c.GetPixel(x, y));
    return n;
}

}  // namespace

TEST(Graphics, FontsConvertPointsAndPixels) {
    TFont f;
    f.SetSize(10);
    // Size is in points and Height is in pixels, and the two are kept linked. Setting 10 points
    // reads back as a height of -13, while the size reads back unchanged.
    EXPECT_EQ(f.GetHeight(), -13);
    EXPECT_EQ(f.GetSize(), 10);
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    // Setting the same style a second time fires OnChange only once, so a setter that changes
    // nothing raises no event.
    f.SetStyle(fsBold | fsItalic);
    f.SetStyle(fsBold | fsItalic);
    EXPECT_EQ(changes, 1);
    TFont g;
    g.Assign(f);
    EXPECT_TRUE(g.SameFace(f));
    // Assign makes the change stamps equal, and any later change to either font makes them differ.
    // So comparing stamps tells whether two fonts still match.
    EXPECT_EQ(g.GetChangeStamp(), f.GetChangeStamp());
    g.SetColor(clRed);
    EXPECT_NE(g.GetChangeStamp(), f.GetChangeStamp());
    // System colours resolve to fixed values.
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 120, 215));
    // clRed is not a system colour, so it passes through unchanged.
    EXPECT_EQ(ColorToRGB(clRed), clRed);
}

TEST(Graphics, TextIsMeasuredAndDrawnAlike) {
    TBitmap b(200, 40);
    TCanvas& c = b.GetCanvas();
    c.GetFont().SetName("Courier New");
    c.GetFont().SetSize(10);
    TTextMetric tm = c.GetTextMetrics();
    EXPECT_TRUE(tm.FixedPitch);
    // Height is exactly Ascent plus Descent, with nothing added for leading.
    EXPECT_EQ(tm.Height, tm.Ascent + tm.Descent);
    int w = c.TextWidth("x");
    // In a fixed-pitch face every character has the same width, the space included. So eleven
    // characters are eleven times the width of one.
    EXPECT_EQ(c.TextWidth("hello world"), 11 * w);
    EXPECT_EQ(c.TextExtent("ab").cy, tm.Height);
    // Pieces add up in a proportional face too.
    c.GetFont().SetName("DejaVu Sans");
    // A joined string measures the same as the sum of its parts, so callers can measure text piece
    // by piece.
    EXPECT_EQ(c.TextWidth("Wave form"), c.TextWidth("Wave") + c.TextWidth(" ") + c.TextWidth("form"));
    // The same character in either encoding.
    c.SetEncoding(teWin1252);
    int euro1252 = c.TextWidth("\x80");
    c.SetEncoding(teUtf8);
    EXPECT_EQ(euro1252, c.TextWidth("\xE2\x82\xAC"));
    // A width above zero shows that the equal widths above come from a real glyph.
    EXPECT_GT(euro1252, 0);

    // Drawn at the baseline with the pen position moving along.
    c.GetFont().SetName("Courier New");
    c.GetBrush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 200, 40));
    // With taUpdateCP, TextOut ignores its x and starts at the pen position, then moves the pen on
    // by the text's width. Here x = 0 is ignored, drawing starts at 10, and the pen ends at 10 +
    // 2w. With taBaseline, y = 20 is the baseline, so glyphs span from 20 - Ascent to 20 +
    // Descent.
    c.SetTextAlign(taBaseline | taUpdateCP);
    c.SetPenPos(TPoint{10, 0});
    // A clear brush leaves the background untouched, so only glyph pixels turn dark.
    c.GetBrush().SetStyle(bsClear);
    c.TextOut(0, 20, "MM");
    EXPECT_EQ(c.GetPenPos().X, 10 + 2 * w);
    EXPECT_GT(DarkPixels(c, Rect(10, 20 - tm.Ascent, 10 + 2 * w, 20)), 10);
    EXPECT_EQ(DarkPixels(c, Rect(0, 0, 10, 40)), 0);
    EXPECT_EQ(DarkPixels(c, Rect(10, 20 + tm.Descent, 200, 40)), 0);
    // An opaque brush fills the text's cell.
    c.SetTextAlign(taTop);
    c.GetBrush().SetColor(clYellow);
    // taTop also drops taUpdateCP, so x = 100 is used. The yellow opaque brush then fills a
    // space's whole cell from y 0, and the probe at half width and half height lies inside that
    // cell.
    c.TextOut(100, 0, " ");
    EXPECT_EQ(c.GetPixel(100 + w / 2, tm.Height / 2), clYellow);
}

TEST(Graphics, FillInvertTileAndCopy) {
    TBitmap b(20, 10);
    TCanvas& c = b.GetCanvas();
    c.GetBrush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 20, 10));
    // Inverting turns white to black only inside the rectangle, and x 7 lies past its exclusive
    // right edge. Inverting a second time restores white.
    c.InvertRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(c.GetPixel(2, 2), clBlack);
    EXPECT_EQ(c.GetPixel(7, 2), clWhite);
    c.InvertRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(c.GetPixel(2, 2), clWhite);

    // A two-pixel picture tiled with its grid shifted by one.
    TBitmap tile(2, 1);
    tile.GetCanvas().SetPixel(0, 0, clRed);
    tile.GetCanvas().SetPixel(1, 0, clBlue);
    // An offset of (1, 0) shifts the tile grid by one pixel, so the tile column is (x - 4 + 1) mod
    // 2. For x 4 that gives 1 (blue), for x 5 it gives 0 (red), and for x 9 it gives 0 (red). x 10
    // is outside the rectangle, so it stays white.
    c.TiledDraw(Rect(4, 2, 10, 4), tile, 1, 0);
    EXPECT_EQ(c.GetPixel(4, 2), clBlue);
    EXPECT_EQ(c.GetPixel(5, 2), clRed);
    EXPECT_EQ(c.GetPixel(9, 3), clRed);
    EXPECT_EQ(c.GetPixel(10, 3), clWhite);

    TBitmap copy(20, 10);
    copy.GetCanvas().CopyRect(Rect(0, 0, 20, 10), c, Rect(0, 0, 20, 10));
    EXPECT_EQ(copy.GetCanvas().GetPixel(4, 2), clBlue);
    copy.GetCanvas().GetPen().SetColor(clGreen);
    copy.GetCanvas().MoveTo(0, 8);
    // LineTo draws in the pen colour along row 8 from the MoveTo point.
    copy.GetCanvas().LineTo(19, 8);
    EXPECT_EQ(copy.GetCanvas().GetPixel(10, 8), clGreen);

    TPicture pic;
    int changes = 0;
    pic.OnChange = [&](TObject*) { ++changes; };
    // SetGraphic fires OnChange once and takes its size from the graphic.
    pic.SetGraphic(&tile);
    EXPECT_EQ(pic.GetWidth(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(pic.LoadFromFile("/nonexistent/picture.png"), EInvalidGraphic);
}
