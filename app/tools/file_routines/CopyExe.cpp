/*
 * Builds and runs the release copier window: two history boxes for the scan folder and the
 * destination, one folder picker, a progress bar, and Start and Exit. Start checks both texts,
 * runs a recursive "*.exe" search on the window's own thread, and hands the found list to
 * CopyReleaseFiles. That call advances the bar once per entry, and the counts it returns are
 * reported. FLastBox records the box entered last, so the picker still knows which box it serves
 * when neither has the focus. ShowReleaseCopier owns the window for one modal run and stores both
 * histories afterwards.
 */
#include "app/tools/file_routines/CopyExe.h"

#include <memory>

#include "app/tools/shared/DialogParts.h"

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenArea.h"

// Set and cleared only by ShowReleaseCopier.
TFrmCopExe* FrmCopExe = nullptr;

TFrmCopExe::TFrmCopExe(TComponent* owner) : TForm(owner) {
    SetName("FrmCopExe");
    SetCaption("Copy All Executables");
    const TRect r = ScreenCentredBounds(440, 190);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    SetFormBorderStyle(bsDialog);
    // Each box loads its history from its own key between BeginLoading and EndLoading and keeps at
    // most 25 entries; entering it makes it the picker's fallback box.
    auto history = [this](const char* name, const char* key, int top) {
        auto* c = new TComboBoxW(this);
        c->SetName(name);
        c->SetParent(this);
        c->SetBounds(90, top, 300, 24);
        c->BeginLoading();
        c->SetKey(key);
        c->SetMaxHistoryItems(25);
        c->EndLoading();
        c->OnEnter = [this, c](TObject*) { FLastBox = c; };
        return c;
    };
    AddLabel(this, "Scan from :", 8, 16, 80);
    CbFrom = history("CbFrom", "\\Software\\Vorn\\Tadrix\\Release\\From", 12);
    AddLabel(this, "Copy to :", 8, 48, 80);
    CbTo = history("CbTo", "\\Software\\Vorn\\Tadrix\\Release\\To", 44);
    BtnBrowse = new TToolbarButton(this);
    BtnBrowse->SetParent(this);
    BtnBrowse->SetCaption("&Broswe");
    BtnBrowse->SetDisplayMode(dmTextOnly);
    BtnBrowse->SetFlat(false);
    BtnBrowse->OnClick = [this](TObject* s) { BtnBrowseClick(s); };
    {
        // As wide as its caption needs, at the window's right edge; the
        // boxes take what is left beside it.
        TCanvas canvas;
        canvas.SetFont(BtnBrowse->GetFont());
        // The caption's width without its hotkey marker, plus two "x" widths and 4 pixels: a
        // 50-pixel caption with 8-pixel letters gives 50 + 16 + 4 = 70, so the button spans 362 to
        // 432.
        const int width = canvas.TextWidth(StripHotkey(BtnBrowse->GetCaption())) + canvas.TextWidth("xx") + 4;
        const int right = 432, left = right - width;
        BtnBrowse->SetBounds(left, 28, width, 24);
        // Each box ends 6 pixels left of the button: a box starting at 90 beside a button at 362
        // gets 362 - 6 - 90 = 266.
        for (TComboBoxW* box : {CbFrom, CbTo}) box->SetWidth(left - 6 - box->GetLeft());
    }

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->SetParent(this);
    ProgressBar1->SetBounds(8, 84, 424, 18);
    ProgressBar1->SetMin(0);
    // Placeholder range; BtnStartClick sets the maximum from the number of files found.
    ProgressBar1->SetMax(100);

    // Its result mrAll ends the modal run once the click is handled, unless BtnStartClick takes it
    // back.
    BtnStart = AddButton(this, "BtnStart", "&Start", mrAll, 272, 116);
    BtnStart->SetDefault(true);
    BtnStart->OnClick = [this](TObject* s) { BtnStartClick(s); };
    BtnExit = AddButton(this, "BtnExit", "E&xit", mrCancel, 357, 116);
    BtnExit->SetCancel(true);

    FileFind1 = new TFileFind(this);
    FileFind1->SetFilePattern("*.exe");
    FileFind1->SetMatchEnabled(false);
    // Subfolders of the start folder are searched too.
    FileFind1->SetRecursive(true);
    // The search runs on this window's thread: at every file the window
    // handles its pending events, so it keeps painting.
    FileFind1->OnProgress = [](const std::string&) {
        GetApplication().ProcessMessages();
        return false;
    };
    BrowseDirectoryDlg1 = new TBrowseDirectoryDlg(this);
    BrowseDirectoryDlg1->SetParent(this);
}

void TFrmCopExe::BtnStartClick(TObject*) {
    // A warning keeps the window open: the button's result is taken back.
    auto refuse = [this](const std::string& text) {
        // Cleared first so the warning does not leave the window closing behind it.
        SetModalResult(mrNone);
        MessageDlg(text, mtWarning, mbOK);
        // Leaves the handler by exception, so each later check runs only when all earlier ones
        // passed.
        Abort();
    };
    const std::string from = CbFrom->GetText(), to = CbTo->GetText();
    if (from.empty()) refuse("Start directory is required");
    if (to.empty()) refuse("Destination directory is required");
    // Only the destination is checked here, after expansion; a start folder that cannot be entered
    // surfaces as EFileFindChDir from the search.
    if (!DirectoryExists(ExpandFileName(to))) refuse("The directory " + to + " doesn't exist.");

    FileFind1->SetStartDir(from);
    {
        // The guard restores the previous cursor when the block ends, also when refuse throws out
        // of the catch.
        const TCursor cursor = GetScreenCursor();
        SetScreenCursor(crHourGlass);
        TScopeExit restore([cursor] { SetScreenCursor(cursor); });
        try {
            FileFind1->Search();
        } catch (const EFileFindChDir& e) {
            // The search's own message is shown and the window stays open.
            refuse(e.Message());
        }
    }
    const TStringList& found = FileFind1->GetFilesFound();
    // Kept at 0 or more when nothing was found.
    ProgressBar1->SetMax(std::max(found.GetCount() - 1, 0));
    ProgressBar1->SetPosition(0);
    // The counts are kept for GetLastCopy; the callback advances the bar by one per list entry.
    FLastCopy = CopyReleaseFiles(found, ExpandFileName(to),
                                 [this] { ProgressBar1->SetPosition(ProgressBar1->GetPosition() + 1); });
    MessageDlg(ReleaseCopyMessage(FLastCopy), mtInformation, mbOK);
    ProgressBar1->SetPosition(0);
}

void TFrmCopExe::BtnBrowseClick(TObject*) {
    TWinControl* active = GetActiveControl();
    // The focused box wins; with the focus elsewhere, for example on the button, the box entered
    // last is used, and it is null before any box was entered.
    TComboBoxW* box = active == CbTo ? CbTo : active == CbFrom ? CbFrom : FLastBox;
    if (box == CbTo) BrowseDirectoryDlg1->SetStatusText("Select directory where files will be copied to.");
    else if (box == CbFrom) BrowseDirectoryDlg1->SetStatusText("Select directory where scan will start to find *.exe files.");
    // The status text is set only for the two boxes and cleared after each use, so an empty one
    // here means no known box.
    if (!box || BrowseDirectoryDlg1->GetStatusText().empty()) return;
    BrowseDirectoryDlg1->SetSelection(box->GetText());
    if (BrowseDirectoryDlg1->Execute()) {
        const std::string folder = BrowseDirectoryDlg1->GetSelection();
        // A trailing delimiter is dropped except from a one-character selection, so "/" stays "/"
        // while "/opt/build/" becomes "/opt/build".
        box->SetText(folder.size() > 1 ? ExcludeTrailingPathDelimiter(folder) : folder);
    }
    // Cleared so the check above sees an empty text unless this click set it.
    BrowseDirectoryDlg1->SetStatusText("");
}

void TFrmCopExe::FormClose() {
    // Each box writes its list back under the key it loaded from.
    for (TComboBoxW* c : {CbFrom, CbTo}) c->SaveHistory();
}

int ShowReleaseCopier(TComponent* owner) {
    // The unique_ptr frees the window on every path out.
    std::unique_ptr<TFrmCopExe> form(new TFrmCopExe(owner));
    FrmCopExe = form.get();
    // Declared after the form, so it runs first on exit: the global is null before the window is
    // destroyed.
    TScopeExit clear([] { FrmCopExe = nullptr; });
    const int result = form->ShowModal();
    // Runs whatever the modal result, so the histories are stored after Exit as well.
    form->FormClose();
    return result;
}
