// The user's hand on a tool window: where a press lands (hit testing), and
// the three loops that hold the mouse while the window is dragged to
// another place, sized while it floats, or closed with its close button.
#include <algorithm>

#include "components/toolbars/Docks.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/DragOutline.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TopLevelWindows.h"
#include "platform/ui/WindowServices.h"

namespace {

// Walks the parent chain upward from Control. It also answers true when Control is Container
// itself, so the dragged window and everything inside it count as within it.
bool IsWithin(TControl* control, TControl* container) {
    for (TControl* c = control; c; c = c->GetParent())
        if (c == container) return true;
    return false;
}

// The docks a dragged window may land on, depth first through the form:
// at each shown control its child docks top, bottom, left, right, then its
// other windowed children, then the control itself when it is a dock that
// takes the window.
void CollectDocks(TWinControl* control, TCustomToolWindow* dragged, std::vector<TDock*>& docks) {
    // Hidden controls and their children are skipped, and so is the dragged window's own subtree,
    // so a window can never land on a dock that it holds itself.
    if (!control->GetVisible() || !IsWindowShown(*control) || IsWithin(control, dragged)) return;
    // The order of this list decides the winner: step tries the targets in list order and takes
    // the first that accepts. A dock nested inside another control therefore beats the control's
    // own dock when both are under the pointer.
    for (TDockPosition pos : {dpTop, dpBottom, dpLeft, dpRight})
        for (int i = 0; i < control->GetControlCount(); ++i)
            if (auto* d = dynamic_cast<TDock*>(control->GetControls(i)); d && d->GetPosition() == pos)
                CollectDocks(d, dragged, docks);
    // Docks are left out of this second pass because the first pass already walked them; without
    // the check each child dock would be collected twice.
    for (int i = 0; i < control->GetControlCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(control->GetControls(i));
        if (w && !dynamic_cast<TDock*>(w)) CollectDocks(w, dragged, docks);
    }
    // A dock joins the list after its own children, and only when it allows dragging and its
    // position bit is in DockableTo. For example, dpLeft is bit 2, value 4, which is inside
    // DockableToAll (0x0F).
    if (auto* d = dynamic_cast<TDock*>(control); d && d->GetAllowDrag() && InSet(dragged->GetDockableTo(), d->GetPosition()))
        docks.push_back(d);
}

// Both corners move by the same amounts, so the width and height are kept.
TRect Offset(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

}  // namespace

// ---------------------------------------------------------------- hit testing

intptr_t TCustomToolWindow::HitTest(TPoint p) {
    // A dock as parent means the window is docked. Otherwise the floating frame widths apply,
    // which is why null is passed.
    const auto* dock = dynamic_cast<const TDock*>(FParent);
    const TRect f = FrameWidths(dock);
    // The client area is the window less each side's frame. For example, width 100 with left and
    // right frames of 3 gives x from 3 to 97.
    const TRect client = Rect(f.Left, f.Top, FWidth - f.Right, FHeight - f.Bottom);
    if (client.Contains(p)) return HTCLIENT;
    // On a dock the whole frame answers HTCLIENT, so a press there reaches MouseDown and starts a
    // drag. The one exception is the close button, when it is shown and the dock allows dragging.
    if (dock) {
        if (FCloseButtonWhenDocked && dock->GetAllowDrag() && CloseButtonRect().Contains(p)) return HTCLOSE;
        return HTCLIENT;
    }
    if (FShowCaption) {
        // The caption strip lies just above the client area and across its width. Presses on it
        // answer HTCLIENT, so they drag the window unless they hit the close button.
        TRect caption = Rect(client.Left, client.Top - SmallCaptionHeight(), client.Right, client.Top - 1);
        if (caption.Contains(p)) return FCloseButton && CloseButtonRect().Contains(p) ? HTCLOSE : HTCLIENT;
    }
    // A floating window that cannot be sized answers nothing on its frame outside the caption.
    if (!FResizable) return HTNOWHERE;
    const int bx = GetSystemMetrics(SM_CXSIZEFRAME), by = GetSystemMetrics(SM_CYSIZEFRAME);
    const int x = p.X, y = p.Y, w = FWidth, h = FHeight;
    // The right band starts at w - bx - 1, so it is one pixel wider than the left. With w = 120
    // and bx = 4, the left band is x 0..3 and the right band is x 115..119.
    const bool left = x >= 0 && x < bx, right = x >= w - bx - 1 && x < w;
    const bool top = y >= 0 && y < by, bottom = y >= h - by - 1 && y < h;
    if (WindowParams().ResizeEightCorner) {
        // K is the corner zone length along each edge. With a caption height of 15 and bx = 4, k
        // is 18: a press on the left band with y below 18 sizes from the top-left corner.
        const int k = SmallCaptionHeight() - 1 + bx;
        if (left) return y < k ? HTTOPLEFT : y >= h - k ? HTBOTTOMLEFT : HTLEFT;
        if (right) return y < k ? HTTOPRIGHT : y >= h - k ? HTBOTTOMRIGHT : HTRIGHT;
        if (top) return x < k ? HTTOPLEFT : x >= w - k ? HTTOPRIGHT : HTTOP;
        if (bottom) return x < k ? HTBOTTOMLEFT : x >= w - k ? HTBOTTOMRIGHT : HTBOTTOM;
        return HTNOWHERE;
    }
    // Without corner sizing, top and bottom win over left and right where the bands overlap in a
    // corner.
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return HTNOWHERE;
}

// ---------------------------------------------------------------- pressing

void TCustomToolWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // A control on the window takes its own presses, unless the window
    // says it lets them through.
    for (int i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControls(i);
        // A press on a visible child stops here, so no drag or toggle starts from it.
        if (c->GetVisible() && c->GetBoundsRect().Contains(TPoint{x, y}) && !ChildControlTransparent(c)) return;
    }
    // A dock with dragging off pins its windows: neither a drag nor a double-click toggle starts.
    if (FDocked && FDockedTo && !FDockedTo->GetAllowDrag()) return;
    if (FloatingNow()) {
        BringWindowToTop(*this);
        TForm* form = FFloatParent->ParentForm;
        // The form is activated only when ActivateParent is set, the window floats on top of its
        // parent form, and that form is shown.
        if (FActivateParent && FFloatingMode == fmOnTopOfParentForm && form && IsWindowShown(*form)) ActivateWindow(*form);
    }
    // A double click toggles between docked and floating instead of starting a drag.
    if (shift & ssDouble) DoubleClickToggle();
    else RunMoveLoop(x, y, shift);
}

void TCustomToolWindow::DoubleClickToggle() {
    if (FDocked) {
        // Only dmCanFloat windows may leave a dock by double click. The window floats on its form
        // and is moved onto the screen only if it lies wholly off it.
        if (FDockMode != dmCanFloat) return;
        SetParent(ValidParentForm(this));
        MoveOnScreen(true);
    } else if (FLastDock) {
        SetParent(FLastDock);
    } else if (FDefaultDock) {
        FDockRow = 0;
        FDockPos = -8;  // ahead of every window of row 0
        SetParent(FDefaultDock);
    }
}

// ---------------------------------------------------------------- dragging

void TCustomToolWindow::RunMoveLoop(int x, int y, TShiftState shift) {
    TForm* form = ParentFormOf(this);
    // Without a form there is nothing to collect docks from, so no drag starts.
    if (!form) return;
    const TPoint origin = GetClientOrigin(*this);
    const TPoint grab{x + origin.X, y + origin.Y};
    const TPoint ref{FWidth - 1, FHeight - 1};
    // Holding Ctrl at the press starts the drag with docking off; the Ctrl key toggles it during
    // the loop.
    bool preventDocking = shift & ssCtrl;
    // In either non-floating mode, a position with no dock is refused: step empties the rectangle.
    const bool preventFloating = FDockMode != dmCanFloat;

    std::vector<TDock*> docks;
    // In this mode the only possible target is the dock the window is on. A floating window gets
    // no dock at all.
    if (FDockMode == dmCannotFloatOrChangeDocks) {
        if (FDocked && FDockedTo) docks.push_back(FDockedTo);
    } else {
        CollectDocks(form, this, docks);
    }

    // The size the window would have in each place.
    TDock* current = FDocked ? FDockedTo : nullptr;
    const TDockType currentType = DockTypeOf(current);
    struct TTarget {
        TDock* Dock;
        int Width, Height;
    };
    std::vector<TTarget> targets;
    {
        TPoint size;
        OrderControls(false, currentType, nullptr, size);
        TRect f = FrameWidths(nullptr);
        // targets[0] is always the floating size, so step scans the docks from index 1.
        targets.push_back(TTarget{nullptr, size.X + f.Left + f.Right, size.Y + f.Top + f.Bottom});
    }
    for (TDock* d : docks) {
        TPoint size;
        // On its current dock the window keeps its present client size instead of asking
        // OrderControls.
        if (d == current) size = TPoint{GetClientWidth(), GetClientHeight()};
        else OrderControls(false, currentType, d, size);
        TRect f = FrameWidths(d);
        targets.push_back(TTarget{d, size.X + f.Left + f.Right, size.Y + f.Top + f.Bottom});
    }

    auto place = [&](const TTarget& t, TPoint p) {
        // The pointer keeps the same relative spot in the outline. For example, with ref.X = 99,
        // grab.X = 49 and a target 200 wide, left = p.X - 199*49/99 = p.X - 98, so the pointer
        // stays near the middle.
        int left = p.X - MulDiv(t.Width - 1, grab.X, ref.X);
        int top = p.Y - MulDiv(t.Height - 1, grab.Y, ref.Y);
        return Bounds(left, top, t.Width, t.Height);
    };
    // The 32 by 20 pixel slack outside a dock is split by where the window was grabbed. Grabbed at
    // its left edge, tx = 0, so the pointer may go up to 32 pixels left of the dock but not past
    // its right edge.
    const int tx = MulDiv(32, grab.X, ref.X), ty = MulDiv(20, grab.Y, ref.Y);
    auto docksHere = [&](const TTarget& t, TPoint p) {
        TRect d = GetWindowRect(*t.Dock);
        const bool vertical = DockTypeOf(t.Dock) == dtLeftRight;
        // An empty dock grows by one pixel on each side across its edge, so a dock with no windows
        // can still be hit.
        if (t.Dock->GetDockVisibleList().empty()) {
            if (vertical) d.Left -= 1, d.Right += 1;
            else d.Top -= 1, d.Bottom += 1;
        }
        if (p.X < d.Left - (32 - tx) || p.X > d.Right - 1 + tx) return false;
        // A vertical dock also needs the pointer inside its own height, not just within the slack.
        if (vertical && (p.Y < d.Top || p.Y >= d.Bottom)) return false;
        if (p.Y < d.Top - (20 - ty) || p.Y > d.Bottom - 1 + ty) return false;
        // Last of all, the outline as it would be placed must overlap the dock.
        return !IntersectRect(place(t, p), d).IsEmpty();
    };

    const int border = GetSystemMetrics(SM_CXSIZEFRAME);
    const TCursor startCursor = GetScreenCursor();
    TDragOutline outline;
    const TTarget* target = nullptr;
    TRect rect;

    auto step = [&](TPoint p) {
        target = nullptr;
        if (!preventDocking)
            for (size_t i = 1; i < targets.size(); ++i) {
                if (!docksHere(targets[i], p)) continue;
                // OnRequestDock may refuse, and then the next dock in the list is tried.
                bool accept = true;
                TDock* d = targets[i].Dock;
                if (d->OnRequestDock) d->OnRequestDock(d, this, accept);
                if (accept) {
                    target = &targets[i];
                    break;
                }
            }
        if (target) {
            rect = place(*target, p);
        } else {
            const TRect area = WorkAreaOfPoint(p);
            // The pointer is clamped into the work area of the screen under it. The max keeps the
            // clamp's upper bound from falling below its lower bound for an empty area.
            p.X = std::clamp(p.X, area.Left, std::max(area.Left, area.Right - 1));
            p.Y = std::clamp(p.Y, area.Top, std::max(area.Top, area.Bottom - 1));
            rect = place(targets[0], p);
            // A floating window lands wholly on the screen: half over an
            // edge, its caption or close button would be out of reach.
            // One larger than the screen keeps its top left corner on it.
            if (rect.Right > area.Right) rect = Offset(rect, area.Right - rect.Right, 0);
            if (rect.Bottom > area.Bottom) rect = Offset(rect, 0, area.Bottom - rect.Bottom);
            if (rect.Left < area.Left) rect = Offset(rect, area.Left - rect.Left, 0);
            if (rect.Top < area.Top) rect = Offset(rect, 0, area.Top - rect.Top);
        }
        if (preventFloating && !target) {
            // An empty rectangle marks a refused position, and the release check below drops it.
            rect = TRect{};
            SetScreenCursor(crNo);
        } else {
            SetScreenCursor(startCursor);
        }
        // A dock outline is one pixel thick; a floating one is as thick as the sizing frame.
        if (target) outline.Draw(rect, 1, 1);
        else outline.Draw(rect, border, border);
    };

    ProcessPaintMessages();
    TPoint last = ClientToScreen(*this, TPoint{x, y});
    step(last);
    bool accepted = false;
    // The handler returns true to keep capturing and false to end the loop.
    RunCaptureLoop(*this, [&](const TCaptureMessage& m) {
        switch (m.Msg) {
            case WM_MOUSEMOVE:
                last = m.Pos;
                step(last);
                return true;
            case WM_KEYDOWN:
            case WM_KEYUP:
                // Ctrl toggles docking live and redraws at the last pointer position.
                if (m.Key == VK_CONTROL) {
                    bool down = m.Msg == WM_KEYDOWN;
                    if (down != preventDocking) {
                        preventDocking = down;
                        step(last);
                    }
                    return true;
                }
                // Escape going down cancels the drag; any other key is ignored.
                return !(m.Key == VK_ESCAPE && m.Msg == WM_KEYDOWN);
            // Only the left button's release accepts; any new press ends the drag unaccepted.
            case WM_LBUTTONUP: accepted = true; return false;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: return false;
            default: return true;
        }
    });
    outline.Hide();
    SetScreenCursor(startCursor);
    if (!accepted || rect.IsEmpty()) return;

    if (target) {
        TDock* dock = target->Dock;
        const TPoint at = ScreenToClient(*dock, TPoint{rect.Left, rect.Top});
        const bool vertical = DockTypeOf(dock) == dtLeftRight;
        // The row is picked by the dropped outline's centre across the dock. For example, on a
        // horizontal dock with at.Y = 30 and a height of 26, across is 43.
        const int across = vertical ? at.X + rect.Width() / 2 : at.Y + rect.Height() / 2;
        bool newRow = false;
        int row = dock->GetRowInsertPoint(across, newRow);
        if (newRow) {
            dock->InsertRowBefore(row);
        } else if (FFullSize && dock->GetNumberOfToolbarsOnRow(row, this) > 0) {
            ++row;
            dock->InsertRowBefore(row);
        }
        FDockRow = row;
        FDockPos = vertical ? at.Y : at.X;
        SetParent(dock);
        // Passing true makes the positions the dock's length forces on its windows their own.
        dock->LayoutRows(true);
    } else {
        FFloatingPosition = TPoint{rect.Left, rect.Top};
        // A window already floating only moves; otherwise SetParent floats it on its form.
        if (FloatingNow()) SetBounds(rect.Left, rect.Top, FWidth, FHeight);
        else SetParent(form);
    }
    MoveOnScreen(true);
}

// ---------------------------------------------------------------- sizing

void TCustomToolWindow::RunSizeLoop(int sizeHandle, TPoint start) {
    // Sizing applies only while the window floats.
    if (!FloatingNow()) return;
    const TRect frame = FrameWidths(nullptr);
    int minWidth = 0, minHeight = 0;
    GetMinimumSize(minWidth, minHeight);
    minWidth += frame.Left + frame.Right;
    // The minimum is the client minimum plus the frame.
    minHeight += frame.Top + frame.Bottom;
    ResizeBegin(sizeHandle);

    // Handles map to edges. For example, 4 (top-right) moves the top and right edges, and 5
    // (bottom) moves only the bottom.
    const bool moveLeft = sizeHandle == 0 || sizeHandle == 3 || sizeHandle == 6;
    const bool moveRight = sizeHandle == 1 || sizeHandle == 4 || sizeHandle == 7;
    const bool moveTop = sizeHandle >= 2 && sizeHandle <= 4;
    const bool moveBottom = sizeHandle >= 5 && sizeHandle <= 7;
    // The pointer cannot be held inside the work area here; the tracked
    // position is kept there instead.
    const bool confine = WindowParams().ResizeClipCursor && !MultipleMonitors();
    const TRect desk = DesktopWorkArea();
    const int border = GetSystemMetrics(SM_CXSIZEFRAME);

    ProcessPaintMessages();
    const TRect orig = GetBoundsRect();
    TRect current = orig;
    TDragOutline outline;
    outline.Draw(current, border, border);
    TPoint last = start;
    bool accepted = false;
    RunCaptureLoop(*this, [&](const TCaptureMessage& m) {
        switch (m.Msg) {
            case WM_MOUSEMOVE: {
                TPoint p = m.Pos;
                if (confine) {
                    p.X = std::clamp(p.X, desk.Left, std::max(desk.Left, desk.Right - 1));
                    p.Y = std::clamp(p.Y, desk.Top, std::max(desk.Top, desk.Bottom - 1));
                }
                // A pointer that has not moved, often after clamping, redraws nothing.
                if (p == last) return true;
                last = p;
                // Deltas always run from the start point and are applied to the original
                // rectangle, so no error builds up between moves.
                const int dx = p.X - start.X, dy = p.Y - start.Y;
                TRect r = orig;
                if (moveLeft) r.Left += dx;
                if (moveRight) r.Right += dx;
                if (moveTop) r.Top += dy;
                if (moveBottom) r.Bottom += dy;
                // A minimum is kept by pulling back the edge being moved. For example, with left
                // 100, right 300, minWidth 120 and dx = +150 on the left handle, left would become
                // 250; it is reset to 300 - 120 = 180.
                if (r.Width() < minWidth) {
                    if (moveLeft) r.Left = r.Right - minWidth;
                    else r.Right = r.Left + minWidth;
                }
                if (r.Height() < minHeight) {
                    if (moveTop) r.Top = r.Bottom - minHeight;
                    else r.Bottom = r.Top + minHeight;
                }
                FSizingCursor = p;
                // The descendant may change r, and the outline shows what it leaves.
                ResizeTrack(r, orig);
                current = r;
                outline.Draw(current, border, border);
                return true;
            }
            // Escape cancels the sizing; other keys are ignored.
            case WM_KEYDOWN: return m.Key != VK_ESCAPE;
            case WM_LBUTTONUP: accepted = true; return false;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: return false;
            default: return true;
        }
    });
    outline.Hide();
    // ResizeEnd runs whether or not the sizing was accepted, and is told which.
    ResizeEnd(accepted);
    if (!accepted) return;
    BeginArrange();
    // SetBounds and Arrange run between BeginArrange and EndArrange.
    SetBounds(current.Left, current.Top, current.Width(), current.Height());
    Arrange();
    EndArrange();
    MoveOnScreen(true);
}

// ---------------------------------------------------------------- closing

void TCustomToolWindow::RunCloseButtonLoop() {
    FCloseButtonDown = true;
    Invalidate();
    bool accepted = false;
    RunCaptureLoop(*this, [&](const TCaptureMessage& m) {
        switch (m.Msg) {
            case WM_MOUSEMOVE: {
                TRect w = GetWindowRect(*this);
                // The pointer comes in screen coordinates and is shifted by the window's corner,
                // as CloseButtonRect is tested in window coordinates.
                bool in = CloseButtonRect().Contains(TPoint{m.Pos.X - w.Left, m.Pos.Y - w.Top});
                if (in != FCloseButtonDown) {
                    FCloseButtonDown = in;
                    Invalidate();
                }
                return true;
            }
            // A release closes the window only if the pointer is still over the button.
            case WM_LBUTTONUP: accepted = FCloseButtonDown; return false;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: return false;
            default: return true;
        }
    });
    FCloseButtonDown = false;
    Invalidate();
    if (!accepted) return;
    bool canClose = true;
    // OnCloseQuery may veto. Otherwise the window is hidden and then OnClose fires.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    SetVisible(false);
    if (OnClose) OnClose(this);
}
