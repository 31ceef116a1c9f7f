// Docks, tool window placement, frames and floating. The user's loops
// (dragging, sizing, the close button) are in DocksDrag.cpp.
#include "components/toolbars/Docks.h"

#include <algorithm>
#include <climits>

#include "components/toolbars/DockConsts.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/EdgeDrawing.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TopLevelWindows.h"
#include "platform/ui/WindowHooks.h"
#include "platform/ui/WindowServices.h"

// ---------------------------------------------------------------- routines

TDockType DockTypeOf(const TDock* dock) {
    // Top and bottom docks lay their windows along the width; left and right docks lay them along
    // the height.
    if (!dock) return dtNotDocked;
    return dock->GetPosition() == dpTop || dock->GetPosition() == dpBottom ? dtTopBottom : dtLeftRight;
}

// Walks up the parents to the nearest tool window. int(GetPosition()) follows the order top,
// bottom, left, right, the same order SetPosition uses to index its aligns.
int GetDockPositionOf(TControl* control) {
    for (TControl* c = control; c; c = c->GetParent())
        if (auto* w = dynamic_cast<TCustomToolWindow*>(c)) {
            TDock* dock = w->GetDockedTo();
            return dock ? int(dock->GetPosition()) : 4;
        }
    return 4;
}

TForm* ParentFormOf(TControl* control) {
    // The last form found, the outermost one, wins. A floating parent then stands for the form it
    // was made for.
    TForm* form = nullptr;
    for (TControl* c = control; c; c = c->GetParent())
        if (auto* f = dynamic_cast<TForm*>(c)) form = f;
    if (auto* fp = dynamic_cast<TFloatingWindowParent*>(form)) return fp->ParentForm;
    return form;
}

TForm* ValidParentForm(TControl* control) {
    TForm* form = ParentFormOf(control);
    // A null control gives an empty name in the message.
    if (!form) throw EInvalidOperation(Format(SParentRequired, {control ? control->GetName() : std::string()}));
    return form;
}

int SmallCaptionHeight() { return GetSystemMetrics(SM_CYSMCAPTION); }

TRect DesktopWorkArea() { return ScreenWorkArea(); }

bool MultipleMonitors() { return GetSystemMetrics(SM_CMONITORS) >= 2; }

// With one monitor this is the desktop work area; otherwise it is the work area of the monitor
// that holds the rect.
TRect WorkAreaOfRect(const TRect& r) { return MultipleMonitors() ? MonitorWorkAreaFromRect(r) : DesktopWorkArea(); }

TRect WorkAreaOfPoint(TPoint p) { return MultipleMonitors() ? MonitorWorkAreaFromPoint(p) : DesktopWorkArea(); }

namespace {

bool Designing(const TComponent* c) {
    auto* control = dynamic_cast<const TControl*>(c);
    return control && (control->GetComponentState() & csDesigning);
}

bool Loading(const TControl* c) { return c->GetComponentState() & csLoading; }

// A tool window's length along a dock of that orientation.
int LengthOf(const TCustomToolWindow* w, TDockType dt) { return dt == dtLeftRight ? w->GetHeight() : w->GetWidth(); }

// For example, PositiveMod(-3, 16) is 13, whereas -3 % 16 is -3. b must not be 0; DrawBackground
// calls it only when both sides of the background are positive.
int PositiveMod(int a, int b) { return ((a % b) + b) % b; }

}  // namespace

// ---------------------------------------------------------------- TDock

TDock::TDock(TComponent* owner) : TCustomControl(owner), FBackground(std::make_unique<TBitmap>()) {
    // The dock takes child controls but captures no mouse and sends no clicks; it is not opaque,
    // so its parent may show around it.
    FControlStyle = (FControlStyle | csAcceptsControls) & ~(csCaptureMouse | csClickEvents | csOpaque);
    FFocusOnClick = false;
    FColor = clBtnFace;
    // Drawing on the bitmap's own canvas also reaches this handler, so the transparent copy is
    // rebuilt and every window showing the tiles repaints.
    FBackground->OnChange = [this](TObject*) {
        DropTransparentCache();
        InvalidateBackgrounds();
    };
    SetAlign(this, alTop);
}

TDock::~TDock() {
    // The flag is set before the bitmaps go, so anything reached during destruction sees the dock
    // as going.
    FComponentState |= csDestroying;
    FTransparentCache.reset();
    FBackground.reset();
}

void TDock::SetParent(TWinControl* parent) {
    // Tool windows and docks cannot hold a dock.
    if (dynamic_cast<TCustomToolWindow*>(parent) || dynamic_cast<TDock*>(parent))
        throw EInvalidOperation(STB97DockParentNotAllowed);
    TCustomControl::SetParent(parent);
}

void TDock::SetAllowDrag(bool v) {
    if (v == FAllowDrag) return;
    FAllowDrag = v;
    // The width of a docked window's drag handle depends on AllowDrag (FrameWidths), so each
    // window on the dock recomputes its frame and size.
    for (int i = 0; i < GetControlCount(); ++i)
        if (auto* w = dynamic_cast<TCustomToolWindow*>(GetControls(i))) w->FrameChanged();
}

void TDock::SetBackground(const TBitmap& bitmap) {
    FBackground->Assign(bitmap);
    DropTransparentCache();
    InvalidateBackgrounds();
}

void TDock::SetBackgroundOnToolbars(bool v) {
    if (v == FBackgroundOnToolbars) return;
    FBackgroundOnToolbars = v;
    InvalidateBackgrounds();
}

void TDock::SetBackgroundTransparent(bool v) {
    if (v == FBackgroundTransparent) return;
    FBackgroundTransparent = v;
    // Without a background nothing drawn depends on transparency.
    if (UsingBackground()) {
        DropTransparentCache();
        InvalidateBackgrounds();
    }
}

void TDock::SetBoundLines(TDockBoundLines v) {
    if (v == FBoundLines) return;
    FBoundLines = v;
    // UpdateNonClient refreshes the widths that InnerLength and LayoutRows subtract. RecalcNCArea
    // then has WM_NCCALCSIZE asked again with the new lines.
    UpdateNonClient();
    RecalcNCArea(*this);
}

void TDock::UpdateNonClient() {
    // Each line is one pixel; for example, blTop with blBottom gives a height of 2 and a width of
    // 0.
    FNonClientWidth = (InSet(FBoundLines, blLeft) ? 1 : 0) + (InSet(FBoundLines, blRight) ? 1 : 0);
    FNonClientHeight = (InSet(FBoundLines, blTop) ? 1 : 0) + (InSet(FBoundLines, blBottom) ? 1 : 0);
}

void TDock::SetFixAlign(bool v) {
    if (v == FFixAlign) return;
    FFixAlign = v;
    LayoutRows(false);
}

void TDock::SetPosition(TDockPosition v) {
    if (v == FPosition) return;
    // The position can change only while the dock is empty.
    if (GetControlCount() > 0) throw EInvalidOperation(STB97DockCannotChangePosition);
    FPosition = v;
    static constexpr TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    // aligns is indexed by the TDockPosition value.
    SetAlign(this, aligns[v]);
}

void TDock::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_NCCALCSIZE: {
            // The rect receives each side's frame width, as the tool window's handler does: one
            // pixel for each bound line and 0 elsewhere.
            auto* r = reinterpret_cast<TRect*>(m.LParam);
            r->Left = InSet(FBoundLines, blLeft) ? 1 : 0;
            r->Top = InSet(FBoundLines, blTop) ? 1 : 0;
            r->Right = InSet(FBoundLines, blRight) ? 1 : 0;
            r->Bottom = InSet(FBoundLines, blBottom) ? 1 : 0;
            return;
        }
        case WM_NCPAINT: PaintBoundLines(); return;
        // A colour change matters only with a background, because the transparent copy is filled
        // with FColor.
        case CM_COLORCHANGED:
            if (UsingBackground()) {
                DropTransparentCache();
                InvalidateBackgrounds();
            }
            break;
        // The children's places are the rows' affair.
        case CM_CONTROLCHANGED: LayoutRows(false); return;
        default: break;
    }
    TCustomControl::WndProc(m);
}

void TDock::Loaded() {
    TCustomControl::Loaded();
    // LayoutRows only marked itself as needed while loading, so the layout is done here.
    LayoutRows(false);
}

void TDock::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    // Only the pointer counts: the window may be half destroyed.
    auto drop = [&](std::vector<TCustomToolWindow*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](TCustomToolWindow* w) { return static_cast<TComponent*>(w) == component; }),
                   list.end());
    };
    drop(FDockList);
    drop(FDockVisibleList);
}

void TDock::Resize() {
    LayoutRows(false);
    // The Resize event is held back while loading, but the rows are still laid out.
    if (!Loading(this)) TCustomControl::Resize();
}

void TDock::BoundsChanged() {
    TCustomControl::BoundsChanged();
    // Tiles are anchored to the parent's client origin, so moving the dock changes what shows in
    // it and on its windows.
    if (UsingBackground()) InvalidateBackgrounds();
}

// Calls nest. While held, LayoutRows only marks itself as needed, and the last EndUpdate runs it
// once.
void TDock::BeginUpdate() { ++FDisableArrange; }

void TDock::EndUpdate() {
    // The deferred layout clips if any deferred call asked for clipping.
    if (--FDisableArrange == 0 && FArrangeNeeded) LayoutRows(FClipPending);
}

int TDock::InnerLength() const {
    // Never negative. For example, a top dock 300 wide with left and right lines gives 298.
    return std::max(0, DockTypeOf(this) == dtLeftRight ? FHeight - FNonClientHeight : FWidth - FNonClientWidth);
}

// FDockList holds every window that has a row on this dock, hidden ones and last-dock windows
// included. FreeNotification lets Notification drop a window that goes. The visible list is then
// checked again either way.
void TDock::ChangeDockList(bool insert, TCustomToolWindow* bar) {
    auto it = std::find(FDockList.begin(), FDockList.end(), bar);
    if (insert) {
        if (it == FDockList.end()) {
            FDockList.push_back(bar);
            FreeNotification(bar);
        }
    } else if (it != FDockList.end()) {
        FDockList.erase(it);
    }
    ToolbarVisibilityChanged(bar, false);
}

void TDock::ToolbarVisibilityChanged(TCustomToolWindow* bar, bool forceRemove) {
    // A window counts as shown here when it is not being forced out, sits directly on this dock,
    // and is visible or at design time.
    bool visible = !forceRemove && bar->GetParent() == this && (bar->GetVisible() || Designing(bar));
    auto it = std::find(FDockVisibleList.begin(), FDockVisibleList.end(), bar);
    bool listed = it != FDockVisibleList.end();
    // Nothing changes when the list already agrees, so repeated calls neither lay out nor fire the
    // event.
    if (visible == listed) return;
    if (visible) FDockVisibleList.push_back(bar);
    else FDockVisibleList.erase(it);
    LayoutRows(false);
    if (OnInsertRemoveBar) OnInsertRemoveBar(this, visible, bar);
}

int TDock::GetHighestRow() const {
    // -1 when the dock lists no window.
    int highest = -1;
    for (const TCustomToolWindow* w : FDockList) highest = std::max(highest, w->FDockRow);
    return highest;
}

int TDock::GetNumberOfToolbarsOnRow(int row, const TCustomToolWindow* notIncluding) const {
    return int(std::count_if(FDockList.begin(), FDockList.end(),
                             [&](const TCustomToolWindow* w) { return w != notIncluding && w->FDockRow == row; }));
}

void TDock::InsertRowBefore(int row) {
    for (TCustomToolWindow* w : FDockList)
        if (w->FDockRow >= row) ++w->FDockRow;
}

void TDock::RemoveBlankRows() {
    int highest = GetHighestRow();
    // Rows are counted over FDockList, hidden windows included, so a row that holds only hidden
    // windows stays. Each empty row found lowers the rows after it by one.
    for (int r = 0; r <= highest; ++r) {
        if (GetNumberOfToolbarsOnRow(r, nullptr) > 0) continue;
        for (TCustomToolWindow* w : FDockList)
            if (w->FDockRow > r) --w->FDockRow;
        --highest;
    }
}

int TDock::GetRowSize(int row, TCustomToolWindow* defaultToolbar) const {
    // The size comes from the last BuildRowSizes and is 0 for an empty row or one out of range.
    // The given toolbar then offers its own bar size, so a window on a new row still has a
    // thickness.
    int size = row >= 0 && row < int(FRowSizes.size()) ? FRowSizes[size_t(row)] : 0;
    if (size == 0 && defaultToolbar) defaultToolbar->GetBarSize(size, DockTypeOf(this));
    return size;
}

// Each non-empty row takes its size plus 4, and empty rows are skipped. For example, with two rows
// of 22 the ends are 26 and 52: pos 30 gives row 1 and pos 60 gives row 2, one past the last row.
int TDock::GetRowOf(int pos) const {
    const int highest = GetHighestRow();
    int end = 0;
    for (int r = 0;; ++r) {
        if (r == highest + 1) return r;
        int size = GetRowSize(r, nullptr);
        if (size == 0) continue;
        end += size + 4;
        if (end > pos) return r;
    }
}

// Within 5 pixels of a row's start, the result is a new row before that row; otherwise the row
// holds pos until 5 pixels before its end. For one row of 22: pos 3 gives row 0 as a new row, pos
// 10 gives row 0, pos 23 gives row 1 as a new row, and pos 40 gives row 1 with newRow false.
int TDock::GetRowInsertPoint(int pos, bool& newRow) const {
    newRow = false;
    const int highest = GetHighestRow();
    int top = 0;
    for (int r = 0; r <= highest + 1; ++r) {
        bool last = r == highest + 1;
        int size = last ? 0 : GetRowSize(r, nullptr);
        if (!last && size == 0) continue;
        int end = last ? INT_MAX : top + size + 4;
        if (pos < top + 5) {
            newRow = true;
            return r;
        }
        if (last || pos < end - 5) return r;
        top = end;
    }
    return 0;
}

// One entry per row up to the highest. Only shown windows count, a row that has one is at least 8
// thick, and a row without one gets 0, which the row lookups skip and the layout gives no band.
void TDock::BuildRowSizes() {
    FRowSizes.clear();
    const TDockType dt = DockTypeOf(this);
    const int highest = GetHighestRow();
    for (int r = 0; r <= highest; ++r) {
        int size = 0;
        bool any = false;
        for (TCustomToolWindow* w : FDockVisibleList) {
            if (w->FDockRow != r) continue;
            any = true;
            int s = 0;
            w->GetBarSize(s, dt);
            size = std::max(size, s);
        }
        FRowSizes.push_back(any ? std::max(size, 8) : 0);
    }
}

void TDock::LayoutRows(bool clipPositions) {
    // The request to clip survives a deferral and is used by the deferred run.
    if (clipPositions) FClipPending = true;
    if (FDisableArrange > 0 || Loading(this)) {
        FArrangeNeeded = true;
        return;
    }
    ++FDisableArrange;
    // TDone clears the flags however the layout ends. The raised FDisableArrange makes any
    // LayoutRows reached from the windows' SetBounds only mark itself, and that mark is cleared
    // here too.
    struct TDone {
        TDock& D;
        ~TDone() {
            --D.FDisableArrange;
            D.FArrangeNeeded = false;
            D.FClipPending = false;
        }
    } done{*this};

    const bool designing = Designing(this);
    if (!designing && HandleAllocated()) BringWindowToTop(*this);
    const TDockType dt = DockTypeOf(this);
    const bool vertical = dt == dtLeftRight;

    if (FDockVisibleList.empty()) {
        // An empty dock keeps its length and takes this thickness: 9 while designing, 1 with
        // FixAlign, else 0.
        int thickness = designing ? 9 : FFixAlign ? 1 : 0;
        if (vertical) ChangeDockSize(thickness, FHeight);
        else ChangeDockSize(FWidth, thickness);
        return;
    }
    if (LimitToOneRow)
        for (TCustomToolWindow* w : FDockList) w->FDockRow = 0;
    RemoveBlankRows();

    // Orders by row, then by position; the same position compares level.
    auto byRowThenPos = [](TCustomToolWindow* a, TCustomToolWindow* b) {
        if (a->FDockRow != b->FDockRow) return a->FDockRow < b->FDockRow ? -1 : 1;
        return a->FDockPos < b->FDockPos ? -1 : a->FDockPos > b->FDockPos ? 1 : 0;
    };
    // FDockList is sorted so that shownInRow returns a row's windows in position order, and pos
    // below follows the same indexes.
    SortByCompare(FDockList, byRowThenPos);
    SortByCompare(FDockVisibleList, byRowThenPos);

    // A full-size window keeps its row alone: the others move out.
    int highest = GetHighestRow();
    // If a full-size window shares row r, every other window on row r or later moves down a row.
    // For example, full-size A and B on row 0: B goes to row 1 and the later rows shift by one.
    for (int r = 0; r <= highest; ++r) {
        for (TCustomToolWindow* w : FDockList) {
            if (w->FDockRow != r || !w->FFullSize || GetNumberOfToolbarsOnRow(r, w) == 0) continue;
            for (TCustomToolWindow* other : FDockList)
                if (other != w && other->FDockRow >= r) ++other->FDockRow;
            highest = GetHighestRow();
        }
    }
    // The row sizes are measured only once the rows are final.
    BuildRowSizes();
    // A row that became thicker or thinner, or a dock that became longer or
    // shorter: its windows lay their controls out again (across the row; a
    // toolbar longer than the dock wraps) before they are placed. One
    // arranging itself does so when its sizing is done.
    for (TCustomToolWindow* w : std::vector<TCustomToolWindow*>(FDockVisibleList))
        if (!w->FArranging &&
            (w->FArrangedRowSize != GetRowSize(w->FDockRow, w) || w->FArrangedDockLength != InnerLength()))
            w->Arrange();

    // Returns indexes into FDockList, and so into pos, of the shown windows on row r, in position
    // order.
    auto shownInRow = [&](int r) {
        std::vector<size_t> rows;
        for (size_t i = 0; i < FDockList.size(); ++i) {
            TCustomToolWindow* w = FDockList[i];
            if (w->FDockRow == r && std::find(FDockVisibleList.begin(), FDockVisibleList.end(), w) != FDockVisibleList.end())
                rows.push_back(i);
        }
        return rows;
    };

    // Pass 1 on the stored positions: nothing overlaps.
    for (int r = 0; r <= highest; ++r) {
        int end = 0;
        for (size_t i : shownInRow(r)) {
            TCustomToolWindow* w = FDockList[i];
            if (w->FFullSize) {
                w->FDockPos = 0;
                continue;
            }
            w->FDockPos = std::max(w->FDockPos, end);
            end = w->FDockPos + LengthOf(w, dt);
        }
    }
    // Passes 2 and 3 on working positions: squeezed towards the start by
    // the dock's end, but never before its start.
    std::vector<int> pos(FDockList.size());
    for (size_t i = 0; i < FDockList.size(); ++i) pos[i] = FDockList[i]->FDockPos;
    const int inner = InnerLength();
    for (int r = 0; r <= highest; ++r) {
        std::vector<size_t> row = shownInRow(r);
        row.erase(std::remove_if(row.begin(), row.end(), [&](size_t i) { return FDockList[i]->FFullSize; }), row.end());
        int limit = inner;
        for (auto it = row.rbegin(); it != row.rend(); ++it) {
            // Going from the row's end backwards, each window ends where the next starts, at most.
            // With inner 300, A at 0 and B at 250, both 100 long: B goes to 200 and A stays at 0.
            // With inner 150, A at 0 and B at 50: A gets -50 here, the forward pass sets A to 0
            // and B to 100, and B runs past the end.
            pos[*it] = std::min(pos[*it], limit - LengthOf(FDockList[*it], dt));
            limit = pos[*it];
        }
        int end = 0;
        for (size_t i : row) {
            pos[i] = std::max(pos[i], end);
            end = pos[i] + LengthOf(FDockList[i], dt);
        }
    }
    // Only a clipping layout keeps the squeezed positions.
    if (FClipPending)
        for (size_t i = 0; i < FDockList.size(); ++i) FDockList[i]->FDockPos = pos[i];

    int across = 0;
    for (int r = 0; r <= highest; ++r) {
        int size = FRowSizes[size_t(r)];
        // A band is the row size plus 4, the same spacing GetRowOf uses; a 0 row takes no space.
        int band = size ? size + 4 : 0;
        for (size_t i : shownInRow(r)) {
            TCustomToolWindow* w = FDockList[i];
            int length = w->FFullSize ? inner : LengthOf(w, dt);
            // With FUpdatingBounds raised, the window's SetBounds skips SizeChanging and does not
            // record a floating position.
            ++w->FUpdatingBounds;
            if (vertical) w->SetBounds(across, pos[i], band, length);
            else w->SetBounds(pos[i], across, length, band);
            --w->FUpdatingBounds;
        }
        across += band;
    }
    // The thickness is the bound lines plus the sum of the bands.
    if (vertical) ChangeDockSize(FNonClientWidth + across, FHeight);
    else ChangeDockSize(FWidth, FNonClientHeight + across);
}

// Bottom and right docks keep their far edge. For example, a bottom dock at top 400, height 30,
// growing to 56 moves to top 374. Docks with any other align are left alone.
void TDock::ChangeDockSize(int newWidth, int newHeight) {
    TAlign align = GetAlign(this);
    int left = FLeft, top = FTop;
    switch (align) {
        case alBottom: top += FHeight - newHeight; break;
        case alRight: left += FWidth - newWidth; break;
        case alTop:
        case alLeft: break;
        default: return;
    }
    if (left == FLeft && top == FTop && newWidth == FWidth && newHeight == FHeight) return;
    SetBounds(left, top, newWidth, newHeight);
    // The form gives the other controls what the dock left them.
    if (FParent) SetAlign(this, align);
}

// Both sides of the background must be positive.
bool TDock::UsingBackground() const { return FBackground && FBackground->GetWidth() > 0 && FBackground->GetHeight() > 0; }

void TDock::DropTransparentCache() { FTransparentCache.reset(); }

TBitmap& TDock::BackgroundSource() {
    if (!FBackgroundTransparent) return *FBackground;
    // Made once and kept until dropped by a change of background, colour or transparency. Every
    // pixel that matches the bottom-left pixel takes the dock's colour.
    if (!FTransparentCache) {
        const int w = FBackground->GetWidth(), h = FBackground->GetHeight();
        FTransparentCache = std::make_unique<TBitmap>(w, h);
        TCanvas& dst = FTransparentCache->GetCanvas();
        dst.Draw(0, 0, *FBackground);
        TColor key = FBackground->GetCanvas().GetPixel(0, h - 1);
        TColor fill = ColorToRGB(FColor);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (dst.GetPixel(x, y) == key) dst.SetPixel(x, y, fill);
    }
    return *FTransparentCache;
}

// Tiles src over clipRect ∩ drawRect with the tile origin at drawRect's top-left. If excludeRect
// overlaps, the area is split into up to four strips (above, below, left and right of it), so the
// excluded part is not painted.
void TDock::DrawBackground(TCanvas& canvas, const TRect& clipRect, const TRect& drawRect, const TRect* excludeRect) {
    if (!UsingBackground()) return;
    TBitmap& src = BackgroundSource();
    const int w = src.GetWidth(), h = src.GetHeight();
    TRect area = IntersectRect(clipRect, drawRect);
    if (area.IsEmpty()) return;
    std::vector<TRect> parts;
    if (excludeRect && !IntersectRect(area, *excludeRect).IsEmpty()) {
        const TRect& x = *excludeRect;
        parts.push_back(Rect(area.Left, area.Top, area.Right, std::min(area.Bottom, x.Top)));
        parts.push_back(Rect(area.Left, std::max(area.Top, x.Bottom), area.Right, area.Bottom));
        int top = std::max(area.Top, x.Top), bottom = std::min(area.Bottom, x.Bottom);
        parts.push_back(Rect(area.Left, top, std::min(area.Right, x.Left), bottom));
        parts.push_back(Rect(std::max(area.Left, x.Right), top, area.Right, bottom));
    } else {
        parts.push_back(area);
    }
    for (const TRect& r : parts)
        if (!r.IsEmpty()) canvas.TiledDraw(r, src, PositiveMod(r.Left - drawRect.Left, w), PositiveMod(r.Top - drawRect.Top, h));
}

void TDock::InvalidateBackgrounds() {
    Invalidate();
    // Shown windows repaint too, because they may draw the same tiles (BackgroundOnToolbars).
    for (TCustomToolWindow* w : FDockVisibleList) w->Invalidate();
}

void TDock::PaintBoundLines() {
    TCanvas& c = GetCanvas();
    TRect r = Rect(0, 0, FWidth, FHeight);
    auto line = [&](const TRect& l, TColor color) {
        c.GetBrush().SetStyle(bsSolid);
        c.GetBrush().SetColor(color);
        c.FillRect(l);
    };
    // Lines appear only while designing or while something is shown on the dock. Top and left are
    // shadow, bottom and right are highlight, and each line drawn narrows r.
    if (FBoundLines && (Designing(this) || !FDockVisibleList.empty())) {
        if (InSet(FBoundLines, blTop)) line(Rect(r.Left, r.Top, r.Right, r.Top + 1), clBtnShadow), ++r.Top;
        if (InSet(FBoundLines, blLeft)) line(Rect(r.Left, r.Top, r.Left + 1, r.Bottom), clBtnShadow), ++r.Left;
        if (InSet(FBoundLines, blBottom)) line(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), clBtnHighlight), --r.Bottom;
        if (InSet(FBoundLines, blRight)) line(Rect(r.Right - 1, r.Top, r.Right, r.Bottom), clBtnHighlight), --r.Right;
    }
    // Whatever the lines left of the frame takes the dock's colour.
    TPoint o = GetClientOrigin(*this);
    TRect client = Bounds(o.X, o.Y, GetClientWidth(), GetClientHeight());
    c.GetBrush().SetColor(FColor);
    c.FillRect(Rect(r.Left, r.Top, r.Right, client.Top));
    c.FillRect(Rect(r.Left, client.Bottom, r.Right, r.Bottom));
    c.FillRect(Rect(r.Left, client.Top, client.Left, client.Bottom));
    c.FillRect(Rect(client.Right, client.Top, r.Right, client.Bottom));
}

void TDock::Paint() {
    TCanvas& c = GetCanvas();
    TRect client = GetClientRect();
    if (UsingBackground()) {
        // The tiles start at the parent's client origin, so the pattern
        // runs on across the dock, its neighbours and its tool windows.
        TPoint o = GetClientOrigin(*this);
        TRect draw = Rect(-(FLeft + o.X), -(FTop + o.Y), client.Right, client.Bottom);
        DrawBackground(c, client, draw, nullptr);
        return;
    }
    c.GetBrush().SetStyle(bsSolid);
    c.GetBrush().SetColor(FColor);
    c.FillRect(client);
}

// ---------------------------------------------------------------- TFloatingWindowParent

TFloatingWindowParent::TFloatingWindowParent(TComponent* owner) : TForm(owner) {
    // Never the program's main form: closing it must not end the program.
    if (GetMainForm() == this) SetMainForm(nullptr);
    // The name is built from the object's address, in eight hexadecimal digits.
    SetName(Format("FloatingWindowParent_%.8x", {static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this))}));
}

// ---------------------------------------------------------------- TCustomToolWindow

namespace {

std::vector<TCustomToolWindow*>& FloatingList() {
    // Every tool window whose parent is its own floating parent; HookProc walks this list.
    static std::vector<TCustomToolWindow*> list;
    return list;
}

// True when Window is Form or lies inside it.
bool IsWithin(TControl* window, TControl* form) {
    for (TControl* c = window; c; c = c->GetParent())
        if (c == form) return true;
    return false;
}

}  // namespace

TCustomToolWindow::TCustomToolWindow(TComponent* owner) : TCustomControl(owner) {
    FControlStyle = (FControlStyle | csAcceptsControls | csClickEvents | csDoubleClicks) & ~(csCaptureMouse | csOpaque);
    // Grabbing a toolbar by its grip or between its buttons leaves the
    // keyboard with the control that had it.
    FFocusOnClick = false;
    FColor = clBtnFace;
    // Each window registers HookProc once more, and the destructor removes one registration. At
    // design time the registration is only counted and no hook is set.
    AddHookClient(HookProc, HookCode(hpSendActivateApp) | HookCode(hpSendWindowPosChanged) | HookCode(hpPreDestroy),
                  Designing(this));
    // Every window installs the same query.
    DockPositionQuery = GetDockPositionOf;
}

TCustomToolWindow::~TCustomToolWindow() {
    // Set first, so the SetParent below raises no events and Arrange only marks itself.
    FComponentState |= csDestroying;
    // Leaving the dock or the floating parent must not ask the (gone)
    // descendant for sizes: arranging is off while destroying.
    SetParent(nullptr);
    // The last dock keeps the window in its list even while undocked, so the window takes itself
    // out here.
    if (FLastDock) {
        TDock* last = FLastDock;
        FLastDock = nullptr;
        last->ChangeDockList(false, this);
    }
    // Out of the floating list, so HookProc no longer calls it.
    AddToFloatingList(false);
    delete FFloatParent;
    FFloatParent = nullptr;
    RemoveHookClient(HookProc);
}

void TCustomToolWindow::GetParams(TToolWindowParams& params) {
    // WindowParams starts each call from these values.
    params.CallAlignControls = true;
    params.ResizeEightCorner = true;
    params.ResizeClipCursor = true;
}

bool TCustomToolWindow::FloatingNow() const { return FParent && FParent == FFloatParent; }

void TCustomToolWindow::AddToFloatingList(bool add) {
    auto& list = FloatingList();
    auto it = std::find(list.begin(), list.end(), this);
    // No duplicates: adding twice or removing a missing window does nothing.
    if (add && it == list.end()) list.push_back(this);
    else if (!add && it != list.end()) list.erase(it);
}

// ---------------------------------------------------------------- properties

void TCustomToolWindow::SetBorderStyle(TBorderStyle v) {
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    // The docked frame is drawn from the border style.
    if (FDocked) FrameChanged();
}

void TCustomToolWindow::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    // CM_TEXTCHANGED invalidates the window, which redraws the caption.
    Perform(CM_TEXTCHANGED);
}

void TCustomToolWindow::SetCloseButton(bool v) {
    if (v == FCloseButton) return;
    FCloseButton = v;
    // The close button only shows on the floating caption, and the floating frame widths do not
    // depend on it, so a repaint is enough.
    if (FloatingNow()) Invalidate();
}

void TCustomToolWindow::SetCloseButtonWhenDocked(bool v) {
    if (v == FCloseButtonWhenDocked) return;
    FCloseButtonWhenDocked = v;
    // A docked close button widens the handle to 14, so the frame and size change.
    if (FDocked) FrameChanged();
}

void TCustomToolWindow::SetDefaultDock(TDock* dock) {
    if (dock == FDefaultDock) return;
    FDefaultDock = dock;
    // FreeNotification lets Notification forget the dock if it goes.
    if (dock) FreeNotification(dock);
}

void TCustomToolWindow::SetDockedTo(TDock* dock) {
    // With no dock the window floats over its form, and ValidParentForm throws if there is none.
    if (dock) SetParent(dock);
    else SetParent(ValidParentForm(this));
}

void TCustomToolWindow::SetDockPos(int v) {
    if (v == FDockPos) return;
    FDockPos = v;
    if (FDocked) FDockedTo->LayoutRows(false);
}

void TCustomToolWindow::SetDockRow(int v) {
    // Rows count from the form's edge: there is no row before row 0.
    v = std::max(v, 0);
    if (v == FDockRow) return;
    FDockRow = v;
    if (FDocked) FDockedTo->LayoutRows(false);
}

void TCustomToolWindow::SetDragHandleStyle(TDragHandleStyle v) {
    if (v == FDragHandleStyle) return;
    FDragHandleStyle = v;
    if (FDocked) FrameChanged();
}

void TCustomToolWindow::SetFloatingMode(TToolWindowFloatingMode v) {
    if (v == FFloatingMode) return;
    FFloatingMode = v;
    UpdateVisibility();
}

void TCustomToolWindow::SetFullSize(bool v) {
    if (v == FFullSize) return;
    FFullSize = v;
    // The window is resized first (full size spans the dock), then the dock lays its rows out
    // around it.
    Arrange();
    if (FDocked) FDockedTo->LayoutRows(false);
}

void TCustomToolWindow::SetHideWhenInactive(bool v) {
    if (v == FHideWhenInactive) return;
    FHideWhenInactive = v;
    UpdateVisibility();
}

void TCustomToolWindow::SetLastDock(TDock* dock) {
    // While docked with UseLastDock, the last dock is always the current dock and any other value
    // is ignored.
    if (FDocked && FUseLastDock) dock = FDockedTo;
    if (dock == FLastDock) return;
    // The old last dock drops the window, unless it is the current dock, which must keep it.
    if (FLastDock && FLastDock != FDockedTo) FLastDock->ChangeDockList(false, this);
    FLastDock = dock;
    if (dock) {
        // Naming a last dock turns UseLastDock on and lists the window there.
        FUseLastDock = true;
        FreeNotification(dock);
        dock->ChangeDockList(true, this);
    }
}

void TCustomToolWindow::SetShowCaption(bool v) {
    if (v == FShowCaption) return;
    FShowCaption = v;
    if (FloatingNow()) FrameChanged();
}

void TCustomToolWindow::SetUseLastDock(bool v) {
    if (v == FUseLastDock) return;
    if (v) {
        FUseLastDock = true;
        if (FDocked) SetLastDock(FDockedTo);
    } else {
        FUseLastDock = false;
        SetLastDock(nullptr);
    }
}

// ---------------------------------------------------------------- placement

void TCustomToolWindow::SetParent(TWinControl* parent) {
    // Only a dock or a form (floating parents are forms) may hold the window.
    if (parent && !dynamic_cast<TDock*>(parent) && !dynamic_cast<TForm*>(parent))
        throw EInvalidOperation(STB97ToolwinParentNotAllowed);
    const bool destroying = FComponentState & csDestroying;

    // On a form the window floats: its parent is its floating parent there.
    TWinControl* newParent = parent;
    TFloatingWindowParent* oldFloatParent = FFloatParent;
    // A floating parent passed in stands for its form. A new floating parent is made only when
    // there is none or when it serves another form; ChangeParent deletes the old one.
    if (auto* form = dynamic_cast<TForm*>(parent); form && form != FFloatParent) {
        if (auto* fp = dynamic_cast<TFloatingWindowParent*>(form)) form = fp->ParentForm;
        if (!FFloatParent || FFloatParent->ParentForm != form) {
            auto* fp = new TFloatingWindowParent(nullptr);
            fp->ParentForm = form;
            fp->HandleNeeded();
            FFloatParent = fp;
        }
        // Notification then handles the form going away.
        if (form) FreeNotification(form);
        newParent = FFloatParent;
    }
    auto* newDock = dynamic_cast<TDock*>(newParent);

    // The parent is unchanged: the flags and floating list are refreshed, with no events.
    if (newParent == FParent) {
        FDockedTo = newDock;
        FDocked = newDock != nullptr;
        AddToFloatingList(FloatingNow());
        return;
    }
    // No events fire while destroying or when leaving for no parent.
    if (!destroying && newParent) {
        if (OnDockChanging) OnDockChanging(this);
        if (OnDockChangingEx) OnDockChangingEx(this, newDock);
        if (OnRecreating) OnRecreating(this);
    }
    ChangeParent(newParent, newDock, oldFloatParent);
    if (!destroying && newParent) {
        if (OnRecreated) OnRecreated(this);
        if (OnDockChanged) OnDockChanged(this);
    }
}

// The move itself, with the window hidden and both docks' layouts held
// until it is over.
void TCustomToolWindow::ChangeParent(TWinControl* newParent, TDock* newDock, TFloatingWindowParent* oldFloatParent) {
    const bool destroying = FComponentState & csDestroying;
    // The counters hide the window and collect move notices; TRestore undoes them when the move
    // ends, shows the window again if it should be, and sends one pending OnMove.
    ++FHidingWhileChanging;
    ++FDisableMoveNotify;
    FInSetParent = true;
    UpdateVisibility();
    TDock* oldDock = FDockedTo;
    if (oldDock) oldDock->BeginUpdate();
    // A dock that is both old and new is held once.
    if (newDock && newDock != oldDock) newDock->BeginUpdate();
    ++FUpdatingBounds;
    struct TRestore {
        TCustomToolWindow& W;
        TDock* Old;
        TDock* New;
        ~TRestore() {
            --W.FUpdatingBounds;
            if (New && New != Old) New->EndUpdate();
            if (Old) Old->EndUpdate();
            --W.FDisableMoveNotify;
            --W.FHidingWhileChanging;
            W.FInSetParent = false;
            W.UpdateVisibility();
            if (W.FMoveNotifyPending && W.FDisableMoveNotify == 0) {
                W.FMoveNotifyPending = false;
                W.DoMoved();
            }
        }
    } restore{*this, oldDock, newDock};

    // Held from here: moving the children below must not arrange the
    // window for the place it is leaving.
    BeginArrange();
    struct TEnd {
        TCustomToolWindow& W;
        ~TEnd() { W.EndArrange(); }
    } endArrange{*this};
    if (newParent) {
        if (!destroying) DoDockChangingHidden(newDock);
        if (FPrevDockTypeSet && !destroying) {
            TPoint size;
            OrderControls(true, FPrevDockType, newDock, size);
        }
    }
    if (oldDock) {
        // With UseLastDock the old dock keeps the window and its row in its full list; it always
        // leaves the visible list, forced because the parent is still that dock.
        if (!FUseLastDock) oldDock->ChangeDockList(false, this);
        oldDock->ToolbarVisibilityChanged(this, true);
    }
    TCustomControl::SetParent(newParent);
    FDockedTo = newDock;
    FDocked = newDock != nullptr;
    if (newDock) FreeNotification(newDock);
    if (oldFloatParent && oldFloatParent != newParent) {
        if (FFloatParent == oldFloatParent) FFloatParent = nullptr;
        delete oldFloatParent;
    }
    if (newDock) {
        // SetLastDock also lists the window on the dock.
        if (FUseLastDock) SetLastDock(newDock);
        else newDock->ChangeDockList(true, this);
        newDock->ToolbarVisibilityChanged(this, false);
    }
    if (FloatingNow()) {
        AddToFloatingList(true);
        // Back to the last recorded floating position.
        SetBounds(FFloatingPosition.X, FFloatingPosition.Y, FWidth, FHeight);
    } else {
        AddToFloatingList(false);
    }
    RecalcNCArea(*this);
    // Sized for the new place when the arranging ends.
    Arrange();
    if (newParent) {
        // Remembered for the next move.
        FPrevDockType = DockTypeOf(newDock);
        FPrevDockTypeSet = true;
    }
}

void TCustomToolWindow::DoDockChangingHidden(TDock* dockingTo) {
    if (!(FComponentState & csDestroying) && OnDockChangingHidden) OnDockChangingHidden(this, dockingTo);
}

void TCustomToolWindow::DoMoved() {
    if (OnMove) OnMove(this);
}

// ---------------------------------------------------------------- arranging

void TCustomToolWindow::BeginArrange() { ++FDisableArrange; }

void TCustomToolWindow::EndArrange() {
    // The deferred Arrange runs when the outermost hold ends.
    if (--FDisableArrange == 0 && FArrangeNeeded) Arrange();
}

void TCustomToolWindow::Arrange() {
    TWinControl* parent = FParent;
    // Deferred while held, loading, destroying, without a parent or while the parent is going.
    // FArrangeNeeded lets EndArrange run it later.
    if (FDisableArrange > 0 || Loading(this) || (FComponentState & csDestroying) || !parent ||
        (parent->GetComponentState() & csDestroying)) {
        FArrangeNeeded = true;
        return;
    }
    FArrangeNeeded = false;
    // FArranging makes the dock's LayoutRows skip this window and WndProc ignore the child changes
    // that arranging causes.
    FArranging = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FArranging};
    TDock* dock = FDocked ? FDockedTo : nullptr;
    const TDockType dt = DockTypeOf(dock);
    // The new size may make the row thicker or thinner (the dock lays its
    // rows out again): the controls are then laid out across the row as it
    // has become.
    for (int pass = 0; pass < 2; ++pass) {
        const int rowSize = dock ? dock->GetRowSize(FDockRow, this) : 0;
        FArrangedRowSize = rowSize;
        FArrangedDockLength = dock ? dock->InnerLength() : 0;
        TPoint client;
        OrderControls(true, dt, dock, client);
        const TRect frame = FrameWidths(dock);
        FNCSize = TPoint{frame.Left + frame.Right, frame.Top + frame.Bottom};
        if (dock) {
            if (dt == dtTopBottom) {
                // Across the row the window is at least as thick as the row; a full-size window
                // spans the dock's inner length.
                client.Y = std::max(client.Y, rowSize);
                if (FFullSize) client.X = dock->InnerLength() - FNCSize.X;
            } else {
                client.X = std::max(client.X, rowSize);
                if (FFullSize) client.Y = dock->InnerLength() - FNCSize.Y;
            }
        }
        int w = client.X + FNCSize.X, h = client.Y + FNCSize.Y;
        if (w != FWidth || h != FHeight) {
            // Raised so SetBounds skips SizeChanging and does not record a floating position.
            ++FUpdatingBounds;
            SetBounds(FLeft, FTop, w, h);
            --FUpdatingBounds;
        }
        if (!dock || FDockedTo != dock || dock->GetRowSize(FDockRow, this) == rowSize) break;
    }
}

// The right and bottom edges are pulled in first, then the left and top, so a window larger than
// the work area keeps its top-left corner visible. For example, at x 1800 with width 200 and area
// right 1920, x becomes 1720.
void TCustomToolWindow::MoveOnScreen(bool onlyIfFullyOffscreen) {
    if (!FloatingNow()) return;
    TRect r = GetBoundsRect();
    TRect area = WorkAreaOfRect(r);
    if (onlyIfFullyOffscreen && !IntersectRect(r, area).IsEmpty()) return;
    int x = r.Left, y = r.Top;
    if (x + r.Width() > area.Right) x = area.Right - r.Width();
    if (y + r.Height() > area.Bottom) y = area.Bottom - r.Height();
    if (x < area.Left) x = area.Left;
    if (y < area.Top) y = area.Top;
    SetBounds(x, y, FWidth, FHeight);
}

TRect TCustomToolWindow::FrameWidths(const TDock* dock) const {
    if (!dock) {
        // Floating: the system frame on each side, plus the small caption on top when shown.
        int bx = GetSystemMetrics(FResizable ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
        int by = GetSystemMetrics(FResizable ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
        return Rect(bx, by + (FShowCaption ? SmallCaptionHeight() : 0), bx, by);
    }
    // Docked: 2 on each side, plus the handle on the leading side, at the top on left and right
    // docks and at the left on top and bottom docks. The handle is 14 with a close button whatever
    // the style, otherwise 9 for double, 6 for single and 0 for none.
    TRect r = Rect(2, 2, 2, 2);
    if (dock->GetAllowDrag()) {
        int handle = FCloseButtonWhenDocked ? 14 : FDragHandleStyle == dhDouble ? 9 : FDragHandleStyle == dhSingle ? 6 : 0;
        if (DockTypeOf(dock) == dtLeftRight) r.Top += handle;
        else r.Left += handle;
    }
    return r;
}

void TCustomToolWindow::FrameChanged() {
    // WM_NCCALCSIZE is asked again, the window resized and repainted.
    RecalcNCArea(*this);
    Arrange();
    Invalidate();
}

// ---------------------------------------------------------------- messages

void TCustomToolWindow::SetVisible(bool visible) {
    // Without a parent only the flag and the notice change.
    if (!FParent) {
        // Without a place there is no window to show.
        if (visible == FVisible) return;
        FVisible = visible;
        Perform(CM_VISIBLECHANGED, visible);
        return;
    }
    TCustomControl::SetVisible(visible);
    UpdateVisibility();
}

void TCustomToolWindow::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0.
    width = std::max(0, width);
    height = std::max(0, height);
    const bool moved = left != FLeft || top != FTop;
    const bool sized = width != FWidth || height != FHeight;
    // SizeChanging hears only sizes that come from outside, not those set by Arrange or the dock
    // layout.
    if (sized && FUpdatingBounds == 0) SizeChanging(width, height);
    TCustomControl::SetBounds(left, top, width, height);
    // This is the position reused when the window floats again (ChangeParent).
    if (FloatingNow() && !Loading(this) && FUpdatingBounds == 0) FFloatingPosition = TPoint{left, top};
    if (!moved) return;
    // The tiles under the window depend on its place.
    if (FDocked && FDockedTo && FDockedTo->UsingBackground()) Invalidate();
    if (Loading(this)) return;
    // During ChangeParent a move is sent once, when the move is over.
    if (FDisableMoveNotify > 0) FMoveNotifyPending = true;
    else DoMoved();
}

void TCustomToolWindow::Resize() {
    if (!Loading(this)) TCustomControl::Resize();
}

void TCustomToolWindow::BoundsChanged() { TCustomControl::BoundsChanged(); }

void TCustomToolWindow::CreateWnd() {
    TCustomControl::CreateWnd();
    if (!FloatingNow()) return;
    TForm* form = FFloatParent->ParentForm;
    // Owned by the parent form unless it is on top of all forms or the form has no window yet.
    TWinControl* owner = FFloatingMode == fmOnTopOfAllForms || !form || !form->HandleAllocated() ? nullptr : form;
    MakeToolWindow(*this, owner, false);
}

void TCustomToolWindow::Loaded() {
    TCustomControl::Loaded();
    ToolWindowLoaded();
    Arrange();
}

void TCustomToolWindow::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FDefaultDock) FDefaultDock = nullptr;
    if (component == FLastDock) FLastDock = nullptr;
    if (component == FDockedTo) {
        // The dock went with the window still on it.
        FDockedTo = nullptr;
        FDocked = false;
    }
    if (FFloatParent && component == FFloatParent->ParentForm) {
        // An unused floating parent is deleted. A window on top of all forms floats on without a
        // form. Otherwise the window leaves, and ChangeParent deletes the floating parent.
        if (FParent != FFloatParent) {
            delete FFloatParent;
            FFloatParent = nullptr;
        } else if (FFloatingMode == fmOnTopOfAllForms) {
            FFloatParent->ParentForm = nullptr;
        } else {
            SetParent(nullptr);
        }
    }
}

void TCustomToolWindow::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_NCCALCSIZE: {
            auto* r = reinterpret_cast<TRect*>(m.LParam);
            *r = FrameWidths(dynamic_cast<TDock*>(FParent));
            // FNCSize keeps the frame totals that CloseButtonRect uses.
            FNCSize = TPoint{r->Left + r->Right, r->Top + r->Bottom};
            return;
        }
        case WM_NCPAINT:
            if (dynamic_cast<TDock*>(FParent)) PaintDockedFrame();
            else PaintFloatingFrame();
            return;
        // The point comes in as two signed 16-bit words.
        case WM_NCHITTEST: m.Result = HitTest(TPoint{int(int16_t(LoWord(m.LParam))), SignedHiWord(m.LParam)}); return;
        case WM_NCLBUTTONDOWN: {
            TPoint p = ClientToScreen(*this, TPoint{});
            TPoint o = GetClientOrigin(*this);
            TPoint at{p.X - o.X + LoWord(m.LParam), p.Y - o.Y + HiWord(m.LParam)};
            // HTLEFT is 10, so the sizing edges become 0 for the left through 7 for the
            // bottom-right.
            if (m.WParam >= HTLEFT && m.WParam <= HTBOTTOMRIGHT) RunSizeLoop(int(m.WParam) - 10, at);
            else if (m.WParam == HTCLOSE) RunCloseButtonLoop();
            return;
        }
        case WM_CLOSE:
            // Closing a floating window closes the form it belongs to.
            if (TForm* form = ParentFormOf(this); form && form->HandleAllocated()) form->Close();
            return;
        case CM_TEXTCHANGED:
        case CM_COLORCHANGED: Invalidate(); break;
        case CM_ENABLEDCHANGED: UpdateVisibility(); break;
        case CM_VISIBLECHANGED:
            // The dock rechecks whether to show the window in its rows.
            if (FDocked && FDockedTo) FDockedTo->ToolbarVisibilityChanged(this, false);
            if (OnVisibleChanged) OnVisibleChanged(this);
            break;
        case CM_CONTROLLISTCHANGE:
        case CM_CONTROLCHANGED:
            // Arranging moves the children itself.
            if (FArranging) break;
            TCustomControl::WndProc(m);
            // Aligning happens only when the params ask for it; Arrange then resizes to the
            // controls.
            if (WindowParams().CallAlignControls) AlignControls(this, GetClientRect());
            Arrange();
            return;
        default: break;
    }
    TCustomControl::WndProc(m);
}

TToolWindowParams TCustomToolWindow::WindowParams() {
    TToolWindowParams p;
    GetParams(p);
    return p;
}

// ---------------------------------------------------------------- painting

TRect TCustomToolWindow::CloseButtonRect() const {
    // The docked button is 11 square: at the top right on left and right docks, at the top left on
    // top and bottom docks. When floating it sits at the caption's right end, a square of the
    // caption height minus 1.
    if (FDocked && FDockedTo) {
        const int s = 11;
        if (DockTypeOf(FDockedTo) == dtLeftRight) {
            int cw = FWidth - FNCSize.X;
            return Bounds(cw + 2 - s, 3, s, s);
        }
        return Bounds(3, 2, s, s);
    }
    const TRect f = FrameWidths(nullptr);
    const int cap = SmallCaptionHeight() - 1;
    const int right = f.Left + (FWidth - f.Left - f.Right);
    return Rect(right - cap, f.Top - SmallCaptionHeight(), right, f.Top - SmallCaptionHeight() + cap);
}

void TCustomToolWindow::PaintDockedFrame() {
    TCanvas& c = GetCanvas();
    TDock* dock = dynamic_cast<TDock*>(FParent);
    const TRect frame = FrameWidths(dock);
    TRect r = Rect(0, 0, FWidth, FHeight);
    auto fill = [&](const TRect& area, TColor color) {
        c.GetBrush().SetStyle(bsSolid);
        c.GetBrush().SetColor(color);
        c.FillRect(area);
    };
    if (FBorderStyle == bsSingle) {
        // bsSingle draws a raised edge, and BF_ADJUST shrinks r inside it; otherwise a one-pixel
        // ring in the window's colour does the same.
        DrawEdge(c, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    } else {
        c.GetBrush().SetColor(FColor);
        c.FrameRect(r);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    const TRect client = Rect(frame.Left, frame.Top, FWidth - frame.Right, FHeight - frame.Bottom);
    const bool background = dock && dock->UsingBackground() && dock->GetBackgroundOnToolbars();
    // The dock's tiles fill the frame around the client area; the draw rect puts their origin at
    // the dock's client origin, given relative to the window.
    if (background) {
        TPoint o = GetClientOrigin(*dock);
        TRect draw = Rect(-(dock->GetLeft() + o.X + FLeft), -(dock->GetTop() + o.Y + FTop), FWidth, FHeight);
        dock->DrawBackground(c, r, draw, &client);
    } else {
        // The second ring and the drag handle.
        fill(Rect(r.Left, r.Top, r.Right, client.Top), FColor);
        fill(Rect(r.Left, client.Bottom, r.Right, r.Bottom), FColor);
        fill(Rect(r.Left, client.Top, client.Left, client.Bottom), FColor);
        fill(Rect(client.Right, client.Top, r.Right, client.Bottom), FColor);
    }
    if (!dock || !dock->GetAllowDrag()) return;
    const bool vertical = DockTypeOf(dock) == dtLeftRight;
    // The lines start at 4 and 7 for double and at 3 for single; with a docked close button they
    // start at 5 (double) or 7 (single).
    const int lines = FDragHandleStyle == dhDouble ? 2 : FDragHandleStyle == dhSingle ? 1 : 0;
    int first = FDragHandleStyle == dhDouble ? 4 : 3;
    if (FCloseButtonWhenDocked) first = FDragHandleStyle == dhDouble ? 5 : 7;
    const int s = 11;
    for (int i = 0; i < lines; ++i) {
        int at = first + 3 * i;
        // Each line is a raised edge three pixels wide, closed by one
        // highlight pixel at its far end.
        TRect line;
        if (vertical) {
            // With a close button the line stops short of the 11-pixel button and its 2-pixel
            // margins.
            int right = FCloseButtonWhenDocked ? FWidth - 2 - s - 2 : FWidth - 3;
            line = Rect(3, at, right, at + 3);
        } else {
            int top = FCloseButtonWhenDocked ? 2 + s + 2 : 3;
            line = Rect(at, top, at + 3, FHeight - 3);
        }
        // A window too small for the line draws none.
        if (line.IsEmpty()) continue;
        TRect e = line;
        DrawEdge(c, e, BDR_RAISEDINNER, BF_RECT);
        if (vertical) fill(Bounds(line.Right - 1, line.Top, 1, 1), clBtnHighlight);
        else fill(Bounds(line.Left, line.Bottom - 1, 1, 1), clBtnHighlight);
    }
    if (FCloseButtonWhenDocked) DrawCaptionCloseButton(c, CloseButtonRect(), FCloseButtonDown);
}

void TCustomToolWindow::PaintFloatingFrame() {
    TCanvas& c = GetCanvas();
    const TRect frame = FrameWidths(nullptr);
    TRect r = Rect(0, 0, FWidth, FHeight);
    DrawEdge(c, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const TRect client = Rect(frame.Left, frame.Top, FWidth - frame.Right, FHeight - frame.Bottom);
    c.GetBrush().SetStyle(bsSolid);
    c.GetBrush().SetColor(clBtnFace);
    c.FillRect(Rect(r.Left, r.Top, r.Right, client.Top));
    c.FillRect(Rect(r.Left, client.Bottom, r.Right, r.Bottom));
    c.FillRect(Rect(r.Left, client.Top, client.Left, client.Bottom));
    c.FillRect(Rect(client.Right, client.Top, r.Right, client.Bottom));
    if (!FShowCaption) return;
    const int cap = SmallCaptionHeight();
    // The caption row sits just above the client area, one pixel short of the small caption
    // height.
    TRect caption = Bounds(client.Left, client.Top - cap, client.Width(), cap - 1);
    TRect text = caption;
    if (FCloseButton) text.Right -= cap - 1;
    // The whole row is filled first, then the text is drawn in a width that leaves room for the
    // close button.
    DrawSmallCaption(c, caption, "", !FInactiveCaption);
    DrawSmallCaption(c, text, FCaption, !FInactiveCaption);
    if (FCloseButton) DrawCaptionCloseButton(c, CloseButtonRect(), FCloseButtonDown);
}

void TCustomToolWindow::Paint() {
    TCanvas& c = GetCanvas();
    TRect client = GetClientRect();
    TDock* dock = FDocked ? FDockedTo : nullptr;
    if (dock && dock->UsingBackground() && dock->GetBackgroundOnToolbars()) {
        TPoint o = GetClientOrigin(*dock);
        TPoint mine = GetClientOrigin(*this);
        // The window's own client origin is added, so the tiles line up with those drawn on the
        // frame and the dock.
        TRect draw = Rect(-(dock->GetLeft() + o.X + FLeft + mine.X), -(dock->GetTop() + o.Y + FTop + mine.Y), client.Right,
                          client.Bottom);
        dock->DrawBackground(c, client, draw, nullptr);
        return;
    }
    c.GetBrush().SetStyle(bsSolid);
    c.GetBrush().SetColor(FColor);
    c.FillRect(client);
}

// ---------------------------------------------------------------- visibility

bool TCustomToolWindow::ShouldBeVisible() {
    // Only a window with a floating parent can show this way, and never during a parent change.
    if (!FVisible || !FFloatParent || FHidingWhileChanging > 0 || FInSetParent) return false;
    if (FFloatingMode == fmOnTopOfParentForm) {
        TForm* form = FFloatParent->ParentForm;
        // On top of its form: hidden while the form has no window, the program is minimized, or
        // the form is hidden or minimized.
        if (!form || !form->HandleAllocated() || IsApplicationIconic()) return false;
        if (!form->GetVisible() || form->GetWindowState() == wsMinimized) return false;
    }
    if (FHideWhenInactive && !IsApplicationActive()) return false;
    return true;
}

void TCustomToolWindow::UpdateVisibility() {
    // The guard stops SetWindowOwner or ShowWindow from coming back in here.
    if (FUpdatingVisibility) return;
    FUpdatingVisibility = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FUpdatingVisibility};
    if (!FloatingNow()) {
        // Docked or without a floating parent: a plain show or hide.
        if (HandleAllocated() && FParent) ShowWindowNoActivate(*this, FVisible && FHidingWhileChanging == 0);
        return;
    }
    const bool show = ShouldBeVisible();
    if (show) {
        if (!HandleAllocated()) HandleNeeded();
        TForm* form = FFloatParent->ParentForm;
        TWinControl* owner = FFloatingMode == fmOnTopOfAllForms ? nullptr : form;
        SetWindowOwner(*this, owner);
        // On top of all forms the window is topmost while enabled; otherwise it is topmost when
        // its owner is.
        SetWindowTopmost(*this, FFloatingMode == fmOnTopOfAllForms ? FEnabled : owner && IsWindowTopmost(*owner));
    }
    FFloatParent->ShouldBeVisible = show;
    if (!HandleAllocated() || show == IsWindowShown(*this)) return;
    // Before the active tool window is hidden, another top-level window is activated.
    if (!show && IsWindowActive(*this))
        if (TWinControl* next = FindTopLevelWindow(this)) ActivateWindow(*next);
    ShowWindowNoActivate(*this, show);
}

void TCustomToolWindow::ApplicationActivated(bool active) {
    UpdateVisibility();
    if (FHideWhenInactive) return;
    // The caption greys while the program is inactive, unless such windows are hidden then anyway.
    if (FInactiveCaption == !active) return;
    FInactiveCaption = !active;
    Invalidate();
}

void TCustomToolWindow::ParentFormChanged(TWinControl* window) {
    if (FFloatingMode != fmOnTopOfParentForm || !FFloatParent) return;
    TForm* form = FFloatParent->ParentForm;
    // Only shows, hides or frame changes of windows inside the parent form matter.
    if (form && window && IsWithin(window, form)) UpdateVisibility();
}

void TCustomToolWindow::OwnerDestroying(TWinControl* owner) {
    if (!FFloatParent || owner == FFloatParent || !HandleAllocated()) return;
    // A window whose owner is being destroyed is handed to its floating parent as owner.
    if (GetWindowOwner(*this) == owner) SetWindowOwner(*this, FFloatParent);
}

void TCustomToolWindow::HookProc(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t lParam) {
    // The loop runs over a copy, and alive skips any window that left the floating list during an
    // earlier call.
    std::vector<TCustomToolWindow*> list = FloatingList();
    auto alive = [](TCustomToolWindow* w) {
        auto& l = FloatingList();
        return std::find(l.begin(), l.end(), w) != l.end();
    };
    switch (code) {
        case hpSendActivateApp:
            for (TCustomToolWindow* w : list)
                if (alive(w)) w->ApplicationActivated(wParam != 0);
            break;
        case hpSendWindowPosChanged: {
            auto* pos = reinterpret_cast<const TWindowPos*>(lParam);
            // Only shows, hides and frame changes are passed on.
            if (!pos || !(pos->Flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED))) break;
            for (TCustomToolWindow* w : list)
                if (alive(w)) w->ParentFormChanged(wnd);
            break;
        }
        case hpPreDestroy:
            for (TCustomToolWindow* w : list)
                if (alive(w)) w->OwnerDestroying(wnd);
            break;
        default: break;
    }
}
