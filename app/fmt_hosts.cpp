// The main window as the host of what it hands its own services to: the
// options dialog and the edit commands.
#include "app/EditCommands.h"
#include "app/fmt.h"
#include "app/option.h"
#include "editor/CodeEdit.h"

namespace {

class TMainWindowOptions : public TOptionsHost {
public:
    explicit TMainWindowOptions(TFrmFmt& form) : FForm(form) {}

    TFormatSettings& FormatSettings() override { return FForm.Settings(); }
    TFmtConfig& Config() override { return FForm.Config(); }
    TRegistryEnhanced& Registry() override { return *FForm.Reg; }
    THold& ReservedWords() override { return FForm.ResWords(); }
    std::string GetOpenFilter() override { return FForm.OD->GetFilter(); }
    void SetOpenFilter(const std::string& filter) override { FForm.OD->SetFilter(filter); }
    std::string GetSaveFilter() override { return FForm.SD->GetFilter(); }
    void SetSaveFilter(const std::string& filter) override { FForm.SD->SetFilter(filter); }
    int TabCount() override { return FForm.Documents().Count(); }
    int ActiveTab() override { return FForm.PgeCtrl->GetActivePageIndex(); }
    void ActivateTab(int index) override { FForm.Documents().Activate(FForm.Documents().At(index)); }
    TCodeEdit& TabEditor(int index) override { return *FForm.Documents().At(index)->Editor; }
    void TemplatesChanged() override { FForm.BuildAutoTextMenu(); }
    void SettingsChanged() override {
        FForm.MRUFileList1->SetMaximum(FForm.Config().ReopenFileMax & 0xFF);
        FForm.UpdateTabCaptions();
        // The first tab is the active one now.
        FForm.UpdateCaretStatus();
        FForm.WriteSettings();
    }

private:
    TFrmFmt& FForm;
};

}  // namespace

std::unique_ptr<TOptionsHost> MainWindowOptions(TFrmFmt& form) { return std::make_unique<TMainWindowOptions>(form); }

