// The Tools menu's commands: the ASCII chart, the version editor, the
// desktop's file manager on the active file's folder, and the IDE's
// transfer tools at the end of the menu.
#pragma once

class TActiveDocument;
class TFileCommands;
class TForm;
class TMenuItems;
class TObject;

class TToolCommands {
public:
    // Window owns the tool windows; File saves before a transfer tool runs
    // when the tool asks for it.
    TToolCommands(TForm& window, TActiveDocument& active, TMenuItems& menus, TFileCommands& file);
    TToolCommands(const TToolCommands&) = delete;
    TToolCommands& operator=(const TToolCommands&) = delete;

    void AsciiChartClick(TObject* sender);
    void VersionEditorClick(TObject* sender);
    void ExplorerClick(TObject* sender);
    // The IDE's transfer tools at the end of the menu (at the window's
    // creation), and a run of the one whose index is the item's Tag.
    void BuildTransferToolsMenu();
    void TransferToolClick(TObject* sender);

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TMenuItems& FMenus;
    TFileCommands& FFile;
};
