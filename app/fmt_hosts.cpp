// The main window as the host of what it hands its own services to: the
// options dialog and the edit commands.
#include "app/CommentCommands.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FileRoutineCommands.h"
#include "app/FormatCommands.h"
#include "app/InsertCommands.h"
#include "app/ToolCommands.h"
#include "app/ViewCommands.h"
#include "app/fmt.h"
#include "app/option.h"
#include "editor/CodeEdit.h"

namespace {

// The main window as the options dialog's host.
class TMainWindowOptions : public TOptionsHost {
public:
    // Holds only a reference to the form, so it must not outlive it; MakeCommands keeps it in the
    // form's own FOptionsHost.
    explicit TMainWindowOptions(TFrmFmt& form) : FForm(form) {}

    TFormatSettings& FormatSettings() override { return FForm.Settings(); }
    TFmtConfig& Config() override { return FForm.Config(); }
    // Dereferences the form's Reg, which must exist before the options dialog asks for the
    // registry.
    TRegistryEnhanced& Registry() override { return *FForm.Reg; }
    THold& ReservedWords() override { return FForm.ResWords(); }
    std::string GetOpenFilter() override { return FForm.OD->GetFilter(); }
    void SetOpenFilter(const std::string& filter) override { FForm.OD->SetFilter(filter); }
    std::string GetSaveFilter() override { return FForm.SD->GetFilter(); }
    void SetSaveFilter(const std::string& filter) override { FForm.SD->SetFilter(filter); }
    int TabCount() override { return FForm.Documents().Count(); }
    int ActiveTab() override { return FForm.PgeCtrl->GetActivePageIndex(); }
    // ActivateTab and TabEditor pass the index straight to Documents().At with no check here, so
    // callers keep it within 0 to TabCount() - 1; ActivateDocument also refreshes the status bar
    // and focuses the editor.
    void ActivateTab(int index) override { FForm.ActivateDocument(FForm.Documents().At(index)); }
    TCodeEdit& TabEditor(int index) override { return *FForm.Documents().At(index)->Editor; }
    // Goes through the Insert commands, so FCommands.FInsert must already exist; MakeCommands
    // makes it before this host.
    void TemplatesChanged() override { FForm.Commands().Insert().BuildAutoTextMenu(); }
    void SettingsChanged() override {
        // The mask keeps only the low byte of the stored maximum: 300 becomes 44.
        FForm.MRUFileList1->SetMaximum(FForm.Config().ReopenFileMax & 0xFF);
        FForm.UpdateTabCaptions();
        FForm.UpdateCaretStatus();
        // The settings are written only after the captions and the status bar have been refreshed
        // from them.
        FForm.WriteSettings();
    }

private:
    TFrmFmt& FForm;
};

// The main window as the edit commands reach it.
class TFmtEditHost : public TEditHost {
public:
    // Like the options host, this only references the form; MakeCommands keeps it in FEditHost.
    explicit TFmtEditHost(TFrmFmt& form) : FForm(form) {}
    // ActiveEditor makes a tab when there is none, so an edit command always gets an editor.
    TCodeEdit& ActiveEditor() override { return FForm.ActiveEditor(); }
    void UpdateCaretStatus() override { FForm.UpdateCaretStatus(); }
    void GotoLine(int line) override { FForm.GotoLine(line); }
    int IndentWidth() override { return FForm.Settings().IndentWidth; }
    // The page count and index come from the page control, while ActivatePage looks the index up
    // in Documents().
    int PageCount() override { return FForm.PgeCtrl->GetPageCount(); }
    int ActivePageIndex() override { return FForm.PgeCtrl->GetActivePageIndex(); }
    // The tab shown is the one the keys go to.
    void ActivatePage(int index) override { FForm.ActivateDocument(FForm.Documents().At(index)); }
    // The edit commands report progress through the format host's progress display.
    void ProgressShow(int64_t max) override { FForm.FormatHost().ProgressShow(max); }
    void ProgressPosition(int64_t position) override { FForm.FormatHost().ProgressPosition(position); }
    void ProgressHide() override { FForm.FormatHost().ProgressHide(); }
    TOpenDialog& OpenDialog() override { return *FForm.OD; }
    TMenuItems& Menus() override { return FForm; }
    std::string ActiveFileName() override { return FForm.GetActiveFileName(); }
    void ActiveDocumentChanged() override { FForm.ActiveDocumentChanged(); }
    void ShowStatusMessage(const std::string& text) override { FForm.ShowStatusMessage(text); }

private:
    TFrmFmt& FForm;
};

}  // namespace

// The order matters: each object is made before any later one that takes it by reference.
// FEditHost comes before FEdit, FEdit before FInsert, FOptionsHost before FView, and FFile before
// FTools. Reordering them would dereference an empty pointer.
void TFrmFmt::MakeCommands() {
    FCommands.FFile = std::make_unique<TFileCommands>(*this, *this, *this, *this, *this, Settings(), *OD, *PrintDialog);
    FEditHost = std::make_unique<TFmtEditHost>(*this);
    FCommands.FEdit = std::make_unique<TEditCommands>(this, *FEditHost);
    FCommands.FInsert =
        std::make_unique<TInsertCommands>(*this, *this, *this, Settings(), *FCommands.FEdit, *ScrollListBox, *Stat);
    FCommands.FComments = std::make_unique<TCommentCommands>(*this, *this, *this, Settings(), FormatHost());
    FOptionsHost = MainWindowOptions(*this);
    FCommands.FView = std::make_unique<TViewCommands>(*this, *this, *this, *this, *this,
                                                      TViewBars{*MainToolbar, *Stat, *MthBar}, *ColorDialog1, *Reg,
                                                      *FOptionsHost);
    FCommands.FFormat = std::make_unique<TFormatCommands>(*this, *this, *this, *this, *this, *this, FSettings, ResWords(),
                                                          *FontDialog1);
    FCommands.FTools = std::make_unique<TToolCommands>(*this, *this, *this, *FCommands.FFile);
    FCommands.FFileRoutines =
        std::make_unique<TFileRoutineCommands>(*this, *this, *this, *this, *this, *FileOperator1, *MRUFileList1);
}

// The caller owns the returned host; it is seen only through its TOptionsHost base.
std::unique_ptr<TOptionsHost> MainWindowOptions(TFrmFmt& form) { return std::make_unique<TMainWindowOptions>(form); }

