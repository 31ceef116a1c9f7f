/*
 * Builds and caches the images a button draws for each of its states, from either a strip of up to
 * five equal cells or one entry of an external image list. TButtonGlyph cuts out the cell for a
 * state and makes pixels transparent by the source's alpha, a white-masked bitmap or a key colour.
 * For the disabled state it derives an embossed or recoloured image. Generated images go into
 * TGlyphList objects shared through one process-wide TGlyphCache, one list per image size, counted
 * so that a list is dropped once no glyph holds or uses it. Any change to the source, mask, list,
 * index or style calls InvalidateImages to free the cached slots, and Changed to notify the owner.
 */
#include "components/toolbars/ButtonGlyph.h"

#include <algorithm>

namespace {

// Shared by every TButtonGlyph; created by the first constructor or Generate call that finds it
// null, and deleted by a destructor that finds it empty.
TGlyphCache* gCache = nullptr;

// Forces full alpha, so a colour such as clBtnFace becomes an opaque pixel that compares equal
// with cell pixels.
uint32_t Argb(TColor c) {
    TColor rgb = ColorToRGB(c);
    return 0xFF000000u | uint32_t(GetRValue(rgb)) << 16 | uint32_t(GetGValue(rgb)) << 8 | uint32_t(GetBValue(rgb));
}

constexpr uint32_t kRgb = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kSilver = 0xC0C0C0u;
constexpr uint32_t kGrey = 0x808080u;

// An image as straight 0xAARRGGBB pixels; alpha 0 is transparent.
struct TCell {
    int W = 0;
    int H = 0;
    std::vector<uint32_t> Px;
    uint32_t& At(int x, int y) { return Px[size_t(y * W + x)]; }
    // Alpha of 128 or more counts as opaque, so half-transparent edge pixels of alpha images still
    // join the disabled shape.
    bool Opaque(int x, int y) const { return (Px[size_t(y * W + x)] >> 24) >= 128; }
    uint32_t Rgb(int x, int y) const { return Px[size_t(y * W + x)] & kRgb; }
};

TCell MakeCell(int w, int h, uint32_t fill) { return TCell{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), fill)}; }

// Cell X0 of Source, W x H. Pixels that the source's alpha, the explicit
// mask (white) or the key colour leave out become transparent.
TCell Cut(TBitmap& source, int x0, int w, int h, TBitmap* mask, const uint32_t* key) {
    // Starts fully transparent, so the parts of the W x H cell beyond the source's right or bottom
    // edge stay transparent.
    TCell c = MakeCell(w, h, 0);
    bool alpha = source.GetAlphaFormat() == afDefined;
    for (int y = 0; y < h && y < source.GetHeight(); ++y) {
        const uint32_t* line = source.GetScanLine(y);
        for (int x = 0; x < w && x0 + x < source.GetWidth(); ++x) c.At(x, y) = alpha ? line[x0 + x] : (line[x0 + x] | 0xFF000000u);
    }
    // A source with defined alpha keeps its own transparency and ignores mask and key; otherwise a
    // given mask wins over the key.
    if (alpha) return c;
    if (mask) {
        for (int y = 0; y < h && y < mask->GetHeight(); ++y) {
            const uint32_t* line = mask->GetScanLine(y);
            for (int x = 0; x < w && x0 + x < mask->GetWidth(); ++x)
                if ((line[x0 + x] & kRgb) == kWhite) c.At(x, y) = 0;
        }
    } else if (key) {
        for (uint32_t& p : c.Px)
            if ((p & kRgb) == (*key & kRgb)) p = 0;
    }
    return c;
}

void ToBitmap(const TCell& c, TBitmap& b) {
    b.SetAlphaFormat(afDefined);
    b.SetSize(c.W, c.H);
    for (int y = 0; y < c.H; ++y) std::copy_n(c.Px.begin() + y * c.W, c.W, b.GetScanLine(y));
}

// The pixels of an image that make the shape of its disabled look: the
// dark ones (the old way: the black ones) among the opaque.
bool InShape(const TCell& c, int x, int y, bool oldStyle) {
    // In the new style, every opaque pixel that is neither white nor silver is in the shape; the
    // old style takes only pure black.
    if (!c.Opaque(x, y)) return false;
    uint32_t rgb = c.Rgb(x, y);
    return oldStyle ? rgb == 0 : rgb != kWhite && rgb != kSilver;
}

}  // namespace

// ---------------------------------------------------------------- TGlyphList

TGlyphList::TGlyphList(int width, int height) : TCustomImageList(width, height) {}

// Reuses the lowest slot that Delete freed before adding a blank image, so handed-out indexes stay
// stable and the base list only grows.
int TGlyphList::AllocateIndex() {
    auto it = std::find(FUsed.begin(), FUsed.end(), false);
    if (it != FUsed.end()) return int(it - FUsed.begin());
    TBitmap blank(GetWidth(), GetHeight());
    int index = TCustomImageList::Add(&blank, nullptr);
    // Keeps FUsed as long as the base list; the new slot stays unused until Commit marks it.
    FUsed.resize(size_t(GetCount()), false);
    return index;
}

void TGlyphList::Commit(int index) {
    FUsed[size_t(index)] = true;
    ++FUsedCount;
}

int TGlyphList::Add(TBitmap& image, TBitmap* mask) {
    // Throws when the image is smaller than one list entry; larger images are passed on to
    // Replace.
    if (image.GetWidth() < GetWidth() || image.GetHeight() < GetHeight()) throw EInvalidOperation("Invalid image size");
    int index = AllocateIndex();
    Replace(index, &image, mask);
    Commit(index);
    return index;
}

int TGlyphList::AddMasked(TBitmap& image, TColor maskColor) {
    if (image.GetWidth() < GetWidth() || image.GetHeight() < GetHeight()) throw EInvalidOperation("Invalid image size");
    int index = AllocateIndex();
    ReplaceMasked(index, image, maskColor);
    Commit(index);
    return index;
}

void TGlyphList::Delete(int index) {
    // Out-of-range or already free indexes are ignored, so FUsedCount cannot drop twice for one
    // slot.
    if (index < 0 || index >= int(FUsed.size()) || !FUsed[size_t(index)]) return;
    FUsed[size_t(index)] = false;
    --FUsedCount;
}

// ---------------------------------------------------------------- TGlyphCache

TGlyphList* TGlyphCache::GetList(int width, int height) {
    // Searches newest first; a match counts as one more holder, which must later be given back
    // through ReturnList.
    for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
        if (it->List->GetWidth() == width && it->List->GetHeight() == height) {
            ++it->Holders;
            return it->List.get();
        }
    FLists.push_back(TEntry{std::make_unique<TGlyphList>(width, height), 1});
    return FLists.back().List.get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
    auto it = std::find_if(FLists.begin(), FLists.end(), [list](const TEntry& e) { return e.List.get() == list; });
    if (it == FLists.end()) return;
    if (it->Holders > 0) --it->Holders;
    // A list is destroyed only when nothing holds it and none of its slots is in use, which is why
    // InvalidateImages deletes its indexes before returning it.
    if (it->List->GetUsedCount() == 0 && it->Holders == 0) FLists.erase(it);
}

TGlyphCache* GetGlyphCache() { return gCache; }

// ---------------------------------------------------------------- TButtonGlyph

TButtonGlyph::TButtonGlyph(TComponent* owner) : FOwner(owner) {
    if (!gCache) gCache = new TGlyphCache();
    // -1 marks a state with no cached image; row 0 indexes the enabled list, row 1 the disabled
    // list.
    for (auto& row : FIndexes) std::fill(std::begin(row), std::end(row), -1);
    FOriginal.OnChange = [this](TObject*) { GlyphChanged(); };
    FOriginalMask.OnChange = [this](TObject*) {
        InvalidateImages();
        Changed();
    };
}

TButtonGlyph::~TButtonGlyph() {
    // Detached first, so that changes to the bitmaps during destruction do not call back into this
    // object.
    FOriginal.OnChange = nullptr;
    FOriginalMask.OnChange = nullptr;
    InvalidateImages();
    FImageChangeLink.reset();
    // The last glyph to go frees the cache, but only once every list in it has been returned.
    if (gCache && gCache->Empty()) {
        delete gCache;
        gCache = nullptr;
    }
}

void TButtonGlyph::Changed() {
    if (OnChange) OnChange();
}

void TButtonGlyph::GlyphChanged() {
    InvalidateImages();
    // The bottom-left pixel of the whole bitmap, which lies in its first cell, becomes the key
    // colour for the disabled image.
    if (!FOriginal.Empty()) FTransparentColor = FOriginal.GetCanvas().GetPixel(0, FOriginal.GetHeight() - 1);
    Changed();
}

int TButtonGlyph::NumGlyphsOf(const TBitmap& b) const {
    int w = b.GetWidth(), h = b.GetHeight();
    // A strip is split only when its width is a whole multiple of its height, at most five: 64 x
    // 16 gives 4, while 96 x 16 or 20 x 16 give 1.
    if (w > 0 && h > 0 && w % h == 0 && w / h <= 5) return w / h;
    return 1;
}

void TButtonGlyph::SetGlyph(const TBitmap* value) {
    InvalidateImages();
    if (value) FOriginal.Assign(*value);
    else FOriginal.SetSize(0, 0);
    SetNumGlyphs(NumGlyphsOf(FOriginal));
}

void TButtonGlyph::SetGlyphMask(const TBitmap* value) {
    InvalidateImages();
    if (value) FOriginalMask.Assign(*value);
    else FOriginalMask.SetSize(0, 0);
}

void TButtonGlyph::SetNumGlyphs(int value) {
    InvalidateImages();
    // With an image list, one entry is one image, so the count is forced to 1 as well as kept
    // within 1..5.
    if (value <= 0 || value > 5 || FImageList) value = 1;
    FNumGlyphs = value;
    Changed();
}

void TButtonGlyph::SetImages(TCustomImageList* value) {
    if (value == FImageList) return;
    if (FImageList && FImageChangeLink) FImageList->UnRegisterChanges(FImageChangeLink.get());
    FImageList = value;
    if (value) {
        if (!FImageChangeLink) {
            FImageChangeLink = std::make_unique<TChangeLink>();
            FImageChangeLink->OnChange = [this](TObject*) {
                InvalidateImages();
                Changed();
            };
        }
        value->RegisterChanges(FImageChangeLink.get());
        // Asks to be told when the list goes away; the owner passes that notice on through
        // ComponentRemoved.
        if (FOwner) value->FreeNotification(FOwner);
    } else {
        FImageChangeLink.reset();
    }
    // Recomputes the count for the new source, which also invalidates the images and calls
    // Changed.
    SetNumGlyphs(NumGlyphsOf(FOriginal));
}

void TButtonGlyph::ComponentRemoved(TComponent* component) {
    if (!component || component != FImageList) return;
    // The list is being destroyed and has let go of the link already.
    FImageList = nullptr;
    FImageChangeLink.reset();
    InvalidateImages();
    Changed();
}

void TButtonGlyph::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    if (FImageList) {
        InvalidateImages();
        Changed();
    }
}

void TButtonGlyph::SetOldDisabledStyle(bool value) {
    if (value == FOldDisabledStyle) return;
    FOldDisabledStyle = value;
    InvalidateImages();
    Changed();
}

void TButtonGlyph::InvalidateImages() {
    for (int list = 0; list < 2; ++list) {
        for (int& index : FIndexes[list]) {
            // Frees each cached slot before returning the list, so ReturnList can see the list's
            // use count reach zero.
            if (index >= 0 && FLists[list]) FLists[list]->Delete(index);
            index = -1;
        }
        if (FLists[list] && gCache) gCache->ReturnList(FLists[list]);
        FLists[list] = nullptr;
    }
}

TSize TButtonGlyph::GetImageSize() const {
    if (FImageList) return TSize{FImageList->GetWidth(), FImageList->GetHeight()};
    if (FOriginal.Empty()) return TSize{};
    return TSize{FOriginal.GetWidth() / FNumGlyphs, FOriginal.GetHeight()};
}

TButtonGlyph::TImage TButtonGlyph::CreateImage(TButtonDrawState state) {
    // States with no cell of their own draw the up image; the disabled state is always derived
    // instead.
    if (state != bdsDisabled && int(state) >= FNumGlyphs) state = bdsUp;
    for (int list = 0; list < 2; ++list)
        if (FIndexes[list][state] >= 0) return TImage{FLists[list], FIndexes[list][state]};
    return Generate(state);
}

TButtonGlyph::TImage TButtonGlyph::Generate(TButtonDrawState state) {
    // An index outside the image list, or an empty strip, gives an empty image and caches nothing.
    if (FImageList ? FImageIndex < 0 || FImageIndex >= FImageList->GetCount() : FOriginal.Empty()) return TImage{};
    if (!gCache) gCache = new TGlyphCache();
    TSize size = GetImageSize();
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 0) return TImage{};
    const bool disabled = state == bdsDisabled;
    const int list = disabled ? 1 : 0;
    TBitmap* mask = FOriginalMask.Empty() ? nullptr : &FOriginalMask;

    // The source image of the state, with its transparency.
    TCell cell;
    // States past the strip's cell count take the first cell.
    const int column = int(state) < FNumGlyphs ? int(state) : 0;
    if (FImageList) {
        TBitmap image;
        FImageList->GetBitmap(FImageIndex, image);
        cell = Cut(image, 0, w, h, nullptr, nullptr);
    } else if (!disabled) {
        // The cell's own bottom-left pixel is its key colour.
        uint32_t key = 0xFF000000u | (FOriginal.GetScanLine(h - 1)[column * w] & kRgb);
        cell = Cut(FOriginal, column * w, w, h, mask, &key);
    } else {
        // Unlike the enabled states, which key on their own cell's corner, the disabled image keys
        // on FTransparentColor.
        uint32_t key = Argb(FTransparentColor);
        cell = Cut(FOriginal, column * w, w, h, mask, &key);
    }

    TCell out;
    if (!disabled) {
        out = cell;
    } else if (FImageList || FNumGlyphs < 2) {
        // Embossed: the shape in highlight one pixel down and right, then
        // in shadow in place, on the button face that is left out.
        const uint32_t face = Argb(clBtnFace);
        // One pixel larger each way to hold the offset highlight: a 16 x 16 cell gives 17 x 17.
        // The strip branch below uses the same size, so one list holds every disabled image.
        out = MakeCell(w + 1, h + 1, face);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (InShape(cell, x, y, FOldDisabledStyle)) out.At(x + 1, y + 1) = Argb(clBtnHighlight);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (InShape(cell, x, y, FOldDisabledStyle)) out.At(x, y) = Argb(clBtnShadow);
        // Pixels still showing button face were never drawn on, and so become transparent.
        for (uint32_t& p : out.Px)
            if (p == face) p = 0;
    } else {
        // The strip's own disabled image in the desktop's colours, with a
        // transparent extra row and column.
        out = MakeCell(w + 1, h + 1, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = cell.At(x, y);
                // Only opaque white and grey are recoloured; all other pixels, transparent ones
                // included, are copied unchanged.
                if (cell.Opaque(x, y) && (p & kRgb) == kWhite) p = Argb(clBtnHighlight);
                else if (cell.Opaque(x, y) && (p & kRgb) == kGrey) p = Argb(clBtnShadow);
                out.At(x, y) = p;
            }
    }

    // Each list is fetched on the first image of its kind and sized by that image: W x H for
    // enabled and W+1 x H+1 for disabled. Later images match that size, so Add's size check holds.
    if (!FLists[list]) FLists[list] = gCache->GetList(out.W, out.H);
    TBitmap image;
    ToBitmap(out, image);
    FIndexes[list][state] = FLists[list]->Add(image, nullptr);
    return TImage{FLists[list], FIndexes[list][state]};
}

void TButtonGlyph::DrawImage(TCanvas& canvas, int x, int y, TButtonDrawState state) {
    TImage image = CreateImage(state);
    // Nothing is drawn when no image could be generated.
    if (image.Index >= 0) image.List->Draw(canvas, x, y, image.Index);
}
