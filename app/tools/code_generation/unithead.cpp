/*
 * Builds the unit-header dialog top-down in code and converts between its controls and a
 * TUnitHeader. The FFilling flag marks fills done by code, so the Defaults button is enabled only
 * by the user's own edits. When the dialog is shown, empty fields are filled from string values
 * under DefaultsKey in the current user's registry, and Defaults writes the five fields back
 * there. GetHeader and SetHeader treat the grid's first row as headings and every later row as one
 * revision. The destructor clears the global FrmHeader only when it points at this dialog.
 */
#include "app/tools/code_generation/unithead.h"

#include <algorithm>

#include "app/tools/shared/DialogParts.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Registry.h"
#include "platform/ui/ScreenArea.h"

TFrmHeader* FrmHeader = nullptr;

namespace {


// One string per memo line, in order; an empty memo gives an empty vector.
std::vector<std::string> MemoLines(TMemo& memo) {
    std::vector<std::string> out;
    for (int i = 0; i < memo.GetLines().GetCount(); ++i) out.push_back(memo.GetLines()[i]);
    return out;
}

// Cleared first, so the memo holds exactly the given lines and nothing left over from before.
void SetMemoLines(TMemo& memo, const std::vector<std::string>& lines) {
    TStrings& l = memo.GetLines();
    l.Clear();
    for (const std::string& s : lines) l.Add(s);
}

}  // namespace

TFrmHeader::TFrmHeader(TComponent* owner) : TForm(owner) {
    SetName("FrmHeader");
    SetCaption("Header");

    // Running y offset that each helper moves past what it placed: a label 18, an edit 28, a memo
    // 58 and the grid 98. For example, the first label sits at 8, its box at 26 and the next label
    // at 54.
    int top = 8;
    auto label = [this, &top](const char* caption) {
        AddLabel(this, caption, 8, top, 420);
        top += 18;
    };
    auto edit = [this, &top, &label](const char* name, const char* caption) {
        label(caption);
        auto* e = new TTextBox(this);
        e->SetName(name);
        e->SetParent(this);
        e->SetMaxLength(40);
        e->SetBounds(8, top, 420, 22);
        // Every edit and memo reports its changes to FieldChange, which decides whether Defaults
        // is enabled.
        e->OnChange = [this](TObject* s) { FieldChange(s); };
        top += 28;
        return e;
    };
    auto memo = [this, &top, &label](const char* name, const char* caption) {
        label(caption);
        auto* m = new TMemo(this);
        m->SetName(name);
        m->SetParent(this);
        m->SetWordWrap(false);
        m->SetBounds(8, top, 420, 52);
        m->OnChange = [this](TObject* s) { FieldChange(s); };
        top += 58;
        return m;
    };
    EdtSubName = edit("EdtSubName", "Subprogram Name :");
    EdtProgram = edit("EdtProgram", "Program :");
    EdtLanguage = edit("EdtLanguage", "Source Language :");
    MemAuthor = memo("MemAuthor", "Author Name and Contact Information :");
    MemDescription = memo("MemDescription", "Description :");

    label("Revision History :");
    GrdRevision = new TImpStringgrid(this);
    GrdRevision->SetName("GrdRevision");
    GrdRevision->SetParent(this);
    GrdRevision->SetColCount(RevisionColumns);
    // Two rows: the fixed heading row and one empty row for a first revision.
    GrdRevision->SetRowCount(2);
    GrdRevision->SetFixedCols(0);
    GrdRevision->SetFixedRows(1);
    // The editing, tab and column-sizing options are added to the grid's existing ones rather than
    // replacing them.
    GrdRevision->SetOptions(GrdRevision->GetOptions() | goEditing | goTabs | goColSizing);
    GrdRevision->SetBounds(8, top, 420, 90);
    top += 98;

    BtnOK = AddButton(this, "BtnOK", "&OK", mrOk, 188, top);
    BtnCancel = AddButton(this, "BtnCancel", "&Cancel", mrCancel, 270, top);
    BtnCancel->SetCancel(true);
    BtnDefaults = AddButton(this, "BtnDefaults", "&Defaults", mrNone, 352, top);
    // Starts disabled; only a user's edit enables it.
    BtnDefaults->SetEnabled(false);
    // Centred on the main window, and all of it on the screen.
    const int width = 440, height = top + 40;
    TRect r = ScreenCentredBounds(width, height);
    // When the owner is not a form, the screen-centred bounds are kept. Otherwise the box is
    // centred on the owner and clamped into the work area, where max keeps the clamp's upper bound
    // from falling below its lower bound when the area is narrower than the box. For example, with
    // an area from 0 to 1024, a width of 440 and an owner at left 900 and 300 wide, 900 + (300 -
    // 440) / 2 = 830 is clamped to 584.
    if (auto* main = dynamic_cast<TForm*>(owner)) {
        const TRect m = main->GetBoundsRect();
        const TRect area = ScreenWorkArea();
        r = Bounds(std::clamp(m.Left + (m.Width() - width) / 2, area.Left, std::max(area.Left, area.Right - width)),
                   std::clamp(m.Top + (m.Height() - height) / 2, area.Top, std::max(area.Top, area.Bottom - height)),
                   width, height);
    }
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    BtnDefaults->OnClick = [this](TObject* s) { BtnDefaultsClick(s); };
    // Run once here, so the grid has its headings and widths before the first show and before any
    // activation.
    FormActivate(this);
}

TFrmHeader::~TFrmHeader() {
    if (FrmHeader == this) FrmHeader = nullptr;
}

void TFrmHeader::FormActivate(TObject*) {
    // The heading row shows the columns' titles.
    for (int c = 0; c < RevisionColumns; ++c) {
        GrdRevision->GetColumns()[c].GetTitle().SetCaption(RevisionHeadings[c]);
        GrdRevision->SetColWidths(c, RevisionColumnWidths[c]);
    }
}

void TFrmHeader::FormShow(TObject*) {
    // Set so the text changes made by this fill do not enable Defaults.
    FFilling = true;
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // Opened read-only; when the key is absent, stored is false and every lookup gives an
        // empty string, so the fields stay empty.
        const bool stored = reg.OpenKeyReadOnly(DefaultsKey);
        auto def = [&](const char* name) {
            // Only string-typed values are used; a missing value or one of another type gives an
            // empty string.
            return stored && reg.GetDataType(name) == rdString ? reg.ReadString(name) : std::string();
        };
        // Only empty fields are filled, so values that SetHeader put there before the show take
        // precedence over the defaults.
        if (EdtSubName->GetText().empty()) EdtSubName->SetText(def("SubName"));
        if (EdtProgram->GetText().empty()) EdtProgram->SetText(def("Program"));
        if (EdtLanguage->GetText().empty()) EdtLanguage->SetText(def("Language"));
        if (MemAuthor->GetLines().GetCount() == 0) MemAuthor->SetText(def("Author"));
        if (MemDescription->GetLines().GetCount() == 0) MemDescription->SetText(def("Description"));
    }
    FFilling = false;
    // Each show starts with Defaults disabled, whatever was edited before the dialog was hidden.
    BtnDefaults->SetEnabled(false);
    if (!EdtSubName->GetText().empty() && !EdtProgram->GetText().empty()) GrdRevision->SetFocus();
    else EdtSubName->SetFocus();
}

void TFrmHeader::BtnDefaultsClick(TObject*) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // The key is created when missing; if opening fails, nothing is written, yet the button is
    // still disabled below.
    if (reg.OpenKey(DefaultsKey, true)) {
        reg.WriteString("SubName", EdtSubName->GetText());
        reg.WriteString("Program", EdtProgram->GetText());
        reg.WriteString("Language", EdtLanguage->GetText());
        // Memos are stored as their whole text, and FormShow reads them back with SetText.
        reg.WriteString("Author", MemAuthor->GetText());
        reg.WriteString("Description", MemDescription->GetText());
    }
    BtnDefaults->SetEnabled(false);
}

void TFrmHeader::FieldChange(TObject*) {
    // Changes made while FFilling is set come from FormShow or SetHeader and leave the button as
    // it is.
    if (!FFilling) BtnDefaults->SetEnabled(true);
}

TUnitHeader TFrmHeader::GetHeader() {
    TUnitHeader h;
    h.SubName = EdtSubName->GetText();
    h.Purpose = EdtProgram->GetText();
    h.Language = EdtLanguage->GetText();
    h.Author = MemoLines(*MemAuthor);
    h.Description = MemoLines(*MemDescription);
    // Every non-fixed row becomes one revision of RevisionColumns cells, empty cells included, so
    // an untouched grid gives one revision of empty strings.
    for (int r = GrdRevision->GetFixedRows(); r < GrdRevision->GetRowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < RevisionColumns; ++c) row.push_back(GrdRevision->GetCells(c, r));
        h.Revisions.push_back(std::move(row));
    }
    return h;
}

void TFrmHeader::SetHeader(const TUnitHeader& h) {
    FFilling = true;
    EdtSubName->SetText(h.SubName);
    EdtProgram->SetText(h.Purpose);
    EdtLanguage->SetText(h.Language);
    SetMemoLines(*MemAuthor, h.Author);
    SetMemoLines(*MemDescription, h.Description);
    GrdRevision->ClearCells();
    // Heading row plus at least one data row: 0 revisions give 2 rows and 3 revisions give 4.
    GrdRevision->SetRowCount(1 + std::max<int>(int(h.Revisions.size()), 1));
    for (size_t r = 0; r < h.Revisions.size(); ++r)
        for (int c = 0; c < RevisionColumns && c < int(h.Revisions[r].size()); ++c)
            GrdRevision->SetCells(c, int(r) + 1, h.Revisions[r][size_t(c)]);
    FormActivate(this);
    // Cleared only at the end, so none of these sets enables Defaults; SetHeader itself leaves the
    // button's state unchanged.
    FFilling = false;
}
