// Controls: the base of everything on screen (TControl), controls with a
// window of their own that take the focus, keys and scroll bars
// (TWinControl), and controls that paint themselves on a canvas
// (TCustomControl). Keys and mouse arrive in the classic form: virtual key
// codes, KeyDown then KeyPress with the typed character (Ctrl+letter gives
// the control characters 1 to 26) then KeyUp; a double click arrives as
// press, release, DblClick plus a press flagged ssDouble, release.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"

// ---------------------------------------------------------------- input

enum : uint16_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = uint16_t;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes.
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
inline constexpr uint16_t VK_MENU = 0x12;
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;
inline constexpr uint16_t VK_NEXT = 0x22;
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_SNAPSHOT = 0x2C;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their own codes.
inline constexpr uint16_t VK_NUMPAD0 = 0x60;
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70;
inline constexpr uint16_t VK_NUMLOCK = 0x90;
inline constexpr uint16_t VK_SCROLL = 0x91;
inline constexpr uint16_t VK_OEM_1 = 0xBA;       // ;
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;    // =
inline constexpr uint16_t VK_OEM_COMMA = 0xBC;   // ,
inline constexpr uint16_t VK_OEM_MINUS = 0xBD;   // -
inline constexpr uint16_t VK_OEM_PERIOD = 0xBE;  // .
inline constexpr uint16_t VK_OEM_2 = 0xBF;       // /
inline constexpr uint16_t VK_OEM_3 = 0xC0;       // `
inline constexpr uint16_t VK_OEM_4 = 0xDB;       // [
inline constexpr uint16_t VK_OEM_5 = 0xDC;       // backslash
inline constexpr uint16_t VK_OEM_6 = 0xDD;       // ]
inline constexpr uint16_t VK_OEM_7 = 0xDE;       // '

// ---------------------------------------------------------------- cursors

using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// ---------------------------------------------------------------- styles

// Control style flags.
enum : unsigned {
    csAcceptsControls = 0x01,
    csCaptureMouse = 0x02,
    csClickEvents = 0x04,
    csFramed = 0x08,
    csOpaque = 0x10,
    csDoubleClicks = 0x20,
};

// Component state flags.
enum : unsigned { csLoading = 0x01, csDesigning = 0x02, csDestroying = 0x04 };

// Window styles a control asks for in CreateParams.
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;

struct TCreateParams {
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A scroll bar's range: positions run from Min to Max - Page + 1. A bar
// whose page covers its whole range is hidden.
struct TScrollInfo {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    bool operator==(const TScrollInfo&) const = default;
};

class TWinControl;
struct TWinControlAccess;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// ---------------------------------------------------------------- painting

// While one lives, no control paints at once: Update and Repaint leave the
// painting to the event loop. A paint at once paints every invalid part of
// the window; from inside an edit it would paint a text half-way through
// its change, and from inside a paint it ends the window's paint under the
// outer one. An edit holds one; every paint of a control holds one too.
class TPaintLater {
public:
    TPaintLater();
    ~TPaintLater();
    TPaintLater(const TPaintLater&) = delete;
    TPaintLater& operator=(const TPaintLater&) = delete;
};
// A TPaintLater lives.
bool PaintingLater();

// ---------------------------------------------------------------- TControl

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // The client area in its own coordinates (origin 0, 0).
    virtual TRect GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    int GetClientWidth() const { return GetClientRect().Right; }
    int GetClientHeight() const { return GetClientRect().Bottom; }

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    bool GetVisible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    TFont& GetFont() { return FFont; }
    void SetFont(const TFont& font) { FFont.Assign(font); }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor color);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool v) { FParentColor = v; }
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    // Shown as a tip while the pointer rests on the control, and as the
    // application's hint (the status bar's text) while it is over it.
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& hint);

    unsigned GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(unsigned style) { FControlStyle = style; }
    unsigned GetComponentState() const { return FComponentState; }
    // Marks the control as being read from a stored form; ending it calls
    // Loaded.
    void BeginLoading() { FComponentState |= csLoading; }
    void EndLoading();
    void SetDesigning(bool on) { FComponentState = on ? (FComponentState | csDesigning) : (FComponentState & ~csDesigning); }

    // Sends a message to the control and returns its result.
    intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    virtual void Invalidate();
    // Paints what is invalid now instead of from the event loop (but only
    // from the event loop while a TPaintLater lives).
    virtual void Update();
    void Repaint() {
        Invalidate();
        Update();
    }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    virtual void Loaded() {}
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Resize();
    // The bounds changed; a windowed control moves its window.
    virtual void BoundsChanged() {}

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentColor = false;
    TFont FFont;
    TColor FColor = clBtnFace;
    TCursor FCursor = crDefault;
    std::string FHint;
    unsigned FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    unsigned FComponentState = 0;

    friend class TWinControl;
    friend struct TWinControlAccess;
};

// ---------------------------------------------------------------- TWinControl

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window: made on demand (HandleNeeded, showing, focusing), gone
    // with DestroyHandle, made again with RecreateWnd (after a style
    // change). GetHandle gives the toolkit's widget for code that drives
    // it directly (tests).
    bool HandleAllocated() const;
    void HandleNeeded();
    void* GetHandle();
    void DestroyHandle();
    void RecreateWnd();

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetBounds(int left, int top, int width, int height) override;
    TRect GetClientRect() const override;
    int GetControlCount() const { return int(FChildren.size()); }
    TControl* GetControls(int index) const { return FChildren.at(size_t(index)); }

    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    // A control out of the tab order takes the focus when clicked, unless
    // told not to: a window-less control of the class library (a toolbar
    // button) and the bars that hold such controls leave it where it was.
    bool GetFocusOnClick() const { return FFocusOnClick; }
    void SetFocusOnClick(bool v);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool v);

    // Painting: invalid parts of the client area are painted from the event
    // loop, or at once by Update (outside paints and edits: TPaintLater).
    // The paint rectangle is valid during WM_PAINT.
    void Invalidate() override;
    void InvalidateRect(const TRect& r, bool erase = false);
    void Update() override;
    TRect GetPaintRect() const { return FPaintRect; }
    // Moves the pixels of the client area (or of Area) by DX, DY and marks
    // the uncovered strips invalid.
    void ScrollWindow(int dx, int dy, const TRect* area = nullptr);
    // What the control shows now, drawn into Bitmap (client area only).
    void PaintTo(TBitmap& bitmap);

    void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info);
    const TScrollInfo& GetScrollInfo(TScrollBarKind bar) const { return FScroll[bar]; }
    void SetScrollPos(TScrollBarKind bar, int pos);
    int GetScrollPos(TScrollBarKind bar) const { return FScroll[bar].Pos; }
    // True when the window has the bar and its range exceeds its page.
    bool ScrollBarShown(TScrollBarKind bar) const;

    // The caret: one for the whole program, owned by the control that made
    // it last. It is made hidden; ShowCaret and HideCaret nest.
    void CreateCaret(int width, int height);
    void DestroyCaret();
    void SetCaretPos(int x, int y);
    TPoint GetCaretPos() const;
    void ShowCaret();
    void HideCaret();
    bool CaretOwned() const;
    bool CaretVisible() const;

    void WndProc(TMessage& message) override;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    // Makes the windows of the visible children (CreateWnd ends with it).
    virtual void CreateChildWindows();
    virtual void DestroyWnd();
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char& key);
    // Typed text that is not a single ASCII character (UTF-8).
    virtual void KeyPressText(std::string& text);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void DoEnter();
    virtual void DoExit();
    // Draws the control during WM_PAINT.
    virtual void PaintWindow() {}
    virtual void Paint() {}

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    TRect FPaintRect;
    TScrollInfo FScroll[2];
    bool FTabStop = false;
    bool FFocusOnClick = true;
    bool FCtl3D = true;

private:
    void AddChild(TControl* c);
    void RemoveChild(TControl* c);
    std::vector<TControl*> FChildren;
    bool FInSetBounds = false;

    friend class TControl;
    friend struct TWinControlAccess;
};

// ---------------------------------------------------------------- TCustomControl

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    TCanvas& GetCanvas() { return FCanvas; }

protected:
    void PaintWindow() override { Paint(); }
    TCanvas FCanvas;
};
