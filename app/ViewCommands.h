// The View menu's commands: the toolbars and the status bar shown or
// hidden, the editors' background colour, the hex view, the results
// window, the page keys and the options dialog.
#pragma once

class TActiveDocument;
class TColorDialog;
class TControl;
class TDocuments;
class TForm;
class TMenuItems;
class TObject;
class TOptionsHost;
class TRegistryEnhanced;
class TResults;

// The window's parts the View menu shows and hides.
struct TViewBars {
    TControl& MainToolbar;
    TControl& StatusBar;
    TControl& MethodToolbar;
};

class TViewCommands {
public:
    // Window owns the options dialog while it is open; ColorDialog and
    // Registry (where the background colour is stored) are the window's;
    // Options is what the options dialog changes.
    TViewCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TResults& results,
                  TMenuItems& menus, TViewBars bars, TColorDialog& colorDialog, TRegistryEnhanced& registry,
                  TOptionsHost& options);
    TViewCommands(const TViewCommands&) = delete;
    TViewCommands& operator=(const TViewCommands&) = delete;

    // Each shows or hides its bar, the item's check mark following.
    void ViewToolbarClick(TObject* sender);
    void ViewStatusBarClick(TObject* sender);
    void ViewMethodToolbarClick(TObject* sender);
    // The colour chosen for every tab's editor, and stored for new ones.
    void ViewBackgroundClick(TObject* sender);
    // A read-only tab with the active file's bytes in hex.
    void ViewAsHexClick(TObject* sender);
    void ViewResultsClick(TObject* sender);
    void ViewPreviousPageClick(TObject* sender);
    void ViewNextPageClick(TObject* sender);
    void ViewOptionsClick(TObject* sender);

private:
    // The item's check mark toggled, and Bar shown as it says.
    void ToggleBar(const char* item, TControl& bar);

    TForm& FWindow;
    TActiveDocument& FActive;
    TDocuments& FDocuments;
    TResults& FResults;
    TMenuItems& FMenus;
    TViewBars FBars;
    TColorDialog& FColorDialog;
    TRegistryEnhanced& FRegistry;
    TOptionsHost& FOptions;
};
