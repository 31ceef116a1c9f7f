/*
 * Holds the fixed table of HTML snippets and the stay-on-top window that lists them and inserts
 * the chosen one into the host's active editor. The window fills its rows in the table's order, so
 * a row index is also an index into HtmlTags, which InsertSelected relies on. Double-click and
 * Enter both insert the snippet. AskHtmlTitle is a separate modal dialog that edits a title and a
 * heading in place.
 */
#include "app/tools/html_tags/htmtag.h"

#include <algorithm>
#include <memory>

#include "app/EditCommands.h"
#include "app/tools/shared/DialogParts.h"
#include "components/controls/Editbox.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/StdCtrls.h"

const std::vector<THtmlTag>& HtmlTags() {
    // Kept as the list has always been, its odd rows included: users know
    // them by these texts.
    static const std::vector<THtmlTag> tags = {
        {"Action", "Action=\"", "\""},
        {"Active Link", "ALINK=\"#", "\""},
        {"Address", "<ADDRESS>", "</ADDRESS>"},
        {"Align", "ALIGN=", ""},
        {"Alternate", "ALT", ""},
        {"Anchor", "<A HREF=\"", "\""},
        {"Background", "BGCOLOR=\"#", "\""},
        {"Background", "BACKGROUD=\"", "\""},
        {"Banner", "BANNER=\"", "\""},
        {"Base", "<BASE HREF=\"", "\">"},
        {"Base Size", "<BASEFONT SIZE=\"", ">"},
        {"BLink", "<BLINK>", "</BLINK>"},
        {"Block Quote", "<BLOCKQUOTE>", "</BLOCKQUOTE>"},
        {"Body", "<BODY>", "</BODY>"},
        {"Bold", "<B>", "</B>"},
        {"Border", "BORDER=", ""},
        {"Bullets", "<UL>", "</UL>"},
        {"Caption", "<CAPTION>", "</CAPTION>"},
        {"Centered", "<CENTER>", "</CENTER>"},
        {"Checkbox", "TYPE=CHECKBOX", ""},
        {"Class", "Class=", ""},
        {"Clear", "CLEAR=", ""},
        {"Column", "COLSPEC=\"", "\""},
        {"Comment", "<!--", "-->"},
        {"Compact", "COMPACT", ""},
        {"Continue", "CONTINUE", ""},
        {"Credit", "<CREDIT>", "</CREDIT>"},
        {"Data", "<TD>", "</TD>"},
        {"Decimal", "DP=\"", "\"Language|||LANG=|||"},
        {"Defining", "<DFN>", "</DFN>"},
        {"Directory", "<DIR>", "</DIR>"},
        {"Document", "TYPE", ""},
        {"Footnote", "<FN>", "</FN>"},
        {"Form", "<FORM>", "</FORM>"},
        {"Head", "<HEAD>", "</HEAD>"},
        {"Header", "<TH>", "</TH>"},
        {"Heading 1", "<H1>", "</H1>"},
        {"Heading 2", "<H2>", "</H2>"},
        {"Heading 3", "<H3>", "</H3>"},
        {"Heading 4", "<H4>", "</H4>"},
        {"Heading 5", "<H5>", "</H5>"},
        {"Heading 6", "<H6>", "</H6>"},
        {"Height", "HEIGHT=", ""},
        {"HRef", "HREF=\"", "\""},
        {"HTML", "<HTML>", "</HTML>"},
        {"ID", "ID=", ""},
        {"Image", "<IMG", ">"},
        {"Indent", "INDENT=", ""},
        {"Line Break", "<BR>", ""},
        {"Link", "<LINK", ">"},
        {"Link Color", "LINK=\"#", "\""},
        {"Meta", "<META", ">"},
        {"Note", "<NOTE>", "</NOTE>"},
        {"Numbered", "<OL>", "</OL>"},
        {"Paragraph", "<P>", ""},
        {"Radio", "TYPE=RADIO", ""},
        {"TAB", "<TAB", ">"},
        {"Text Color", "TEXT=\"#", "\""},
        {"Title", "TITLE=\"", "\""},
        {"Underline", "<U>", "</U>"},
    };
    return tags;
}

// The start and end texts are joined: "<B>" and "</B>" give "<B></B>", and a row with no end, such
// as "<BR>", gives its start alone.
std::string HtmlTagText(const THtmlTag& tag) { return std::string(tag.Start) + tag.End; }

TFrmHTMLTags::TFrmHTMLTags(TComponent* owner, TEditHost& host) : TForm(owner), FHost(host) {
    SetName("FrmHTMLTags");
    SetCaption("HTML Tags");
    SetFormBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    TRect r = ScreenCentredBounds(322, 182);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    TagList = new TListView(this);
    TagList->SetName("TagList");
    TagList->SetParent(this);
    SetAlign(TagList, alClient);
    TagList->SetViewStyle(vsReport);
    TagList->SetReadOnly(true);
    for (const char* caption : {"Description", "Start", "End"}) {
        TListColumn& column = TagList->AddColumn();
        column.SetCaption(caption);
        column.SetWidth(100);
    }
    TagList->BeginUpdate();
    // Each row shows the description with the start and end as sub-items, in table order.
    for (const THtmlTag& tag : HtmlTags()) {
        TListItem& row = TagList->AddItem();
        row.SetCaption(tag.Description);
        row.GetSubItems().Add(tag.Start);
        row.GetSubItems().Add(tag.End);
    }
    TagList->EndUpdate();
    // Every tag is read whole: a column widens to its longest text, and the
    // window to its columns.
    for (int i = 0; i < TagList->GetColumnCount(); ++i) {
        TListColumn& column = TagList->GetColumn(i);
        column.SetWidth(std::max(column.GetWidth(), TagList->ColumnTextWidth(i)));
    }
    // The window is at least 322 wide and grows to fit the widened columns.
    r = ScreenCentredBounds(std::max(322, TagList->ColumnsFitWidth()), 182);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    TagList->OnDblClick = [this](TObject*) { InsertSelected(); };
    TagList->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { TagListKeyDown(s, key, shift); };
    Realign();
}

void TFrmHTMLTags::InsertSelected() {
    const int index = TagList->GetItemIndex();
    // Without a selection the index is -1, so nothing is inserted.
    if (index < 0 || index >= int(HtmlTags().size())) return;
    InsertAtSelection(FHost.ActiveEditor(), HtmlTagText(HtmlTags()[size_t(index)]));
    // The caret status is refreshed after the insertion has moved the caret.
    FHost.UpdateCaretStatus();
}

void TFrmHTMLTags::TagListKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    // Any Shift, Ctrl or Alt combination is left to the list's own handling.
    if (shift & (ssShift | ssCtrl | ssAlt)) return;
    if (key == VK_RETURN) {
        // Setting the key to 0 marks it as handled.
        key = 0;
        InsertSelected();
    } else if (key == VK_ESCAPE) {
        key = 0;
        Close();
    }
}

bool AskHtmlTitle(std::string& title, std::string& heading) {
    // The dialog is owned by the unique_ptr and destroyed with its controls when the function
    // returns.
    auto form = std::make_unique<TForm>(GetMainForm());
    form->SetName("FrmHtmlTitle");
    form->SetCaption("HTML Conversion");
    form->SetFormBorderStyle(bsDialog);
    const TRect r = ScreenCentredBounds(309, 122);
    form->SetBounds(r.Left, r.Top, r.Width(), r.Height());

    auto frame = new TPanel(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(8, 8, 289, 73);
    // Wide enough for the desktop's font, not only for the one the
    // layout was drawn with.
    AddLabel(form.get(), "Title:", 16, 20, 76, 16);
    AddLabel(form.get(), "Heading:", 16, 44, 76, 16);
    auto box = [&](int top, const std::string& text) {
        auto* e = new TEditBox(form.get());
        e->SetParent(form.get());
        e->SetBounds(96, top, 193, 21);
        e->SetText(text);
        return e;
    };
    TEditBox* titleBox = box(16, title);
    TEditBox* headingBox = box(40, heading);
    AddButton(form.get(), "BtnOK", "&OK", mrOk, 136, 88)->SetDefault(true);
    AddButton(form.get(), "BtnCancel", "&Cancel", mrCancel, 224, 88)->SetCancel(true);

    const bool ok = form->ShowModal() == mrOk;
    // Both texts are copied back even when the dialog is cancelled, so callers must check the
    // result before using them.
    title = titleBox->GetText();
    heading = headingBox->GetText();
    return ok;
}
