/*
 * Builds the find-files window in code and runs its search on the window's own thread. FindClick
 * sets the masks and start folder, runs the search, then AddRows turns the found items into rows,
 * sorts them and fills the list. The search's progress callback handles pending window events, so
 * Stop and close requests arrive during the search. They act through two shared flags: FSearching,
 * and FCloseWhenDone, which defers a close until the search has returned. Execute shows the window
 * modally and opens the double-clicked file through the host.
 */
#include "app/tools/find_files/findfile.h"

#include "app/tools/shared/DialogParts.h"
#include "app/tools/shared/SearchHistory.h"
#include "components/shell/RegistryEnhanced.h"
#include "engine/Utils.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileTypes.h"
#include "platform/ui/LocaleSettings.h"
#include "platform/ui/ScreenArea.h"

namespace {

// Each box's remembered texts are kept under its own subkey of the window's settings key.
std::string PatternKey() { return std::string(FindFilesKey) + "pattern\\"; }
std::string StartDirKey() { return std::string(FindFilesKey) + "StartDir\\"; }

}  // namespace

TFrmFind::TFrmFind(TComponent* owner) : TForm(owner) {
    SetName("FrmFind");
    SetCaption("Find Files");
    const TRect r = ScreenCentredBounds(560, 400);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    MainMenu1 = new TMainMenu(this);
    auto menu = [&](const char* caption) {
        auto* m = new TMenuItem(this);
        m->SetCaption(caption);
        MainMenu1->GetItems()->Add(m);
        return m;
    };
    auto item = [&](TMenuItem* parent, const char* caption) {
        auto* i = new TMenuItem(this);
        i->SetCaption(caption);
        parent->Add(i);
        return i;
    };
    TMenuItem* file = menu("&File");
    item(file, "&Close")->OnClick = [this](TObject*) { Close(); };
    TMenuItem* view = menu("&View");
    LargeIcons = item(view, "Lar&ge Icons");
    SmallIcons = item(view, "S&mall Icons");
    ListItem = item(view, "&List");
    Details = item(view, "&Details");
    const std::pair<TMenuItem*, TViewStyle> styles[] = {
        {LargeIcons, vsIcon}, {SmallIcons, vsSmallIcon}, {ListItem, vsList}, {Details, vsReport}};
    // Each menu item and its style are copied into the click handler, so every item switches the
    // list to its own style.
    for (auto [i, style] : styles) i->OnClick = [this, i = i, style = style](TObject*) { ViewClick(i, style); };
    // Details is checked to match the report style the list is given below.
    Details->SetChecked(true);
    SetMenu(MainMenu1);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetHeight(20);
    SetAlign(StatusBar1, alBottom);
    StatusBar1->AddPanel().SetWidth(150);
    // Panel 0 holds the found count; panel 1 holds the folder being searched.
    StatusBar1->GetPanel(0).SetText("0 item(s) found.");
    StatusBar1->AddPanel().SetWidth(400);

    auto* top = new TPanel(this);
    top->SetParent(this);
    top->SetHeight(104);
    SetAlign(top, alTop);
    auto box = [&](int y) {
        auto* c = new TComboBox(this);
        c->SetParent(top);
        c->SetBounds(88, y, 260, 24);
        // Leaving either box adds its typed text to that box's remembered list.
        c->OnExit = [this](TObject* s) { BoxExit(s); };
        return c;
    };
    Label1 = AddLabel(top, "&Named :", 8, 12, 76, 18);
    Named = box(8);
    Label2 = AddLabel(top, "&Look in :", 8, 42, 76, 18);
    LookIn = box(38);
    BrowseBtn = AddButton(top, "BrowseBtn", "&Browse...", mrNone, 356, 38);
    // Browse starts disabled and is enabled only when the folder box gets the focus.
    BrowseBtn->SetEnabled(false);
    BrowseBtn->SetTabStop(false);
    FindBtn = AddButton(top, "FindBtn", "&Find", mrNone, 460, 6);
    CloseBtn = AddButton(top, "CloseBtn", "&Close", mrCancel, 460, 36);
    CloseBtn->SetCancel(true);
    StopBtn = AddButton(top, "StopBtn", "&Stop", mrNone, 460, 66);
    StopBtn->SetEnabled(false);
    SubFolders = new TBitCheckBox(this);
    SubFolders->SetParent(top);
    SubFolders->SetCaption("Include &subfolders");
    SubFolders->SetTabStop(true);
    SubFolders->SetBounds(88, 70, 180, 20);
    // No end is known: the bar only shows that work goes on.
    Animate1 = new TProgressBar(this);
    Animate1->SetParent(top);
    Animate1->SetBounds(280, 72, 160, 16);
    // With a maximum of 0 the bar has no range to fill.
    Animate1->SetMax(0);
    Animate1->SetVisible(false);

    FileList = new TListView(this);
    FileList->SetParent(this);
    SetAlign(FileList, alClient);
    FileList->SetViewStyle(vsReport);
    FileList->SetReadOnly(true);
    for (auto [caption, width] : {std::pair<const char*, int>{"Name", 120}, {"In Folder", 120}, {"Size", 85},
                                  {"Type", 85}, {"Modified", 85}}) {
        TListColumn& column = FileList->AddColumn();
        column.SetCaption(caption);
        column.SetWidth(width);
    }

    BrowseDirectoryDlg1 = new TBrowseDirectoryDlg(this);
    BrowseDirectoryDlg1->SetStatusText("Select directory to search from");
    FileFind1 = new TFileFind(this);
    FileFind1->OnSearchEvent = [this](TObject* s, const std::string& n) { FileFind1SearchEvent(s, n); };
    FileFind1->OnFoundItem = [this](TObject* s) { FileFind1FoundItem(s); };
    // The search runs on this window's thread: at every file the window
    // handles its pending events, so it repaints and a click on Stop is
    // seen.
    FileFind1->OnProgress = [this](const std::string&) {
        // The stop flag is returned after the events are handled, so a Stop click or a close
        // handled during this call is reported to the search at the same file.
        GetApplication().ProcessMessages();
        return FileFind1->StopSearch;
    };

    // The remembered texts, the first of each shown.
    ReadHistory(PatternKey(), FindFilesHistoryCount, Named->GetItems());
    ReadHistory(StartDirKey(), FindFilesHistoryCount, LookIn->GetItems());
    // A box with no history stays empty.
    for (TComboBox* c : {Named, LookIn})
        if (c->GetItems().GetCount() > 0) c->SetItemIndex(0);
    TRegistryEnhanced reg(nullptr);
    reg.SetKey(FindFilesKey);
    // The switch is stored as a Y/N text; when it is missing the default "N" leaves subfolders
    // off.
    FileFind1->SetRecursive(YNToBool(reg.ReadValueDef("Subdirectories", "N").AsString()));
    SubFolders->SetChecked(FileFind1->GetRecursive());
    // The finder's recursion follows the check box directly, so the next search uses the switch's
    // current state.
    SubFolders->OnClick = [this](TObject*) { FileFind1->SetRecursive(SubFolders->GetChecked()); };

    FindBtn->OnClick = [this](TObject* s) { FindClick(s); };
    StopBtn->OnClick = [this](TObject* s) { StopClick(s); };
    // Closing stops a search that runs.
    CloseBtn->OnClick = [this](TObject* s) { StopClick(s); };
    BrowseBtn->OnClick = [this](TObject* s) { BrowseClick(s); };
    FileList->OnDblClick = [this](TObject* s) { FileListDblClick(s); };
    // From here, whichever control takes the focus decides whether Browse is enabled.
    OpenRowsOnEnter(*FileList);
    // Browse works while the folder's box has the focus: any other control
    // that takes the focus switches it off (Browse itself takes none).
    LookIn->OnEnter = [this](TObject*) { BrowseBtn->SetEnabled(true); };
    // Browse is absent from this list: it takes no focus, so clicking it does not disable itself.
    for (TWinControl* c : std::initializer_list<TWinControl*>{Named, SubFolders, FindBtn, CloseBtn, StopBtn, FileList})
        c->OnEnter = [this](TObject*) { BrowseBtn->SetEnabled(false); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    Realign();
}

TFrmFind::~TFrmFind() {
    // The destructor writes back what the constructor read, including entries added by BoxExit
    // during this session.
    WriteHistory(PatternKey(), FindFilesHistoryCount, Named->GetItems());
    WriteHistory(StartDirKey(), FindFilesHistoryCount, LookIn->GetItems());
    TRegistryEnhanced reg(nullptr);
    reg.SetKey(FindFilesKey);
    // Stored as Y/N, the same form the constructor reads.
    reg.WriteValue("Subdirectories", TVariant(BoolToYN(SubFolders->GetChecked())));
}

void TFrmFind::Execute(TFindFilesHost& host) {
    ChosenFile.clear();
    ShowModal();
    // Typed texts count as left when the window closes.
    BoxExit(Named);
    BoxExit(LookIn);
    // Nothing is opened when no row was double-clicked or when the chosen file is already the
    // host's active file.
    if (ChosenFile.empty() || ChosenFile == host.GetActiveFileName()) return;
    if (!FileExists(ChosenFile)) {
        // Deleted or moved since it was found.
        MessageDlg(ChosenFile + "\rdoesn't exist.", mtWarning, mbOK);
        return;
    }
    // The last-file value is set before the file is opened.
    host.SetLastFile(ChosenFile);
    host.OpenFile(ChosenFile);
}

void TFrmFind::BoxExit(TObject* sender) {
    // Only the two combo boxes are wired to this handler, so the cast holds.
    auto* box = static_cast<TComboBox*>(sender);
    RememberEntry(box->GetItems(), box->GetText());
}

void TFrmFind::ViewClick(TMenuItem* item, TViewStyle style) {
    FileList->SetViewStyle(style);
    for (TMenuItem* i : {LargeIcons, SmallIcons, ListItem, Details}) i->SetChecked(i == item);
}

void TFrmFind::FindClick(TObject*) {
    // The count, the folder text, the list and the rows are cleared before the inputs are checked,
    // so an empty box also leaves an empty result.
    StatusBar1->GetPanel(0).SetText("0 item(s) found.");
    StatusBar1->GetPanel(1).SetText("");
    FileList->ClearItems();
    FRows.clear();
    if (Named->GetText().empty()) {
        MessageDlg("No files to find", mtWarning, mbOK);
        return;
    }
    if (LookIn->GetText().empty()) {
        MessageDlg("No start folder entered", mtWarning, mbOK);
        return;
    }
    Animate1->SetVisible(true);
    // For example, "unit" is searched as "unit*".
    FileFind1->SetFilePattern(FindFilesPattern(Named->GetText()));
    FileFind1->SetStartDir(LookIn->GetText());
    FindBtn->SetEnabled(false);
    StopBtn->SetEnabled(true);
    // From here until the search returns, Stop and a close request only set flags.
    FSearching = true;
    std::string refused;
    try {
        FileFind1->Search();
    } catch (const EFileFindChDir& e) {
        // A start folder that is not there or cannot be entered: said once
        // the window is ready again, or the empty list looks like a search
        // that found nothing.
        refused = e.Message();
    } catch (const std::exception&) {
        // Stopped: what was found stays.
    }
    // Cleared right after the search returns, so a close handled from now on is allowed straight
    // away.
    FSearching = false;
    try {
        StatusBar1->GetPanel(1).SetText("");
        AddRows();
    } catch (const std::exception&) {
        // A file gone meanwhile, say: the rows made so far stay.
    }
    StopBtn->SetEnabled(false);
    FindBtn->SetEnabled(true);
    Animate1->SetVisible(false);
    // A close asked for during the search happens now, and any start-folder message is then
    // dropped.
    if (FCloseWhenDone) {
        FCloseWhenDone = false;
        Close();
    } else if (!refused.empty()) {
        MessageDlg(refused, mtWarning, mbOK);
    }
}

void TFrmFind::AddRows() {
    // The locale's separator is used so that sizes such as "1.5 KB" follow the user's number
    // format.
    const char separator = LocaleSettings().DecimalSeparator;
    for (const TFoundItem& found : FileFind1->GetFoundItems()) {
        TFoundFileRow row;
        row.FullName = found.FileName;
        row.Caption = ExtractFileName(found.FileName);
        row.Size = FormatFileSize(FileSizeOf(found.FileName), separator);
        row.Type = FileTypeName(found.FileName);
        const int64_t age = FileAge(found.FileName);
        // The age is divided by 10^9 to give seconds for time_t; a negative age leaves the column
        // empty.
        row.Modified = age < 0 ? std::string() : ModifiedText(std::time_t(age / 1000000000));
        FRows.push_back(std::move(row));
    }
    // The rows are sorted before the list is filled, so the list order and FRows order are the
    // same.
    SortFoundFiles(FRows);
    FileList->BeginUpdate();
    const TViewStyle style = FileList->GetViewStyle();
    // The rows are added while the list is in list view, and the user's style is put back
    // afterwards.
    FileList->SetViewStyle(vsList);
    for (size_t i = 0; i < FRows.size(); ++i) {
        const TFoundFileRow& r = FRows[i];
        TListItem& item = FileList->AddItem();
        item.SetCaption(r.Caption);
        item.SetIconFile(r.FullName);
        for (const std::string* s : {&r.FullName, &r.Size, &r.Type, &r.Modified}) item.GetSubItems().Add(*s);
        // Each item stores its index into FRows, which FileListDblClick uses to find the row's
        // full name.
        item.SetData(intptr_t(i));
    }
    FileList->SetViewStyle(style);
    FileList->EndUpdate();
}

void TFrmFind::FileFind1SearchEvent(TObject*, const std::string& fName) {
    StatusBar1->GetPanel(1).SetText("Searching " + ExtractFilePath(fName));
}

void TFrmFind::FileFind1FoundItem(TObject*) {
    StatusBar1->GetPanel(0).SetText(IntToStr(FileFind1->GetFilesFound().GetCount()) + " item(s) found.");
}

void TFrmFind::StopClick(TObject*) {
    // When no search runs this does nothing, so the flag cannot carry over into the next search.
    if (FSearching) FileFind1->StopSearch = true;
}

void TFrmFind::BrowseClick(TObject*) {
    // The dialog opens at the typed folder only when that folder exists.
    if (DirectoryExists(LookIn->GetText())) BrowseDirectoryDlg1->SetSelection(LookIn->GetText());
    if (BrowseDirectoryDlg1->Execute()) LookIn->SetText(BrowseDirectoryDlg1->GetSelection());
    // Returning the focus to the folder box keeps Browse enabled.
    if (LookIn->CanFocus()) LookIn->SetFocus();
}

void TFrmFind::FileListDblClick(TObject*) {
    const int index = FileList->GetItemIndex();
    // Without a selected item the index is -1 and nothing is chosen.
    if (index < 0 || index >= FileList->GetItemCount()) return;
    ChosenFile = FRows[size_t(FileList->GetItem(index).GetData())].FullName;
    // Closing ends the modal loop, and Execute then opens ChosenFile.
    Close();
}

void TFrmFind::FormCloseQuery(TObject*, bool& canClose) {
    // When no search runs, the close goes ahead unchanged.
    if (!FSearching) return;
    // The search runs on this window's events: it is stopped first and the
    // window closes once it has ended.
    FileFind1->StopSearch = true;
    FCloseWhenDone = true;
    canClose = false;
}
