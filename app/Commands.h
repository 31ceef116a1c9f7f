// The main window's commands: an object for each menu of the bar, made and
// owned by the window, each over the few workspace services its commands
// use (Workspace.h). The menu tables' rows (MenuTable.h) run their handlers
// on these objects.
#pragma once

#include <memory>

class TCommentCommands;
class TEditCommands;
class TFileCommands;
class TFileRoutineCommands;
class TFormatCommands;
class TFrmFmt;
class TInsertCommands;
class TToolCommands;
class TViewCommands;

class TCommandSet {
public:
    TCommandSet();
    ~TCommandSet();
    TCommandSet(const TCommandSet&) = delete;
    TCommandSet& operator=(const TCommandSet&) = delete;

    TFileCommands& File() { return *FFile; }
    // The Edit, Insert, Search and Help menus' commands on the active text.
    TEditCommands& Edit() { return *FEdit; }
    TInsertCommands& Insert() { return *FInsert; }
    TCommentCommands& Comments() { return *FComments; }
    TViewCommands& View() { return *FView; }
    TFormatCommands& Format() { return *FFormat; }
    TToolCommands& Tools() { return *FTools; }
    TFileRoutineCommands& FileRoutines() { return *FFileRoutines; }

    // The object a handler of that class runs on (the argument only picks
    // the class).
    TFileCommands& Of(TFileCommands*) { return File(); }
    TEditCommands& Of(TEditCommands*) { return Edit(); }
    TInsertCommands& Of(TInsertCommands*) { return Insert(); }
    TCommentCommands& Of(TCommentCommands*) { return Comments(); }
    TViewCommands& Of(TViewCommands*) { return View(); }
    TFormatCommands& Of(TFormatCommands*) { return Format(); }
    TToolCommands& Of(TToolCommands*) { return Tools(); }
    TFileRoutineCommands& Of(TFileRoutineCommands*) { return FileRoutines(); }

private:
    // The window makes the objects, over its own services.
    friend class TFrmFmt;
    std::unique_ptr<TFileCommands> FFile;
    std::unique_ptr<TEditCommands> FEdit;
    std::unique_ptr<TInsertCommands> FInsert;
    std::unique_ptr<TCommentCommands> FComments;
    std::unique_ptr<TViewCommands> FView;
    std::unique_ptr<TFormatCommands> FFormat;
    std::unique_ptr<TToolCommands> FTools;
    std::unique_ptr<TFileRoutineCommands> FFileRoutines;
};
