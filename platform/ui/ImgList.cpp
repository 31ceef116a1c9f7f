/*
 * Keeps a list of same-sized ARGB32 images, each cut from a bitmap with its transparency written
 * into the alpha channel. Registered change links, then OnChange, hear of every change. Add and
 * AddMasked slice a strip from left to right into cells of the list's width through Cut, while the
 * Replace methods use only its first cell. A list and its links point at each other: registering
 * sets the link's FSender, and destroying either side clears the other's pointer. Setting a new
 * width or height discards all images.
 */
#include "platform/ui/ImgList.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "platform/ui/UiInternal.h"

struct TCustomImageList::TImage {
    QImage Pixels;  // ARGB32, the list's size
};

namespace {

// Cell Index of Image (the list's size) with Mask's white pixels, or those
// of the key colour, made transparent.
QImage Cut(TBitmap& image, TBitmap* mask, const TColor* key, int index, int width, int height) {
    // Cell Index starts at x = Index * width; with width 16, index 2 copies x 32 to 47. ARGB32
    // lets the loop below write QRgb words in place.
    QImage cell = ui_internal::BitmapImage(image).copy(index * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
    QImage m;
    if (mask && !mask->Empty()) m = ui_internal::BitmapImage(*mask);
    QRgb keyRgb = key ? ui_internal::ToQColor(*key).rgb() : 0;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < width; ++x) {
            bool clear = false;
            // OR-ing in full alpha compares only the RGB part, because rgb() gives the key an
            // alpha of 0xFF; a key-coloured pixel is cleared whatever its alpha.
            if (key) clear = (line[x] | 0xFF000000u) == keyRgb;
            // The mask is read at the image's coordinates; valid() leaves pixels past a smaller
            // mask as they are. White means all of the low 24 bits set.
            if (!m.isNull() && m.valid(index * width + x, y)) clear = clear || (m.pixel(index * width + x, y) & 0xFFFFFF) == 0xFFFFFF;
            if (clear) line[x] = 0;
        }
    }
    return cell;
}

}  // namespace

// ---------------------------------------------------------------- TChangeLink

TChangeLink::~TChangeLink() {
    // Without this the list would keep calling a destroyed link.
    if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    if (OnChange) OnChange(FSender);
}

// ---------------------------------------------------------------- TCustomImageList

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) { ui_internal::EnsureToolkit(); }

// Clamping to at least 1 also keeps the divisions in Add and AddMasked from dividing by zero.
TCustomImageList::TCustomImageList(int width, int height) : TCustomImageList(nullptr) {
    FWidth = std::max(1, width);
    FHeight = std::max(1, height);
}

TCustomImageList::~TCustomImageList() {
    // Links may outlive the list; a null FSender keeps their destructors from calling back into
    // it.
    for (TChangeLink* link : FLinks) link->FSender = nullptr;
}

void TCustomImageList::SetWidth(int width) {
    width = std::max(1, width);
    if (width == FWidth) return;
    FWidth = width;
    // The stored images have the old size, so the list empties, and Change runs even when it was
    // already empty.
    FImages.clear();
    Change();
}

void TCustomImageList::SetHeight(int height) {
    height = std::max(1, height);
    if (height == FHeight) return;
    FHeight = height;
    FImages.clear();
    Change();
}

// A bitmap smaller than one cell in either direction is rejected before any cutting.
void TCustomImageList::CheckSize(TBitmap& image) const {
    if (image.GetWidth() < FWidth || image.GetHeight() < FHeight) throw EInvalidOperation("Invalid image size");
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image) throw EInvalidOperation("Invalid image size");
    CheckSize(*image);
    // With 3 images and a strip 50 wide at width 16, 50 / 16 = 3 cells become indexes 3 to 5 and 3
    // is returned; the 2 columns left over are ignored.
    int first = GetCount();
    for (int i = 0; i < image->GetWidth() / FWidth; ++i)
        FImages.push_back(std::make_shared<TImage>(TImage{Cut(*image, mask, nullptr, i, FWidth, FHeight)}));
    Change();
    return first;
}

int TCustomImageList::AddMasked(TBitmap& image, TColor maskColor) {
    CheckSize(image);
    int first = GetCount();
    for (int i = 0; i < image.GetWidth() / FWidth; ++i)
        FImages.push_back(std::make_shared<TImage>(TImage{Cut(image, nullptr, &maskColor, i, FWidth, FHeight)}));
    Change();
    return first;
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
    if (index < 0 || index >= GetCount() || !image) throw EInvalidOperation("Unable to Replace Image");
    CheckSize(*image);
    // Only the image's first cell is used; any further width is ignored.
    FImages[size_t(index)] = std::make_shared<TImage>(TImage{Cut(*image, mask, nullptr, 0, FWidth, FHeight)});
    Change();
}

void TCustomImageList::ReplaceMasked(int index, TBitmap& image, TColor maskColor) {
    if (index < 0 || index >= GetCount()) throw EInvalidOperation("Unable to Replace Image");
    CheckSize(image);
    FImages[size_t(index)] = std::make_shared<TImage>(TImage{Cut(image, nullptr, &maskColor, 0, FWidth, FHeight)});
    Change();
}

void TCustomImageList::Delete(int index) {
    if (index == -1) return Clear();
    if (index < 0 || index >= GetCount()) throw EInvalidOperation("Invalid ImageList Index");
    FImages.erase(FImages.begin() + index);
    Change();
}

void TCustomImageList::Clear() {
    FImages.clear();
    Change();
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index) {
    if (index < 0 || index >= GetCount()) return;
    // Drawn at its own size; a canvas without a painter draws nothing.
    if (QPainter* p = ui_internal::CanvasPainter(canvas)) p->drawImage(QPoint(x, y), FImages[size_t(index)]->Pixels);
}

void TCustomImageList::GetBitmap(int index, TBitmap& image) const {
    if (index < 0 || index >= GetCount()) throw EInvalidOperation("Invalid ImageList Index");
    image.SetAlphaFormat(afDefined);
    // The alpha format is marked as defined because transparent pixels are stored with alpha 0.
    ui_internal::SetBitmapImage(image, FImages[size_t(index)]->Pixels);
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
    // A null or already registered link is ignored; a link held by another list is moved to this
    // one.
    if (!link || std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) return;
    if (link->FSender) link->FSender->UnRegisterChanges(link);
    link->FSender = this;
    FLinks.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
    auto it = std::find(FLinks.begin(), FLinks.end(), link);
    if (it == FLinks.end()) return;
    (*it)->FSender = nullptr;
    FLinks.erase(it);
}

void TCustomImageList::Change() {
    // A link may unregister itself while it hears of the change.
    std::vector<TChangeLink*> links = FLinks;
    // Each link is checked against the live FLinks, so one removed by an earlier link's handler is
    // skipped; links added meanwhile are not called this time.
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
    // The list's own handler runs after every link.
    if (OnChange) OnChange(this);
}
