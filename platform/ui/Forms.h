// Forms: top-level windows with a caption, a main menu, a window state, a
// close protocol (CloseQuery, then Close with its action), modal showing,
// and the alignment of their controls to the edges and the client area.
// Also the application's events (activation, hint) and the form that
// ends the program when it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

class TMainMenu;

// Where a control sits in its container: along an edge, filling what the
// edge controls leave, or where its bounds put it.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Alignment is kept beside the control (the base control has no field for
// it); containers of this layer (forms, panels, tab sheets) honour it.
void SetAlign(TControl* control, TAlign align);
TAlign GetAlign(const TControl* control);
// Lays out the aligned children of Parent inside Area, in the order they
// were added: top and bottom edges first, then left and right, then the
// client controls take the rest.
void AlignControls(TWinControl* parent, const TRect& area);

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// A sizeable frame, or a dialog's: a fixed size, no minimize or maximize
// button.
enum TFormBorderStyle { bsSizeable, bsDialog };
// A normal window, or one that stays above the program's other windows.
enum TFormStyle { fsNormal, fsStayOnTop };

// The sizes a sizeable form may be given, by the user or the program (0:
// no limit).
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TDropFilesEvent = std::function<void(TObject* sender, const std::vector<std::string>& files)>;

// Posted by controls that take Enter as Tab: the form moves the focus to
// the next control in tab order.
inline constexpr uint32_t WM_NEXTDLGCTL = 0x0028;

class TForm : public TCustomControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);

    // The main menu shown at the top of the window; its shortcuts work
    // while the form is active. The form does not own it.
    TMainMenu* GetMenu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    TWindowState GetWindowState() const;
    void SetWindowState(TWindowState state);
    // Where the window is when neither maximized nor full-screen: what a
    // maximized window is restored to, else its bounds.
    TRect GetNormalBounds() const;
    TFormBorderStyle GetFormBorderStyle() const { return FBorderStyle; }
    void SetFormBorderStyle(TFormBorderStyle style);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style);
    const TSizeConstraints& GetConstraints() const { return FConstraints; }
    void SetConstraints(const TSizeConstraints& constraints);
    // Bounds beyond the constraints are brought within them.
    void SetBounds(int left, int top, int width, int height) override;

    // Shows the window (and raises it when it is already shown).
    void Show();
    // Whether showing the window makes it the active one (true). A window
    // that shows what a command reports beside the text being worked on is
    // shown without taking the keyboard from the window that has it; a
    // click on it still makes it active.
    bool GetActivateOnShow() const { return FActivateOnShow; }
    void SetActivateOnShow(bool activate) { FActivateOnShow = activate; }
    // The form whose window this one stays above (the desktop keeps it
    // there, also when the other is activated, and minimizes it with it);
    // null: none.
    TForm* GetPopupParent() const { return FPopupParent; }
    void SetPopupParent(TForm* parent);
    // Asks the form to close: CloseQuery, then OnClose with its action; the
    // program's main form ends the program.
    void Close();
    // OnCloseQuery's verdict; an exception (EAbort for a Cancel) propagates.
    virtual bool CloseQuery();
    // Shows the form modally and returns the ModalResult that ended it.
    int ShowModal();
    int GetModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }

    // The control that has the keyboard focus inside this form, if any.
    TWinControl* GetActiveControl() const;

    // The frame the desktop puts around the window, title bar included, as
    // its width on each side (in Left, Top, Right, Bottom): the real frame
    // once the desktop has told it, and while the window is hidden again
    // the frame it had when last shown; before that the popup parent's
    // real frame, when it has one and is not maximized, else the last frame
    // the desktop put around a window that was not maximized, else the
    // frame of a sizeable window with a caption by the desktop's metrics.
    TRect GetFrameExtents() const;
    // The window's inside (its client area) on the screen as the window
    // system has it now. The bounds the toolkit reports can lag behind it
    // while a window manager frames the window; off X they are what this
    // gives.
    TRect GetScreenBounds() const;
    // Whether the desktop has answered every placing of the window the
    // program asked for (its bounds, its window state, showing or raising
    // it). Until then a window manager may still be at it, and where the
    // window system has the window now says nothing of where it will be:
    // it may stand where it was before. Off X, and on an X server with no
    // window manager, a placing of a shown window is answered when it is
    // asked; bounds given to a hidden window are asked for when it shows.
    bool GetPlacingAnswered() const { return FPlacingTicket == 0 && GetBoundsAnswered(); }
    // Whether it has answered the last bounds (or window state) the program
    // gave the window; showing or raising it again may be on its way yet.
    bool GetBoundsAnswered() const { return FBoundsAnswered == FBoundsAsked; }
    // The window's inside on the screen as the desktop had it when it
    // answered the last bounds (or window state) the program asked for:
    // where a move or a size that the program did not ask for is measured
    // from. Showing or raising the window again leaves it be, so a move
    // made before still shows against it. Under a window manager that
    // cannot say when it has answered, the bounds the program asked for.
    TRect GetAnsweredBounds() const { return FAnsweredBounds; }

    // Dropped files arrive as OnDropFiles when accepted.
    void SetAcceptFiles(bool accept);
    bool GetAcceptFiles() const { return FAcceptFiles; }

    // What F1 in the form opens the help on (when the program has a help
    // file and no menu of the form takes F1): a keyword of the help's
    // index; empty, the caption.
    const std::string& GetHelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(std::string keyword) { FHelpKeyword = std::move(keyword); }

    // The area aligned controls share: the window below the menu bar.
    TRect GetAlignArea() const;
    void Realign();

    void WndProc(TMessage& message) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TDropFilesEvent OnDropFiles;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void Resize() override;
    void Paint() override;
    virtual void DoShow();
    virtual void DoClose(TCloseAction& action);
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend struct TFormAccess;
    void MenuChanged();
    std::string FCaption;
    std::string FHelpKeyword;
    TMainMenu* FMenu = nullptr;
    int FModalResult = 0;
    bool FAcceptFiles = false;
    bool FInModal = false;
    bool FActivateOnShow = true;
    TForm* FPopupParent = nullptr;
    // The window's own frame as the desktop told it last, when it has.
    mutable TRect FLastFrame;
    mutable bool FLastFrameKnown = false;
    bool OwnFrame(TRect& extents) const;
    void ApplyPopupParent();
    TWindowState FPendingState = wsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    void ApplyFrame();
    TSizeConstraints FConstraints;
    // The program asked the desktop just now to place, show or raise the
    // window: its answer is awaited from now on.
    void PlacingAsked();
    void ForgetPlacing();
    // Bounds and window states the program gave the window, counted, and
    // the count the answered bounds answer.
    uint64_t FBoundsAsked = 0;
    uint64_t FBoundsAnswered = 0;
    // The desktop's answer awaited, if any.
    uint64_t FPlacingTicket = 0;
    TRect FAnsweredBounds;
};

// The form whose closing ends the program (the first form made unless set).
TForm* GetMainForm();
void SetMainForm(TForm* form);
// The form whose ShowModal runs now (the innermost one), or null.
TForm* GetModalForm();
// The form that holds Control (walking up its parents), or null.
TForm* GetParentForm(TControl* control);

// The application's events: activation of the program (one of its windows
// becomes active after none was) and the hint of the menu item or control
// under the pointer.
class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner = nullptr);
    ~TApplicationEvents() override;
    TNotifyEvent OnActivate;
    TNotifyEvent OnHint;
};

// The hint shown now (the status tip of the item under the pointer).
const std::string& GetApplicationHint();
// Fires OnActivate of every TApplicationEvents (tests and the program's
// own restore path use it).
void NotifyApplicationActivated();
// Brings the main form back from the minimized state.
void RestoreApplication();
bool IsApplicationIconic();
