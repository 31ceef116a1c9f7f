/*
 * Resolves colours, tracks font, pen and brush changes, decodes and measures text, draws on a
 * canvas and stores bitmaps and pictures. A canvas draws through P(), which prefers a control's
 * painter bound by BindCanvas and otherwise uses the painter its bitmap opens lazily, re-applying
 * the canvas clip on each call. Text measuring goes from FaceOf, a per-canvas cache keyed by font
 * stamp, to FaceFor, a process-wide map of TFaceMetrics keyed by what changes a face. A bitmap's
 * painter must be ended through Release before its pixels are read, copied, converted, resized or
 * saved; every such path here calls it first. BindCanvas must precede a control's painting and
 * UnbindCanvas follow it.
 */
#include "platform/ui/Graphics.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/ui/UiInternal.h"

// ---------------------------------------------------------------- colours

TColor ColorToRGB(TColor color) {
    // The classic desktop scheme, fixed so that drawings are reproducible.
    static const TColor system[] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    };
    // A negative value has the high bit set, so it is a system colour; its low byte indexes the
    // 25-entry table and any index past it gives black.
    if (color < 0) {
        unsigned index = unsigned(color) & 0xFF;
        return index < sizeof(system) / sizeof(system[0]) ? system[index] : clBlack;
    }
    // clNone resolves to white and clDefault to black here, so callers always get a drawable RGB.
    if (color == clNone) return clWhite;
    if (color == clDefault) return clBlack;
    // Any stray high byte is dropped, e.g. 0x01FF0000 gives 0xFF0000.
    return color & 0xFFFFFF;
}

namespace ui_internal {

// System colours are resolved first, then the $00BBGGRR channels are unpacked, so clRed (0x0000FF)
// becomes QColor(255, 0, 0).
QColor ToQColor(TColor color) {
    TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace ui_internal

using ui_internal::ToQColor;

// ---------------------------------------------------------------- tools

void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

namespace {
// Starts at 1 and only grows; being atomic, fonts made on different threads still get distinct
// stamps.
std::atomic<uint64_t> gFontStamp{1};
// Rounds points to the nearest pixel at ScreenPixelsPerInch and negates: 8 points gives (768 + 36)
// / 72 = 11, so -11.
int PointsToHeight(int size) { return -((size * ScreenPixelsPerInch + 36) / 72); }
}  // namespace

// Every new font gets a fresh stamp, the default face and an 8-point height.
TFont::TFont() : FStamp(gFontStamp++), FName(DefaultFontName), FHeight(PointsToHeight(8)) {}

void TFont::FontChanged() {
    // The stamp moves before listeners run, so a canvas never pairs the changed font with metrics
    // cached under the old stamp.
    FStamp = gFontStamp++;
    Changed();
}

void TFont::Assign(const TPersistent& source) {
    auto* f = dynamic_cast<const TFont*>(&source);
    if (!f) return TPersistent::Assign(source);
    // Self-assignment returns before Changed, so it fires no notification.
    if (f == this) return;
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FPitch = f->FPitch;
    FCharset = f->FCharset;
    // The stamp is copied rather than renewed, so a canvas that measured the source reuses its
    // cached face; Changed is called instead of FontChanged to keep it.
    FStamp = f->FStamp;
    Changed();
}

void TFont::SetName(const std::string& name) {
    // An empty name is ignored and the current face kept.
    if (name.empty() || name == FName) return;
    FName = name;
    FontChanged();
}

int TFont::GetSize() const {
    // The sign is dropped and pixels are rounded back to points: -11 gives (792 + 48) / 96 = 8,
    // matching SetSize(8).
    int h = FHeight < 0 ? -FHeight : FHeight;
    return (h * 72 + ScreenPixelsPerInch / 2) / ScreenPixelsPerInch;
}

void TFont::SetSize(int size) { SetHeight(PointsToHeight(size)); }

void TFont::SetHeight(int height) {
    // A zero height is ignored; positive and negative heights are both stored as given.
    if (height == FHeight || height == 0) return;
    FHeight = height;
    FontChanged();
}

void TFont::SetStyle(TFontStyles style) {
    // Only the four style bits are kept, so other bits can neither be stored nor trigger a change.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (style == FStyle) return;
    FStyle = style;
    FontChanged();
}

void TFont::SetColor(TColor color) {
    // The colour also renews the stamp; FaceFor's key excludes colour, so the new stamp still
    // resolves to the same shared face.
    if (color == FColor) return;
    FColor = color;
    FontChanged();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == FPitch) return;
    FPitch = pitch;
    FontChanged();
}

void TFont::SetCharset(uint8_t charset) {
    if (charset == FCharset) return;
    FCharset = charset;
    FontChanged();
}

bool TFont::SameFace(const TFont& o) const {
    // Colour and charset are not compared, matching the key FaceFor builds.
    return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FPitch == o.FPitch;
}

void TPen::Assign(const TPersistent& source) {
    auto* p = dynamic_cast<const TPen*>(&source);
    if (!p) return TPersistent::Assign(source);
    // Unlike TFont, there is no self-assignment check, so Changed always fires.
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
}

void TPen::SetColor(TColor c) {
    if (c == FColor) return;
    FColor = c;
    Changed();
}

void TPen::SetWidth(int w) {
    // Widths below one pixel, zero and negatives included, become 1.
    if (w < 1) w = 1;
    if (w == FWidth) return;
    FWidth = w;
    Changed();
}

void TPen::SetStyle(TPenStyle s) {
    if (s == FStyle) return;
    FStyle = s;
    Changed();
}

void TPen::SetMode(TPenMode m) {
    if (m == FMode) return;
    FMode = m;
    Changed();
}

void TBrush::Assign(const TPersistent& source) {
    auto* b = dynamic_cast<const TBrush*>(&source);
    if (!b) return TPersistent::Assign(source);
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
}

void TBrush::SetColor(TColor c) {
    // Setting a colour also makes the brush solid, so setting the current colour on a clear brush
    // still changes it and notifies.
    if (c == FColor && FStyle == bsSolid) return;
    FColor = c;
    FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle s) {
    if (s == FStyle) return;
    FStyle = s;
    Changed();
}

// ---------------------------------------------------------------- text

namespace {

// Code points of the Windows-1252 bytes 128..159; the five unassigned
// bytes keep their own value.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The kinds of face that stand in for the faces of Windows set-ups that
// are not installed on Linux desktops.
enum TFaceKind { fkSans, fkSerif, fkFixed };

TFaceKind FaceKindOf(const TFont& f) {
    // A fixed pitch wins over the name; names must match the lists exactly after lower-casing, so
    // "Courier New Bold" counts as sans.
    if (f.GetPitch() == fpFixed) return fkFixed;
    const std::string n = LowerCase(f.GetName());
    for (const char* fixed : {"courier new", "courier", "fixedsys", "terminal", "lucida console", "consolas"})
        if (n == fixed) return fkFixed;
    for (const char* serif : {"times new roman", "times", "ms serif", "georgia", "garamond", "book antiqua",
                              "bookman old style", "century schoolbook", "palatino linotype"})
        if (n == serif) return fkSerif;
    return fkSans;
}

}  // namespace

namespace ui_internal {

QString DecodeText(std::string_view text, TTextEncoding encoding) {
    // For Windows-1252 each byte yields one QChar: 0x80 to 0x9F go through kCp1252High and every
    // other byte keeps its value, e.g. 0xE9 becomes U+00E9.
    if (encoding == teUtf8) return QString::fromUtf8(text.data(), qsizetype(text.size()));
    QString s;
    s.resize(qsizetype(text.size()));
    QChar* out = s.data();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return s;
}

QFont ToQFont(const TFont& f) {
    EnsureToolkit();
    QFont q;
    const TFaceKind kind = FaceKindOf(f);
    const bool fixed = kind == fkFixed;
    // The requested face comes first and a DejaVu face of the same kind second, so a missing face
    // falls back to one of similar shape.
    QStringList families{QString::fromStdString(f.GetName())};
    families << QString::fromLatin1(fixed ? "DejaVu Sans Mono" : kind == fkSerif ? "DejaVu Serif" : "DejaVu Sans");
    q.setFamilies(families);
    q.setStyleHint(fixed ? QFont::TypeWriter : kind == fkSerif ? QFont::Serif : QFont::AnyStyle);
    q.setFixedPitch(fixed);
    int h = f.GetHeight();
    // Negative and positive heights both become the same pixel size, at least 1.
    q.setPixelSize(std::max(1, h < 0 ? -h : h));
    q.setWeight(f.GetStyle() & fsBold ? QFont::Bold : QFont::Normal);
    q.setItalic(f.GetStyle() & fsItalic);
    q.setUnderline(f.GetStyle() & fsUnderline);
    q.setStrikeOut(f.GetStyle() & fsStrikeOut);
    // Text is measured in pieces and drawn in runs: both must give the same
    // widths, which kerning and ligatures would break.
    q.setKerning(false);
    q.setStyleStrategy(QFont::PreferAntialias);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

}  // namespace ui_internal

namespace {

// What one face measures, shared by every canvas that uses it.
struct TFaceMetrics {
    // Height is ascent plus descent and InternalLeading is whatever exceeds the pixel size: ascent
    // 11, descent 3, pixel size 11 give 3.
    explicit TFaceMetrics(const TFont& f) : Font(ui_internal::ToQFont(f)), Fm(Font) {
        Tm.Ascent = Fm.ascent();
        Tm.Descent = Fm.descent();
        Tm.Height = Tm.Ascent + Tm.Descent;
        Tm.InternalLeading = std::max(0, Tm.Height - Font.pixelSize());
        Tm.ExternalLeading = std::max(0, Fm.leading());
        Tm.AveCharWidth = std::max(1, Fm.averageCharWidth());
        Tm.MaxCharWidth = Fm.maxWidth();
        Tm.FixedPitch = QFontInfo(Font).fixedPitch();
        // Advances of printable ASCII 32 to 126 are tabled for the fast path in Width.
        for (int c = 32; c < 127; ++c) Ascii[c] = Fm.horizontalAdvance(QChar(char16_t(c)));
        // Widths of printable ASCII add up when the face has whole-pixel
        // advances; then the fast path below agrees with drawing.
        const char* probe = "The quick brown fox, 0123456789 {x := a[i] + b^.c; (* 'q\" *) } jumps_over @LAZY# dog!?";
        int sum = 0;
        for (const char* p = probe; *p; ++p) sum += Ascii[static_cast<unsigned char>(*p)];
        // The table is trusted only if the summed advances of the probe equal Qt's measure of the
        // whole probe.
        Additive = sum == Fm.horizontalAdvance(QString::fromLatin1(probe));
    }

    // Pure printable ASCII is summed from the table when Additive holds; any other byte falls
    // through to the cache and then Qt.
    int Width(std::string_view text, TTextEncoding enc) {
        if (text.empty()) return 0;
        if (Additive) {
            int w = 0;
            bool ascii = true;
            for (char ch : text) {
                unsigned char c = static_cast<unsigned char>(ch);
                if (c < 32 || c > 126) {
                    ascii = false;
                    break;
                }
                w += Ascii[c];
            }
            if (ascii) return w;
        }
        // Only texts up to 32 bytes are cached, keyed by their raw bytes.
        if (text.size() <= 32) {
            auto it = Cache.find(std::string(text));
            if (it != Cache.end()) return it->second;
        }
        int w = Fm.horizontalAdvance(ui_internal::DecodeText(text, enc));
        if (text.size() <= 32) {
            // The whole cache is dropped once it passes 100000 entries, bounding its memory.
            if (Cache.size() > 100000) Cache.clear();
            Cache.emplace(std::string(text), w);
        }
        return w;
    }

    QFont Font;
    QFontMetrics Fm;
    TTextMetric Tm;
    int Ascii[128] = {};
    bool Additive = false;
    std::unordered_map<std::string, int> Cache;
};

// Faces live for the whole process and are never removed; each sits in its own unique_ptr, so
// references handed out stay valid while the map grows.
TFaceMetrics& FaceFor(const TFont& f) {
    static std::unordered_map<std::string, std::unique_ptr<TFaceMetrics>> faces;
    // Fields are joined with \x01 so that adjacent fields cannot run into each other; colour and
    // charset are left out so fonts differing only there share one face.
    std::string key = f.GetName() + '\x01' + std::to_string(f.GetHeight()) + '\x01' + std::to_string(f.GetStyle()) +
                      '\x01' + std::to_string(int(f.GetPitch()));
    auto it = faces.find(key);
    if (it != faces.end()) return *it->second;
    auto m = std::make_unique<TFaceMetrics>(f);
    auto& ref = *m;
    faces.emplace(std::move(key), std::move(m));
    return ref;
}

QPen ToQPen(const TPen& p) {
    // psClear draws nothing; psSolid and any unlisted style fall to the default solid line.
    if (p.GetStyle() == psClear) return QPen(Qt::NoPen);
    QPen q(ToQColor(p.GetColor()));
    q.setWidth(p.GetWidth());
    switch (p.GetStyle()) {
        case psDash: q.setStyle(Qt::DashLine); break;
        case psDot: q.setStyle(Qt::DotLine); break;
        case psDashDot: q.setStyle(Qt::DashDotLine); break;
        case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
        default: q.setStyle(Qt::SolidLine); break;
    }
    // Flat caps end a wide line at its end points instead of extending it by half its width.
    q.setCapStyle(Qt::FlatCap);
    return q;
}

}  // namespace

// ---------------------------------------------------------------- bitmaps

struct TBitmap::TImpl {
    QImage Image;
    bool Alpha = false;
    // With Alpha the image keeps its alpha bytes; otherwise RGB32 keeps every pixel opaque.
    QImage::Format Format() const { return Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32; }
    std::unique_ptr<QPainter> Painter;
    // Ends painting so that the image can be read or resized.
    void Release() {
        // A QPainter open on the image must end before the image is read, copied, converted or
        // replaced.
        if (Painter) {
            Painter->end();
            Painter.reset();
        }
    }
    QPainter* Paint() {
        // A null image has no device, so drawing on an empty bitmap does nothing.
        if (Image.isNull()) return nullptr;
        // The painter is opened on first use and kept until the next Release.
        if (!Painter) Painter = std::make_unique<QPainter>(&Image);
        return Painter.get();
    }
};

// ---------------------------------------------------------------- canvas

struct TCanvas::TImpl {
    // When set it takes precedence over the bitmap.
    QPainter* External = nullptr;       // a control's painter while it paints
    TBitmap::TImpl* Bitmap = nullptr;   // the bitmap this canvas draws on
    // The faces of the last few fonts drawn with, by their stamps.
    TFaceMetrics* Faces[8] = {};
    uint64_t Stamps[8] = {};
    unsigned NextSlot = 0;
    unsigned Last = 0;
    bool Clipped = false;
    QRect Clip;
    // The clip a control's painter came with, restored after SetClipRect.
    bool BaseHasClip = false;
    QRegion BaseClip;
    // True while the painter carries this canvas's clip and must be restored once it is lifted.
    bool ClipChanged = false;

    // The clip is re-applied on every call because the bitmap painter may have been recreated by
    // Release and would then have none.
    QPainter* P() {
        QPainter* p = External ? External : (Bitmap ? Bitmap->Paint() : nullptr);
        if (!p) return nullptr;
        if (Clipped) {
            p->setClipRect(Clip);
            ClipChanged = true;
        } else if (ClipChanged) {
            // After ResetClip, a bound painter gets back the clip it arrived with and a bitmap
            // painter loses clipping, once.
            if (External && BaseHasClip) p->setClipRegion(BaseClip);
            else p->setClipping(false);
            ClipChanged = false;
        }
        return p;
    }
    TFaceMetrics& FaceOf(const TFont& f) {
        uint64_t stamp = f.GetChangeStamp();
        // The last slot is tried first, since consecutive calls mostly use the same font.
        if (Faces[Last] && Stamps[Last] == stamp) return *Faces[Last];
        for (unsigned i = 0; i < 8; ++i)
            if (Faces[i] && Stamps[i] == stamp) {
                Last = i;
                return *Faces[i];
            }
        // On a miss the oldest slot is overwritten; with nine fonts used in turn the ninth
        // replaces slot 0.
        Last = NextSlot;
        NextSlot = (NextSlot + 1) % 8;
        Faces[Last] = &FaceFor(f);
        Stamps[Last] = stamp;
        return *Faces[Last];
    }
};

namespace ui_internal {

void BindCanvas(TCanvas& canvas, QPainter* painter) {
    auto& c = canvas.Impl();
    c.External = painter;
    // The painter's existing clip is saved so that ResetClip can restore it; a null painter
    // records no clip.
    c.BaseHasClip = painter && painter->hasClipping();
    c.BaseClip = c.BaseHasClip ? painter->clipRegion() : QRegion();
    c.ClipChanged = false;
}

void UnbindCanvas(TCanvas& canvas) {
    auto& c = canvas.Impl();
    // Clipped and Clip are left as they are, so a clip set earlier also applies to the next
    // device.
    c.External = nullptr;
    c.BaseClip = QRegion();
    c.ClipChanged = false;
}

}  // namespace ui_internal

namespace ui_internal {

void SetBitmapImage(TBitmap& bitmap, const QImage& image) {
    // The old painter ends before the image is swapped; the new image is converted to the bitmap's
    // current format.
    bitmap.Impl().Release();
    bitmap.Impl().Image = image.convertToFormat(bitmap.Impl().Format());
    // OnChange is called directly because Changed is protected.
    if (bitmap.OnChange) bitmap.OnChange(&bitmap);
}

QImage& BitmapImage(TBitmap& bitmap) {
    // Painting ends first so the returned image is complete; later canvas drawing opens a fresh
    // painter on it.
    bitmap.Impl().Release();
    return bitmap.Impl().Image;
}

QPainter* CanvasPainter(TCanvas& canvas) { return canvas.Impl().P(); }

}  // namespace ui_internal

TCanvas::TCanvas() : FImpl(std::make_unique<TImpl>()) { FFont.SetColor(clWindowText); }

TCanvas::~TCanvas() = default;

// A bitmap canvas counts only while its image is non-null.
bool TCanvas::HandleAllocated() const { return FImpl->External || (FImpl->Bitmap && !FImpl->Bitmap->Image.isNull()); }

TSize TCanvas::TextExtent(std::string_view text) {
    TFaceMetrics& m = FImpl->FaceOf(FFont);
    return TSize{m.Width(text, FEncoding), m.Tm.Height};
}

int TCanvas::TextWidth(std::string_view text) { return FImpl->FaceOf(FFont).Width(text, FEncoding); }

TTextMetric TCanvas::GetTextMetrics() { return FImpl->FaceOf(FFont).Tm; }

void TCanvas::TextOut(int x, int y, std::string_view text) {
    TFaceMetrics& m = FImpl->FaceOf(FFont);
    // With taUpdateCP the x argument is ignored and the pen's x used.
    if (FTextAlign & taUpdateCP) x = FPenPos.X;
    // The width is measured before any device check, so the pen still advances when nothing is
    // drawn.
    int w = m.Width(text, FEncoding);
    if (QPainter* p = FImpl->P()) {
        // Under taBaseline y is the baseline: y = 20 with ascent 11 gives a cell top of 9.
        int top = (FTextAlign & taBaseline) ? y - m.Tm.Ascent : y;
        // The cell is the text's width by the face's height; an empty text makes a zero-width
        // cell.
        if (FBrush.GetStyle() == bsSolid) p->fillRect(QRect(x, top, w, m.Tm.Height), ToQColor(FBrush.GetColor()));
        if (!text.empty()) {
            p->setFont(m.Font);
            p->setPen(ToQColor(FFont.GetColor()));
            // Qt draws at the baseline, which lies Ascent below the cell top.
            p->drawText(QPoint(x, top + m.Tm.Ascent), ui_internal::DecodeText(text, FEncoding));
        }
    }
    if (FTextAlign & taUpdateCP) FPenPos.X = x + w;
}

void TCanvas::FillRect(const TRect& r) {
    // Empty rectangles and a clear brush draw nothing.
    if (r.IsEmpty() || FBrush.GetStyle() == bsClear) return;
    if (QPainter* p = FImpl->P()) p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(FBrush.GetColor()));
}

void TCanvas::InvertRect(const TRect& r) {
    if (r.IsEmpty()) return;
    if (QPainter* p = FImpl->P()) {
        p->save();
        // NotDestination inverts the pixels under the rectangle; the fill colour has no effect.
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::black);
        p->restore();
    }
}

// The frame is four one-pixel strips in the brush colour, with Right and Bottom exclusive; the
// brush style is not consulted.
void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty()) return;
    if (QPainter* p = FImpl->P()) {
        QColor c = ToQColor(FBrush.GetColor());
        p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
        p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
        p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
        p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
    }
}

void TCanvas::MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
    if (QPainter* p = FImpl->P()) {
        if (FPen.GetStyle() != psClear) {
            p->save();
            // pmNot inverts and pmXor xors with the destination; anything else copies.
            if (FPen.GetMode() == pmNot) p->setCompositionMode(QPainter::RasterOp_NotDestination);
            else if (FPen.GetMode() == pmXor) p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // Antialiasing is off so inverting and xor modes touch exact pixels.
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setPen(ToQPen(FPen));
            p->drawLine(QPoint(FPenPos.X, FPenPos.Y), QPoint(x, y));
            p->restore();
        }
    }
    // The pen position moves even with no device or a clear pen.
    FPenPos = TPoint{x, y};
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    auto* bmp = dynamic_cast<TBitmap*>(&graphic);
    if (!bmp || bmp->Empty()) return;
    // Drawing a bitmap onto its own canvas is skipped.
    if (&bmp->GetCanvas() == this) return;
    // The source painter is ended so that its pending drawing is in the image.
    bmp->Impl().Release();
    if (QPainter* p = FImpl->P()) p->drawImage(QPoint(x, y), bmp->Impl().Image);
}

void TCanvas::TiledDraw(const TRect& r, TGraphic& graphic, int offsetX, int offsetY) {
    auto* bmp = dynamic_cast<TBitmap*>(&graphic);
    if (!bmp || bmp->Empty() || r.IsEmpty()) return;
    bmp->Impl().Release();
    if (QPainter* p = FImpl->P()) {
        QBrush brush(bmp->Impl().Image);
        p->save();
        // The tile grid is shifted: r.Left 10 with offsetX 3 puts the origin at 7, so tile column
        // 3 lands at x 10.
        p->setBrushOrigin(r.Left - offsetX, r.Top - offsetY);
        p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), brush);
        p->restore();
    }
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    TBitmap::TImpl* src = source.FImpl->Bitmap;
    // Only a bitmap canvas can be a source, and copying a canvas onto itself is skipped.
    if (!src || src->Image.isNull() || &source == this) return;
    src->Release();
    // When the two rectangles differ in size Qt scales the source into dest.
    if (QPainter* p = FImpl->P())
        p->drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), src->Image,
                     QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()));
}

TColor TCanvas::GetPixel(int x, int y) {
    TBitmap::TImpl* b = FImpl->Bitmap;
    // Only bitmap canvases can be read; a control canvas or a point outside gives clNone.
    if (!b || !b->Image.valid(x, y)) return clNone;
    b->Release();
    QRgb c = b->Image.pixel(x, y);
    // Alpha is dropped and the channels are repacked as $00BBGGRR.
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (QPainter* p = FImpl->P()) p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TCanvas::SetClipRect(const TRect& r) {
    // The clip is only recorded; P() applies it at the next drawing call.
    FImpl->Clipped = true;
    FImpl->Clip = QRect(r.Left, r.Top, r.Width(), r.Height());
}

void TCanvas::ResetClip() {
    FImpl->Clipped = false;
    // P() is called so that the base clip is restored at once rather than at the next draw.
    FImpl->P();
}

// ---------------------------------------------------------------- graphics

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

// FImpl is declared before FCanvas, so the image state exists when the canvas is pointed at it.
TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>()) { FCanvas.Impl().Bitmap = FImpl.get(); }

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

// The painter ends before the image it paints on is destroyed.
TBitmap::~TBitmap() { FImpl->Release(); }

void TBitmap::Assign(const TPersistent& source) {
    auto* b = dynamic_cast<const TBitmap*>(&source);
    if (!b) return TPersistent::Assign(source);
    if (b == this) return;
    FImpl->Release();
    // The source's painter is ended too, so the deep copy includes its pending drawing.
    b->FImpl->Release();
    FImpl->Image = b->FImpl->Image.copy();
    FImpl->Alpha = b->FImpl->Alpha;
    Changed();
}

int TBitmap::GetWidth() const { return FImpl->Image.width(); }
int TBitmap::GetHeight() const { return FImpl->Image.height(); }

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Negative sizes are clamped to 0; an unchanged size keeps the pixels and fires nothing.
    if (width == GetWidth() && height == GetHeight()) return;
    FImpl->Release();
    if (width == 0 || height == 0) {
        FImpl->Image = QImage();
    } else {
        // Resizing never keeps the old pixels: the new image starts white.
        FImpl->Image = QImage(width, height, FImpl->Format());
        FImpl->Image.fill(Qt::white);
    }
    Changed();
}

TCanvas& TBitmap::GetCanvas() { return FCanvas; }

void TBitmap::LoadFromFile(const std::string& fileName) {
    ui_internal::EnsureToolkit();
    QImage img;
    // Failure throws before Release, leaving the current image untouched.
    if (!img.load(QString::fromStdString(fileName))) throw EInvalidGraphic("Bitmap image is not valid");
    FImpl->Release();
    // Loaded images are forced opaque, dropping any transparency the file had.
    FImpl->Image = img.convertToFormat(QImage::Format_RGB32);
    FImpl->Alpha = false;
    Changed();
}

void TBitmap::SaveToFile(const std::string& fileName) {
    FImpl->Release();
    // Qt picks the file format from the name's suffix.
    if (!FImpl->Image.save(QString::fromStdString(fileName))) throw EFCreateError("Cannot create file \"" + fileName + "\"");
}

TAlphaFormat TBitmap::GetAlphaFormat() const { return FImpl->Alpha ? afDefined : afIgnored; }

void TBitmap::SetAlphaFormat(TAlphaFormat format) {
    bool alpha = format == afDefined;
    if (alpha == FImpl->Alpha) return;
    FImpl->Release();
    FImpl->Alpha = alpha;
    // A null image stays null; only the format flag changes.
    if (!FImpl->Image.isNull()) FImpl->Image = FImpl->Image.convertToFormat(FImpl->Format());
    Changed();
}

uint32_t* TBitmap::GetScanLine(int y) {
    FImpl->Release();
    // The row is checked after painting ends; an empty bitmap has no valid row.
    if (y < 0 || y >= FImpl->Image.height()) throw EInvalidGraphic("Scan line index out of range");
    return reinterpret_cast<uint32_t*>(FImpl->Image.scanLine(y));
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent& source) {
    // A picture source copies its graphic, or clears when it holds none.
    if (auto* p = dynamic_cast<const TPicture*>(&source)) return SetGraphic(p->GetGraphic());
    if (auto* g = dynamic_cast<const TGraphic*>(&source)) return SetGraphic(g);
    TPersistent::Assign(source);
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    auto* b = dynamic_cast<const TBitmap*>(graphic);
    // Null or non-bitmap graphics leave the picture empty.
    if (!b) {
        FGraphic.reset();
    } else {
        auto copy = std::make_unique<TBitmap>();
        // The picture keeps its own deep copy and forwards that copy's changes to its owner.
        copy->Assign(*b);
        FGraphic = std::move(copy);
        FGraphic->OnChange = [this](TObject*) { Changed(); };
    }
    Changed();
}

TBitmap& TPicture::GetBitmap() {
    // An empty bitmap is created and hooked on first request.
    if (!FGraphic) {
        FGraphic = std::make_unique<TBitmap>();
        FGraphic->OnChange = [this](TObject*) { Changed(); };
    }
    return *FGraphic;
}

void TPicture::LoadFromFile(const std::string& fileName) {
    auto b = std::make_unique<TBitmap>();
    // The file is loaded into a new bitmap first, so a failure leaves the current graphic in
    // place.
    b->LoadFromFile(fileName);
    FGraphic = std::move(b);
    FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}
