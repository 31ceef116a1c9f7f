/*
 * Lays out a toolbar's child controls in FOrderList order, on one line or wrapped into lines
 * (columns on a side dock), and records each break in FLineSeps for Paint's etched lines.
 * ListSizes tries every floating width to collect the distinct sizes the layout can take.
 * ResizeBegin, ResizeTrack and ResizeEnd snap a floating resize to those sizes and commit
 * FloatRightX only when the resize is accepted. TToolbarSep is the gap control: it may only sit on
 * a toolbar, rearranges the toolbar when its size changes, and passes presses on to the toolbar.
 */
#include "components/toolbars/Toolbars.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "components/toolbars/DockConsts.h"
#include "platform/ui/WindowServices.h"

namespace {

struct TMargins {
    int Left, Top, Right, Bottom;
};

// Floating toolbars keep 4, 2, 4 and 1 pixels around their controls; docked toolbars keep none.
constexpr TMargins FloatingMargins{4, 2, 4, 1};
constexpr TMargins DockedMargins{0, 0, 0, 0};

}  // namespace

// ---------------------------------------------------------------- TCustomToolbar

TCustomToolbar::TCustomToolbar(TComponent* owner) : TCustomToolWindow(owner) {}

TCustomToolbar::~TCustomToolbar() = default;

void TCustomToolbar::GetParams(TToolWindowParams& params) {
    params.CallAlignControls = false;
    params.ResizeEightCorner = false;
    params.ResizeClipCursor = false;
}

// Only separators are transparent children.
bool TCustomToolbar::ChildControlTransparent(TControl* ctl) { return dynamic_cast<TToolbarSep*>(ctl) != nullptr; }

// Line thickness is the largest across-size of the visible non-separator controls, at least 8;
// widths count on a side dock.
int TCustomToolbar::LineSize(TDockType dockType) const {
    int size = 8;
    for (TControl* c : FOrderList) {
        if (!c->GetVisible() || dynamic_cast<TToolbarSep*>(c)) continue;
        size = std::max(size, dockType == dtLeftRight ? c->GetWidth() : c->GetHeight());
    }
    return size;
}

// With an inner length of 500 and frame widths of 2 and 2 along the dock, the room is 496; with no
// dock it is 0.
int TCustomToolbar::DockedRoom(const TDock* dock) const {
    if (!dock) return 0;
    const TRect frame = FrameWidths(dock);
    return dock->InnerLength() - (DockTypeOf(dock) == dtLeftRight ? frame.Top + frame.Bottom : frame.Left + frame.Right);
}

void TCustomToolbar::GetBarSize(int& size, TDockType dockType) {
    size = LineSize(dockType);
    // Wrapped on the dock it is on, the toolbar is as thick as its lines.
    TDock* dock = GetDockedTo();
    if (!GetDocked() || !dock || DockTypeOf(dock) != dockType) return;
    // Passing false only measures; no control moves.
    const TPoint client = Layout(false, dock, size);
    size = std::max(size, dockType == dtLeftRight ? client.X : client.Y);
}

void TCustomToolbar::GetMinimumSize(int& clientWidth, int& clientHeight) {
    clientWidth = 0;
    clientHeight = 0;
}

void TCustomToolbar::RemoveFromOrder(TControl* c) { FOrderList.erase(std::remove(FOrderList.begin(), FOrderList.end(), c), FOrderList.end()); }

void TCustomToolbar::WndProc(TMessage& m) {
    // WParam is the control and a non-zero LParam means it was inserted. Removing first keeps each
    // control in the list at most once, and an inserted control goes to the end.
    if (m.Msg == CM_CONTROLLISTCHANGE) {
        auto* c = reinterpret_cast<TControl*>(m.WParam);
        RemoveFromOrder(c);
        if (m.LParam) FOrderList.push_back(c);
    }
    TCustomToolWindow::WndProc(m);
}

void TCustomToolbar::ToolWindowLoaded() {
    // After loading, controls can be sorted by their stored position along the toolbar, which is
    // top on a side dock.
    if (!OrderByPositionWhenLoaded()) return;
    const bool vertical = GetDocked() && DockTypeOf(GetDockedTo()) == dtLeftRight;
    SortByCompare(FOrderList, [vertical](TControl* a, TControl* b) {
        int pa = vertical ? a->GetTop() : a->GetLeft(), pb = vertical ? b->GetTop() : b->GetLeft();
        return pa < pb ? -1 : pa > pb ? 1 : 0;
    });
}

void TCustomToolbar::OrderControls(bool canMoveControls, TDockType, TDock* dockingTo, TPoint& newClientSize) {
    // 2. The thickness the controls are laid out across: their row's on
    // the dock the toolbar is on.
    int rowSize = LineSize(DockTypeOf(dockingTo));
    // Docked on the same dock, controls are centred across the dock's row, which may be thicker
    // than the bar.
    if (dockingTo && dockingTo == GetDockedTo() && GetDocked()) rowSize = dockingTo->GetRowSize(GetDockRow(), this);
    newClientSize = Layout(canMoveControls, dockingTo, rowSize);
}

TPoint TCustomToolbar::Layout(bool canMoveControls, TDock* dockingTo, int rowSize) {
    const TDockType dt = DockTypeOf(dockingTo);
    const bool docked = dockingTo != nullptr;
    const bool vertical = dt == dtLeftRight;
    const TMargins m = docked ? DockedMargins : FloatingMargins;

    auto sep = [](TControl* c) { return dynamic_cast<TToolbarSep*>(c); };
    auto along = [&](TControl* c) {
        if (TToolbarSep* s = sep(c)) return vertical ? s->GetSizeVert() : s->GetSizeHorz();
        return vertical ? c->GetHeight() : c->GetWidth();
    };
    auto across = [&](TControl* c) { return vertical ? c->GetWidth() : c->GetHeight(); };

    // 1. A floating toolbar wraps at the width the user gave it. A docked
    // one that is longer than its dock wraps into further rows (columns on
    // a side dock) so that every control stays in reach; a dock whose
    // length is not known yet takes it in one.
    int limit = INT_MAX;
    // A FloatRightX of 0 keeps a floating toolbar on one line.
    bool wrap = !docked && FloatRightX != 0;
    int longest = 0, oneLine = m.Left + m.Right;
    for (TControl* c : FOrderList) {
        if (!c->GetVisible()) continue;
        oneLine += along(c);
        if (!sep(c)) longest = std::max(longest, along(c));
    }
    if (wrap) {
        int widest = 0;
        for (TControl* c : FOrderList)
            if (c->GetVisible() && !sep(c)) widest = std::max(widest, c->GetWidth());
        // The limit never drops below the widest control plus 8: FloatRightX 30 with a 23-pixel
        // button gives 31.
        limit = std::max(FloatRightX, widest + 8);
    } else if (docked) {
        const int room = DockedRoom(dockingTo);
        // A room of 0 (unknown length) never wraps.
        if (room > 0 && oneLine > room) {
            wrap = true;
            // The limit never drops below the longest control, so each control fits on a line.
            limit = std::max(room, longest);
        }
    }
    // 2. A line is as thick as its tallest control; the controls of a
    // docked toolbar that takes one line are laid out across its row.
    const int barSize = LineSize(dt);
    // Wrapped or floating bars ignore the dock row's thickness.
    if (wrap || !docked) rowSize = barSize;

    // 3. Groups run up to and including the next separator.
    std::vector<std::vector<TControl*>> groups(1);
    for (TControl* c : FOrderList) {
        if (!c->GetVisible()) continue;
        groups.back().push_back(c);
        if (sep(c)) groups.emplace_back();
    }
    if (groups.back().empty()) groups.pop_back();
    // Only a real layout pass rebuilds the break list.
    if (canMoveControls) FLineSeps.clear();

    // 4.
    int y = m.Top, x = m.Left, widest = m.Left;
    bool wrappedInside = false;
    TToolbarSep* lastSep = nullptr;
    int widestBeforeSep = widest;
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::vector<TControl*>& group = groups[g];
        int length = 0;
        for (TControl* c : group)
            if (!sep(c)) length += along(c);
        // 5. A group that does not fit starts a line of its own.
        if (wrap && (wrappedInside || length + x + m.Right > limit)) {
            x = m.Left;
            if (g != 0) {
                y += barSize + 6;
                if (lastSep) {
                    // The trailing separator of the finished line no longer counts towards the
                    // width.
                    widest = widestBeforeSep;
                    if (canMoveControls) {
                        // That separator collapses to zero length.
                        if (vertical) lastSep->SetHeight(0);
                        else lastSep->SetWidth(0);
                        FLineSeps.push_back(TLineSep{y, lastSep->GetBlank()});
                    }
                }
            }
        }
        wrappedInside = false;
        lastSep = nullptr;
        // 6.
        for (TControl* c : group) {
            TToolbarSep* s = sep(c);
            // A group longer than the limit wraps between its controls, with no extra gap.
            if (wrap && !s && along(c) + x + m.Right > limit) {
                x = m.Left;
                y += barSize;
                wrappedInside = true;
            }
            if (s) widestBeforeSep = widest;
            if (canMoveControls) {
                if (s) {
                    // On a side dock the along and across coordinates swap.
                    if (vertical) s->SetBounds(y, x, rowSize, s->GetSizeVert());
                    else s->SetBounds(x, y, s->GetSizeHorz(), rowSize);
                } else {
                    // Centred across the row: a row of 30 and a height of 22 give an offset of 4.
                    int offset = (rowSize - across(c)) / 2;
                    if (vertical) c->SetBounds(y + offset, x, c->GetWidth(), c->GetHeight());
                    else c->SetBounds(x, y + offset, c->GetWidth(), c->GetHeight());
                }
            }
            x += along(c);
            widest = std::max(widest, x);
            if (s) lastSep = s;
        }
    }
    // 7.
    if (groups.empty()) widest += 8;
    // 9.
    const int alongSize = widest + m.Right, acrossSize = y + barSize + m.Bottom;
    return vertical ? TPoint{acrossSize, alongSize} : TPoint{alongSize, acrossSize};
}

void TCustomToolbar::Paint() {
    TCustomToolWindow::Paint();
    // The etched lines between wrapped lines: across a floating toolbar or
    // one wrapped on a top or bottom dock, down one wrapped into columns on
    // a side dock.
    const bool vertical = GetDocked() && DockTypeOf(GetDockedTo()) == dtLeftRight;
    TCanvas& c = GetCanvas();
    c.GetBrush().SetStyle(bsSolid);
    for (const TLineSep& line : FLineSeps) {
        // Breaks after a blank separator get no line.
        if (line.Blank) continue;
        c.GetBrush().SetColor(clBtnShadow);
        c.FillRect(vertical ? Rect(line.Top - 4, 1, line.Top - 3, GetClientHeight() - 1)
                            : Rect(1, line.Top - 4, GetClientWidth() - 1, line.Top - 3));
        c.GetBrush().SetColor(clBtnHighlight);
        c.FillRect(vertical ? Rect(line.Top - 3, 1, line.Top - 2, GetClientHeight() - 1)
                            : Rect(1, line.Top - 3, GetClientWidth() - 1, line.Top - 2));
    }
}

void TCustomToolbar::Resize() {
    TCustomToolWindow::Resize();
    // A floating toolbar's lines move with its size: all of it is new.
    if (FloatingNow()) Invalidate();
}

// ---------------------------------------------------------------- sizing

std::vector<TCustomToolbar::TSizeEntry> TCustomToolbar::ListSizes(int sizeHandle) {
    std::vector<TSizeEntry> sizes;
    const int saved = FloatRightX;
    // Puts FloatRightX back however the function exits.
    struct TRestore {
        int& Value;
        int Saved;
        ~TRestore() { Value = Saved; }
    } restore{FloatRightX, saved};

    TPoint oneLine;
    FloatRightX = 0;
    OrderControls(false, dtNotDocked, nullptr, oneLine);
    sizes.push_back(TSizeEntry{oneLine, true});
    // Each narrower width is tried. A result wider than the width means no narrower layout exists;
    // a narrower result jumps straight to it.
    for (int w = oneLine.X - 1; w >= 8;) {
        FloatRightX = w;
        TPoint s;
        OrderControls(false, dtNotDocked, nullptr, s);
        if (s.X > w) break;
        if (s.X < w) {
            w = s.X;
            continue;
        }
        bool present = std::any_of(sizes.begin(), sizes.end(), [&](const TSizeEntry& e) { return e.Size == s; });
        if (!present) {
            // A size with the same height as the previous entry replaces it, keeping the narrowest
            // for that number of lines; the one-line first entry is never replaced.
            if (sizes.size() > 1 && sizes.back().Size.Y == s.Y) sizes.back() = TSizeEntry{s, false};
            else sizes.push_back(TSizeEntry{s, false});
        }
        --w;
    }
    const TRect frame = FrameWidths(nullptr);
    for (TSizeEntry& e : sizes) e.Size = TPoint{e.Size.X + frame.Left + frame.Right, e.Size.Y + frame.Top + frame.Bottom};
    // Handles 0 and 1 sort by width, the others by height, both largest first.
    const bool horizontal = sizeHandle == 0 || sizeHandle == 1;
    std::stable_sort(sizes.begin(), sizes.end(), [&](const TSizeEntry& a, const TSizeEntry& b) {
        return horizontal ? a.Size.X > b.Size.X : a.Size.Y > b.Size.Y;
    });
    return sizes;
}

std::vector<TPoint> TCustomToolbar::FloatingSizes(int sizeHandle) {
    std::vector<TPoint> out;
    for (const TSizeEntry& e : ListSizes(sizeHandle)) out.push_back(e.Size);
    return out;
}

void TCustomToolbar::ResizeBegin(int sizeHandle) {
    FResize = std::make_unique<TResizeState>();
    TResizeState& r = *FResize;
    r.SizeHandle = sizeHandle;
    r.Sizes = ListSizes(sizeHandle);
    r.OrigSize = TPoint{FWidth, FHeight};
    r.NewFloatRightX = FloatRightX;
    // Close to the size it has, the window keeps it; never so close that a
    // neighbouring size could not be reached.
    const bool horizontal = sizeHandle == 0 || sizeHandle == 1;
    const int orig = horizontal ? r.OrigSize.X : r.OrigSize.Y;
    int below = INT_MAX, above = INT_MAX;
    for (const TSizeEntry& e : r.Sizes) {
        int v = horizontal ? e.Size.X : e.Size.Y;
        if (v < orig) below = std::min(below, orig - v);
        if (v > orig) above = std::min(above, v - orig);
    }
    r.Threshold = 12;
    if (below != INT_MAX) r.Threshold = std::min(r.Threshold, below - 1);
    if (above != INT_MAX) r.Threshold = std::min(r.Threshold, above - 1);
    r.Threshold = std::max(r.Threshold, 0);
}

void TCustomToolbar::ResizeTrack(TRect& rect, const TRect& origRect) {
    if (!FResize) return;
    TResizeState& r = *FResize;
    const int handle = r.SizeHandle;
    const bool horizontal = handle == 0 || handle == 1;
    const TPoint p = GetSizingCursor();
    // The pointer's distance from the edge that stays.
    int pos = handle == 1 ? p.X - origRect.Left
            : handle == 0 ? origRect.Right - p.X
            : handle == 5 ? p.Y - origRect.Top
                          : origRect.Bottom - p.Y;
    const int orig = horizontal ? r.OrigSize.X : r.OrigSize.Y;
    const bool outside = pos > orig;
    // The window snaps back to its original size only before the first change, or when the pointer
    // crosses back over the original size.
    const bool snapping = !r.Changed || outside != r.LastOutside;
    r.LastOutside = outside;
    rect = origRect;
    if (snapping && std::abs(pos - orig) <= r.Threshold) pos = orig;
    if (pos == orig) {
        r.Changed = false;
        r.NewFloatRightX = FloatRightX;
        return;
    }
    auto size = [&](const TSizeEntry& e) { return horizontal ? e.Size.X : e.Size.Y; };
    const TSizeEntry* chosen = nullptr;
    // Shrinking takes the largest size that fits within pos, otherwise the smallest; growing takes
    // the smallest size beyond pos, otherwise the largest.
    if (pos < orig) {
        for (const TSizeEntry& e : r.Sizes)
            if (size(e) <= pos && (!chosen || size(e) > size(*chosen))) chosen = &e;
        if (!chosen)
            for (const TSizeEntry& e : r.Sizes)
                if (!chosen || size(e) < size(*chosen)) chosen = &e;
    } else {
        for (const TSizeEntry& e : r.Sizes)
            if (size(e) > pos && (!chosen || size(e) < size(*chosen))) chosen = &e;
        if (!chosen)
            for (const TSizeEntry& e : r.Sizes)
                if (!chosen || size(e) > size(*chosen)) chosen = &e;
    }
    if (!chosen) return;
    const TPoint s = chosen->Size;
    // Each handle keeps the opposite edge fixed.
    switch (handle) {
        case 0: rect.Left = rect.Right - s.X; rect.Bottom = rect.Top + s.Y; break;
        case 1: rect.Right = rect.Left + s.X; rect.Bottom = rect.Top + s.Y; break;
        case 2: rect.Top = rect.Bottom - s.Y; rect.Right = rect.Left + s.X; break;
        default: rect.Bottom = rect.Top + s.Y; rect.Right = rect.Left + s.X; break;
    }
    r.Changed = rect != origRect;
    // A one-line size stores 0; otherwise the width minus both frame sides, counted as twice the
    // left frame.
    r.NewFloatRightX = chosen->OneLine ? 0 : s.X - 2 * FrameWidths(nullptr).Left;
}

void TCustomToolbar::ResizeEnd(bool accepted) {
    // A cancelled resize keeps the old FloatRightX.
    if (accepted && FResize) FloatRightX = FResize->NewFloatRightX;
    FResize.reset();
}

// ---------------------------------------------------------------- TToolbarSep

TToolbarSep::TToolbarSep(TComponent* owner) : TCustomControl(owner) {
    // Separators neither capture the mouse nor paint opaquely.
    FControlStyle &= ~(csCaptureMouse | csOpaque);
}

void TToolbarSep::SetParent(TWinControl* parent) {
    // Any parent other than a toolbar throws; a null parent is allowed.
    if (parent && !dynamic_cast<TCustomToolbar*>(parent)) throw EInvalidOperation(STB97SepParentNotAllowed);
    TCustomControl::SetParent(parent);
}

void TToolbarSep::Rearrange() {
    if (auto* t = dynamic_cast<TCustomToolbar*>(FParent)) t->Arrange();
}

void TToolbarSep::SetBlank(bool v) {
    if (v == FBlank) return;
    FBlank = v;
    Invalidate();
    // The toolbar repaints as well, since it draws the etched lines.
    if (FParent) FParent->Invalidate();
}

void TToolbarSep::SetSizeHorz(TToolbarSepSize v) {
    // Sizes are at least 1.
    v = std::max(v, 1);
    if (v == FSizeHorz) return;
    FSizeHorz = v;
    Rearrange();
}

void TToolbarSep::SetSizeVert(TToolbarSepSize v) {
    v = std::max(v, 1);
    if (v == FSizeVert) return;
    FSizeVert = v;
    Rearrange();
}

void TToolbarSep::Paint() {
    TCanvas& c = GetCanvas();
    c.GetBrush().SetStyle(bsSolid);
    // Filled with the parent's colour so the gap blends in.
    c.GetBrush().SetColor(FParent ? FParent->GetColor() : FColor);
    c.FillRect(GetClientRect());
    if (FBlank) return;
    auto* toolbar = dynamic_cast<TCustomToolbar*>(FParent);
    const bool vertical = toolbar && toolbar->GetDocked() && DockTypeOf(toolbar->GetDockedTo()) == dtLeftRight;
    // On a side dock the etched line runs across the middle; otherwise it runs down the middle.
    if (vertical) {
        c.GetBrush().SetColor(clBtnShadow);
        c.FillRect(Rect(0, FHeight / 2 - 1, FWidth, FHeight / 2));
        c.GetBrush().SetColor(clBtnHighlight);
        c.FillRect(Rect(0, FHeight / 2, FWidth, FHeight / 2 + 1));
    } else {
        c.GetBrush().SetColor(clBtnShadow);
        c.FillRect(Rect(FWidth / 2 - 1, 0, FWidth / 2, FHeight));
        c.GetBrush().SetColor(clBtnHighlight);
        c.FillRect(Rect(FWidth / 2, 0, FWidth / 2 + 1, FHeight));
    }
}

void TToolbarSep::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A press on the gap is a press on the toolbar: it moves the toolbar.
    TCustomControl::MouseDown(button, shift, x, y);
    // The press position is moved into toolbar coordinates by adding the separator's offset.
    if (auto* t = dynamic_cast<TCustomToolbar*>(FParent)) t->MouseDown(button, shift, x + FLeft, y + FTop);
}
