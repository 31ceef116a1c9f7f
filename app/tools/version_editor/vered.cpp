/*
 * Builds the version-resource editor's window in code, moves values between its controls and
 * TVersionFields / TVerEdSettings, and sends loading, compiling and settings storage to the core
 * routines. The constructor builds the controls, fills them from the stored settings, restores the
 * last page and may load the last file. The destructor writes the settings back. A compile runs
 * BtnCompileClick, then RunCompiler, then CompileVersionResource, which calls KeepWaiting to pump
 * messages and see whether Cancel was pressed. ShowVersionEditor shows the window modally, then
 * calls FormClose, and then destroys the window, so the settings are written after any ini save.
 */
#include "app/tools/version_editor/vered.h"

#include <memory>

#include "app/synglb.h"
#include "app/tools/shared/DialogParts.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenArea.h"

// Set by ShowVersionEditor; the destructor clears it only while it still points at the window
// being destroyed.
TFrmVerEd* FrmVerEd = nullptr;

// ---------------------------------------------------------------- number boxes

TVerNumberBox::TVerNumberBox(TComponent* owner) : TTextBox(owner) {
    // Digits only and at most four of them; the box starts at "0" like a new TVersionFields.
    SetAllowedChar("0123456789");
    SetMaxLength(4);
    SetText("0");
}

void TVerNumberBox::KeyPress(char& key) {
    if (key == '.' || key == ',') {
        key = 0;
        if (TForm* form = GetParentForm(this)) PostMessage(form, WM_NEXTDLGCTL, 0, 0);
        return;
    }
    TTextBox::KeyPress(key);
}

void TVerNumberBox::DoExit() {
    // A box left empty goes back to "0", so the fields read from it hold a number and not an empty
    // text.
    if (Trim(GetText()).empty()) SetText("0");
    TTextBox::DoExit();
}

// ---------------------------------------------------------------- the window

namespace {

// Every call passes the window as owner, so each control lives exactly as long as the window;
// parent only decides where it is drawn.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TComboBox* MakeList(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width) {
    auto* c = Make<TComboBox>(owner, parent, name, left, top, width, 24);
    // Drop-down-list style allows only the list's items, so GetItemIndex is either one of them or
    // -1.
    c->SetStyle(csDropDownList);
    c->SetDropDownCount(12);
    return c;
}

TBitCheckBox* MakeCheck(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left,
                        int top, int width = 200) {
    auto* c = Make<TBitCheckBox>(owner, parent, name, left, top, width, 20);
    c->SetCaption(caption);
    return c;
}

}  // namespace

TFrmVerEd::TFrmVerEd(TComponent* owner) : TForm(owner) {
    SetName("FrmVerEd");
    SetCaption("Version Resource Editor");
    const TRect r = ScreenCentredBounds(460, 420);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    SetFormBorderStyle(bsDialog);
    // The controls must exist before the settings below are put into them.
    MakeControls();

    // Creation: the settings, the page shown last, the last file.
    const TVerEdSettings s = ReadVerEdSettings();
    EdPath32->SetText(s.Path32);
    EdPath16->SetText(s.Path16);
    ChkDeleteRC->SetChecked(s.DeleteRC);
    ChkShowCompile->SetChecked(s.ShowCompile);
    ChkDontOpenLast->SetChecked(s.DontOpenLastFile);
    ChkCloseAfterCompile->SetChecked(s.CloseOnCompile);
    ChkSaveSettings->SetChecked(s.SaveSettingsOnClose);
    // A stored page outside 1..3 shows the first page; for example, 0 or 7 opens Fixed File Info.
    const int page = s.OpenPage >= 1 && s.OpenPage <= 3 ? s.OpenPage : 1;
    PageControl1->SetActivePageIndex(page - 1);
    // A first run has no last file: the window starts without one.
    if (!s.DontOpenLastFile && !s.LastFileOpened.empty()) LoadFile(s.LastFileOpened);
    // Needed when no file was loaded, because then SetFields never ran: the build boxes still have
    // to be greyed to match the unchecked Private and Special flags.
    EnableBuildBoxes();
}

TFrmVerEd::~TFrmVerEd() {
    if (FrmVerEd == this) FrmVerEd = nullptr;
    // The settings are written on every destruction, whatever "Save Settings On Close" says; that
    // box governs only the ini save in FormClose.
    TVerEdSettings s = GetSettings();
    s.LastFileOpened = FCurrentFile;
    s.OpenPage = PageControl1->GetActivePageIndex() + 1;
    // A failed write must not escape a destructor, so it is swallowed here.
    try {
        WriteVerEdSettings(s);
    } catch (const std::exception&) {
        // Settings that cannot be stored are lost with the window; the
        // store reports its own damage when it is read.
    }
}

void TFrmVerEd::MakeControls() {
    // Shows the current file's name; it stays empty until a LoadFile succeeds.
    LblCurrentFile = AddLabel(this, "", 8, 6, 440);
    LblCurrentFile->SetName("LblCurrentFile");

    PageControl1 = Make<TPageControl>(this, this, "PageControl1", 8, 28, 444, 320);
    TabFixed = AddPage(PageControl1, "TabFixed", "Fixed File Info");
    TabString = AddPage(PageControl1, "TabString", "String File Info");
    TabOptions = AddPage(PageControl1, "TabOptions", "Options");

    // ---- Fixed File Info
    static const char* const prodNames[4] = {"ProdVerMajor", "ProdVerMinor", "ProdVerSubMajor", "ProdVerSubMinor"};
    static const char* const fileNames[4] = {"FileVerMajor", "FileVerMinor", "FileVerSubMajor", "FileVerSubMinor"};
    AddLabel(TabFixed, "Product Version (Numeric):", 8, 10, 180);
    AddLabel(TabFixed, "File Version (Numeric):", 8, 40, 180);
    // Boxes are 52 pixels apart, so the fourth one starts at 190 + 3 * 52 = 346.
    for (int i = 0; i < 4; ++i) {
        ProdVer[i] = Make<TVerNumberBox>(this, TabFixed, prodNames[i], 190 + i * 52, 8, 44, 22);
    }
    for (int i = 0; i < 4; ++i) {
        FileVer[i] = Make<TVerNumberBox>(this, TabFixed, fileNames[i], 190 + i * 52, 38, 44, 22);
    }
    AddLabel(TabFixed, "File Type:", 8, 72, 150);
    CbFileType = MakeList(this, TabFixed, "CbFileType", 8, 90, 200);
    AddLabel(TabFixed, "File OS:", 220, 72, 150);
    CbFileOS = MakeList(this, TabFixed, "CbFileOS", 220, 90, 200);
    AddLabel(TabFixed, "Language:", 8, 122, 150);
    CbLanguage = MakeList(this, TabFixed, "CbLanguage", 8, 140, 200);
    AddLabel(TabFixed, "Character Set:", 220, 122, 150);
    CbCharSet = MakeList(this, TabFixed, "CbCharSet", 220, 140, 200);
    // The lists are filled in table order, so an item index is the same as a table index, which is
    // what TVersionFields stores and VerEdLanguageId / VerEdCodePage look up.
    for (const char* t : VerEdFileTypes) CbFileType->GetItems().Add(t);
    for (const char* t : VerEdFileOSs) CbFileOS->GetItems().Add(t);
    for (const TVerEdLanguage& l : VerEdLanguages) CbLanguage->GetItems().Add(l.Name);
    for (const TVerEdCharSet& c : VerEdCharSets) CbCharSet->GetItems().Add(c.Name);

    auto* flags = Make<TPanel>(this, TabFixed, "GrpFlags", 8, 176, 412, 84);
    AddLabel(flags, "File Flags:", 8, 4, 150);
    ChkDebug = MakeCheck(this, flags, "ChkDebug", "Debug", 8, 26, 180);
    ChkPrerelease = MakeCheck(this, flags, "ChkPrerelease", "Prerelease", 200, 26, 180);
    ChkPrivate = MakeCheck(this, flags, "ChkPrivate", "Private", 8, 54, 180);
    ChkSpecial = MakeCheck(this, flags, "ChkSpecial", "Special", 200, 54, 180);
    // Only Private and Special get handlers, because only they enable the Private Build and
    // Special Build boxes.
    for (TBitCheckBox* c : {ChkPrivate, ChkSpecial}) c->OnClick = [this](TObject* s) { FlagClick(s); };

    // ---- String File Info
    struct TText {
        // One row of String File Info: where to store the box, its name and caption, and, for the
        // two build rows only, where to store the label that EnableBuildBoxes greys.
        TTextBox** Box;
        const char* Name;
        const char* Caption;
        TLabel** Label = nullptr;
    };
    const TText texts[] = {
        {&EdComments, "EdComments", "Comments:"},
        {&EdCompanyName, "EdCompanyName", "Company Name:"},
        {&EdFileDescription, "EdFileDescription", "File Description:"},
        {&EdFileVersion, "EdFileVersion", "File Version (Text):"},
        {&EdInternalName, "EdInternalName", "Internal Name:"},
        {&EdLegalCopyright, "EdLegalCopyright", "Legal Copyright:"},
        {&EdLegalTrademarks, "EdLegalTrademarks", "Legal Trademarks:"},
        {&EdOriginalFilename, "EdOriginalFilename", "Original Filename:"},
        {&EdProductName, "EdProductName", "Product Name:"},
        {&EdProductVersion, "EdProductVersion", "Product Version (Text):"},
        {&EdPrivateBuild, "EdPrivateBuild", "Private Build:", &LblPrivateBuild},
        {&EdSpecialBuild, "EdSpecialBuild", "Special Build:", &LblSpecialBuild},
    };
    // Rows are 24 pixels apart from 6, so the twelfth row sits at 6 + 11 * 24 = 270.
    int top = 6;
    for (const TText& t : texts) {
        TLabel* label = AddLabel(TabString, t.Caption, 8, top + 3, 160);
        if (t.Label) *t.Label = label;
        *t.Box = Make<TTextBox>(this, TabString, t.Name, 170, top, 250, 22);
        top += 24;
    }

    // ---- Options
    AddLabel(TabOptions, "Full Path to a 32-Bit Resource Compiler:", 8, 8, 400);
    EdPath32 = Make<TTextBox>(this, TabOptions, "EdPath32", 8, 26, 320, 22);
    AddLabel(TabOptions, "Full Path to a 16-Bit Resource Compiler:", 8, 54, 400);
    EdPath16 = Make<TTextBox>(this, TabOptions, "EdPath16", 8, 72, 320, 22);
    BtnBrowse = AddButton(TabOptions, "BtnBrowse", "Browse...", mrNone, 336, 48);
    BtnBrowse->OnClick = [this](TObject* s) { BtnBrowseClick(s); };
    // Browse fills whichever path box was entered last; until one is entered, that is the 32-bit
    // box.
    FLastPathBox = EdPath32;
    EdPath32->OnEnter = [this](TObject*) { FLastPathBox = EdPath32; };
    EdPath16->OnEnter = [this](TObject*) { FLastPathBox = EdPath16; };
    ChkDeleteRC = MakeCheck(this, TabOptions, "ChkDeleteRC", "Delete RC File After Compile", 8, 110, 300);
    ChkShowCompile = MakeCheck(this, TabOptions, "ChkShowCompile", "Show Resource Compilation", 8, 136, 300);
    ChkDontOpenLast = MakeCheck(this, TabOptions, "ChkDontOpenLast", "Don't Open Last Resource", 8, 162, 300);
    ChkCloseAfterCompile = MakeCheck(this, TabOptions, "ChkCloseAfterCompile", "Close After Compile", 8, 188, 300);
    ChkSaveSettings = MakeCheck(this, TabOptions, "ChkSaveSettings", "Save Settings On Close", 8, 214, 300);

    // ---- buttons
    BtnCompile = AddButton(this, "BtnCompile", "&Compile", mrOk, 8, 358);
    BtnCompile->OnClick = [this](TObject* s) { BtnCompileClick(s); };
    BtnClose = AddButton(this, "BtnClose", "C&lose", mrCancel, 92, 358);
    // Escape clicks this button, so while RunCompiler has turned it into Cancel, Escape ends the
    // compiler instead of the window.
    BtnClose->SetCancel(true);
    BtnCreateEdit = AddButton(this, "BtnCreateEdit", "Create/&Edit...", mrNone, 342, 358);
    BtnCreateEdit->SetWidth(110);
    BtnCreateEdit->OnClick = [this](TObject* s) { BtnCreateEditClick(s); };

    IniDialog = new TOpenDialog(this);
    IniDialog->SetTitle("Create/Edit Version Resource");
    IniDialog->SetFilter("Ini Files (*.ini)|*.ini|All Files (*.*)|*.*");
    IniDialog->SetDefaultExt("INI");
    // ofCreatePrompt lets a file that does not exist yet be picked; LoadVersionIni then gives the
    // defaults, and the file is first written by a compile or by FormClose.
    IniDialog->SetOptions(ofHideReadOnly | ofPathMustExist | ofCreatePrompt);
    CompilerDialog = new TOpenDialog(this);
    CompilerDialog->SetFilter("EXE Files (*.exe)|*.exe|All Files (*.*)|*.*");
    CompilerDialog->SetDefaultExt("EXE");
    CompilerDialog->SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist);
}

// Reads every control into a fresh TVersionFields: texts as typed, and -1 for a list with nothing
// selected.
TVersionFields TFrmVerEd::GetFields() const {
    TVersionFields f;
    for (int i = 0; i < 4; ++i) {
        f.FileVer[i] = FileVer[i]->GetText();
        f.ProdVer[i] = ProdVer[i]->GetText();
    }
    f.FileType = CbFileType->GetItemIndex();
    f.FileOS = CbFileOS->GetItemIndex();
    f.Language = CbLanguage->GetItemIndex();
    f.CharSet = CbCharSet->GetItemIndex();
    f.Debug = ChkDebug->GetChecked();
    f.Prerelease = ChkPrerelease->GetChecked();
    f.Private = ChkPrivate->GetChecked();
    f.Special = ChkSpecial->GetChecked();
    f.Comments = EdComments->GetText();
    f.CompanyName = EdCompanyName->GetText();
    f.FileDescription = EdFileDescription->GetText();
    f.FileVersion = EdFileVersion->GetText();
    f.InternalName = EdInternalName->GetText();
    f.LegalCopyright = EdLegalCopyright->GetText();
    f.LegalTrademarks = EdLegalTrademarks->GetText();
    f.OriginalFilename = EdOriginalFilename->GetText();
    f.PrivateBuild = EdPrivateBuild->GetText();
    f.ProductName = EdProductName->GetText();
    f.ProductVersion = EdProductVersion->GetText();
    f.SpecialBuild = EdSpecialBuild->GetText();
    return f;
}

void TFrmVerEd::SetFields(const TVersionFields& f) {
    for (int i = 0; i < 4; ++i) {
        FileVer[i]->SetText(f.FileVer[i]);
        ProdVer[i]->SetText(f.ProdVer[i]);
    }
    // An index the list does not have selects nothing.
    auto select = [](TComboBox* c, int index) {
        // For example, a stored FileOS of 9 in the eight-item list selects nothing instead of
        // failing.
        c->SetItemIndex(index >= 0 && index < c->GetItems().GetCount() ? index : -1);
    };
    select(CbFileType, f.FileType);
    select(CbFileOS, f.FileOS);
    select(CbLanguage, f.Language);
    select(CbCharSet, f.CharSet);
    ChkDebug->SetChecked(f.Debug);
    ChkPrerelease->SetChecked(f.Prerelease);
    ChkPrivate->SetChecked(f.Private);
    ChkSpecial->SetChecked(f.Special);
    EdComments->SetText(f.Comments);
    EdCompanyName->SetText(f.CompanyName);
    EdFileDescription->SetText(f.FileDescription);
    EdFileVersion->SetText(f.FileVersion);
    EdInternalName->SetText(f.InternalName);
    EdLegalCopyright->SetText(f.LegalCopyright);
    EdLegalTrademarks->SetText(f.LegalTrademarks);
    EdOriginalFilename->SetText(f.OriginalFilename);
    EdPrivateBuild->SetText(f.PrivateBuild);
    EdProductName->SetText(f.ProductName);
    EdProductVersion->SetText(f.ProductVersion);
    EdSpecialBuild->SetText(f.SpecialBuild);
    // The build boxes follow the flags just set.
    EnableBuildBoxes();
}

TVerEdSettings TFrmVerEd::GetSettings() const {
    TVerEdSettings s;
    s.LastFileOpened = FCurrentFile;
    s.Path32 = EdPath32->GetText();
    s.Path16 = EdPath16->GetText();
    s.DeleteRC = ChkDeleteRC->GetChecked();
    s.ShowCompile = ChkShowCompile->GetChecked();
    s.DontOpenLastFile = ChkDontOpenLast->GetChecked();
    s.CloseOnCompile = ChkCloseAfterCompile->GetChecked();
    s.SaveSettingsOnClose = ChkSaveSettings->GetChecked();
    s.OpenPage = PageControl1->GetActivePageIndex() + 1;
    return s;
}

// The current file, its label and the controls change only when the load succeeds; on failure the
// warning is shown and the previous file and fields stay as they were.
bool TFrmVerEd::LoadFile(const std::string& fileName) {
    TVersionFields fields;
    try {
        LoadVersionIni(fileName, fields);
    } catch (const std::exception&) {
        MessageDlg("Unable to open: " + fileName, mtWarning, mbOK);
        return false;
    }
    FCurrentFile = fileName;
    LblCurrentFile->SetCaption(fileName);
    SetFields(fields);
    return true;
}

void TFrmVerEd::EnableBuildBoxes() {
    const bool priv = ChkPrivate->GetChecked(), special = ChkSpecial->GetChecked();
    LblPrivateBuild->SetEnabled(priv);
    EdPrivateBuild->SetEnabled(priv);
    LblSpecialBuild->SetEnabled(special);
    EdSpecialBuild->SetEnabled(special);
}

void TFrmVerEd::FlagClick(TObject*) { EnableBuildBoxes(); }

bool TFrmVerEd::KeepWaiting() {
    // Clicks on Cancel are handled inside ProcessMessages; returning false then tells the compiler
    // run to end the compiler.
    GetApplication().ProcessMessages();
    return !FCancelCompile;
}

void TFrmVerEd::BtnCompileClick(TObject*) {
    // KeepWaiting pumps messages during a run, so a second Compile click could re-enter here; this
    // guard ignores it.
    if (FCompiling) return;
    if (!FCurrentFile.empty()) {
        RunCompiler();
        // A compiler that failed says why; a run the user asked to see
        // shows what the compiler wrote.
        const std::string output = Trim(FLastRun.Output);
        // For example, exit code 1 with no output gives "The resource compiler failed (exit code
        // 1)."; a cancelled run shows no message at all.
        if (!FLastRun.Cancelled && FLastRun.ExitCode != 0)
            MessageDlg("The resource compiler failed (exit code " + IntToStr(FLastRun.ExitCode) + ")" +
                           (output.empty() ? std::string(".") : ":\n\n" + output),
                       mtWarning, mbOK);
        else if (!FLastRun.Cancelled && ChkShowCompile->GetChecked() && !output.empty())
            MessageDlg(output, mtInformation, mbOK);
    }
    // "Close After Compile" closes the window even when no file was loaded and nothing was
    // compiled.
    if (ChkCloseAfterCompile->GetChecked()) SetModalResult(mrOk);
}

void TFrmVerEd::RunCompiler() {
    // While the compiler runs the window repaints, and its Close
    // button ends the compiler instead of the window.
    FCompiling = true;
    FCancelCompile = false;
    // Kept so the button gets back its exact caption afterwards.
    const std::string closeCaption = BtnClose->GetCaption();
    BtnClose->SetCaption("&Cancel");
    BtnClose->SetModalResult(mrNone);
    BtnClose->OnClick = [this](TObject*) { CancelCompile(); };
    BtnCompile->SetEnabled(false);
    BtnCreateEdit->SetEnabled(false);
    PageControl1->SetEnabled(false);
    const TCursor cursor = GetScreenCursor();
    SetScreenCursor(crHourGlass);
    // The restore also runs when CompileVersionResource raises, for example EFCreateError when the
    // compiler cannot start, so the window never stays locked with a Cancel button.
    TScopeExit restore([&] {
        SetScreenCursor(cursor);
        FCompiling = false;
        BtnClose->SetCaption(closeCaption);
        BtnClose->SetModalResult(mrCancel);
        BtnClose->OnClick = nullptr;
        BtnCompile->SetEnabled(true);
        BtnCreateEdit->SetEnabled(true);
        PageControl1->SetEnabled(true);
    });
    // When this raises, FLastRun keeps the previous run's result and the exception leaves
    // BtnCompileClick before any message is shown.
    FLastRun = CompileVersionResource(FCurrentFile, GetFields(), GetSettings(), [this] { return KeepWaiting(); });
}

void TFrmVerEd::BtnCreateEditClick(TObject*) {
    // Starts at "VERSION.INI" when no file is loaded, otherwise at the current file.
    IniDialog->SetFileName(FCurrentFile.empty() ? "VERSION.INI" : FCurrentFile);
    if (!IniDialog->Execute()) return;
    LoadFile(IniDialog->GetFileName());
}

void TFrmVerEd::BtnBrowseClick(TObject*) {
    // Falls back to the 32-bit box when no path box has been recorded.
    TTextBox* box = FLastPathBox ? FLastPathBox : EdPath32;
    CompilerDialog->SetTitle(box == EdPath16 ? "Locate 16-Bit Resource Compiler" : "Locate 32-Bit Resource Compiler");
    CompilerDialog->SetFileName(box->GetText());
    // Compilers here carry no ".exe": the dialog starts on all files.
    CompilerDialog->SetFilterIndex(2);
    if (CompilerDialog->Execute()) box->SetText(CompilerDialog->GetFileName());
}

void TFrmVerEd::FormClose() {
    // Only with "Save Settings On Close" checked and a file loaded; an EIniFileException from
    // SaveVersionIni passes to the caller.
    if (ChkSaveSettings->GetChecked() && !FCurrentFile.empty()) SaveVersionIni(FCurrentFile, GetFields());
}

// The unique_ptr destroys the window, and so writes the settings, even when FormClose raises.
int ShowVersionEditor(TComponent* owner) {
    std::unique_ptr<TFrmVerEd> form(new TFrmVerEd(owner));
    FrmVerEd = form.get();
    const int result = form->ShowModal();
    form->FormClose();
    return result;
}

TVerEdSettings ReadVerEdSettings() { return ReadVerEdSettings(GetResourceCompilerPath(), ResourceCompilerStandIn()); }
