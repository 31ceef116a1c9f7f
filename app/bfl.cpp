/*
 * Ties the batch format list to the active tab through TActiveSheetProject, an adapter over the
 * window's TActiveDocument, TPrompts and TDocuments that ActiveBatchProject hands out. The dialog
 * builds its popup menu, buttons and list box in code. FormCreate then records the project as the
 * last file, reads the editor's lines into a TBatchList and shows that list's names. The menu
 * commands edit the list box, load a list file through TBatchList, or save the shown names and
 * write the marker line into the project's first line. GetBatchFiles resolves whatever the list
 * box shows at that moment.
 */
#include "app/bfl.h"

#include "app/Workspace.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/ScreenArea.h"

TFrmBFL* FrmBFL = nullptr;

namespace {

// The project in the active tab: its editor's lines (one a paragraph), and
// the window's save question.
class TActiveSheetProject : public TBatchProject {
public:
    TActiveSheetProject(TActiveDocument& active, TPrompts& prompts, TDocuments& documents)
        : FActive(active), FPrompts(prompts), FDocuments(documents) {}
    std::string GetFileName() override { return FActive.GetActiveFileName(); }
    void GetLines(TStrings& lines) override { lines.Assign(FActive.ActiveEditor().GetParagraphStrings()); }
    void SetFirstLine(const std::string& text, bool insert) override {
        TParaParagraphStrings& lines = FActive.ActiveEditor().GetParagraphStrings();
        if (insert || lines.GetCount() == 0) lines.Insert(0, text);
        else lines.SetStrings(0, text);
    }
    bool GetModified() override { return FActive.ActiveEditor().GetModified(); }
    void AskSave() override { FPrompts.AskSaveActive(); }
    void SetLastFile(const std::string& fileName) override { FDocuments.SetLastFile(fileName); }

private:
    TActiveDocument& FActive;
    TPrompts& FPrompts;
    TDocuments& FDocuments;
};

}  // namespace

// The adapter holds only references: the three interfaces must outlive it, and the caller owns it.
std::unique_ptr<TBatchProject> ActiveBatchProject(TActiveDocument& active, TPrompts& prompts, TDocuments& documents) {
    return std::make_unique<TActiveSheetProject>(active, prompts, documents);
}

TFrmBFL::TFrmBFL(TComponent* owner, TBatchProject& project) : TForm(owner), FProject(project) {
    SetName("FrmBFL");
    SetCaption("Batch Format List");
    const TRect r = ScreenCentredBounds(360, 300);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    OpenDialog1 = new TOpenDialog(this);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetFilter("Batch Format List (*.BFL)|*.BFL");

    PopupMenu1 = new TPopupMenu(this);
    using THandler = void (TFrmBFL::*)(TObject*);
    auto item = [this](const char* name, const char* caption, const char* shortCut, THandler handler) {
        auto* m = new TMenuItem(this);
        m->SetName(name);
        m->SetCaption(caption);
        m->SetShortCut(TextToShortCut(shortCut));
        m->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        PopupMenu1->GetItems()->Add(m);
        return m;
    };
    AddUnit1 = item("AddUnit1", "&Add Unit", "Ctrl+Ins", &TFrmBFL::AddUnit1Click);
    DeleteUnit1 = item("DeleteUnit1", "&Delete Unit", "Del", &TFrmBFL::DeleteUnit1Click);
    OpenBatchCompileList1 = item("OpenBatchCompileList1", "&Open Batch Compile List", "Ctrl+O",
                                 &TFrmBFL::OpenBatchCompileList1Click);
    SaveBatchCompileList1 = item("SaveBatchCompileList1", "&Save Batch Compile List", "Ctrl+S",
                                 &TFrmBFL::SaveBatchCompileList1Click);

    auto* bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetHeight(41);
    SetAlign(bottom, alBottom);
    BtnOK = new TButton(this);
    BtnOK->SetName("BtnOK");
    BtnOK->SetParent(bottom);
    BtnOK->SetCaption("&OK");
    BtnOK->SetDefault(true);
    BtnOK->SetModalResult(mrOk);
    BtnOK->SetBounds(100, 8, 75, 25);
    BtnCancel = new TButton(this);
    BtnCancel->SetName("BtnCancel");
    BtnCancel->SetParent(bottom);
    BtnCancel->SetCaption("&Cancel");
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);
    BtnCancel->SetBounds(185, 8, 75, 25);

    LstFiles = new TListBox(this);
    LstFiles->SetName("LstFiles");
    LstFiles->SetParent(this);
    SetAlign(LstFiles, alClient);
    SetPopupMenu(LstFiles, PopupMenu1);
    // Realign lays out the bottom panel and the list box that fills the rest before any names are
    // shown.
    Realign();

    // FormCreate comes last because ShowNames fills LstFiles, which must exist by then.
    FormCreate();
}

TFrmBFL::~TFrmBFL() {
    if (FrmBFL == this) FrmBFL = nullptr;
}

void TFrmBFL::FormCreate() {
    const std::string project = FProject.GetFileName();
    FProject.SetLastFile(project);
    TStringList lines;
    FProject.GetLines(lines);
    FList = std::make_unique<TBatchList>(project, lines);
    ShowNames();
}

void TFrmBFL::ShowNames() { LstFiles->GetItems().Assign(FList->Names()); }

void TFrmBFL::AddUnit1Click(TObject*) {
    // The filter is set on each use because the same dialog also opens list files. An added name
    // goes only into the list box, which GetBatchFiles reads, and not into FList.
    OpenDialog1->SetFilter("Delphi Units|*.pas");
    if (OpenDialog1->Execute()) LstFiles->GetItems().Add(OpenDialog1->GetFileName());
}

void TFrmBFL::DeleteUnit1Click(TObject*) {
    const int index = LstFiles->GetItemIndex();
    // GetItemIndex is below 0 when nothing is selected, and then nothing is deleted.
    if (index >= 0 && index < LstFiles->GetItems().GetCount()) LstFiles->GetItems().Delete(index);
}

void TFrmBFL::OpenBatchCompileList1Click(TObject*) {
    OpenDialog1->SetFilter("Batch Format Lists|*.BFL");
    if (!OpenDialog1->Execute()) return;
    // Loading replaces FList's names, and ShowNames then drops any unsaved additions or deletions
    // made in the list box.
    FList->LoadList(OpenDialog1->GetFileName());
    FList->SetListFile(ExpandFileName(OpenDialog1->GetFileName()));
    ShowNames();
}

void TFrmBFL::SaveBatchCompileList1Click(TObject*) {
    // The list file of the last load or save is offered as the default name.
    if (!GetListFile().empty()) SaveDialog1->SetFileName(GetListFile());
    if (!SaveDialog1->Execute()) return;
    const std::string listFile = ExpandFileName(SaveDialog1->GetFileName());
    TStringList names;
    // The names as shown, edits included, are saved as CR LF lines with a break after the last
    // one.
    names.Assign(LstFiles->GetItems());
    names.SetLineBreak("\r\n");
    names.SetTrailingLineBreak(true);
    names.SaveToFile(listFile);
    FList->SetListFile(listFile);

    TStringList lines;
    FProject.GetLines(lines);
    // A first line holding "// BFM" is taken as the marker and replaced. Otherwise the marker goes
    // above the first line, so a project that starts "program P;" gains one line at the top.
    const bool marked = lines.GetCount() > 0 && Pos("// BFM", lines[0]) > 0;
    FProject.SetFirstLine(BatchMarkerLine(listFile), !marked);
    // When the marker edit left the project modified, the save question follows; its Cancel raises
    // the silent abort out of this handler.
    if (FProject.GetModified()) FProject.AskSave();
}

void TFrmBFL::GetBatchFiles(TStrings& files, TStrings& missing) const {
    // Names are resolved from the list box as it stands now, not from FList's own names.
    FList->GetBatchFiles(LstFiles->GetItems(), files, missing);
}
