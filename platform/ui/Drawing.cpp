/*
 * Draws text, focus rectangles and colour-keyed bitmaps on a canvas through the toolkit painter
 * the canvas hands out, and switches a control's window between painting every pixel itself and
 * letting its parent show through. DrawText turns the class library's format bits into toolkit
 * alignment flags, measures the text with the canvas's font and encoding, and either reports that
 * size or paints the text. A routine that finds no painter on the canvas draws nothing, though
 * DrawText still returns the measured height. Painter state that DrawText and DrawFocusRect change
 * is saved and restored around the drawing.
 */
#include "platform/ui/Drawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/UiInternal.h"

namespace {

// Centre wins over right, and left is the default. Vertical placement counts only with
// DT_SINGLELINE, so DT_CENTER | DT_VCENTER alone gives AlignHCenter | AlignTop. Mnemonics are
// shown unless DT_NOPREFIX is set.
int QtFlags(unsigned format) {
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
        flags |= Qt::TextSingleLine;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    flags |= (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    return flags;
}

}  // namespace

int DrawText(TCanvas& canvas, std::string_view text, TRect& r, unsigned format) {
    ui_internal::EnsureToolkit();
    QFont font = ui_internal::ToQFont(canvas.GetFont());
    QString s = ui_internal::DecodeText(text, canvas.GetEncoding());
    // Lines break between words only, as the class library's did: the
    // toolkit would also break after a hyphen, splitting "Ctrl-Del".
    if (format & DT_WORDBREAK) s.replace(QLatin1Char('-'), QChar(0x2011));
    int flags = QtFlags(format);
    // A negative width or height becomes 0, so the box is never inverted.
    QRect box(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    // For measuring, the horizontal alignment is dropped too, and the width is practically
    // unbounded unless DT_WORDBREAK is set, so a single line is never wrapped.
    QFontMetrics fm(font);
    // Measuring ignores the vertical placement: the text's own height.
    QRect measured = fm.boundingRect(QRect(box.left(), box.top(), (format & DT_WORDBREAK) ? box.width() : 0x3FFFFFFF, 0x3FFFFFFF),
                                     (flags & ~(Qt::AlignVCenter | Qt::AlignBottom | Qt::AlignHCenter | Qt::AlignRight)) |
                                         Qt::AlignLeft | Qt::AlignTop,
                                     s);
    // Empty text still counts as one line: with DT_CALCRECT it gets a width of 0 and the font's
    // height.
    int height = s.isEmpty() ? fm.height() : measured.height();
    if (format & DT_CALCRECT) {
        r.Right = r.Left + (s.isEmpty() ? 0 : measured.width());
        r.Bottom = r.Top + height;
        return height;
    }
    QPainter* p = ui_internal::CanvasPainter(canvas);
    if (!p) return height;
    p->save();
    // The box is intersected with any clip already set; with DT_NOCLIP the text may spill outside
    // R.
    if (!(format & DT_NOCLIP)) p->setClipRect(box, Qt::IntersectClip);
    p->setFont(font);
    if (canvas.GetBrush().GetStyle() == bsSolid) {
        // Only the part of the text's bounding rectangle inside the box is filled, not the whole
        // box.
        QRect back = fm.boundingRect(box, flags, s) & box;
        p->fillRect(back, ui_internal::ToQColor(canvas.GetBrush().GetColor()));
    }
    p->setPen(ui_internal::ToQColor(canvas.GetFont().GetColor()));
    p->drawText(box, flags, s);
    p->restore();
    return height;
}

void DrawFocusRect(TCanvas& canvas, const TRect& r) {
    if (r.IsEmpty()) return;
    QPainter* p = ui_internal::CanvasPainter(canvas);
    if (!p) return;
    p->save();
    // Each dot is XORed with white, which inverts the pixel, so a second call over the same
    // rectangle restores it.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->setPen(Qt::NoPen);
    // Every other pixel of the outline, the pattern running on round the
    // corners.
    int n = 0;
    // N counts every outline pixel visited, so the alternation carries on from side to side and
    // each corner is counted once.
    auto dot = [&](int x, int y) {
        if (n++ % 2 == 0) p->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    const int right = r.Right - 1, bottom = r.Bottom - 1;
    for (int x = r.Left; x <= right; ++x) dot(x, r.Top);
    for (int y = r.Top + 1; y <= bottom; ++y) dot(right, y);
    // A rectangle one pixel tall or wide skips the return runs, which would otherwise trace the
    // top or right pixels again.
    if (bottom > r.Top)
        for (int x = right - 1; x >= r.Left; --x) dot(x, bottom);
    if (right > r.Left)
        for (int y = bottom - 1; y > r.Top; --y) dot(r.Left, y);
    p->restore();
}

void SetParentBackground(TWinControl& control, bool on) {
    // A control without a window is left as it is.
    if (!control.HandleAllocated()) return;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    // With On, both attributes are cleared, so the toolkit no longer takes the widget as painting
    // every pixel itself; with Off, both are set. The update then repaints it.
    w->setAttribute(Qt::WA_OpaquePaintEvent, !on);
    w->setAttribute(Qt::WA_NoSystemBackground, !on);
    w->update();
}

void DrawTransparent(TCanvas& canvas, int x, int y, TBitmap& source, const TRect& sourceRect, TColor transparent) {
    if (sourceRect.IsEmpty() || source.Empty()) return;
    QPainter* p = ui_internal::CanvasPainter(canvas);
    if (!p) return;
    QImage part = ui_internal::BitmapImage(source)
                      .copy(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height())
                      .convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared, never alpha.
    QRgb key = ui_internal::ToQColor(transparent).rgb() & 0xFFFFFF;
    for (int row = 0; row < part.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
            if ((line[col] & 0xFFFFFF) == key) line[col] = 0;
    }
    p->drawImage(QPoint(x, y), part);
}
