// The options dialog: the main window's settings, the highlight colours
// and styles with a live sample, the custom reserved-word file, the open
// and save dialogs' filters, the program's file-type associations and the
// code templates, page by page. It is made for one use, shown modally and
// freed. It reaches the main window only through TOptionsHost.
//
// What it changes takes effect on "&OK", applied to every open tab; the
// settings are then stored. "&Cancel" (or closing the window) leaves every
// setting, file and editor as it was. Associations are the exception the
// page's buttons make plain: "&Add" and "&Remove" act at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

class TAutoText;
class TBitBtn;
class TBitCheckBox;
class TButton;
class TCodeEdit;
class TColorGrid;
class TComboBoxW;
class TImpStringgrid;
class TLabel;
class TListBox;
class TListView;
class TMSGroupBox;
class TMSRadio;
class TMSRadioGroup;
class TPageControl;
class TPanel;
class TRegistryEnhanced;
class TSortingGrid;
class TSpinEdit;
class TTabSheet;
class TTextBox;
class THold;
struct TFmtConfig;
struct TFormatSettings;

// What the dialog needs of the main window.
class TOptionsHost {
public:
    virtual ~TOptionsHost() = default;

    // The formatter's settings and the window's own.
    virtual TFormatSettings& FormatSettings() = 0;
    virtual TFmtConfig& Config() = 0;
    // The window's registry accessor and reserved-word holder.
    virtual TRegistryEnhanced& Registry() = 0;
    virtual THold& ReservedWords() = 0;
    // The filters of the window's open and save dialogs
    // ("description|mask|description|mask...").
    virtual std::string GetOpenFilter() = 0;
    virtual void SetOpenFilter(const std::string& filter) = 0;
    virtual std::string GetSaveFilter() = 0;
    virtual void SetSaveFilter(const std::string& filter) = 0;

    // The tabs, in tab order: how many, the active one (-1 without tabs),
    // making one active, and its editor.
    virtual int TabCount() = 0;
    virtual int ActiveTab() = 0;
    virtual void ActivateTab(int index) = 0;
    virtual TCodeEdit& TabEditor(int index) = 0;

    // The template file changed: the AutoText menu is built again.
    virtual void TemplatesChanged() = 0;
    // The settings were changed by the dialog and applied to the editors:
    // the window brings its own views up to date (tab captions) and stores
    // the settings.
    virtual void SettingsChanged() = 0;
};


class TFrmOpt : public TForm {
public:
    TFrmOpt(TComponent* owner, TOptionsHost& host);
    ~TFrmOpt() override;

    // Shows the dialog modally; on any end but "&OK", undoes what the
    // dialog changed while it was open (Cancel). The modal result.
    int Execute();

    // ---- the pages, in tab order
    TPageControl* PgeOptions = nullptr;
    TTabSheet* TabFormatting = nullptr;
    TTabSheet* TabHighlight = nullptr;
    TTabSheet* TabGeneral = nullptr;
    TTabSheet* TabAssociate = nullptr;
    TTabSheet* TabLoad = nullptr;
    TTabSheet* TabSave = nullptr;
    TTabSheet* TabTemplates = nullptr;

    // "Formatting"
    TSpinEdit* SpnIndent = nullptr;
    TMSRadioGroup* RgStyle = nullptr;
    TMSRadioGroup* RgResWords = nullptr;
    TBitCheckBox* ChkStripBlanks = nullptr;
    TBitCheckBox* ChkTidyCmt = nullptr;
    TSpinEdit* SpnLinesBetween = nullptr;
    TTextBox* TxtBorderChar = nullptr;
    TBitCheckBox* ChkTidyDel = nullptr;
    TBitCheckBox* ChkShowResults = nullptr;

    // "Syntax-HighLight Customization"
    TMSRadio* RadColors = nullptr;
    TMSRadio* RadKeywords = nullptr;
    TPanel* PnlColors = nullptr;
    TPanel* PnlKeywords = nullptr;
    TListBox* LstElements = nullptr;
    TColorGrid* ClrGrid = nullptr;
    TBitCheckBox* ChkBold = nullptr;
    TBitCheckBox* ChkItalic = nullptr;
    TBitCheckBox* ChkUnderline = nullptr;
    TCodeEdit* EdtSample = nullptr;
    TButton* BtnDefaults = nullptr;
    TSortingGrid* GrdWords = nullptr;

    // "General"
    TSpinEdit* SpnReopenMax = nullptr;
    TBitCheckBox* ChkAutoIndent = nullptr;
    TBitCheckBox* ChkFullNames = nullptr;
    TSpinEdit* SpnTrimLength = nullptr;
    TTextBox* TxtBitmap = nullptr;
    TButton* BtnBitmap = nullptr;
    TBitCheckBox* ChkDragDrop = nullptr;
    TBitCheckBox* ChkDisInsert = nullptr;

    // "Assoicate"
    TListBox* LstAssociated = nullptr;
    TComboBoxW* CmbNewExt = nullptr;
    TTextBox* TxtExtDescription = nullptr;
    TButton* BtnAddExt = nullptr;
    TButton* BtnRemoveExt = nullptr;

    // "Load" and "Save"
    TBitCheckBox* ChkTabToSpace = nullptr;
    TImpStringgrid* GrdOpenFilters = nullptr;
    TButton* BtnOpenUp = nullptr;
    TButton* BtnOpenDown = nullptr;
    TBitCheckBox* ChkUnixSave = nullptr;
    TBitCheckBox* ChkDocProp = nullptr;
    TBitCheckBox* ChkAutoBack = nullptr;
    TImpStringgrid* GrdSaveFilters = nullptr;
    TButton* BtnSaveUp = nullptr;
    TButton* BtnSaveDown = nullptr;

    // "Code Templates"
    TListView* LvTemplates = nullptr;
    TCodeEdit* EdtCode = nullptr;
    TButton* BtnAddTemplate = nullptr;
    TButton* BtnEditTemplate = nullptr;
    TButton* BtnDeleteTemplate = nullptr;

    TBitBtn* BtnOK = nullptr;
    TBitBtn* BtnCancel = nullptr;

    // ---- what the controls do (public so that tests reach them as a
    // person's clicks would)
    void PageChanged();
    void HighlightPageClick(TObject* sender);
    void ElementClick();
    void ColorChange();
    void StyleClick(TObject* sender);
    void DefaultsClick();
    void WordsKeyDown(uint16_t& key, TShiftState shift);
    void BitmapClick();
    void AddExtensionClick();
    void RemoveExtensionClick();
    void AssociatedClick();
    // Moves the grid's current row one up (Delta -1) or down (+1).
    static void MoveFilterRow(TImpStringgrid& grid, int delta);
    void TemplateSelected();
    void CodeEnter();
    // Leaving the code editor stores its edit as the current template's code.
    void CodeExit();
    void AddTemplateClick();
    void EditTemplateClick();
    void DeleteTemplateClick();
    // "&OK": copies everything into the settings, writes the files, applies
    // the settings to every tab and closes the dialog. A failure leaves the
    // dialog open.
    void OkClick();
    // What ending the dialog any other way does.
    void CancelChanges();

    // The sample text shown under the highlight colours.
    static const char* const SampleLines[];
    static const int SampleLineCount;
    // The highlight elements, in the order of the highlight values.
    static const char* const ElementNames[];

    // The pages filled on their first showing.
    bool AssociationsLoaded() const { return FAssocLoaded; }
    bool OpenFiltersLoaded() const { return FOpenLoaded; }
    bool SaveFiltersLoaded() const { return FSaveLoaded; }
    bool WordsLoaded() const { return FWordsLoaded; }
    // The template file as the dialog edits it; null when it could not be
    // read (the page then edits nothing and writes nothing).
    TAutoText* AutoText() const { return FAutoText.get(); }

protected:
    void WndProc(TMessage& message) override;

private:
    void MakePages();
    void MakeFormattingPage();
    void MakeHighlightPage();
    void MakeGeneralPage();
    void MakeAssociatePage();
    void MakeLoadPage();
    void MakeSavePage();
    void MakeTemplatesPage();
    // Shows every setting in its control.
    void ShowSettings();
    void FillPage(TTabSheet* page);
    void LoadFilters(TImpStringgrid& grid, const std::string& filter);
    static std::string JoinFilters(TImpStringgrid& grid);
    void ApplySample();
    // Reads the template file.
    void LoadTemplates();
    void FillTemplates();
    // The templates' headers, in file order.
    std::vector<std::string> TemplateRows() const;
    void UpdateTemplateButtons();
    // Shows a template's body in the code editor, unmodified.
    void ShowCode(const std::string& code);
    // Stores an edit of the code editor as the current template's code.
    // Code with a line that would read as a template's header is not
    // stored: false, the edit stays in the editor, and with Tell a message
    // says why and the editor gets the focus.
    bool StoreCode(bool tell);
    // Whether the border character typed is one the formatter can draw a
    // box with (or empty, for the default); if not, a message names the
    // characters allowed and the field gets the focus.
    bool BorderCharTaken();
    // Writes the template file when a template was changed, and has the
    // AutoText menu built again.
    void SaveTemplates();
    // The highlight element chosen in the list (0 when none).
    int Element() const;
    void ApplyToTab(int index);

    TOptionsHost& FHost;
    // The settings as they were at opening, for Cancel.
    std::unique_ptr<TFormatSettings> FSavedFormat;
    std::unique_ptr<TFmtConfig> FSavedConfig;
    std::unique_ptr<TAutoText> FAutoText;
    bool FAssocLoaded = false;
    bool FOpenLoaded = false;
    bool FSaveLoaded = false;
    bool FWordsLoaded = false;
    // Set while the program shows an element in the controls: their
    // events then change nothing.
    bool FShowing = false;
    // A template was added, renamed, edited or deleted.
    bool FTemplatesChanged = false;
    // The words grid lost or gained a row (its own flag counts edits).
    bool FWordRowsChanged = false;
};

// The dialog while it exists, else null.
extern TFrmOpt* FrmOpt;
