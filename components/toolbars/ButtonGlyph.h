// Button glyph images: a button's glyph (a strip of up to five state
// images, or one image of an image list) made into ready-to-draw images
// for each draw state, with the disabled look generated when the strip has
// none. The images live in glyph lists shared by every button through one
// process-wide cache, one list per image size, so each state image is made
// once and drawn with one transparent image-list draw.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ImgList.h"

// The draw states of a button, in the order a glyph strip holds them.
enum TButtonDrawState { bdsUp, bdsDisabled, bdsDown, bdsExclusive, bdsHot };
inline constexpr int ButtonDrawStateCount = 5;

// An image list of one image size that reuses the indexes of deleted
// images: deleting only marks an index free (the image stays until the
// index is taken again), and the count is that of the images in use.
class TGlyphList : public TCustomImageList {
public:
    TGlyphList(int width, int height);
    // Takes a free index, puts the image there and counts it. A bitmap
    // smaller than the list's images raises EInvalidOperation "Invalid
    // image size".
    int Add(TBitmap& image, TBitmap* mask);
    int AddMasked(TBitmap& image, TColor maskColor);
    void Delete(int index);
    // The images in use.
    int GetUsedCount() const { return FUsedCount; }

private:
    int AllocateIndex();
    void Commit(int index);
    std::vector<bool> FUsed;
    int FUsedCount = 0;
};

// The glyph lists of every button, one per image size.
class TGlyphCache {
public:
    // The most recently added list of exactly that size, or a new one.
    TGlyphList* GetList(int width, int height);
    // A list given back is freed when no image of it is in use and no
    // glyph holds it any more.
    void ReturnList(TGlyphList* list);
    bool Empty() const { return FLists.empty(); }
    int GetListCount() const { return int(FLists.size()); }
    TGlyphList* GetLists(int index) const { return FLists.at(size_t(index)).List.get(); }

private:
    struct TEntry {
        std::unique_ptr<TGlyphList> List;
        int Holders = 0;
    };
    std::vector<TEntry> FLists;
};

// The cache while one exists (made by the first glyph, freed when the last
// glyph goes and no list is left).
TGlyphCache* GetGlyphCache();

class TButtonGlyph {
public:
    // Owner hears when the image list it uses goes away.
    explicit TButtonGlyph(TComponent* owner = nullptr);
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    // The strip of state images: up, disabled, down, exclusive, hot.
    // Changing it (by Set or on its canvas) drops the generated images.
    TBitmap& GetGlyph() { return FOriginal; }
    // Copies Value (null empties the glyph) and takes the number of
    // images from its shape: width / height when that is a whole number
    // from 1 to 5, else 1.
    void SetGlyph(const TBitmap* value);
    // An explicit mask: its white pixels are transparent.
    TBitmap& GetGlyphMask() { return FOriginalMask; }
    void SetGlyphMask(const TBitmap* value);
    int GetNumGlyphs() const { return FNumGlyphs; }
    // 0 and values above 5 give 1; with an image list it is always 1.
    void SetNumGlyphs(int value);
    TCustomImageList* GetImages() const { return FImageList; }
    void SetImages(TCustomImageList* value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool GetOldDisabledStyle() const { return FOldDisabledStyle; }
    void SetOldDisabledStyle(bool value);
    // The glyph's bottom-left pixel when it was last changed.
    TColor GetTransparentColor() const { return FTransparentColor; }

    // Forgets every generated image and gives the lists back.
    void InvalidateImages();
    // Which list holds the state's image and where, generating it first
    // when needed; index -1 when there is nothing to draw.
    struct TImage {
        TGlyphList* List = nullptr;
        int Index = -1;
    };
    TImage CreateImage(TButtonDrawState state);
    // Draws the state's image at (X, Y), transparently.
    void DrawImage(TCanvas& canvas, int x, int y, TButtonDrawState state);
    // The size of one state image (0 x 0 without a glyph).
    TSize GetImageSize() const;

    // The owner heard that Component is going away: when it is the image
    // list, the glyph forgets it.
    void ComponentRemoved(TComponent* component);

    // Fired after every change that alters what is drawn.
    std::function<void()> OnChange;

private:
    void GlyphChanged();
    void Changed();
    int NumGlyphsOf(const TBitmap& b) const;
    TImage Generate(TButtonDrawState state);

    TComponent* FOwner;
    TBitmap FOriginal;
    TBitmap FOriginalMask;
    TCustomImageList* FImageList = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    int FImageIndex = -1;
    int FNumGlyphs = 1;
    bool FOldDisabledStyle = false;
    TColor FTransparentColor = clNone;
    // The normal images' list and the disabled ones' (a pixel wider and
    // higher), and each state's index in them.
    TGlyphList* FLists[2] = {nullptr, nullptr};
    int FIndexes[2][ButtonDrawStateCount];
};
