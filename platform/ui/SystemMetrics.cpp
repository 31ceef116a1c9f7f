/*
 * Answers desktop queries through Qt. Screen sizes and the screen count come from the toolkit,
 * which is made ready first. Frame and caption sizes are fixed numbers. A work area comes from the
 * screen that best matches a rectangle or point, and ScreenWorkArea is used when there are no
 * screens.
 */
#include "platform/ui/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>
#include <cstdint>

#include "platform/ui/ScreenArea.h"
#include "platform/ui/UiInternal.h"

namespace {

TRect ToRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// How far P lies outside R (0 inside), squared.
int64_t DistanceSquared(const QRect& r, QPoint p) {
    // QRect::right() is inclusive: for left 0 and width 100, right is 99, so x = 105 gives dx = 6.
    int64_t dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    int64_t dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

int64_t Gap(const QRect& a, const QRect& b) {
    // Counts the empty columns and rows between the two rectangles: a.right 99 and b.left 102 give
    // dx = 2, while touching or overlapping rectangles give 0.
    int64_t dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    int64_t dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return dx * dx + dy * dy;
}

}  // namespace

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            ui_internal::EnsureToolkit();
            QScreen* s = QGuiApplication::primaryScreen();
            // Without a primary screen, 800 by 600 is reported.
            if (!s) return index == SM_CXSCREEN ? 800 : 600;
            return index == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
        }
        case SM_CYCAPTION: return 19;
        case SM_CXFIXEDFRAME:
        case SM_CYFIXEDFRAME: return 3;
        case SM_CXSIZEFRAME:
        case SM_CYSIZEFRAME: return 4;
        case SM_CYSMCAPTION: return 15;
        case SM_CMONITORS: {
            ui_internal::EnsureToolkit();
            return int(QGuiApplication::screens().size());
        }
        default: return 0;
    }
}

TRect MonitorWorkAreaFromRect(const TRect& r) {
    ui_internal::EnsureToolkit();
    // Negative sizes are clamped so an inverted rectangle becomes empty rather than wrapping.
    const QRect q(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    QScreen* best = nullptr;
    int64_t bestArea = 0;
    int64_t bestGap = INT64_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        QRect overlap = s->geometry() & q;
        int64_t area = overlap.isEmpty() ? 0 : int64_t(overlap.width()) * overlap.height();
        // An empty rectangle is measured as its top-left pixel, so it still has a distance to each
        // screen.
        int64_t gap = Gap(s->geometry(), q.isEmpty() ? QRect(q.topLeft(), QSize(1, 1)) : q);
        // The largest overlap wins; the gap decides only while no screen has overlapped yet.
        if (area > bestArea || (bestArea == 0 && area == 0 && gap < bestGap)) {
            best = s;
            bestArea = area;
            bestGap = gap;
        }
    }
    return best ? ToRect(best->availableGeometry()) : ScreenWorkArea();
}

TRect MonitorWorkAreaFromPoint(TPoint p) {
    ui_internal::EnsureToolkit();
    QScreen* best = nullptr;
    int64_t bestDistance = INT64_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        int64_t d = DistanceSquared(s->geometry(), QPoint(p.X, p.Y));
        // The comparison is strict, so on a tie, such as a point inside two overlapping screens,
        // the first screen listed wins.
        if (d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best ? ToRect(best->availableGeometry()) : ScreenWorkArea();
}
