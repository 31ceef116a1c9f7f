/*
 * Turns the text drawings returned by FindResourceImage into images: each palette letter maps to a
 * colour, and each row character becomes one pixel. Bitmaps go straight into the given TBitmap.
 * Cursors go into one process-wide table keyed by slot, which ProgramCursor reads when a cursor is
 * shown. The drag-copy slot is filled on first use. Find throws EResNotFound for an unknown name,
 * and also for a name of the other kind, such as a cursor asked for as a bitmap.
 */
#include "platform/ui/Resources.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <cstring>
#include <map>

#include "platform/ui/ResourceImages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace {

// The drawing as an image; transparent pixels (cursors) get alpha 0.
QImage ImageOf(const TResourceImage& r) {
    // Example: the palette "a FF0000 . -" maps 'a' to opaque red 0xFFFF0000 and '.' to alpha 0.
    std::map<char, QRgb> colours;
    for (const char* p = r.Palette; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        char ch = *p++;
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        std::string value(start, size_t(p - start));
        colours[ch] = value == "-" ? qRgba(0, 0, 0, 0) : (0xFF000000u | QRgb(std::stoul(value, nullptr, 16)));
    }
    int height = 0;
    while (r.Rows[height]) ++height;
    // The width is taken from the first row alone, since all rows are the same length; a drawing
    // with no rows gives an empty image.
    int width = height ? int(std::strlen(r.Rows[0])) : 0;
    QImage image(width, height, r.Cursor ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // A row character missing from the palette makes at() throw std::out_of_range.
        for (int x = 0; x < width; ++x) line[x] = colours.at(r.Rows[y][x]);
    }
    return image;
}

const TResourceImage& Find(const std::string& name, bool cursor) {
    const TResourceImage* r = FindResourceImage(name);
    if (!r || r->Cursor != cursor) throw EResNotFound("Resource " + name + " not found");
    return *r;
}

std::map<TCursor, QCursor>& CursorTable() {
    static std::map<TCursor, QCursor> table;
    return table;
}

}  // namespace

void LoadBitmapResource(TBitmap& bitmap, const std::string& name) {
    const TResourceImage& r = Find(name, false);
    ui_internal::EnsureToolkit();
    bitmap.SetAlphaFormat(afIgnored);
    ui_internal::SetBitmapImage(bitmap, ImageOf(r));
}

void LoadCursorResource(TCursor slot, const std::string& name) {
    const TResourceImage& r = Find(name, true);
    ui_internal::EnsureToolkit();
    CursorTable()[slot] = QCursor(QPixmap::fromImage(ImageOf(r)), r.HotX, r.HotY);
}

bool ScreenCursorLoaded(TCursor slot) { return CursorTable().count(slot) > 0; }

bool ui_internal::ProgramCursor(int16_t cursor, QCursor& out) {
    // Zero and negative numbers are never looked up, so the caller falls back to a standard shape.
    if (cursor <= 0) return false;
    // "DRAGCOPY" is loaded only when the slot is first asked for and still empty, so a cursor put
    // there earlier is kept.
    if (cursor == crDragCopy && !ScreenCursorLoaded(crDragCopy)) LoadCursorResource(crDragCopy, "DRAGCOPY");
    auto it = CursorTable().find(cursor);
    if (it == CursorTable().end()) return false;
    out = it->second;
    return true;
}
