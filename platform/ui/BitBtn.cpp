/*
 * A push button that shows a glyph cut from a horizontal strip of equal cells, using the first
 * cell as the normal icon and the second, when present, as the disabled one. Changes to the glyph,
 * the cell count or the font all repaint the face through SyncFace. An event filter on the face
 * turns pointer enter and leave into CM_MOUSEENTER and CM_MOUSELEAVE messages performed on the
 * linked control.
 */
#include "platform/ui/BitBtn.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "platform/ui/FormsInternal.h"
#include "platform/ui/UiInternal.h"

namespace {

// Tells the button when the pointer enters and leaves its face.
class THoverFilter : public QObject {
public:
    THoverFilter(QObject* link, QObject* parent) : QObject(parent), Link(link) {}
    QObject* Link;
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false leaves every event, including these two, to the button itself.
        if (e->type() != QEvent::Enter && e->type() != QEvent::Leave) return false;
        if (TWidgetControl* c = forms_internal::LinkedControl(Link))
            SafeCall([c, e] { c->Perform(e->type() == QEvent::Enter ? CM_MOUSEENTER : CM_MOUSELEAVE); });
        return false;
    }
};

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
    FGlyph.OnChange = [this](TObject*) { SyncFace(); };
}

void TBitBtn::SetGlyph(const TBitmap* value) {
    if (value) FGlyph.Assign(*value);
    else FGlyph.SetSize(0, 0);
    int w = FGlyph.GetWidth(), h = FGlyph.GetHeight();
    // A 64x16 strip gives 4 cells; a 40x16 strip keeps the previous count, because 40 is not a
    // multiple of 16.
    if (h > 0 && w % h == 0 && w / h >= 1 && w / h <= 4) FNumGlyphs = w / h;
    SyncFace();
}

void TBitBtn::SetNumGlyphs(int value) {
    FNumGlyphs = std::clamp(value, 1, 4);
    SyncFace();
}

void* TBitBtn::CreateFace() {
    auto* b = static_cast<QPushButton*>(TButton::CreateFace());
    auto* link = static_cast<QObject*>(FaceLink());
    b->installEventFilter(new THoverFilter(link, b));
    return b;
}

void TBitBtn::SyncFace() {
    TButton::SyncFace();
    auto* b = static_cast<QPushButton*>(Face());
    if (!b) return;
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, ui_internal::ToQColor(FFont.GetColor()));
    b->setPalette(pal);
    if (FGlyph.Empty()) {
        b->setIcon(QIcon());
        return;
    }
    // Each cell is the strip width divided by the count, so 64 / 4 gives 16-pixel cells.
    const int w = FGlyph.GetWidth() / FNumGlyphs, h = FGlyph.GetHeight();
    const QImage& strip = ui_internal::BitmapImage(FGlyph);
    // The bottom-left pixel's colour, with its alpha ignored, is the transparent colour for glyphs
    // whose alpha is ignored.
    const QRgb key = strip.pixel(0, h - 1) & 0xFFFFFF;
    auto image = [&](int index) {
        QImage cell = strip.copy(index * w, 0, w, h).convertToFormat(QImage::Format_ARGB32);
        if (FGlyph.GetAlphaFormat() == afIgnored) {
            for (int y = 0; y < h; ++y) {
                auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                for (int x = 0; x < w; ++x)
                    if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
            }
        }
        return QPixmap::fromImage(cell);
    };
    QIcon icon(image(0));
    if (FNumGlyphs >= 2) icon.addPixmap(image(1), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(w, h));
}

void TBitBtn::WndProc(TMessage& m) {
    TButton::WndProc(m);
    if (m.Msg == CM_FONTCHANGED) SyncFace();
}
