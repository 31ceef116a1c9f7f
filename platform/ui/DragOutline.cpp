// Four strips instead of one translucent window: they need no compositor.
#include "platform/ui/DragOutline.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>

#include "platform/ui/UiInternal.h"

namespace {

// A frameless, always-on-top tool window that the window manager does not place; it takes no focus
// or mouse input, and showing it does not activate it, so the window being dragged keeps the focus
// and the clicks.
class TStrip : public QWidget {
public:
    TStrip()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("DragOutlineStrip"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The pattern lines up across the four strips.
        p.setBrushOrigin(-pos());
        // The white fill under a black Dense4 pattern gives the 50 % black-and-white dither;
        // offsetting the brush by minus the strip's screen position anchors the pattern at the
        // screen origin.
        p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

// The outline last drawn with a non-empty rectangle; cleared when that outline hides or is
// destroyed.
const TDragOutline* visible = nullptr;

}  // namespace

struct TDragOutline::TImpl {
    // Created on the first non-empty Draw and null until then; these parentless widgets are
    // deleted here.
    std::array<TStrip*, 4> Strips{};
    ~TImpl() {
        for (TStrip* s : Strips) delete s;
    }
};

TDragOutline::TDragOutline() : FImpl(std::make_unique<TImpl>()) {}

TDragOutline::~TDragOutline() {
    // Keeps VisibleDragOutline from returning a destroyed object.
    if (visible == this) visible = nullptr;
}

void TDragOutline::Draw(const TRect& r, int thicknessX, int thicknessY) {
    if (r.IsEmpty()) {
        for (TStrip* s : FImpl->Strips)
            if (s) s->hide();
        FRect = TRect{};
        FThickness = TSize{};
        if (visible == this) visible = nullptr;
        return;
    }
    ui_internal::EnsureToolkit();
    // Clamped to at least 1 and at most half the width, so the left and right strips cannot
    // overlap: a rectangle 10 wide with thicknessX 8 gets tx 5.
    int tx = std::clamp(thicknessX, 1, std::max(1, r.Width() / 2));
    int ty = std::clamp(thicknessY, 1, std::max(1, r.Height() / 2));
    // Top and bottom span the full width; left and right fit between them, so no corner is drawn
    // twice.
    const std::array<QRect, 4> parts = {
        QRect(r.Left, r.Top, r.Width(), ty),                        // top
        QRect(r.Left, r.Bottom - ty, r.Width(), ty),                // bottom
        QRect(r.Left, r.Top + ty, tx, r.Height() - 2 * ty),         // left
        QRect(r.Right - tx, r.Top + ty, tx, r.Height() - 2 * ty),   // right
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        TStrip*& s = FImpl->Strips[i];
        // A rectangle two pixels tall with ty 1 leaves left and right 0 high; their strips are
        // hidden rather than shown empty.
        if (parts[i].isEmpty()) {
            if (s) s->hide();
            continue;
        }
        if (!s) s = new TStrip();
        s->setGeometry(parts[i]);
        s->show();
        s->update();
    }
    FRect = r;
    // Keeps the thickness as asked, not the clamped values.
    FThickness = TSize{thicknessX, thicknessY};
    visible = this;
}

const TDragOutline* VisibleDragOutline() { return visible; }
