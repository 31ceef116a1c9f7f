// Button glyph images checked on images: the state images of 1- to
// 5-image strips, the generated disabled looks, transparency, and the
// shared glyph lists with their reuse of indexes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/toolbars/ButtonGlyph.h"

namespace {

constexpr int W = 8;
constexpr int H = 8;
constexpr TColor Key = clFuchsia;
constexpr TColor Back = 0x302010;  // what the images are drawn over
const TColor CellColors[5] = {clRed, clGreen, clBlue, clOlive, clPurple};

void Fill(TBitmap& b, const TRect& r, TColor c) {
    b.GetCanvas().GetBrush().SetColor(c);
    b.GetCanvas().FillRect(r);
}

// A strip of N cells, each in its own colour with the key colour in its
// bottom-left pixel and top-right corner.
using TBitmapPtr = std::unique_ptr<TBitmap>;

TBitmapPtr Strip(int n) {
    auto b = std::make_unique<TBitmap>(n * W, H);
    for (int i = 0; i < n; ++i) {
        Fill(*b, Bounds(i * W, 0, W, H), CellColors[i]);
        b->GetCanvas().SetPixel(i * W, H - 1, Key);
        b->GetCanvas().SetPixel(i * W + W - 1, 0, Key);
    }
    return b;
}

// The state's image drawn over the background.
TBitmapPtr Drawn(TButtonGlyph& g, TButtonDrawState state) {
    auto out = std::make_unique<TBitmap>(W + 4, H + 4);
    Fill(*out, Rect(0, 0, W + 4, H + 4), Back);
    g.DrawImage(out->GetCanvas(), 0, 0, state);
    return out;
}

TColor At(const TBitmapPtr& b, int x, int y) { return b->GetCanvas().GetPixel(x, y); }

const TColor Face = ColorToRGB(clBtnFace);
const TColor Shadow = ColorToRGB(clBtnShadow);
const TColor Highlight = ColorToRGB(clBtnHighlight);

}  // namespace

TEST(ButtonGlyph, NumberOfImagesFollowsTheStripShape) {
    struct {
        int w, h, expected;
    } cases[] = {{80, 16, 5}, {96, 16, 1}, {32, 16, 2}, {16, 16, 1}, {20, 16, 1}, {0, 0, 1}, {48, 16, 3}};
    for (auto c : cases) {
        TButtonGlyph g;
        TBitmap b(c.w, c.h);
        g.SetGlyph(&b);
        EXPECT_EQ(g.GetNumGlyphs(), c.expected) << c.w << "x" << c.h;
    }
    TButtonGlyph g;
    for (int v : {0, 6, -1}) {
        g.SetNumGlyphs(v);
        EXPECT_EQ(g.GetNumGlyphs(), 1) << v;
    }
    TImageList list(16, 16);
    TBitmap b(48, 16);
    g.SetGlyph(&b);
    EXPECT_EQ(g.GetNumGlyphs(), 3);
    g.SetImages(&list);
    EXPECT_EQ(g.GetNumGlyphs(), 1);  // an image list holds one image a button
    g.SetNumGlyphs(3);
    EXPECT_EQ(g.GetNumGlyphs(), 1);
    g.SetImages(nullptr);
    EXPECT_EQ(g.GetNumGlyphs(), 3);
}

TEST(ButtonGlyph, EveryStateOfStripsOfOneToFiveImages) {
    const TButtonDrawState states[] = {bdsUp, bdsDisabled, bdsDown, bdsExclusive, bdsHot};
    for (int n = 1; n <= 5; ++n) {
        TButtonGlyph g;
        TBitmapPtr strip = Strip(n);
        g.SetGlyph(strip.get());
        ASSERT_EQ(g.GetNumGlyphs(), n);
        for (TButtonDrawState s : states) {
            TBitmapPtr out = Drawn(g, s);
            SCOPED_TRACE("images " + std::to_string(n) + ", state " + std::to_string(int(s)));
            // The key colour is left out everywhere.
            EXPECT_EQ(At(out, W - 1, 0), Back);
            EXPECT_EQ(At(out, 0, H - 1), Back);
            if (s == bdsDisabled && n == 1) {
                // Generated: the whole coloured shape in shadow, its
                // highlight showing one pixel down and right.
                EXPECT_EQ(At(out, 3, 3), Shadow);
                EXPECT_EQ(At(out, W, 4), Highlight);
                EXPECT_EQ(At(out, 4, H), Highlight);
            } else if (s == bdsDisabled) {
                // The strip's own disabled image, a transparent extra
                // column and row.
                EXPECT_EQ(At(out, 3, 3), CellColors[1]);
                EXPECT_EQ(At(out, W, 4), Back);
                EXPECT_EQ(At(out, 4, H), Back);
            } else {
                // Missing images fall back to the up image.
                EXPECT_EQ(At(out, 3, 3), CellColors[int(s) < n ? int(s) : 0]);
                EXPECT_EQ(At(out, W, 4), Back);
            }
        }
    }
}

TEST(ButtonGlyph, DisabledLookInBothStyles) {
    // Black, dark red, white, silver and key-coloured pixels on a row of a
    // one-image glyph of white.
    TBitmap b(W, H);
    Fill(b, Rect(0, 0, W, H), clWhite);
    const TColor row[] = {clBlack, clMaroon, clWhite, clSilver, Key, clBlack};
    for (int x = 0; x < 6; ++x) b.GetCanvas().SetPixel(x, 2, row[x]);
    b.GetCanvas().SetPixel(0, H - 1, Key);
    for (bool old : {false, true}) {
        SCOPED_TRACE(old ? "old style" : "new style");
        TButtonGlyph g;
        g.SetGlyph(&b);
        g.SetOldDisabledStyle(old);
        TBitmapPtr out = Drawn(g, bdsDisabled);
        // The new style keeps every dark pixel, the old style only black.
        EXPECT_EQ(At(out, 0, 2), Shadow);
        EXPECT_EQ(At(out, 1, 2), old ? Back : Shadow);
        EXPECT_EQ(At(out, 5, 2), Shadow);
        // White, silver and the key colour vanish; so does the white field.
        for (int x : {2, 3, 4}) EXPECT_EQ(At(out, x, 2), Back) << x;
        EXPECT_EQ(At(out, 6, 5), Back);
        // The highlight lies one pixel down and right of each shape pixel.
        EXPECT_EQ(At(out, 1, 3), Highlight);
        EXPECT_EQ(At(out, 2, 3), old ? Back : Highlight);
        EXPECT_EQ(At(out, 6, 3), Highlight);
    }
}

TEST(ButtonGlyph, DisabledImageOfAStripIsRecoloured) {
    TBitmapPtr strip = Strip(2);
    strip->GetCanvas().SetPixel(W + 2, 2, clWhite);
    strip->GetCanvas().SetPixel(W + 3, 2, clGray);
    TButtonGlyph g;
    g.SetGlyph(strip.get());
    TBitmapPtr out = Drawn(g, bdsDisabled);
    EXPECT_EQ(At(out, 2, 2), Highlight);
    EXPECT_EQ(At(out, 3, 2), Shadow);
    EXPECT_EQ(At(out, 4, 2), CellColors[1]);
}

TEST(ButtonGlyph, TransparencyComesFromTheBottomLeftPixelOrTheMaskOrAlpha) {
    TBitmap b(W, H);
    Fill(b, Rect(0, 0, W, H), clRed);
    b.GetCanvas().SetPixel(0, H - 1, clLime);
    b.GetCanvas().SetPixel(3, 3, clLime);
    TButtonGlyph g;
    g.SetGlyph(&b);
    EXPECT_EQ(g.GetTransparentColor(), clLime);
    TBitmapPtr out = Drawn(g, bdsUp);
    EXPECT_EQ(At(out, 3, 3), Back);
    EXPECT_EQ(At(out, 4, 3), clRed);

    // An explicit mask decides instead: its white pixels are transparent.
    TBitmap mask(W, H);
    Fill(mask, Rect(0, 0, W, H), clBlack);
    mask.GetCanvas().SetPixel(5, 5, clWhite);
    g.SetGlyphMask(&mask);
    out = Drawn(g, bdsUp);
    EXPECT_EQ(At(out, 3, 3), clLime);
    EXPECT_EQ(At(out, 5, 5), Back);

    // A glyph with its own alpha keeps it; the key colour does not count.
    TButtonGlyph a;
    TBitmap alpha(W, H);
    alpha.SetAlphaFormat(afDefined);
    Fill(alpha, Rect(0, 0, W, H), clLime);
    alpha.GetScanLine(1)[1] = 0x00FF0000u;  // transparent red
    a.SetGlyph(&alpha);
    out = Drawn(a, bdsUp);
    EXPECT_EQ(At(out, 0, H - 1), clLime);
    EXPECT_EQ(At(out, 1, 1), Back);
    // Its disabled look takes its shape from the alpha too.
    out = Drawn(a, bdsDisabled);
    EXPECT_EQ(At(out, 4, 4), Shadow);
    EXPECT_EQ(At(out, 1, 1), Highlight);  // not shadow; lit from (0, 0)
}

TEST(ButtonGlyph, ImagesFromAnImageList) {
    struct TOwner : TComponent {
        TButtonGlyph* Glyph = nullptr;
        void Notification(TComponent* c, TOperation op) override {
            TComponent::Notification(c, op);
            if (op == opRemove && Glyph) Glyph->ComponentRemoved(c);
        }
    } owner;
    TButtonGlyph g(&owner);
    owner.Glyph = &g;
    int changes = 0;
    g.OnChange = [&] { ++changes; };
    auto list = std::make_unique<TImageList>(W, H);
    TBitmapPtr two = Strip(2);
    list->AddMasked(*two, Key);
    ASSERT_EQ(list->GetCount(), 2);
    g.SetImages(list.get());
    g.SetImageIndex(1);
    TBitmapPtr out = Drawn(g, bdsUp);
    EXPECT_EQ(At(out, 3, 3), CellColors[1]);
    EXPECT_EQ(At(out, W - 1, 0), Back);
    EXPECT_EQ(At(Drawn(g, bdsDisabled), 3, 3), Shadow);
    // Out of range: nothing to draw.
    g.SetImageIndex(7);
    EXPECT_EQ(g.CreateImage(bdsUp).Index, -1);
    EXPECT_EQ(At(Drawn(g, bdsUp), 3, 3), Back);
    // A change of the list drops the images and is reported.
    g.SetImageIndex(0);
    EXPECT_EQ(At(Drawn(g, bdsUp), 3, 3), CellColors[0]);
    changes = 0;
    list->ReplaceMasked(0, *two, Key);  // its first cell again, but a change
    EXPECT_EQ(changes, 1);
    list->Clear();
    EXPECT_EQ(g.CreateImage(bdsUp).Index, -1);
    // The list going away is forgotten.
    list.reset();
    EXPECT_EQ(g.GetImages(), nullptr);
}

TEST(ButtonGlyph, ListsAreSharedBySizeReuseIndexesAndGoWhenEmpty) {
    ASSERT_EQ(GetGlyphCache(), nullptr);
    {
        TBitmapPtr strip = Strip(1);
        auto a = std::make_unique<TButtonGlyph>();
        auto b = std::make_unique<TButtonGlyph>();
        a->SetGlyph(strip.get());
        b->SetGlyph(strip.get());
        ASSERT_NE(GetGlyphCache(), nullptr);
        TButtonGlyph::TImage ia = a->CreateImage(bdsUp);
        TButtonGlyph::TImage ib = b->CreateImage(bdsUp);
        EXPECT_EQ(ia.List, ib.List);
        EXPECT_NE(ia.Index, ib.Index);
        EXPECT_EQ(GetGlyphCache()->GetListCount(), 1);
        // Made once: asking again gives the same image.
        EXPECT_EQ(a->CreateImage(bdsHot).Index, ia.Index);
        // The disabled images are one pixel larger: a list of their own.
        TButtonGlyph::TImage da = a->CreateImage(bdsDisabled);
        EXPECT_NE(da.List, ia.List);
        EXPECT_EQ(da.List->GetWidth(), W + 1);
        EXPECT_EQ(GetGlyphCache()->GetListCount(), 2);

        // Dropping a's images frees its indexes; the disabled list, now
        // empty, goes, and the shared one stays for b.
        a->InvalidateImages();
        EXPECT_EQ(GetGlyphCache()->GetListCount(), 1);
        EXPECT_EQ(ib.List->GetUsedCount(), 1);
        EXPECT_EQ(ib.List->GetCount(), 2);
        // A third glyph takes the freed index; the list does not grow.
        TButtonGlyph c;
        TBitmap other(W, H);
        c.SetGlyph(&other);
        TButtonGlyph::TImage ic = c.CreateImage(bdsUp);
        EXPECT_EQ(ic.List, ib.List);
        EXPECT_EQ(ic.Index, ia.Index);
        EXPECT_EQ(ib.List->GetCount(), 2);
        // A glyph of another size has its own list.
        TBitmap big(2 * W, 2 * H);
        a->SetGlyph(&big);
        EXPECT_NE(a->CreateImage(bdsUp).List, ib.List);
        EXPECT_EQ(GetGlyphCache()->GetListCount(), 2);
    }
    EXPECT_EQ(GetGlyphCache(), nullptr);
}

TEST(ButtonGlyph, GlyphListRefusesSmallImages) {
    TGlyphList list(W, H);
    TBitmap small(W - 1, H);
    try {
        list.Add(small, nullptr);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid image size");
    }
    EXPECT_EQ(list.GetUsedCount(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    TBitmap ok(W, H);
    EXPECT_EQ(list.AddMasked(ok, clWhite), 0);
    EXPECT_EQ(list.GetUsedCount(), 1);
}
