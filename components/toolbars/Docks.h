// Docks and tool windows. A dock (TDock) sits on one edge of a form and
// holds tool windows in numbered rows, laid out along each row and sized
// across its edge to the sum of its rows. A tool window
// (TCustomToolWindow) is docked in one, or floats above its form as a
// small top-level window with a caption; the user drags it between the
// two with an outline showing where it would land, double-clicks it to
// toggle, sizes it while it floats and closes it with its close button.
// What is laid out inside a tool window is its descendants' affair
// (OrderControls and the sizes it answers).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/toolbars/DockCommon.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

class TCustomToolWindow;
class TDock;
class TFloatingWindowParent;

enum TDockPosition { dpTop, dpBottom, dpLeft, dpRight };
enum TDockBoundLinesValues { blTop, blBottom, blLeft, blRight };
// Sets are bits: 1 << value.
using TDockBoundLines = uint8_t;
using TDockableTo = uint8_t;
inline constexpr TDockableTo DockableToAll = 0x0F;
constexpr uint8_t SetBit(int value) { return uint8_t(1u << value); }
constexpr bool InSet(uint8_t set, int value) { return (set >> value) & 1u; }

// The orientation of a dock: none (floating), horizontal or vertical.
enum TDockType { dtNotDocked, dtTopBottom, dtLeftRight };

enum TToolWindowDockMode { dmCanFloat, dmCannotFloat, dmCannotFloatOrChangeDocks };
enum TToolWindowFloatingMode { fmOnTopOfParentForm, fmOnTopOfAllForms };
enum TDragHandleStyle { dhDouble, dhNone, dhSingle };

using TToolbarVersion = std::string;
inline constexpr const char* ToolbarVersionText = "Dock toolbar version 1.0";

using TInsertRemoveEvent = std::function<void(TObject* sender, bool inserting, TCustomToolWindow* bar)>;
using TRequestDockEvent = std::function<void(TObject* sender, TCustomToolWindow* bar, bool& accept)>;
using TDockChangingExEvent = std::function<void(TObject* sender, TDock* dockingTo)>;

// ---------------------------------------------------------------- TDock

class TDock : public TCustomControl {
public:
    explicit TDock(TComponent* owner);
    ~TDock() override;

    bool GetAllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool v);
    // Copied in; any change of it repaints the dock and its tool windows.
    TBitmap& GetBackground() { return *FBackground; }
    void SetBackground(const TBitmap& bitmap);
    bool GetBackgroundOnToolbars() const { return FBackgroundOnToolbars; }
    void SetBackgroundOnToolbars(bool v);
    bool GetBackgroundTransparent() const { return FBackgroundTransparent; }
    void SetBackgroundTransparent(bool v);
    TDockBoundLines GetBoundLines() const { return FBoundLines; }
    void SetBoundLines(TDockBoundLines v);
    bool GetFixAlign() const { return FFixAlign; }
    void SetFixAlign(bool v);
    // Every layout first puts every tool window of the dock on row 0.
    bool LimitToOneRow = false;
    TDockPosition GetPosition() const { return FPosition; }
    // EInvalidOperation while the dock holds any control.
    void SetPosition(TDockPosition v);
    TToolbarVersion GetVersion() const { return ToolbarVersionText; }
    void SetVersion(const TToolbarVersion&) {}

    TInsertRemoveEvent OnInsertRemoveBar;
    TRequestDockEvent OnRequestDock;

    void SetParent(TWinControl* parent) override;
    void WndProc(TMessage& message) override;

    // Layout is deferred between BeginUpdate and the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    // Lays the rows out again; with ClipPositions the positions the dock's
    // length forced on its tool windows become their own.
    void LayoutRows(bool clipPositions);
    void ChangeDockList(bool insert, TCustomToolWindow* bar);
    void ToolbarVisibilityChanged(TCustomToolWindow* bar, bool forceRemove);
    int GetHighestRow() const;
    int GetNumberOfToolbarsOnRow(int row, const TCustomToolWindow* notIncluding) const;
    void InsertRowBefore(int row);
    void RemoveBlankRows();
    int GetRowSize(int row, TCustomToolWindow* defaultToolbar) const;
    int GetRowOf(int pos) const;
    int GetRowInsertPoint(int pos, bool& newRow) const;
    bool UsingBackground() const;
    // Tiles the background over DrawRect (its tiles start at DrawRect's
    // top left), inside ClipRect, leaving out ExcludeRect when given.
    void DrawBackground(TCanvas& canvas, const TRect& clipRect, const TRect& drawRect, const TRect* excludeRect);
    void InvalidateBackgrounds();

    // Tool windows docked here or keeping their place here while they float.
    const std::vector<TCustomToolWindow*>& GetDockList() const { return FDockList; }
    // Tool windows shown on the dock, in the order they appeared.
    const std::vector<TCustomToolWindow*>& GetDockVisibleList() const { return FDockVisibleList; }
    const std::vector<int>& GetRowSizes() const { return FRowSizes; }
    // Pixels the bound lines take on the left and right, top and bottom.
    int GetNonClientWidth() const { return FNonClientWidth; }
    int GetNonClientHeight() const { return FNonClientHeight; }
    // The length along the edge that tool windows may take.
    int InnerLength() const;

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;
    void Resize() override;
    void BoundsChanged() override;

private:
    void ChangeDockSize(int newWidth, int newHeight);
    void BuildRowSizes();
    void UpdateNonClient();
    void DropTransparentCache();
    void PaintBoundLines();
    TBitmap& BackgroundSource();

    int FDisableArrange = 0;
    bool FArrangeNeeded = false;
    bool FClipPending = false;
    int FNonClientWidth = 0;
    int FNonClientHeight = 0;
    std::vector<TCustomToolWindow*> FDockList;
    std::vector<TCustomToolWindow*> FDockVisibleList;
    std::vector<int> FRowSizes;
    std::unique_ptr<TBitmap> FBackground;
    std::unique_ptr<TBitmap> FTransparentCache;
    bool FAllowDrag = true;
    bool FBackgroundOnToolbars = true;
    bool FBackgroundTransparent = false;
    TDockBoundLines FBoundLines = 0;
    bool FFixAlign = false;
    TDockPosition FPosition = dpTop;
};

// ---------------------------------------------------------------- TCustomToolWindow

// The three window parameters a descendant may switch off.
struct TToolWindowParams {
    bool CallAlignControls = true;   // align children before arranging
    bool ResizeEightCorner = true;   // size from the corners as well as the sides
    bool ResizeClipCursor = true;    // keep the pointer inside the work area while sizing
};

class TCustomToolWindow : public TCustomControl {
public:
    explicit TCustomToolWindow(TComponent* owner);
    ~TCustomToolWindow() override;

    bool GetActivateParent() const { return FActivateParent; }
    void SetActivateParent(bool v) { FActivateParent = v; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool GetCloseButton() const { return FCloseButton; }
    void SetCloseButton(bool v);
    bool GetCloseButtonWhenDocked() const { return FCloseButtonWhenDocked; }
    void SetCloseButtonWhenDocked(bool v);
    TDock* GetDefaultDock() const { return FDefaultDock; }
    void SetDefaultDock(TDock* dock);
    TDockableTo GetDockableTo() const { return FDockableTo; }
    void SetDockableTo(TDockableTo v) { FDockableTo = v; }
    TDock* GetDockedTo() const { return FDockedTo; }
    // Null floats the window on its form; a dock docks it there.
    void SetDockedTo(TDock* dock);
    bool GetDocked() const { return FDocked; }
    TToolWindowDockMode GetDockMode() const { return FDockMode; }
    void SetDockMode(TToolWindowDockMode v) { FDockMode = v; }
    int GetDockPos() const { return FDockPos; }
    void SetDockPos(int v);
    int GetDockRow() const { return FDockRow; }
    // Rows count from 0: a negative row is row 0.
    void SetDockRow(int v);
    TDragHandleStyle GetDragHandleStyle() const { return FDragHandleStyle; }
    void SetDragHandleStyle(TDragHandleStyle v);
    TToolWindowFloatingMode GetFloatingMode() const { return FFloatingMode; }
    void SetFloatingMode(TToolWindowFloatingMode v);
    bool GetFullSize() const { return FFullSize; }
    void SetFullSize(bool v);
    bool GetHideWhenInactive() const { return FHideWhenInactive; }
    void SetHideWhenInactive(bool v);
    TDock* GetLastDock() const { return FLastDock; }
    void SetLastDock(TDock* dock);
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool v);
    bool GetUseLastDock() const { return FUseLastDock; }
    void SetUseLastDock(bool v);
    // The top-left corner while floating, in screen coordinates.
    TPoint GetFloatingPosition() const { return FFloatingPosition; }
    void SetFloatingPosition(TPoint p) { FFloatingPosition = p; }
    // Width and height of the frame around the client area.
    TPoint GetNCSize() const { return FNCSize; }
    bool GetInactiveCaption() const { return FInactiveCaption; }
    bool GetCloseButtonDown() const { return FCloseButtonDown; }

    TNotifyEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDockChanged;
    TNotifyEvent OnDockChanging;
    TDockChangingExEvent OnDockChangingEx;
    TDockChangingExEvent OnDockChangingHidden;
    TNotifyEvent OnMove;
    TNotifyEvent OnRecreated;
    TNotifyEvent OnRecreating;
    TNotifyEvent OnVisibleChanged;

    // Places the window: null takes it off, a dock docks it, a form floats
    // it above that form. Anything else is refused with EInvalidOperation.
    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetBounds(int left, int top, int width, int height) override;
    void WndProc(TMessage& message) override;

    // Sizes the window to what its contents need where it is.
    void Arrange();
    void BeginArrange();
    void EndArrange();
    // Floating only: shifts the window into the work area of the screen
    // nearest it; with the flag only when no part of it lies there.
    void MoveOnScreen(bool onlyIfFullyOffscreen);

    // The frame widths (left, top, right, bottom) the window has on that
    // dock, or floating (null).
    TRect FrameWidths(const TDock* dock) const;
    // What the hit test answers at a point in window coordinates.
    intptr_t HitTest(TPoint p);

    // The loops of the user's mouse: dragging from a press at (X, Y) in
    // client coordinates, sizing from a frame part (0 left, 1 right, 2 top,
    // 3 top-left, 4 top-right, 5 bottom, 6 bottom-left, 7 bottom-right)
    // pressed at Start (screen), and the close button.
    void RunMoveLoop(int x, int y, TShiftState shift);
    void RunSizeLoop(int sizeHandle, TPoint start);
    void RunCloseButtonLoop();

    // Re-evaluates whether a floating window is on the screen, who owns it
    // and whether it stays on top.
    void UpdateVisibility();

    // The thickness across a dock of that orientation.
    virtual void GetBarSize(int& size, TDockType dockType) = 0;
    virtual void GetMinimumSize(int& clientWidth, int& clientHeight) = 0;
    // Lays the children out for that placement and answers the client size
    // it needs; moves the children only when CanMoveControls.
    virtual void OrderControls(bool canMoveControls, TDockType previousDockType, TDock* dockingTo,
                               TPoint& newClientSize) = 0;

protected:
    // The size is about to change outside a layout.
    virtual void SizeChanging(int /*width*/, int /*height*/) {}
    virtual void GetParams(TToolWindowParams& params);
    virtual void ToolWindowLoaded() {}
    virtual void ResizeBegin(int /*sizeHandle*/) {}
    virtual void ResizeTrack(TRect& /*rect*/, const TRect& /*origRect*/) {}
    virtual void ResizeEnd(bool /*accepted*/) {}
    virtual bool ChildControlTransparent(TControl* /*ctl*/) { return false; }
    virtual void DoDockChangingHidden(TDock* dockingTo);
    virtual void DoMoved();

    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void BoundsChanged() override;
    void Resize() override;

    // The window parameters as the descendant answers them.
    TToolWindowParams WindowParams();
    bool FloatingNow() const;

    // Where the pointer is (screen coordinates) while the window is sized.
    TPoint GetSizingCursor() const { return FSizingCursor; }

    // Raised around every SetBounds made by a layout.
    int FUpdatingBounds = 0;

private:
    friend class TDock;
    friend class TFloatingWindowParent;
    static void HookProc(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t lParam);

    void ChangeParent(TWinControl* newParent, TDock* newDock, TFloatingWindowParent* oldFloatParent);
    bool ShouldBeVisible();
    void FrameChanged();
    void PaintDockedFrame();
    void PaintFloatingFrame();
    TRect CloseButtonRect() const;
    void DoubleClickToggle();
    void AddToFloatingList(bool add);
    void ApplicationActivated(bool active);
    void OwnerDestroying(TWinControl* owner);
    void ParentFormChanged(TWinControl* window);

    bool FActivateParent = true;
    TBorderStyle FBorderStyle = bsSingle;
    std::string FCaption;
    bool FCloseButton = true;
    bool FCloseButtonWhenDocked = false;
    TDock* FDefaultDock = nullptr;
    TDockableTo FDockableTo = DockableToAll;
    TDock* FDockedTo = nullptr;
    bool FDocked = false;
    TToolWindowDockMode FDockMode = dmCanFloat;
    int FDockPos = -1;
    int FDockRow = 0;
    TDragHandleStyle FDragHandleStyle = dhDouble;
    TToolWindowFloatingMode FFloatingMode = fmOnTopOfParentForm;
    bool FFullSize = false;
    bool FHideWhenInactive = true;
    TDock* FLastDock = nullptr;
    bool FShowCaption = true;
    bool FUseLastDock = true;
    bool FResizable = true;
    TPoint FFloatingPosition;
    TFloatingWindowParent* FFloatParent = nullptr;
    int FDisableArrange = 0;
    bool FArrangeNeeded = false;
    bool FArranging = false;
    // The thickness of the dock's row and the dock's length the controls
    // were last laid out for.
    int FArrangedRowSize = 0;
    int FArrangedDockLength = 0;
    int FHidingWhileChanging = 0;
    int FDisableMoveNotify = 0;
    bool FMoveNotifyPending = false;
    bool FInSetParent = false;
    bool FUpdatingVisibility = false;
    TPoint FNCSize;
    bool FInactiveCaption = false;
    bool FCloseButtonDown = false;
    TPoint FSizingCursor;
    TDockType FPrevDockType = dtNotDocked;
    bool FPrevDockTypeSet = false;
};

// The hidden owner a floating tool window has on its form: it exists
// while the window floats there and goes when it leaves.
class TFloatingWindowParent : public TForm {
public:
    explicit TFloatingWindowParent(TComponent* owner);
    // The form the tool window belongs to.
    TForm* ParentForm = nullptr;
    // Whether the tool window is on the screen.
    bool ShouldBeVisible = false;
};

// ---------------------------------------------------------------- routines

TDockType DockTypeOf(const TDock* dock);
// The dock position (0 top .. 3 right) of the tool window holding Control,
// 4 when it floats or there is none.
int GetDockPositionOf(TControl* control);
// The form a control belongs to: the outermost form among its parents, or
// for a floating tool window its form; null when none (the throwing
// variant raises "Control '...' has no parent window").
TForm* ParentFormOf(TControl* control);
TForm* ValidParentForm(TControl* control);
int SmallCaptionHeight();
TRect DesktopWorkArea();
bool MultipleMonitors();
TRect WorkAreaOfRect(const TRect& r);
TRect WorkAreaOfPoint(TPoint p);
