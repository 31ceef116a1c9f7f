/*
 * Offers a fixed list of HTML tag snippets in a stay-on-top list window and puts the chosen one
 * into the host's active editor, and asks for a page title and heading in a small modal form. The
 * list window's rows are filled from HtmlTags in order, so a selected row index is also an index
 * into that list; double-click and a plain Enter insert, a plain Escape closes. Insertion replaces
 * the active editor's selection with the tag's start text followed by its end text.
 */
#include "app/tools/HTMTag.h"

#include "app/EditCommands.h"
#include "components/controls/Editbox.h"
#include "components/controls/MSgroupbx.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/StdCtrls.h"

// The function-local static is built on the first call and lives for the rest of the run, so the
// returned reference stays valid and every caller sees the same order.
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

// The inserted text is the start followed at once by the end: "Bold" gives "<B></B>", while a row
// with an empty end, such as "Line Break", gives "<BR>" alone.
std::string HtmlTagText(const THtmlTag& tag) { return std::string(tag.Start) + tag.End; }

TFrmHTMLTags::TFrmHTMLTags(TComponent* owner, TEditHost& host) : TForm(owner), FHost(host) {
    SetName("FrmHTMLTags");
    SetCaption("HTML Tags");
    SetFormBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    const TRect r = ScreenCentredBounds(322, 182);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    TagList = new TListView(this);
    TagList->SetName("TagList");
    TagList->SetParent(this);
    SetAlign(TagList, alClient);
    TagList->SetViewStyle(vsReport);
    TagList->SetReadOnly(true);
    // Each of the three columns is 100 wide; Start and End go in as sub-items after the
    // description caption.
    for (const char* caption : {"Description", "Start", "End"}) {
        TListColumn& column = TagList->AddColumn();
        column.SetCaption(caption);
        column.SetWidth(100);
    }
    TagList->BeginUpdate();
    for (const THtmlTag& tag : HtmlTags()) {
        TListItem& row = TagList->AddItem();
        row.SetCaption(tag.Description);
        row.GetSubItems().Add(tag.Start);
        row.GetSubItems().Add(tag.End);
    }
    TagList->EndUpdate();
    TagList->OnDblClick = [this](TObject*) { InsertSelected(); };
    TagList->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { TagListKeyDown(s, key, shift); };
    Realign();
}

void TFrmHTMLTags::InsertSelected() {
    const int index = TagList->GetItemIndex();
    // With nothing selected the index is -1 and nothing happens; the upper bound keeps any row
    // outside HtmlTags from being read.
    if (index < 0 || index >= int(HtmlTags().size())) return;
    InsertAtSelection(FHost.ActiveEditor(), HtmlTagText(HtmlTags()[size_t(index)]));
    FHost.UpdateCaretStatus();
}

void TFrmHTMLTags::TagListKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    // Keys pressed with Shift, Ctrl or Alt held are left untouched.
    if (shift & (ssShift | ssCtrl | ssAlt)) return;
    if (key == VK_RETURN) {
        // Clearing the key marks it handled before the tag goes in.
        key = 0;
        InsertSelected();
    } else if (key == VK_ESCAPE) {
        key = 0;
        Close();
    }
}

bool AskHtmlTitle(std::string& title, std::string& heading, TComponent* owner) {
    // The form lives on the stack and owns every control created with it as owner, so all of them
    // go when the function returns; the texts are read before that.
    TForm form(owner);
    form.SetName("FrmHtmlTitle");
    form.SetCaption("HTML Conversion");
    form.SetFormBorderStyle(bsDialog);
    form.GetFont().SetName("MS Sans Serif");
    form.GetFont().SetHeight(-11);
    const TRect r = ScreenCentredBounds(309, 122);
    form.SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // The frame first, so that the boxes lie above it.
    auto* bevel = new TMSGroupBox(&form);
    bevel->SetParent(&form);
    bevel->SetBounds(8, 8, 289, 73);
    auto label = [&](const char* caption, int top, int width) {
        auto* l = new TLabel(&form);
        l->SetParent(&form);
        l->SetCaption(caption);
        l->SetBounds(16, top, width, 13);
    };
    label("Title:", 20, 23);
    label("Heading:", 44, 43);
    auto box = [&](const char* name, int top) {
        auto* b = new TEditBox(&form);
        b->SetName(name);
        b->SetParent(&form);
        b->SetBounds(96, top, 193, 21);
        return b;
    };
    TEditBox* titleBox = box("EdTitle", 16);
    TEditBox* headingBox = box("EdHeading", 40);
    auto button = [&](const char* name, const char* caption, int left, int result) {
        auto* b = new TButton(&form);
        b->SetName(name);
        b->SetParent(&form);
        b->SetCaption(caption);
        b->SetBounds(left, 88, 75, 25);
        b->SetModalResult(result);
        return b;
    };
    button("BtnOK", "&OK", 136, mrOk);
    button("BtnCancel", "&Cancel", 224, mrCancel)->SetCancel(true);
    // Focus is given to the title box once the form shows, so typing starts there.
    form.OnShow = [titleBox](TObject*) { titleBox->SetFocus(); };
    // Only the OK button's modal result gives true; Cancel, Escape through Cancel's SetCancel, or
    // any other close gives false.
    const bool ok = form.ShowModal() == mrOk;
    // Both texts are copied out even when the answer is false: typing "Home" and pressing Cancel
    // still sets Title to "Home", so callers must test the result first.
    title = titleBox->GetText();
    heading = headingBox->GetText();
    return ok;
}
