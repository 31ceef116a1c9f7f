// The Insert menu's commands beside the plain text ones of TEditCommands:
// the AutoText items and the code templates' pick list, both built from
// the template file, the insert-comment and new-routine dialogs, Insert
// Text; and the Edit menu's Code Template, which adds a template.
#pragma once

#include <cstdint>

#include "app/Settings.h"
#include "platform/core/Classes.h"
#include "platform/ui/Controls.h"

class TActiveDocument;
class TEditCommands;
class TForm;
class TMenuItems;
class TScrollListBox;

class TInsertCommands {
public:
    // Window: the form the dialogs belong to and the pick list lies in;
    // PickList: its list of the templates (hidden until Ctrl+J), whose keys
    // and clicks these commands take; StatusBar: what the list keeps off.
    TInsertCommands(TForm& window, TActiveDocument& active, TMenuItems& menus, const TFormatSettings& settings,
                    TEditCommands& edit, TScrollListBox& pickList, TControl& statusBar);
    TInsertCommands(const TInsertCommands&) = delete;
    TInsertCommands& operator=(const TInsertCommands&) = delete;

    // The AutoText items and the pick list from the template file (at the
    // window's creation and after a template is added).
    void BuildAutoTextMenu();
    void AutoTextMenuOpen(TObject* sender);
    void AutoTextItemClick(TObject* sender);
    // Ctrl+J: the pick list under the caret.
    void CodeTemplatesClick(TObject* sender);
    void ScrollListBoxKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    void ScrollListBoxDblClick(TObject* sender);
    void ScrollListBoxExit(TObject* sender);
    void CommentClick(TObject* sender);
    void FunctionClick(TObject* sender);
    // Insert Text's items: the item's tag says where the text goes.
    void InsertTextClick(TObject* sender);
    // The template whose header is line Tag - 1 of the template file, put
    // at the caret with the caret's indentation; the caret goes where its
    // "|" was.
    void InsertTemplate(int tag);
    // Adds the selection as a code template.
    void CodeTemplateClick(TObject* sender);

private:
    TForm& FWindow;
    TActiveDocument& FActive;
    TMenuItems& FMenus;
    const TFormatSettings& FSettings;
    TEditCommands& FEdit;
    TScrollListBox& FPickList;
    TControl& FStatusBar;
    // The names of the code templates: "<tag>=<description>".
    TStringList TemplateNames;
};
