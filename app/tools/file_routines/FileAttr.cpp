/*
 * Builds the file-properties dialog in code: a two-page control with the file's details, icon and
 * attribute boxes on one page, and text statistics with the caret's line on the other. The caller
 * constructs it, calls Fill and FillStatistics, then shows it modally. Fill sets FFileName and
 * FOldAttributes; CheckedAttributes starts from these, and BtnApplyClick compares and writes
 * against them. Clicking any attribute box enables "&Apply", and Fill or an apply disables it
 * again.
 */
#include "app/tools/file_routines/FileAttr.h"

#include "app/tools/shared/DialogParts.h"

#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/FileTypes.h"

// Assigned by whoever shows the dialog, not by the constructor.
TFileAttrForm* FileAttrForm = nullptr;

// The file's icon, drawn again and again across the box from its top left.
class TFileIconBox : public TCustomControl {
public:
    explicit TFileIconBox(TComponent* owner) : TCustomControl(owner) {}
    // Empty when Fill found no icon; Paint then leaves the box in the face colour.
    TBitmap Icon;

protected:
    // The background is filled first so no earlier drawing shows through where the tiles do not
    // reach.
    void Paint() override {
        TCanvas& c = GetCanvas();
        c.GetBrush().SetColor(clBtnFace);
        c.FillRect(GetClientRect());
        if (!Icon.Empty()) c.TiledDraw(GetClientRect(), Icon, 0, 0);
    }
};

TFileAttrForm::TFileAttrForm(TComponent* owner) : TForm(owner) {
    SetName("FileAttrForm");
    SetCaption("File attributes");
    // Shown, the caption names the file; F1 finds its page by this name.
    SetHelpKeyword("File attributes");
    // A 380 by 420 area centred on the screen; the page control and buttons below are placed
    // inside it.
    const TRect r = ScreenCentredBounds(380, 420);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    SetFormBorderStyle(bsDialog);

    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 8, 364, 364);
    TabGeneral = AddPage(PageControl1, "TabGeneral", "General");
    TabStatistics = AddPage(PageControl1, "TabStatistics", "Statistics");

    PaintBox1 = new TFileIconBox(this);
    PaintBox1->SetParent(TabGeneral);
    PaintBox1->SetBounds(8, 8, 32, 32);
    LblName = AddLabel(TabGeneral, "", 56, 16, 290);
    // Captions and target fields pair by index; row i sits at 52 + 22 * i, so the eighth row is at
    // 206, above the "Attributes" label at 236.
    const char* const captions[] = {"File Path :", "Type :",     "Location :", "Size :",
                                    "Created:",    "Modified :", "Accessed:",  "MS-DOS name:"};
    TLabel** values[] = {&LblPath,    &LblType,     &LblLocation, &LblSize,
                         &LblCreated, &LblModified, &LblAccessed, &LblDosName};
    for (int i = 0; i < 8; ++i) {
        AddLabel(TabGeneral, captions[i], 8, 52 + i * 22, 110);
        *values[i] = AddLabel(TabGeneral, "", 120, 52 + i * 22, 226);
    }
    AddLabel(TabGeneral, "Attributes", 8, 236, 110);
    // Every attribute box, enabled or not, turns "&Apply" on when clicked.
    auto check = [this](const char* name, const char* caption, int left, int top) {
        auto* c = new TBitCheckBox(this);
        c->SetName(name);
        c->SetParent(TabGeneral);
        c->SetCaption(caption);
        c->SetBounds(left, top, 150, 20);
        c->OnClick = [this](TObject*) { BtnApply->SetEnabled(true); };
        return c;
    };
    ChkSystem = check("ChkSystem", "&System", 16, 258);
    ChkHidden = check("ChkHidden", "&Hidden", 180, 258);
    ChkReadOnly = check("ChkReadOnly", "&Read Only", 16, 284);
    ChkArchive = check("ChkArchive", "&Archive", 180, 284);
    // Only read-only is a bit here: hidden is the name's leading ".", and
    // system and archive do not exist.
    for (TBitCheckBox* c : {ChkSystem, ChkHidden, ChkArchive}) c->SetEnabled(false);

    // Same pairing as the General page; row i sits at 10 + 22 * i, so the last is at 164, above
    // the memo at 192.
    const char* const statistics[] = {"Word Count:",    "Character Count:",          "Line Count:",
                                      "Current Line:", "Current Charater Position:", "Current Charater:",
                                      "Current Word:", "Current Column:"};
    TLabel** statValues[] = {&LblWords,           &LblCharacters,  &LblLines,       &LblCurrentLine,
                             &LblCurrentPosition, &LblCurrentChar, &LblCurrentWord, &LblCurrentColumn};
    for (int i = 0; i < 8; ++i) {
        AddLabel(TabStatistics, statistics[i], 8, 10 + i * 22, 170);
        *statValues[i] = AddLabel(TabStatistics, "", 180, 10 + i * 22, 166);
    }
    MemLineText = new TMemo(this);
    MemLineText->SetParent(TabStatistics);
    MemLineText->SetBounds(8, 192, 340, 130);
    // Shows the caret's line and is not meant for editing.
    MemLineText->SetReadOnly(true);

    BtnOK = AddButton(this, "BtnOK", "OK", mrOk, 127, 384);
    BtnOK->SetDefault(true);
    BtnCancel = AddButton(this, "BtnCancel", "Cancel", mrCancel, 212, 384);
    BtnCancel->SetCancel(true);
    BtnApply = AddButton(this, "BtnApply", "&Apply", mrNone, 297, 384);
    // Nothing to apply until a box changes.
    BtnApply->SetEnabled(false);
    BtnApply->OnClick = [this](TObject* s) { BtnApplyClick(s); };
}

void TFileAttrForm::Fill(const std::string& fileName, const TFileProperties& p, const std::string& typeName,
                         const std::string& sizeText) {
    // BtnApplyClick writes to this name, and CheckedAttributes and the apply comparison start from
    // these bits.
    FFileName = fileName;
    FOldAttributes = p.Attributes;
    LblName->SetCaption(p.Name);
    // The folder is used as already ending in a delimiter, so the name is appended directly.
    LblPath->SetCaption(p.Folder + p.Name);
    LblType->SetCaption(typeName);
    LblLocation->SetCaption(p.Folder);
    LblSize->SetCaption(sizeText);
    LblCreated->SetCaption(p.Created);
    LblModified->SetCaption(p.Modified);
    LblAccessed->SetCaption(p.Accessed);
    LblDosName->SetCaption(p.ShortName);
    // Each box is checked when its bit is set in the bits just read.
    ChkReadOnly->SetChecked(p.Attributes & faReadOnly);
    ChkHidden->SetChecked(p.Attributes & faHidden);
    ChkSystem->SetChecked(p.Attributes & faSysFile);
    ChkArchive->SetChecked(p.Attributes & faArchive);
    // With no 32-pixel icon the bitmap is emptied, so Paint draws only the background rather than
    // what the bitmap held before.
    if (!GetFileIcon(fileName, 32, PaintBox1->Icon)) PaintBox1->Icon.SetSize(0, 0);
    PaintBox1->Invalidate();
    // Set last, after all the boxes, so the dialog opens with nothing to apply.
    BtnApply->SetEnabled(false);
}

void TFileAttrForm::FillStatistics(const TTextStatistics& s) {
    LblWords->SetCaption(IntToStr(s.Words));
    LblCharacters->SetCaption(IntToStr(s.Characters));
    LblLines->SetCaption(IntToStr(s.Lines));
    LblCurrentLine->SetCaption(IntToStr(s.CurrentLine));
    LblCurrentColumn->SetCaption(IntToStr(s.CurrentColumn));
    LblCurrentPosition->SetCaption(IntToStr(s.CurrentPosition));
    LblCurrentChar->SetCaption(s.CurrentChar);
    LblCurrentWord->SetCaption(s.CurrentWord);
    MemLineText->SetText(s.LineText);
}

unsigned TFileAttrForm::CheckedAttributes() const {
    // Starts from the bits read by Fill, so bits without a box are kept as they were.
    unsigned bits = FOldAttributes;
    const std::pair<TBitCheckBox*, unsigned> boxes[] = {
        {ChkReadOnly, faReadOnly}, {ChkArchive, faArchive}, {ChkSystem, faSysFile}, {ChkHidden, faHidden}};
    // Each boxed bit is set or cleared from its box: old bits faReadOnly | faHidden with only
    // "&Read Only" unchecked give faHidden.
    for (auto [box, bit] : boxes) bits = box->GetChecked() ? (bits | bit) : (bits & ~bit);
    return bits;
}

void TFileAttrForm::BtnApplyClick(TObject*) {
    const unsigned bits = CheckedAttributes();
    // Writes only when the bits differ; after a failed write FOldAttributes keeps its old value,
    // and after a success a later OK with the same boxes writes nothing again.
    if (bits != FOldAttributes && !SetFileAttributes(FFileName, bits))
        MessageDlg("The attributes of " + FFileName + " cannot be changed.", mtError, mbOK);
    else FOldAttributes = bits;
    // Off in either case until a box is clicked again.
    BtnApply->SetEnabled(false);
}
