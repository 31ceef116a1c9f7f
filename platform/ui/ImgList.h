// Image lists: images of one size, each with its own transparency, drawn
// by index. Registered change links hear of every change.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

class TCustomImageList;

// Tells its holder when the image list it is registered with changes; a
// link that goes away unregisters itself.
class TChangeLink : public TObject {
public:
    ~TChangeLink() override;
    TCustomImageList* GetSender() const { return FSender; }
    void Change();
    TNotifyEvent OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* owner);
    // A list of images Width x Height.
    TCustomImageList(int width, int height);
    ~TCustomImageList() override;

    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    // A new size empties the list.
    void SetWidth(int width);
    void SetHeight(int height);
    int GetCount() const { return int(FImages.size()); }

    // Adds Image cut into as many images as it is list widths wide (at
    // least one); Mask's white pixels are transparent, and without a mask
    // an image keeps its own alpha. Returns the first new index.
    // EInvalidOperation "Invalid image size" when Image is smaller than
    // the list's images.
    int Add(TBitmap* image, TBitmap* mask);
    // The same with the pixels of MaskColor transparent.
    int AddMasked(TBitmap& image, TColor maskColor);
    // Puts one image in place of the one at Index; EInvalidOperation
    // "Unable to Replace Image" for an index outside the list.
    void Replace(int index, TBitmap* image, TBitmap* mask);
    void ReplaceMasked(int index, TBitmap& image, TColor maskColor);
    // Index -1 deletes all; EInvalidOperation "Invalid ImageList Index"
    // for another index outside the list.
    void Delete(int index);
    void Clear();

    // Draws the image over what is there; an index outside the list
    // draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index);
    // The image with its transparency (alpha defined).
    void GetBitmap(int index, TBitmap& image) const;

    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);
    TNotifyEvent OnChange;

    struct TImage;

protected:
    virtual void Change();

private:
    void CheckSize(TBitmap& image) const;
    int FWidth = 16;
    int FHeight = 16;
    std::vector<std::shared_ptr<TImage>> FImages;
    std::vector<TChangeLink*> FLinks;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};
