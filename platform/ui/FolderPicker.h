// A dialog that picks a folder (or a file) from a tree of folders: a text
// above the tree, an optional status line and name box, OK and Cancel, and
// events through which its owner shapes it while it is open.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Graphics.h"

// The open dialog, as its events see it.
class TFolderPickerWindow {
public:
    virtual ~TFolderPickerWindow() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // The status line's width, and a text's width in its font (pixels).
    virtual int StatusWidth() const = 0;
    virtual int TextWidth(const std::string& text) const = 0;
    virtual void EnableOK(bool enable) = 0;
    // Moves the tree's selection to the folder (or file).
    virtual void SetSelection(const std::string& path) = 0;
    virtual std::string GetCaption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The window's frame and the screen it is on, in screen pixels.
    virtual TRect GetBounds() const = 0;
    virtual TRect GetScreenRect() const = 0;
    virtual void MoveTo(int left, int top) = 0;
};

struct TFolderPickerSetup {
    // The text above the tree.
    std::string Title;
    // What a dialog script matches the prompt by.
    std::string Prompt;
    // The folder at the top of the tree.
    std::string Root = "/";
    bool IncludeFiles = false;
    bool EditBox = false;
    bool StatusLine = false;
    // The dialog exists (before it is shown).
    std::function<void(TFolderPickerWindow&)> OnInitialized;
    // The selection moved to Path.
    std::function<void(TFolderPickerWindow&, const std::string& path)> OnSelChanged;
    // OK with a typed name that is no folder: true keeps the dialog open,
    // false ends it as cancelled.
    std::function<bool(TFolderPickerWindow&, const std::string& typed)> OnValidateFailed;
};

// Runs the dialog modally: true with the chosen path, false when it was
// cancelled. While dialogs answer from a script, the answer to a "folder"
// prompt is the path ("Cancel" cancels); the events run as for a window
// that is not shown (a typed name that is no folder goes to
// OnValidateFailed, and a dialog kept open takes the next answer).
bool RunFolderPicker(const TFolderPickerSetup& setup, std::string& chosen);

// The user's standard folders (empty when the desktop names none).
enum TStandardFolder { sfDocuments, sfDesktop, sfConfig, sfTemplates, sfFonts };
std::string StandardFolder(TStandardFolder folder);
