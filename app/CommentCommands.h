// The Comments menu's commands: strip, uncomment and convert comments, the
// unit header (also brought up to date by a save), and comment the
// selected lines.
#pragma once

#include <string>

#include "app/Settings.h"

class TActiveDocument;
class TForm;
class TFormatHost;
class TMenuItems;
class TObject;

class TCommentCommands {
public:
    // Window owns the convert-comments and unit-header dialogs, made on
    // first use and kept; Host shows the comment routines' progress.
    TCommentCommands(TForm& window, TActiveDocument& active, TMenuItems& menus, const TFormatSettings& settings,
                     TFormatHost& host);
    TCommentCommands(const TCommentCommands&) = delete;
    TCommentCommands& operator=(const TCommentCommands&) = delete;

    // Unit Header is enabled for a text that mentions a unit.
    void CommentsMenuOpen(TObject* sender);
    void StripCommentsClick(TObject* sender);
    void UncommentClick(TObject* sender);
    void ConvertCommentsClick(TObject* sender);
    void UnitHeaderClick(TObject* sender);
    // The unit header read back into its dialog, edited there and written
    // in place of what stands above the unit line; Cancel raises the
    // silent abort. On the save road only a text with a unit line gets one.
    void UpdateUnitHeader(bool onSave);
    void CommentLinesClick(TObject* sender);

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TMenuItems& FMenus;
    const TFormatSettings& FSettings;
    TFormatHost& FHost;
    // The comment delimiters chosen last in the Convert Comments dialog.
    std::string CommentStart;
    std::string CommentStop;
};
