/*
 * Builds and runs the modal Options dialog: seven pages of controls made in code, filled from the
 * host's format settings and configuration, and copied back only when OK passes its checks. The
 * constructor snapshots both setting sets, makes the pages, loads the templates and shows the
 * values. Associations, dialog filters and reserved words load the first time their page is shown,
 * and OK writes each only if it was loaded. The highlight page edits the global colours and styles
 * directly and previews them in a sample editor. Any close but OK restores the snapshots and the
 * stored highlighting.
 */
#include "app/option.h"

#include <algorithm>

#include "app/Document.h"
#include "app/Settings.h"
#include "app/CommandLine.h"
#include "app/synglb.h"
#include "app/tools/shared/DialogParts.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/templates/autotext.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/Ednew.h"
#include "components/controls/MSgroupbx.h"
#include "components/controls/MsRad.h"
#include "components/controls/msgrprad.h"
#include "components/controls/xcombobx.h"
#include "components/grids/Impstringgrid.h"
#include "components/grids/SortingGrid.h"
#include "components/shell/ATShell.h"
#include "components/shell/MRUList.h"
#include "components/shell/assoc/DesktopAssociations.h"
#include "editor/CodeEdit.h"
#include "engine/FormatHost.h"
#include "engine/Tidy.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ColorGrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/Spin.h"

// The dialog that is open, or null; the constructor sets it first, and both a failed construction
// and the destructor clear it only while it still names that dialog.
TFrmOpt* FrmOpt = nullptr;

// Loaded into the highlight sample so that every element in the list (comment, reserved word,
// number, string, text) has some text to show its colour and style on.
const char* const TFrmOpt::SampleLines[] = {
    "  {syntax highlight example}",
    "procedure TForm1.SampleProcedure(Sender : TObject);",
    "var",
    "  aNumber : real;",
    "  anInteger : Integer;",
    "  aString : String;",
    "begin",
    "  aString := 'result after '+IntToStr(anInteger)+'laps'#13#10'0 : 0';",
    "  for anInteger := 0 to 12 do",
    "    begin",
    "      aNumber := 2.54 * anInteger;",
    "      aString := format('%s  : %2.3f',[aString, aNumber/1.62]);",
    "    end;",
    "  asm",
    "     push ax",
    "     move ax, $F002",
    "     xor ax,ax",
    "     pop ax",
    "  end;",
    "end;",
};
// Taken from the array itself, so adding a line to the sample needs no count kept by hand.
const int TFrmOpt::SampleLineCount = int(std::size(SampleLines));

const char* const TFrmOpt::ElementNames[] = {"Comment", "Reserved Word", "Number", "String", "Text"};

namespace {

// The highlight values an element of the list edits.
struct TElement {
    // Points at a global colour: writing through it changes the setting the editors read, not a
    // copy.
    TColor* Color;
    TFontStyles* Style;
};

// Index 0 and any index outside 1..4 give the comment pair, so a list without a selection still
// edits a real element.
TElement ElementValues(int index) {
    switch (index) {
        case 1: return {&ResWordColor, &ReservedStyle};
        case 2: return {&NumberColor, &IntegerStyle};
        case 3: return {&StringColor, &StringStyle};
        case 4: return {&TextColor, &TextStyle};
        default: return {&CommentColor, &CommentStyle};
    }
}

// The words of the custom reserved-word file.
const char* const WordsNote =
    "Here you can customize synthax highlight keywords.To add an entry press Ctrl-Insert, to remove one press "
    "Ctrl-Del.";

// Creates a control owned by owner (which frees it) and shown inside parent; a null name leaves
// the control unnamed.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* c = new T(owner);
    if (name) c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A label as wide as its text, unless given a width.
TLabel* Caption(TWinControl* parent, const std::string& text, int left, int top, int width = 0) {
    // The default width is 7 pixels per character plus 8; "Indent :" (8 characters) gets 8*7+8 =
    // 64.
    return AddLabel(parent, text.c_str(), left, top, width ? width : int(text.size()) * 7 + 8, 17);
}

TBitCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                    int top, int width = 280) {
    auto* c = Place<TBitCheckBox>(owner, parent, name, left, top, width, 19);
    c->SetCaption(caption);
    return c;
}

TSpinEdit* Spin(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int min, int max,
                int width = 56) {
    auto* s = Place<TSpinEdit>(owner, parent, name, left, top, width, 23);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    return s;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top,
                int width = 75) {
    auto* b = Place<TButton>(owner, parent, name, left, top, width, 25);
    b->SetCaption(caption);
    return b;
}

TMSRadioGroup* Radios(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                      std::initializer_list<const char*> items, int columns, int left, int top, int width,
                      int height) {
    // Items are added in the order given, so an item's position in the list is the value ItemIndex
    // reports for it.
    auto* g = Place<TMSRadioGroup>(owner, parent, name, left, top, width, height);
    g->SetCaption(caption);
    g->SetColumns(columns);
    for (const char* item : items) g->GetItems().Add(item);
    return g;
}

// Two editable columns, description and mask, with no fixed rows; one empty row stands for an
// empty filter.
TImpStringgrid* FilterGrid(TComponent* owner, TWinControl* parent, const char* name, int top) {
    auto* g = Place<TImpStringgrid>(owner, parent, name, 12, top, 410, 150);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetColCount(2);
    g->SetRowCount(1);
    // Tab moves between the cells, so a description and its mask can be typed in one go.
    g->SetOptions(g->GetOptions() | goEditing | goTabs);
    g->GetColumns()[0].SetWidth(200);
    g->GetColumns()[1].SetWidth(180);
    // Applies the column widths set just before.
    g->LayoutChanged();
    return g;
}

}  // namespace

// ---------------------------------------------------------------- making the dialog

TFrmOpt::TFrmOpt(TComponent* owner, TOptionsHost& host) : TForm(owner), FHost(host) {
    FrmOpt = this;
    SetName("FrmOpt");
    SetCaption("Options");
    const TRect r = ScreenCentredBounds(700, 440);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // If any step throws, the global is reset before the exception leaves, so no caller finds a
    // half-built dialog through it.
    try {
        // Snapshots taken before any control can change the settings; CancelChanges copies them
        // back.
        FSavedFormat = std::make_unique<TFormatSettings>(FHost.FormatSettings());
        FSavedConfig = std::make_unique<TFmtConfig>(FHost.Config());
        MakePages();
        LoadTemplates();
        ShowSettings();
    } catch (...) {
        if (FrmOpt == this) FrmOpt = nullptr;
        throw;
    }
}

TFrmOpt::~TFrmOpt() {
    // The sample shares its lists with other samples; they outlive it.
    if (EdtSample) {
        // Detaching them here keeps the sample's destruction from touching lists it does not own.
        EdtSample->SetKeywords(nullptr);
        EdtSample->SetStartStopKeys(nullptr);
    }
    if (FrmOpt == this) FrmOpt = nullptr;
}

void TFrmOpt::MakePages() {
    auto* bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetHeight(41);
    // The button panel is aligned to the bottom before the page control fills what is left of the
    // client area.
    SetAlign(bottom, alBottom);
    BtnOK = Place<TBitBtn>(this, bottom, "BtnOK", 510, 8, 80, 25);
    BtnOK->SetCaption("&OK");
    BtnOK->SetDefault(true);
    // The dialog closes with OK only once everything is applied; a failure
    // on the way keeps it open.
    BtnOK->OnClick = [this](TObject*) { OkClick(); };
    BtnCancel = Place<TBitBtn>(this, bottom, "BtnCancel", 600, 8, 80, 25);
    BtnCancel->SetCaption("&Cancel");
    // Cancel closes through its modal result at once; Execute then undoes whatever was changed
    // live.
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);

    PgeOptions = new TPageControl(this);
    PgeOptions->SetName("PgeOptions");
    PgeOptions->SetParent(this);
    SetAlign(PgeOptions, alClient);
    TabFormatting = AddPage(PgeOptions, "TabFormatting", "Formatting");
    TabHighlight = AddPage(PgeOptions, "TabHighlight", "Syntax-HighLight Customization");
    TabGeneral = AddPage(PgeOptions, "TabGeneral", "General");
    TabAssociate = AddPage(PgeOptions, "TabAssociate", "Assoicate");
    TabLoad = AddPage(PgeOptions, "TabLoad", "Load");
    TabSave = AddPage(PgeOptions, "TabSave", "Save");
    TabTemplates = AddPage(PgeOptions, "TabTemplates", "Code Templates");
    // Lays out the page control before the pages get their controls, so the sizes they are placed
    // in are final.
    Realign();
    MakeFormattingPage();
    MakeHighlightPage();
    MakeGeneralPage();
    MakeAssociatePage();
    MakeLoadPage();
    MakeSavePage();
    MakeTemplatesPage();
    PgeOptions->OnChange = [this](TObject*) { PageChanged(); };
    // The first page is set directly; PageChanged runs only on later changes, and the formatting
    // page needs no lazy load.
    PgeOptions->SetActivePage(TabFormatting);
}

void TFrmOpt::MakeFormattingPage() {
    auto* group = Place<TMSGroupBox>(this, TabFormatting, nullptr, 8, 6, 670, 330);
    group->SetCaption("Formatting");
    Caption(group, "Indent :", 16, 26);
    SpnIndent = Spin(this, group, "SpnIndent", 120, 22, 1, 5);
    // Three columns put the three style choices on one row.
    RgStyle = Radios(this, group, "RgStyle", "Style", {"Begins As Written", "Begins On New Line", "Begin On EOL"}, 3,
                     12, 54, 646, 46);
    RgResWords = Radios(this, group, "RgResWords", "Reserved Words",
                        {"Leave as written", "Upper Case", "Lower Case", "Propper Case", "Custom (Reswords.txt)"}, 1,
                        12, 108, 190, 130);
    ChkStripBlanks = Check(this, group, "ChkStripBlanks", "Strip Blank Lines Within Methods", 214, 114, 226);
    ChkTidyCmt = Check(this, group, "ChkTidyCmt", "Tidy Comments", 214, 138, 226);
    Caption(group, "Lines Between Methods :", 214, 168);
    SpnLinesBetween = Spin(this, group, "SpnLinesBetween", 380, 164, -1, 50);
    Caption(group, "Border Char", 214, 200);
    TxtBorderChar = Place<TTextBox>(this, group, "TxtBorderChar", 380, 196, 30, 23);
    // The formatter takes only one character; BorderCharTaken also checks which one when OK is
    // pressed.
    TxtBorderChar->SetMaxLength(1);
    ChkTidyDel = Check(this, group, "ChkTidyDel", "Tidy Delimiters", 12, 252);
    ChkShowResults = Check(this, group, "ChkShowResults", "Show Result While Code Formatting", 12, 278);
    // The indent reaches the formatter as soon as it is left.
    auto indentLeft = [this](TObject*) { FHost.FormatSettings().IndentWidth = SpnIndent->GetValue(); };
    SpnIndent->OnExit = indentLeft;
    // CancelChanges restores the snapshot, so these live writes last only if the dialog ends with
    // OK.
    SpnLinesBetween->OnExit = indentLeft;
}

void TFrmOpt::MakeHighlightPage() {
    RadColors = Place<TMSRadio>(this, TabHighlight, "RadColors", 12, 8, 90, 19);
    RadColors->SetCaption("&Colors");
    // The tags tell HighlightPageClick which of the two panels the clicked radio shows.
    RadColors->Tag = 0;
    RadKeywords = Place<TMSRadio>(this, TabHighlight, "RadKeywords", 110, 8, 100, 19);
    RadKeywords->SetCaption("Key &words");
    RadKeywords->Tag = 1;
    RadColors->SetChecked(true);
    RadColors->OnClick = [this](TObject* s) { HighlightPageClick(s); };
    RadKeywords->OnClick = [this](TObject* s) { HighlightPageClick(s); };
    Caption(TabHighlight, "Only Delphi Formatting can be changed", 230, 10);

    PnlColors = Place<TPanel>(this, TabHighlight, "PnlColors", 8, 32, 670, 304);
    LstElements = Place<TListBox>(this, PnlColors, "LstElements", 8, 8, 130, 104);
    for (const char* e : ElementNames) LstElements->GetItems().Add(e);
    LstElements->OnClick = [this](TObject*) { ElementClick(); };
    ClrGrid = Place<TColorGrid>(this, PnlColors, "ClrGrid", 148, 8, 104, 104);
    // Each change of the grid colour goes at once to the selected element and the sample.
    ClrGrid->OnChange = [this](TObject*) { ColorChange(); };
    ChkBold = Check(this, PnlColors, "ChkBold", "Bold", 266, 8, 100);
    ChkItalic = Check(this, PnlColors, "ChkItalic", "Italic", 266, 32, 100);
    ChkUnderline = Check(this, PnlColors, "ChkUnderline", "UnderLined", 266, 56, 100);
    for (TBitCheckBox* c : {ChkBold, ChkItalic, ChkUnderline}) c->OnClick = [this](TObject* s) { StyleClick(s); };
    BtnDefaults = Button(this, PnlColors, "BtnDefaults", "&Defaults", 266, 86);
    BtnDefaults->OnClick = [this](TObject*) { DefaultsClick(); };
    EdtSample = Place<TCodeEdit>(this, PnlColors, "EdtSample", 8, 120, 654, 176);
    EdtSample->SetScrollBars(ssBoth);
    EdtSample->SetWordWrap(false);

    // Lies on top of the colours panel at the same bounds; only one of the two is visible at any
    // time.
    PnlKeywords = Place<TPanel>(this, TabHighlight, "PnlKeywords", 8, 32, 670, 304);
    PnlKeywords->SetVisible(false);
    // Two lines: one is too short for the note at the default font.
    TLabel* note = Caption(PnlKeywords, WordsNote, 8, 8, 654);
    note->SetHeight(34);
    note->SetWordWrap(true);
    // One column of words, editable; rows are added and removed by Ctrl+Insert and Ctrl+Delete in
    // WordsKeyDown.
    GrdWords = Place<TSortingGrid>(this, PnlKeywords, "GrdWords", 8, 46, 240, 250);
    GrdWords->SetFixedCols(0);
    GrdWords->SetFixedRows(0);
    GrdWords->SetColCount(1);
    GrdWords->SetRowCount(1);
    GrdWords->SetDefaultColWidth(200);
    GrdWords->SetOptions(GrdWords->GetOptions() | goEditing);
    GrdWords->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { WordsKeyDown(key, shift); };
}

void TFrmOpt::MakeGeneralPage() {
    auto* group = Place<TMSGroupBox>(this, TabGeneral, nullptr, 8, 6, 670, 250);
    group->SetCaption("General");
    Caption(group, "Maximum No. of Re-Open Files", 12, 26);
    SpnReopenMax = Spin(this, group, "SpnReopenMax", 260, 22, 1, 30);
    ChkAutoIndent = Check(this, group, "ChkAutoIndent", "Auto indent", 12, 54);
    ChkFullNames = Check(this, group, "ChkFullNames", "Display full names on document selector", 12, 78);
    Caption(group, "Trim file length is greater than :", 12, 110);
    // A range of 0 to 0 is passed here as given; the value comes from the configuration in
    // ShowSettings.
    SpnTrimLength = Spin(this, group, "SpnTrimLength", 260, 106, 0, 0, 70);
    Caption(group, "Background Bitmap :", 12, 144);
    TxtBitmap = Place<TTextBox>(this, group, "TxtBitmap", 150, 140, 250, 23);
    BtnBitmap = Button(this, group, "BtnBitmap", "...", 404, 139, 28);
    BtnBitmap->OnClick = [this](TObject*) { BitmapClick(); };
    ChkDragDrop = Check(this, group, "ChkDragDrop", "Drag n Drop Editing", 12, 176);
    ChkDisInsert = Check(this, group, "ChkDisInsert", "Disable INS/Overwrite key", 12, 200);
}

void TFrmOpt::MakeAssociatePage() {
    Caption(TabAssociate, "&File extentions associated with Brisko:", 8, 8);
    LstAssociated = Place<TListBox>(this, TabAssociate, "LstAssociated", 8, 28, 320, 240);
    // A sorted list: items are found by their extension text, not by the position they were added
    // at.
    LstAssociated->SetSorted(true);
    LstAssociated->OnClick = [this](TObject*) { AssociatedClick(); };
    Caption(TabAssociate, "&New extension:", 340, 28);
    CmbNewExt = Place<TComboBoxW>(this, TabAssociate, "CmbNewExt", 340, 48, 190, 23);
    CmbNewExt->SetMaxHistoryItems(25);
    Caption(TabAssociate, "&Description:", 340, 82);
    TxtExtDescription = Place<TTextBox>(this, TabAssociate, "TxtExtDescription", 340, 102, 190, 23);
    BtnAddExt = Button(this, TabAssociate, "BtnAddExt", "&Add", 340, 138);
    BtnAddExt->OnClick = [this](TObject*) { AddExtensionClick(); };
    BtnRemoveExt = Button(this, TabAssociate, "BtnRemoveExt", "&Remove", 435, 138);
    BtnRemoveExt->OnClick = [this](TObject*) { RemoveExtensionClick(); };
    // Enabled only while an item is selected; AssociatedClick keeps it in step.
    BtnRemoveExt->SetEnabled(false);
    Caption(TabAssociate, "Explore will automatically start Brisko to edit files the extenstion you set here.", 8,
            280, 670);
}

void TFrmOpt::MakeLoadPage() {
    auto* group = Place<TMSGroupBox>(this, TabLoad, nullptr, 8, 6, 670, 300);
    group->SetCaption("Loading");
    ChkTabToSpace = Check(this, group, "ChkTabToSpace", "&Convert Tabs To Spaces On Loading", 12, 24);
    Caption(group, "Open dialog extentions", 12, 60);
    GrdOpenFilters = FilterGrid(this, group, "GrdOpenFilters", 80);
    BtnOpenUp = Button(this, group, "BtnOpenUp", "Up", 432, 80, 80);
    BtnOpenDown = Button(this, group, "BtnOpenDown", "Down", 432, 112, 80);
    // The grid to move is named here, so one MoveFilterRow serves both filter grids.
    BtnOpenUp->OnClick = [this](TObject*) { MoveFilterRow(*GrdOpenFilters, -1); };
    BtnOpenDown->OnClick = [this](TObject*) { MoveFilterRow(*GrdOpenFilters, 1); };
}

void TFrmOpt::MakeSavePage() {
    auto* group = Place<TMSGroupBox>(this, TabSave, nullptr, 8, 6, 670, 320);
    group->SetCaption("Saving");
    ChkUnixSave = Check(this, group, "ChkUnixSave", "Save as unix file", 12, 24);
    ChkDocProp = Check(this, group, "ChkDocProp", "Prompt for document properities", 12, 48);
    ChkAutoBack = Check(this, group, "ChkAutoBack", "Always create &backup copy", 12, 72);
    Caption(group, "Save dialog extentions", 12, 104);
    GrdSaveFilters = FilterGrid(this, group, "GrdSaveFilters", 124);
    BtnSaveUp = Button(this, group, "BtnSaveUp", "Up", 432, 124, 80);
    BtnSaveDown = Button(this, group, "BtnSaveDown", "Down", 432, 156, 80);
    BtnSaveUp->OnClick = [this](TObject*) { MoveFilterRow(*GrdSaveFilters, -1); };
    BtnSaveDown->OnClick = [this](TObject*) { MoveFilterRow(*GrdSaveFilters, 1); };
}

void TFrmOpt::MakeTemplatesPage() {
    Caption(TabTemplates, "&Templates:", 8, 8);
    LvTemplates = Place<TListView>(this, TabTemplates, "LvTemplates", 8, 28, 560, 110);
    LvTemplates->SetViewStyle(vsReport);
    LvTemplates->SetReadOnly(true);
    TListColumn& name = LvTemplates->AddColumn();
    name.SetCaption("Name");
    name.SetWidth(80);
    TListColumn& description = LvTemplates->AddColumn();
    description.SetCaption("Description");
    description.SetWidth(200);
    Caption(TabTemplates, "C&ode:", 8, 146);
    EdtCode = Place<TCodeEdit>(this, TabTemplates, "EdtCode", 8, 166, 670, 140);
    EdtCode->SetScrollBars(ssBoth);
    EdtCode->SetWordWrap(false);
    // The name only picks the Object Pascal language by its extension; no such file is read.
    EdtCode->SetLanguageByExtension("s.pas");
    BtnAddTemplate = Button(this, TabTemplates, "BtnAddTemplate", "&Add...", 582, 28, 86);
    BtnEditTemplate = Button(this, TabTemplates, "BtnEditTemplate", "&Edit", 582, 60, 86);
    BtnDeleteTemplate = Button(this, TabTemplates, "BtnDeleteTemplate", "De&lete", 582, 92, 86);
    LvTemplates->OnSelectItem = [this](TObject*) { TemplateSelected(); };
    EdtCode->OnEnter = [this](TObject*) { CodeEnter(); };
    EdtCode->OnExit = [this](TObject*) { CodeExit(); };
    BtnAddTemplate->OnClick = [this](TObject*) { AddTemplateClick(); };
    BtnEditTemplate->OnClick = [this](TObject*) { EditTemplateClick(); };
    BtnDeleteTemplate->OnClick = [this](TObject*) { DeleteTemplateClick(); };
    Caption(TabTemplates, "Place a vertical bar in the code to define the point to begin", 8, 312, 670);
    // Edit and Delete start disabled: nothing is selected yet.
    UpdateTemplateButtons();
}

// ---------------------------------------------------------------- opening

void TFrmOpt::ShowSettings() {
    const TFormatSettings& fs = FHost.FormatSettings();
    const TFmtConfig& cfg = FHost.Config();
    // Set while the controls are filled so that handlers reacting to these changes can tell them
    // from user input.
    FShowing = true;
    SpnIndent->SetValue(fs.IndentWidth);
    // A stored value out of the group's range leaves it without a choice, which OkClick then keeps
    // as it was.
    RgStyle->SetItemIndex(fs.FormatStyle);
    RgResWords->SetItemIndex(fs.ModifyResWords);
    ChkStripBlanks->SetChecked(fs.StripBlanks);
    ChkTidyCmt->SetChecked(fs.TidyCmt);
    SpnLinesBetween->SetValue(fs.NoLinesBetweenMethods);
    // The border the formatter draws with: a stored one it cannot use
    // shows as the "-" it uses in its place.
    TxtBorderChar->SetText(std::string(1, BorderCharOf(fs.BorderChar)));
    ChkTidyDel->SetChecked(fs.TidyDel);
    ChkShowResults->SetChecked(fs.ShowResults);

    SpnReopenMax->SetValue(cfg.ReopenFileMax);
    ChkAutoIndent->SetChecked(cfg.AutoIndent);
    ChkFullNames->SetChecked(cfg.ShowFilePathOnTab);
    SpnTrimLength->SetValue(cfg.MaxFileLength);
    TxtBitmap->SetText(cfg.BMPFileName);
    ChkDragDrop->SetChecked(cfg.DragnDropEdit);
    ChkDisInsert->SetChecked(cfg.DisInsertKey);
    ChkTabToSpace->SetChecked(cfg.FTabToSpace);
    ChkUnixSave->SetChecked(cfg.UnixSave);
    ChkDocProp->SetChecked(cfg.DocProp);
    ChkAutoBack->SetChecked(cfg.AutoBack);
    FShowing = false;

    // Filled after FShowing is cleared, since ElementClick sets and clears the flag on its own.
    TStringList sample;
    for (const char* line : SampleLines) sample.Add(line);
    sample.SetTrailingLineBreak(false);
    EdtSample->LoadFromStrings(sample);
    LstElements->SetItemIndex(0);
    // Shows the first element's colour and styles before the sample is highlighted with them.
    ElementClick();
    ApplySample();
    EdtSample->SetSelStart(0);
    EdtSample->SetModified(false);
    // Made display-only after loading, so the user can look at the sample but not edit it.
    EdtSample->SetDisplayOnly(true);
    FillTemplates();
}

void TFrmOpt::PageChanged() { FillPage(PgeOptions->GetActivePage()); }

void TFrmOpt::FillPage(TTabSheet* page) {
    // Each lazily loaded page is read once per dialog; the flag also tells OkClick that the page's
    // controls hold real values to write back.
    if (page == TabAssociate && !FAssocLoaded) {
        FAssocLoaded = true;
        TATShell shell;
        shell.ListAssociatedExtensions(ProgramFullPath(), LstAssociated->GetItems());
        TStringList registered;
        shell.ListRegisteredExtensions(registered);
        // Registered extensions are offered in the combo box as choices for a new association.
        CmbNewExt->GetItems().Assign(registered);
        AssociatedClick();
    } else if (page == TabLoad && !FOpenLoaded) {
        FOpenLoaded = true;
        LoadFilters(*GrdOpenFilters, FHost.GetOpenFilter());
    } else if (page == TabSave && !FSaveLoaded) {
        FSaveLoaded = true;
        LoadFilters(*GrdSaveFilters, FHost.GetSaveFilter());
    } else if (page == TabHighlight && !FWordsLoaded) {
        FWordsLoaded = true;
        const std::string file = ReservedWordFile();
        if (FileExists(file)) {
            TStringList words;
            words.LoadFromFile(file);
            // At least one row stays even for an empty word file, so the grid always has a cell to
            // type into.
            GrdWords->SetRowCount(std::max(1, words.GetCount()));
            for (int i = 0; i < words.GetCount(); ++i) GrdWords->SetCells(0, i, words[i]);
        }
        // Loading the cells must not count as an edit, or OK would rewrite an unchanged file.
        GrdWords->SetModified(false);
        FWordRowsChanged = false;
    }
}

void TFrmOpt::LoadFilters(TImpStringgrid& grid, const std::string& filter) {
    TStringList items;
    // A filter alternates description and mask: "Pascal|*.pas|All|*.*" splits into 4 items and
    // gives 2 rows; an odd trailing item has no partner and is dropped.
    TEditingGrid::SplitByChar(filter, '|', items);
    const int rows = items.GetCount() / 2;
    grid.SetRowCount(std::max(1, rows));
    for (int row = 0; row < rows; ++row) {
        grid.SetCells(0, row, items[2 * row]);
        grid.SetCells(1, row, items[2 * row + 1]);
    }
}

std::string TFrmOpt::JoinFilters(TImpStringgrid& grid) {
    std::string filter;
    // A "|" typed into a cell would split it into two items of the joined
    // filter and pair every later description with the wrong mask.
    const auto cell = [&grid](int col, int row) {
        std::string text = grid.GetCells(col, row);
        std::erase(text, '|');
        return text;
    };
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        const std::string description = cell(0, row);
        const std::string mask = cell(1, row);
        // A row missing either half is left out, so a blank row or a half-typed one never gives an
        // unpaired item.
        if (description.empty() || mask.empty()) continue;
        // Only the second and later pairs get a leading "|": the example above joins back to
        // "Pascal|*.pas|All|*.*".
        filter += (filter.empty() ? "" : "|") + description + "|" + mask;
    }
    return filter;
}

void TFrmOpt::MoveFilterRow(TImpStringgrid& grid, int delta) {
    const int row = grid.GetRow();
    const int target = row + delta;
    // With no fixed rows, Up on row 0 (target -1) and Down on the last row do nothing.
    if (target < grid.GetFixedRows() || target >= grid.GetRowCount()) return;
    grid.MoveRow(row, target);
    // The row moved keeps being the current one, so that the next click
    // moves it on.
    grid.SetRow(target);
}

// ---------------------------------------------------------------- highlighting

void TFrmOpt::HighlightPageClick(TObject* sender) {
    // Tag 1 is the keywords radio; any other tag shows the colours panel.
    const bool keywords = static_cast<TComponent*>(sender)->Tag == 1;
    PnlColors->SetVisible(!keywords);
    PnlKeywords->SetVisible(keywords);
}

// A list without a selection (-1) counts as the first element.
int TFrmOpt::Element() const { return std::max(0, LstElements->GetItemIndex()); }

void TFrmOpt::ElementClick() {
    const TElement e = ElementValues(Element());
    // Guards ColorChange and StyleClick, which these setters fire, from writing the values just
    // read back into the element.
    FShowing = true;
    ClrGrid->SetForegroundIndex(TColorGrid::ColorToIndex(*e.Color));
    ChkBold->SetChecked(*e.Style & fsBold);
    ChkItalic->SetChecked(*e.Style & fsItalic);
    ChkUnderline->SetChecked(*e.Style & fsUnderline);
    FShowing = false;
}

void TFrmOpt::ColorChange() {
    // A negative index is a grid without a chosen colour; nothing is written then.
    if (FShowing || ClrGrid->GetForegroundIndex() < 0) return;
    *ElementValues(Element()).Color = ClrGrid->GetForegroundColor();
    ApplySample();
}

void TFrmOpt::StyleClick(TObject* sender) {
    if (FShowing) return;
    auto* box = static_cast<TBitCheckBox*>(sender);
    // Any sender that is neither Bold nor Italic counts as Underline.
    const TFontStyles bit = box == ChkBold ? fsBold : box == ChkItalic ? fsItalic : fsUnderline;
    TFontStyles& style = *ElementValues(Element()).Style;
    // Only the clicked style's bit changes; the element's other styles stay as they were.
    style = box->GetChecked() ? (style | bit) : (style & ~bit);
    ApplySample();
}

void TFrmOpt::DefaultsClick() {
    // Resets the global highlight values, then shows the current element's new values and repaints
    // the sample with them.
    ResetHighlightSettings();
    ElementClick();
    ApplySample();
}

void TFrmOpt::ApplySample() { ApplyHighlightSample(*EdtSample, FHost.ReservedWords()); }

void TFrmOpt::WordsKeyDown(uint16_t& key, TShiftState shift) {
    // Exactly Ctrl: Ctrl+Shift or Ctrl+Alt with these keys falls through to the grid.
    if ((shift & (ssCtrl | ssShift | ssAlt)) != ssCtrl) return;
    if (key == VK_DELETE) {
        // The grid keeps one row: the last word is emptied instead.
        if (GrdWords->GetRowCount() > 1) GrdWords->DeleteRow(GrdWords->GetRow());
        else GrdWords->SetCells(0, 0, "");
    } else if (key == VK_INSERT) {
        // The new empty row goes at the end and becomes current, ready to type into.
        GrdWords->SetRowCount(GrdWords->GetRowCount() + 1);
        GrdWords->SetCells(0, GrdWords->GetRowCount() - 1, "");
        GrdWords->SetRow(GrdWords->GetRowCount() - 1);
    } else {
        return;
    }
    // Adding or deleting rows does not mark the grid modified, so OkClick needs this flag to know
    // the word list changed.
    FWordRowsChanged = true;
    // Consumed, so the grid does not act on the key as well.
    key = 0;
}

// ---------------------------------------------------------------- general

void TFrmOpt::BitmapClick() {
    // Opened on the current name, so the dialog starts where the chosen bitmap lies.
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Bitmaps (*.bmp)|*.bmp");
    dialog.SetFileName(TxtBitmap->GetText());
    // The name stays as chosen: on this system "X.BMP" and "X.bmp" are two
    // files.
    if (dialog.Execute()) TxtBitmap->SetText(dialog.GetFileName());
}

// ---------------------------------------------------------------- associations

void TFrmOpt::AssociatedClick() { BtnRemoveExt->SetEnabled(LstAssociated->GetItemIndex() >= 0); }

void TFrmOpt::AddExtensionClick() {
    std::string ext = Trim(CmbNewExt->GetText());
    const std::string description = Trim(TxtExtDescription->GetText());
    // Without an extension or a description nothing could be registered;
    // the list shows only what was.
    if (ext.empty() || ext == ".") {
        Beep();
        CmbNewExt->SetFocus();
        return;
    }
    if (description.empty()) {
        Beep();
        TxtExtDescription->SetFocus();
        return;
    }
    // "pas" and ".pas" register the same extension.
    if (ext[0] != '.') ext = "." + ext;
    const std::string program = ProgramFullPath();
    TATShell shell;
    shell.SetExtension(ext);
    // The program's own icon, which registering installs.
    shell.IconPath = TDesktopAssociations::IconPath();
    // The association opens files in this program, found by its full path.
    shell.PathToApp = program;
    shell.ShowInNew = true;
    shell.TypeName = description;
    shell.KeyName = "ZEVPROG";
    shell.ParamPos = ppAfter;
    shell.RegisterAssociation();
    // One item per extension: a registered one again replaces its item.
    TStrings& items = LstAssociated->GetItems();
    // Walks backwards so that deleting an item does not skip the next one; the extension before
    // the tab is compared without regard to case, so ".PAS" replaces ".pas".
    for (int i = items.GetCount() - 1; i >= 0; --i)
        if (SameText(items[i].substr(0, items[i].find('\t')), ext)) items.Delete(i);
    items.Add(ext + "\t" + description);
    AssociatedClick();
}

void TFrmOpt::RemoveExtensionClick() {
    const int index = LstAssociated->GetItemIndex();
    if (index < 0) return;
    const std::string item = LstAssociated->GetItems()[index];
    // The item holds "extension<tab>description"; the extension is the part before the tab.
    const std::string ext = item.substr(0, item.find('\t'));
    // The item is taken off the list and the selection cleared before the association goes, so
    // Remove is disabled again at once.
    LstAssociated->GetItems().Delete(index);
    LstAssociated->SetItemIndex(-1);
    AssociatedClick();
    TATShell shell;
    shell.SetExtension(ext);
    shell.RemoveAssociation(false, false);
}

// ---------------------------------------------------------------- closing

int TFrmOpt::Execute() {
    // OK sets mrOk itself once everything is applied; closing by Cancel, Escape or the window's
    // close button gives another result and undoes live changes.
    const int result = ShowModal();
    if (result != mrOk) CancelChanges();
    return result;
}

void TFrmOpt::OkClick() {
    // Checked before anything is copied: a refusal leaves everything as it was.
    if (!StoreCode(true) || !BorderCharTaken()) return;
    TFormatSettings& fs = FHost.FormatSettings();
    TFmtConfig& cfg = FHost.Config();

    fs.IndentWidth = SpnIndent->GetValue();
    // A group without a choice (a stored value out of its range) keeps the
    // setting as it was.
    if (RgStyle->GetItemIndex() >= 0) fs.FormatStyle = RgStyle->GetItemIndex();
    if (RgResWords->GetItemIndex() >= 0) fs.ModifyResWords = RgResWords->GetItemIndex();
    fs.StripBlanks = ChkStripBlanks->GetChecked();
    fs.TidyCmt = ChkTidyCmt->GetChecked();
    // An empty field means the default border, stored as "-".
    fs.BorderChar = TxtBorderChar->GetText().empty() ? std::string("-") : TxtBorderChar->GetText();
    fs.TidyDel = ChkTidyDel->GetChecked();
    fs.ShowResults = ChkShowResults->GetChecked();
    cfg.ReopenFileMax = SpnReopenMax->GetValue();
    cfg.AutoIndent = ChkAutoIndent->GetChecked();
    cfg.ShowFilePathOnTab = ChkFullNames->GetChecked();
    cfg.MaxFileLength = SpnTrimLength->GetValue();
    cfg.BMPFileName = TxtBitmap->GetText();
    cfg.DragnDropEdit = ChkDragDrop->GetChecked();
    cfg.DisInsertKey = ChkDisInsert->GetChecked();
    cfg.FTabToSpace = ChkTabToSpace->GetChecked();
    cfg.UnixSave = ChkUnixSave->GetChecked();
    cfg.DocProp = ChkDocProp->GetChecked();
    cfg.AutoBack = ChkAutoBack->GetChecked();

    // An unvisited filter page has an empty grid; writing it would replace the stored filter with
    // nothing.
    if (FOpenLoaded) FHost.SetOpenFilter(JoinFilters(*GrdOpenFilters));
    if (FSaveLoaded) FHost.SetSaveFilter(JoinFilters(*GrdSaveFilters));

    // Done before the word list, so the templates file is written even if saving the words fails
    // later.
    SaveTemplates();

    if (FWordsLoaded && (GrdWords->GetModified() || FWordRowsChanged)) {
        // Blank rows are no words: a word list with an empty entry would
        // colour and re-case nothing but slow every line down.
        TStringList words;
        for (int row = 0; row < GrdWords->GetRowCount(); ++row) {
            const std::string word = Trim(GrdWords->GetCells(0, row));
            if (!word.empty()) words.Add(word);
        }
        words.SaveToFile(ReservedWordFile());
        // The shared word list is reloaded from the file just written, so the editors and the
        // sample see the words as saved.
        FHost.ReservedWords().GetHolder().LoadFromFile(ReservedWordFile());
        GrdWords->SetModified(false);
        FWordRowsChanged = false;
    }

    fs.NoLinesBetweenMethods = SpnLinesBetween->GetValue();
    // The highlight values the dialog changed are stored so that ApplyToTab's
    // LoadHighlightSettings can read them back for each editor.
    SaveHighlightSettings(FHost.Registry());

    // Each tab is made active in turn; then the one the user was in is
    // again, so that what they type next lands there.
    const int active = FHost.ActiveTab();
    // Tabs are applied from last to first; the active one is restored afterwards if it still
    // exists.
    for (int i = FHost.TabCount() - 1; i >= 0; --i) ApplyToTab(i);
    if (active >= 0 && active < FHost.TabCount()) FHost.ActivateTab(active);
    FHost.SettingsChanged();
    SetModalResult(mrOk);
}

void TFrmOpt::ApplyToTab(int index) {
    const TFormatSettings& fs = FHost.FormatSettings();
    const TFmtConfig& cfg = FHost.Config();
    FHost.ActivateTab(index);
    TCodeEdit& ed = FHost.TabEditor(index);
    const std::string name = ed.GetFileName();
    // The old picture is dropped first, so an emptied or missing bitmap name leaves the plain
    // background.
    ed.GetBackgroundBmp().SetGraphic(nullptr);
    if (!cfg.BMPFileName.empty() && FileExists(cfg.BMPFileName)) {
        try {
            ed.GetBackgroundBmp().LoadFromFile(cfg.BMPFileName);
        } catch (const std::exception&) {
            // A picture that does not load leaves the plain background, as
            // for a new tab.
        }
    }
    // The three flags are cleared and then set from the configuration, so turning an option off
    // removes its flag as surely as turning it on adds it.
    TParaMemoOptions options = ed.GetOptions() & ~(pmoNoDragnDrop | pmoInsertKeyActive | pmoWideOverwriteCaret);
    if (!cfg.DragnDropEdit) options |= pmoNoDragnDrop;
    // With the Insert key not disabled, the key toggles overwrite and shows the wide caret.
    if (!cfg.DisInsertKey) options |= pmoInsertKeyActive | pmoWideOverwriteCaret;
    ed.SetOptions(options);
    ed.SetConvertTabToSpace(cfg.FTabToSpace);
    // An indent width below 1 still gives tab stops of 1.
    ed.SetTabStops(std::max(1, fs.IndentWidth));
    // Only editors that take user highlighting get the stored colours and words; the language is
    // set from the name for every editor.
    if (TakesUserHighlighting(name)) LoadHighlightSettings(ed, FHost.Registry(), FHost.ReservedWords());
    ed.SetLanguageByExtension(name);
}

void TFrmOpt::CancelChanges() {
    // Undoes the live writes as well, such as the indent copied when its spin edit is left.
    FHost.FormatSettings() = *FSavedFormat;
    FHost.Config() = *FSavedConfig;
    // The colours the dialog changed were only shown in its sample: the
    // stored ones come back, and only an Object Pascal editor takes them.
    ReadHighlightSettings(FHost.Registry());
    const int active = FHost.ActiveTab();
    // No active tab: nothing is on screen to repaint.
    if (active < 0) return;
    TCodeEdit& ed = FHost.TabEditor(active);
    if (!TakesUserHighlighting(ed.GetFileName())) return;
    LoadHighlightSettings(ed, FHost.Registry(), FHost.ReservedWords());
    ed.SetLanguageByExtension(ed.GetFileName());
}

// ---------------------------------------------------------------- templates

void TFrmOpt::LoadTemplates() {
    try {
        // The templates file is read here; a failure leaves FAutoText null, which every template
        // handler checks before using it.
        FAutoText = std::make_unique<TAutoText>();
    } catch (const std::exception& e) {
        // The other pages still serve; this one shows why it is empty and
        // never writes over the file it could not read.
        GetApplication().HandleException(e);
        for (TWinControl* c : std::initializer_list<TWinControl*>{LvTemplates, EdtCode, BtnAddTemplate})
            c->SetEnabled(false);
    }
}

void TFrmOpt::FillTemplates() {
    LvTemplates->ClearItems();
    // With no templates loaded the list stays empty.
    if (FAutoText) FAutoText->FillList(*LvTemplates);
    UpdateTemplateButtons();
}

void TFrmOpt::UpdateTemplateButtons() {
    // Edit and Delete need both loaded templates and a selected row.
    const bool selected = FAutoText && LvTemplates->GetItemIndex() >= 0;
    BtnEditTemplate->SetEnabled(selected);
    BtnDeleteTemplate->SetEnabled(selected);
}

void TFrmOpt::ShowCode(const std::string& code) {
    TStringList lines;
    lines.SetText(code);
    // Without this the last line of the code would show an empty line after it.
    lines.SetTrailingLineBreak(false);
    EdtCode->LoadFromStrings(lines);
    // Loading must not count as an edit, or StoreCode would write the shown code back as a change.
    EdtCode->SetModified(false);
}

namespace {

// Posted to the dialog itself: the templates list chooses the current
// template's row again.
constexpr uint32_t WM_SHOWCURRENTTEMPLATE = WM_USER + 0x120;

}  // namespace

void TFrmOpt::TemplateSelected() {
    if (!FAutoText) return;
    int chosen = LvTemplates->GetItemIndex();
    // An edit of the template shown before is kept first, whatever order
    // the focus and the selection change in. Should it change the list,
    // the rows below the edited template move by as many as it gained.
    const int edited = FAutoText->GetCurrent(), before = FAutoText->Count();
    if (!StoreCode(true)) {
        // The edit stays with its template, which stays chosen. A click
        // selects its row after telling of the change, so the row is
        // chosen again once the click is over.
        LvTemplates->SetItemIndex(edited);
        PostMessage(this, WM_SHOWCURRENTTEMPLATE, 0, 0);
        return;
    }
    // Rows above the edited template keep their positions, so only chosen rows below it are
    // shifted.
    if (edited >= 0 && chosen > edited) {
        chosen += FAutoText->Count() - before;
        LvTemplates->SetItemIndex(chosen);
    }
    FAutoText->SetCurrent(chosen);
    // A chosen row of -1 leaves no current template and an empty editor.
    ShowCode(FAutoText->GetCurrent() >= 0 ? FAutoText->Code : std::string());
    UpdateTemplateButtons();
}

void TFrmOpt::WndProc(TMessage& message) {
    if (message.Msg == WM_SHOWCURRENTTEMPLATE) {
        // The posted message from TemplateSelected re-selects the current template's row after the
        // click's own selection.
        if (FAutoText) LvTemplates->SetItemIndex(FAutoText->GetCurrent());
        return;
    }
    TForm::WndProc(message);
}

void TFrmOpt::CodeEnter() {
    // Without a selected template there is nothing to edit: focus goes back to the list, so code
    // cannot be typed into no template.
    if (LvTemplates->GetItemIndex() < 0 && LvTemplates->CanFocus()) LvTemplates->SetFocus();
}

void TFrmOpt::CodeExit() {
    // Code that cannot be stored waits in the editor; what needs it stored
    // says why.
    StoreCode(false);
}

bool TFrmOpt::StoreCode(bool tell) {
    // Nothing to store counts as success: no templates, an unchanged editor, or no current
    // template.
    if (!FAutoText || !EdtCode->GetModified() || FAutoText->GetCurrent() < 0) return true;
    TStringList lines;
    // An empty editor is an empty body, not one blank line.
    if (EdtCode->GetCharCount() > 0)
        for (int64_t p = 0; p < EdtCode->GetParagraphCount(); ++p) lines.Add(EdtCode->GetParagraphText(p));
    // CodeRefusal gives an empty text for code it accepts and the reason otherwise; a refused body
    // stays only in the editor.
    if (const std::string refusal = CodeRefusal(lines); !refusal.empty()) {
        if (tell) {
            MessageDlg(refusal, mtWarning, mbOK);
            PgeOptions->SetActivePage(TabTemplates);
            if (EdtCode->CanFocus()) EdtCode->SetFocus();
        }
        return false;
    }
    // The section names before the store, to tell whether storing changed which templates the file
    // holds.
    const std::vector<std::string> shown = TemplateRows();
    FAutoText->SetCode(lines);
    EdtCode->SetModified(false);
    // Marks the templates for writing when OK calls SaveTemplates.
    FTemplatesChanged = true;
    // The list shows the templates the file holds now.
    if (TemplateRows() != shown) {
        FillTemplates();
        LvTemplates->SetItemIndex(FAutoText->GetCurrent());
        UpdateTemplateButtons();
    }
    return true;
}

bool TFrmOpt::BorderCharTaken() {
    // Empty stands for the default; anything else is one character that
    // draws a border and stays a comment.
    const std::string border = TxtBorderChar->GetText();
    // A single character passes only if IsBorderChar takes it; two or more characters never pass.
    if (border.empty() || (border.size() == 1 && IsBorderChar(border[0]))) return true;
    // The refusal names the characters allowed and puts the user on the formatting page at the
    // field.
    MessageDlg(std::string("The border character must be one character: ") + BorderCharsAllowed + ".", mtWarning,
               mbOK);
    PgeOptions->SetActivePage(TabFormatting);
    if (TxtBorderChar->CanFocus()) TxtBorderChar->SetFocus();
    return false;
}

std::vector<std::string> TFrmOpt::TemplateRows() const {
    std::vector<std::string> rows;
    if (FAutoText)
        for (int k = 0; k < FAutoText->Count(); ++k) rows.push_back(FAutoText->GetSections()[k]);
    return rows;
}

void TFrmOpt::AddTemplateClick() {
    // A pending edit of the current template is stored first; a refused one keeps the new-template
    // dialog closed.
    if (!FAutoText || !StoreCode(true)) return;
    TFrmAutAdd dialog(this);
    if (dialog.ShowModal() != mrOk) return;
    FAutoText->Add(dialog.EdtName->GetText(), dialog.EdtDescription->GetText());
    FTemplatesChanged = true;
    FillTemplates();
    // The list is refilled without a selection, so the editor is emptied to match.
    ShowCode("");
}

void TFrmOpt::EditTemplateClick() {
    if (!StoreCode(true)) return;
    const int index = LvTemplates->GetItemIndex();
    if (!FAutoText || index < 0) return;
    FAutoText->SetCurrent(index);
    TFrmAutAdd dialog(this);
    dialog.EdtName->SetText(FAutoText->Name);
    dialog.EdtDescription->SetText(FAutoText->Description);
    if (dialog.ShowModal() != mrOk) return;
    const std::string name = dialog.EdtName->GetText(), description = dialog.EdtDescription->GetText();
    // Unchanged text counts as no edit: the templates are not marked changed.
    if (name == FAutoText->Name && description == FAutoText->Description) return;
    FAutoText->Rename(name, description);
    FTemplatesChanged = true;
    // Only the edited row is updated, with the stored name and description, so the list keeps its
    // selection.
    TListItem& item = LvTemplates->GetItem(index);
    // The list shows the names as stored, which may differ from the typed.
    item.SetCaption(FAutoText->Name);
    item.GetSubItems().Clear();
    item.GetSubItems().Add(FAutoText->Description);
}

void TFrmOpt::DeleteTemplateClick() {
    const int index = LvTemplates->GetItemIndex();
    if (!FAutoText || index < 0) return;
    FAutoText->SetCurrent(index);
    // The template is made current before deleting, since DeleteCurrent removes the current one.
    FAutoText->DeleteCurrent();
    FTemplatesChanged = true;
    ShowCode("");
    // The index is rebuilt after the delete, before the list is filled again from it.
    FAutoText->BuildIndex();
    FillTemplates();
}

void TFrmOpt::SaveTemplates() {
    // A pending edit is stored silently before the templates are written.
    CodeExit();
    if (!FAutoText || !FTemplatesChanged) return;
    FAutoText->Save();
    FTemplatesChanged = false;
    // The host is told only when a file was written.
    FHost.TemplatesChanged();
}
