/*
 * Runs the Insert menu's commands on the active editor. BuildAutoTextMenu reads the template file
 * into the AutoText submenu, the pick list and TemplateNames together. A menu item gives its tag
 * directly, and the pick list maps its chosen description back to a tag through TemplateNames;
 * both reach InsertTemplate, which reads the file again. The constructor binds the pick list's
 * key, double-click and exit events to this object, and CodeTemplateClick rebuilds all three after
 * a template is added.
 */
#include "app/InsertCommands.h"

#include <algorithm>

#include "app/Document.h"
#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/Workspace.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/templates/autotext.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/prdure.h"
#include "components/controls/scrlist.h"
#include "editor/CodeEdit.h"
#include "engine/Tidy.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowServices.h"

// Built once, on first use. The four level-2 rows under Insert Text share one handler and differ
// only in Tag (4, 1, 2, 3), which InsertTextClick hands to TEditCommands::InsertText.
const TMenuTable& InsertMenuTable() {
    static const TMenuTable table = {
        {0, "&Insert", "", "mnuInsert", nullptr},
        {1, "&AutoText", "", "mnuAutoText", &TInsertCommands::AutoTextMenuOpen},
        {1, "&Code Templates", "Ctrl+J", "mnuCodeTemplates", ChangingText(&TInsertCommands::CodeTemplatesClick)},
        {1, "Co&mment", "Ctrl+M", "mnuComment", ChangingText(&TInsertCommands::CommentClick)},
        {1, "&File...", "", "mnuInsertFile", ChangingText(&TEditCommands::InsertFile)},
        {1, "F&unction...", "F5", "mnuFunction", ChangingText(&TInsertCommands::FunctionClick)},
        {1, "Line &Before", "", "mnuLineBefore", ChangingText(&TEditCommands::LineBefore)},
        {1, "Line &After", "", "mnuLineAfter", ChangingText(&TEditCommands::LineAfter)},
        {1, "S&pecial Character", "", "mnuSpecialChar", ChangingText(&TEditCommands::SpecialCharacter)},
        {1, "&White Spaces", "", "mnuWhiteSpaces", ChangingText(&TEditCommands::WhiteSpaces)},
        {1, "Insert Text", "", "mnuInsertText", nullptr},
        {2, "At Current Column Position", "", "mnuInsertAtColumn", ChangingText(&TInsertCommands::InsertTextClick), false, 4},
        {2, "Begin of Line", "", "mnuInsertBegin", ChangingText(&TInsertCommands::InsertTextClick), false, 1},
        {2, "End of Line", "", "mnuInsertEnd", ChangingText(&TInsertCommands::InsertTextClick), false, 2},
        {2, "Both Begining and End of Line", "", "mnuInsertBoth", ChangingText(&TInsertCommands::InsertTextClick), false, 3},
        {1, "&Long Date", "", "mnuLongDate", ChangingText(&TEditCommands::LongDate)},
        {1, "&Short Date", "", "mnuShortDate", ChangingText(&TEditCommands::ShortDate)},
        {1, "&Time", "", "mnuTime", ChangingText(&TEditCommands::Time)},
        {1, "&HTML Tags", "Ctrl+H", "mnuHtmlTags", &TEditCommands::ShowHtmlTags},
    };
    return table;
}

TInsertCommands::TInsertCommands(TForm& window, TActiveDocument& active, TMenuItems& menus,
                                 const TFormatSettings& settings, TEditCommands& edit, TScrollListBox& pickList,
                                 TControl& statusBar)
    : FWindow(window),
      FActive(active),
      FMenus(menus),
      FSettings(settings),
      FEdit(edit),
      FPickList(pickList),
      FStatusBar(statusBar) {
    // The pick list's keys, double clicks and loss of focus reach the handlers below; they capture
    // this object.
    FPickList.OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { ScrollListBoxKeyDown(s, k, sh); };
    FPickList.OnDblClick = [this](TObject* s) { ScrollListBoxDblClick(s); };
    FPickList.OnExit = [this](TObject* s) { ScrollListBoxExit(s); };
}

// ---------------------------------------------------------------- AutoText

void TInsertCommands::BuildAutoTextMenu() {
    TMenuItem* root = FMenus.MenuItem("mnuAutoText");
    if (!root) return;
    // The submenu, the pick list and TemplateNames are all cleared before any item is added, so a
    // rebuild leaves no stale entry in any of them. A missing template file leaves all three
    // empty.
    root->Clear();
    TemplateNames.Clear();
    FPickList.GetItems().Clear();
    TStringList lines;
    const std::string file = AutoTextFileName();
    if (FileExists(file)) lines.LoadFromFile(file);
    TMenuItem* menu = root;
    bool first = true;
    // After the first level, each level goes into a new "Additional" item nested in the previous
    // one, so the third level lies two Additional items deep.
    for (const std::vector<TAutoTextItem>& level : AutoTextMenuLevels(AutoTextItems(lines))) {
        if (!first) {
            auto* more = new TMenuItem(&FWindow);
            more->SetCaption("Additional");
            menu->Add(more);
            menu = more;
        }
        first = false;
        for (const TAutoTextItem& t : level) {
            auto* item = new TMenuItem(&FWindow);
            item->SetCaption(t.Description);
            item->Tag = t.Tag;
            item->OnClick = [this](TObject* s) { AutoTextItemClick(s); };
            menu->Add(item);
            FPickList.GetItems().Add(t.Description);
            // The pick list shows only descriptions; this entry is how ScrollListBoxDblClick finds
            // the tag again.
            TemplateNames.Add(IntToStr(t.Tag) + "=" + t.Description);
        }
    }
}

// The body is empty, but the handler lets the table build this item; its items come from
// BuildAutoTextMenu.
void TInsertCommands::AutoTextMenuOpen(TObject*) {
    // Its items are made by BuildAutoTextMenu.
}

void TInsertCommands::AutoTextItemClick(TObject* sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(sender)) InsertTemplate(int(item->Tag));
}

void TInsertCommands::InsertTemplate(int tag) {
    TCodeEdit& ed = FActive.ActiveEditor();
    // The AutoText items are made from the template file and the pick list
    // is no menu: they refuse a read-only text here.
    CheckWritable(ed);
    TStringList lines;
    const std::string file = AutoTextFileName();
    if (FileExists(file)) lines.LoadFromFile(file);
    // The lines after the first take the caret's column: the characters
    // before it on its paragraph.
    const int64_t start = ed.GetSelStart() + std::min<int64_t>(ed.GetSelLength(), 0);
    const int64_t paragraph = ed.CaretPos().ParagraphIndex();
    const std::string text = ed.GetParagraphText(paragraph);
    // The caret's offset in its paragraph is clamped to the paragraph's text, so an offset past
    // its end takes the whole line.
    const std::string_view before = std::string_view(text).substr(
        0, size_t(std::clamp<int64_t>(ed.GetSelStart() - ed.GetParagraphStart(paragraph), 0, int64_t(text.size()))));
    const bool utf8 = ed.GetEncoding() == teUtf8;
    // In UTF-8, continuation bytes (10xxxxxx) are not counted, so the column counts characters:
    // "é:" is three bytes but column 2. Other encodings count bytes.
    const int column = int(std::count_if(before.begin(), before.end(),
                                         [utf8](char c) { return !utf8 || (c & 0xC0) != 0x80; }));
    const TTemplateText t = TemplateInsertion(lines, tag, column);
    ed.SetSelText(t.Text);
    // The caret moves only when the template's caret offset lies within the inserted text;
    // otherwise it stays where SetSelText left it.
    if (t.Caret >= 0 && t.Caret <= int64_t(t.Text.size())) ed.SetSelStart(start + t.Caret);
    FActive.UpdateCaretStatus();
}

// ---------------------------------------------------------------- the pick list

void TInsertCommands::CodeTemplatesClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    if (FPickList.GetItems().GetCount() == 0) {
        ShowMessage(NoTemplatesMessage(AutoTextFileName()));
        return;
    }
    // Under the caret: its display line below the first one shown, its
    // column in widths of "Z".
    FWindow.GetCanvas().GetFont().Assign(FWindow.GetFont());
    const int x = FWindow.GetCanvas().TextWidth("Z") * (ed.GetSelCol() + 1);
    const int lineTop = ed.LineToY(ed.GetSelLine() - ed.GetTopLine());
    TPoint at = ScreenToClient(FWindow, ClientToScreen(ed, TPoint{x, lineTop + ed.GetLineHeight()}));
    // The list lies inside the window, off the status bar: where the caret's
    // line leaves too little room below it, it opens upwards, above the
    // line; near the right edge it moves left.
    TRect area = FWindow.GetAlignArea();
    if (FStatusBar.GetVisible()) area.Bottom = std::min(area.Bottom, FStatusBar.GetTop());
    const int width = FPickList.GetWidth(), height = FPickList.GetHeight();
    if (at.Y + height > area.Bottom) {
        const int above = ScreenToClient(FWindow, ClientToScreen(ed, TPoint{x, lineTop})).Y - height;
        // Example: area 0..400, list 150 high, line top 300, line height 16. Below would end at
        // 466, so the list goes above, at 150. If above would start before area.Top, it is pinned
        // to the area's bottom instead, or to its top when taller than the area.
        at.Y = above >= area.Top ? above : std::max(area.Top, area.Bottom - height);
    }
    if (at.X + width > area.Right) at.X = std::max(area.Left, area.Right - width);
    FPickList.SetBounds(at.X, at.Y, width, height);
    FPickList.Show();
    FPickList.SetFocus();
    // The first template is preselected, so Enter at once inserts it.
    FPickList.SetItemIndex(0);
}

void TInsertCommands::ScrollListBoxKeyDown(TObject*, uint16_t& key, TShiftState) {
    if (key == VK_RETURN) {
        // Zeroing the key keeps the list from acting on Enter or Escape itself.
        key = 0;
        ScrollListBoxDblClick(&FPickList);
    } else if (key == VK_ESCAPE) {
        key = 0;
        FPickList.Hide();
        if (TDocSheet* sheet = FActive.ActiveSheet()) sheet->Editor->SetFocus();
    }
}

void TInsertCommands::ScrollListBoxDblClick(TObject*) {
    const int index = FPickList.GetItemIndex();
    if (index < 0) return;
    const std::string description = FPickList.GetItems()[index];
    int tag = 0;
    // With duplicate descriptions, the first matching entry wins. A tag that is no number gives 0,
    // so nothing is inserted.
    for (int i = 0; i < TemplateNames.GetCount() && tag == 0; ++i) {
        const std::string& entry = TemplateNames[i];
        const size_t eq = entry.find('=');
        if (eq != std::string::npos && entry.substr(eq + 1) == description) tag = StrToIntDef(entry.substr(0, eq), 0);
    }
    // The list is hidden and the editor focused before inserting, so the template goes into the
    // editor at its caret.
    FPickList.Hide();
    TCodeEdit& ed = FActive.ActiveEditor();
    ed.SetFocus();
    if (tag > 0) InsertTemplate(tag);
}

void TInsertCommands::ScrollListBoxExit(TObject*) { FPickList.Hide(); }

// ---------------------------------------------------------------- dialogs

void TInsertCommands::CommentClick(TObject*) {
    TCodeEdit& ed = FActive.ActiveEditor();
    TFrmCmnt dlg(&FWindow, ed.GetSelText(), BorderCharOf(FSettings.BorderChar));
    // A cancelled dialog leaves the selection as it was; on OK the comment replaces it.
    if (dlg.ShowModal() != mrOk) return;
    ed.SetSelText(dlg.CommentText());
    FActive.UpdateCaretStatus();
}

void TInsertCommands::FunctionClick(TObject*) {
    // The routine dialog works on the editor through this TActiveText wrapper. The caret status is
    // updated whatever the dialog's result.
    std::unique_ptr<TActiveText> text = EditorText(FActive.ActiveEditor());
    TFrmPrdure dlg(&FWindow, *text);
    dlg.ShowModal();
    FActive.UpdateCaretStatus();
}

void TInsertCommands::InsertTextClick(TObject* sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(sender)) FEdit.InsertText(int(item->Tag));
}

// ---------------------------------------------------------------- adding a template

void TInsertCommands::CodeTemplateClick(TObject*) {
    // The selection is read before the dialog opens, and it becomes the new template's code.
    const std::string code = FActive.ActiveEditor().GetSelText();
    TFrmAutAdd dlg(&FWindow);
    if (dlg.ShowModal() != mrOk) return;
    TAutoText templates;
    templates.AddWithCode(dlg.EdtName->GetText(), dlg.EdtDescription->GetText(), code);
    // The rebuild is what shows the new template in both the AutoText menu and the pick list.
    BuildAutoTextMenu();
}
