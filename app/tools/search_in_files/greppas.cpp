/*
 * Builds and runs the search-in-files window and the helpers that turn its hits into ".gsr" text
 * and back. FindClick copies the boxes into FileFind1 and runs the search on the window's own
 * thread, with events handled at every file. Its rows are then stored in FRows and listed. Opening
 * a hit stores SelectedFile, SelectedLine and SelectedText and closes the window, and FormClose
 * then drives the host to open the file and select the text. A close or a StopSearchThen call made
 * during a search only sets the stop flag, and FindClick finishes the close and runs the queued
 * calls once Search returns.
 */
#include "app/tools/search_in_files/greppas.h"

#include <algorithm>

#include "app/tools/shared/DialogParts.h"
#include "components/shell/RegistryEnhanced.h"
#include "engine/Utils.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenArea.h"

namespace {

// The registry key under which the window's three "Y"/"N" settings are read in the constructor and
// written in the destructor; GrepKey puts "Grep\" before each setting's name.
const char* const SettingsKey = "\\Software\\Vorn\\Tadrix\\";

// Only pads, never cuts: a string already Width long or longer comes back unchanged.
std::string PadRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

// ---------------------------------------------------------------- the result text

std::string GrepResultText(const std::vector<TFoundItem>& rows) {
    // Every row is padded to one column width, so the longest file name has to be known before any
    // line is written.
    size_t longest = 0;
    for (const TFoundItem& r : rows) longest = std::max(longest, r.FileName.size());
    // Rounds up to the next multiple of 8 and is always above Longest: 13 gives 16 and 16 gives
    // 24. With the 4 added below, the "<<" and ">>" around a name always leave at least one blank
    // after it.
    const size_t width = (longest / 8 + 1) * 8;
    std::string out;
    for (const TFoundItem& r : rows) {
        // A line number of 0 or below is written as blanks; one longer than 6 digits keeps its
        // first 6, so 1234567 is written as 123456.
        const std::string number = r.Line > 0 ? std::to_string(r.Line).substr(0, 6) : std::string();
        out += PadRight("<<" + r.FileName + ">>", width + 4) + " " + PadRight(number, 6) + r.Text + "\r\n";
    }
    return out;
}

// Reads back what GrepResultText writes: "<<a.pas>>   42  text" gives "a.pas" and 42.
bool ReadGrepResultLine(const std::string& line, std::string& fileName, int& lineNo) {
    const size_t open = line.find("<<");
    if (open == std::string::npos) return false;
    // The search for ">>" starts after "<<", so a ">>" in front of the name cannot end it.
    const size_t close = line.find(">>", open + 2);
    if (close == std::string::npos) return false;
    fileName = line.substr(open + 2, close - open - 2);
    size_t i = close + 2;
    while (i < line.size() && line[i] == ' ') ++i;
    // At most 9 digits are taken, so std::stoi stays within int and cannot throw on a longer run.
    size_t end = i;
    while (end < line.size() && end - i < 9 && IsAsciiDigit(static_cast<unsigned char>(line[end]))) ++end;
    lineNo = end > i ? std::stoi(line.substr(i, end - i)) : 0;
    return true;
}

// The name of the tab that OpenResultsClick opens for the search results.
std::string GrepTabName(const std::string& searchText) {
    if (searchText.empty()) return "grep.gsr";
    // Cuts by bytes, so a multi-byte character at the eighth byte may be split.
    std::string name = searchText.substr(0, 8);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' ||
            static_cast<unsigned char>(c) < 32)
            c = '_';
    // After the replacements a text such as "." or ".." would still name a folder, so it becomes
    // "_".
    if (name == "." || name == "..") name = "_";
    return name + ".gsr";
}

// The result is 1-based and is used by FormClose as p - 1 for the 0-based column.
int FindTextInLine(const std::string& line, const std::string& text, bool caseSensitive) {
    // An empty search text gives 0, so FormClose selects nothing.
    if (text.empty()) return 0;
    // Lower-casing both sides makes the search case-blind while keeping the positions, since
    // LowerCase keeps the length.
    return int(caseSensitive ? Pos(text, line) : Pos(LowerCase(text), LowerCase(line)));
}

// ---------------------------------------------------------------- the window

TFrmGrep::TFrmGrep(TComponent* owner, TGrepHost& host) : TForm(owner), FHost(host) {
    SetName("FrmGrep");
    SetCaption("Grep (Search in Files)");
    const TRect r = ScreenCentredBounds(600, 440);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    MainMenu1 = new TMainMenu(this);
    auto* file = new TMenuItem(this);
    file->SetCaption("&File");
    MainMenu1->GetItems()->Add(file);
    // Each menu item is added to the File menu in the order the calls below make.
    auto item = [&](const std::string& caption, const std::string& shortCut) {
        auto* i = new TMenuItem(this);
        i->SetCaption(caption);
        i->SetShortCut(TextToShortCut(shortCut));
        file->Add(i);
        return i;
    };
    OpenSelectedItem = item("Open &Selected File", "Ctrl+S");
    // Stays off until AddRows lists at least one row.
    OpenSelectedItem->SetEnabled(false);
    OpenResultsItem = item("&Open Search Results As New File", "Ctrl+O");
    item("-", "");
    ExitItem = item("E&xit", "Alt+F4");
    SetMenu(MainMenu1);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetHeight(20);
    SetAlign(StatusBar1, alBottom);
    StatusBar1->AddPanel().SetWidth(200);
    StatusBar1->GetPanel(0).SetText("0 item(s) found.");
    StatusBar1->AddPanel().SetWidth(400);

    TopPanel = new TPanel(this);
    TopPanel->SetParent(this);
    TopPanel->SetHeight(150);
    SetAlign(TopPanel, alTop);

    // Labels are placed 4 pixels below their box's top so their text lines up with the box.
    auto label = [&](const std::string& caption, int top) {
        auto* l = new TLabel(this);
        l->SetParent(TopPanel);
        l->SetCaption(caption);
        l->SetBounds(8, top + 4, 100, 18);
        return l;
    };
    // History boxes share one shape; each keeps up to 25 past entries under its own registry key,
    // which is saved in FormClose.
    auto history = [&](const std::string& key, int top) {
        auto* c = new TComboBoxW(this);
        c->SetParent(TopPanel);
        c->SetBounds(110, top, 370, 24);
        c->BeginLoading();
        c->SetKey(key);
        c->SetMaxHistoryItems(25);
        return c;
    };
    StartDirLabel = label("Start directory :", 8);
    StartDir = history("\\Software\\Vorn\\Tadrix\\Grep\\StartDir\\", 8);
    PatternLabel = label("File pattern :", 38);
    FilePattern = history("\\Software\\Vorn\\Tadrix\\Grep\\pattern\\", 38);
    TextLabel = label("Text to find :", 68);
    SearchText = history("\\Software\\Vorn\\Tadrix\\Grep\\SeacrhStr\\", 68);
    // The home folder stands for the drive a Windows user starts from.
    StartDir->SetText(HomeFolder());
    FilePattern->SetText("*");
    // EndLoading comes after the default texts are set; each box had BeginLoading called when it
    // was made.
    for (TComboBoxW* c : {StartDir, FilePattern, SearchText}) c->EndLoading();

    auto check = [&](const std::string& caption, int left) {
        auto* c = new TBitCheckBox(this);
        c->SetParent(TopPanel);
        c->SetCaption(caption);
        c->SetBounds(left, 100, 150, 22);
        return c;
    };
    CaseSensitive = check("Case Sensitive", 8);
    SubDirectories = check("Search Subdirectories", 160);
    HideDuringSearch = check("Hide During Search", 330);

    auto button = [&](const std::string& caption, int top) {
        auto* b = new TButton(this);
        b->SetParent(TopPanel);
        b->SetCaption(caption);
        b->SetBounds(0, top, 80, 25);
        return b;
    };
    // The buttons share one column whose left edge FormResize keeps 90 pixels from the window's
    // right side.
    FindBtn = button("&Find", 6);
    CloseBtn = button("&Close", 35);
    StopBtn = button("&Stop", 64);
    StopBtn->SetEnabled(false);
    BrowseBtn = button("&Browse", 93);
    // Browse starts off and is switched on only while the start-folder box has the focus.
    BrowseBtn->SetEnabled(false);
    BrowseBtn->SetTabStop(false);

    Animate1 = new TProgressBar(this);
    Animate1->SetParent(TopPanel);
    Animate1->SetBounds(8, 126, 200, 16);
    Animate1->SetMax(0);  // no end known: the bar only shows that work goes on
    Animate1->SetVisible(false);

    filelist = new TListView(this);
    filelist->SetParent(this);
    SetAlign(filelist, alClient);
    filelist->SetViewStyle(vsReport);
    filelist->SetReadOnly(true);
    for (auto [caption, width] : {std::pair<const char*, int>{"Name", 120}, {"Line No", 85}, {"Text", 300}, {"In Folder", 200}}) {
        TListColumn& column = filelist->AddColumn();
        column.SetCaption(caption);
        column.SetWidth(width);
    }

    BrowseDirectoryDlg1 = new TBrowseDirectoryDlg(this);
    BrowseDirectoryDlg1->SetStatusText("Select directory to search from");

    FileFind1 = new TFileFind(this);
    FileFind1->SetFilePattern("*");
    FileFind1->SetMatchEnabled(true);
    FileFind1->SetMatchCaseSensitive(false);
    // Passes the folder of each file being searched to the status bar.
    FileFind1->OnSearchEvent = [this](TObject* s, const std::string& n) { FileFind1SearchEvent(s, n); };
    FileFind1->OnFoundItem = [this](TObject* s) { FileFind1FoundItem(s); };
    // The search runs on this window's thread: at every file the window
    // handles its pending events, so it repaints and a click on Stop is
    // seen.
    FileFind1->OnProgress = [this](const std::string&) {
        // Handles the window's pending events at every file, so a click on Stop can set the flag
        // read on the next line during a search.
        GetApplication().ProcessMessages();
        // Hands back the stop flag, which StopClick, StopSearchThen and FormCloseQuery set.
        return FileFind1->StopSearch;
    };

    // The settings: "Y" or "N", a missing one "N".
    TRegistryEnhanced reg(nullptr);
    reg.SetKey(SettingsKey);
    // The saved settings go into FileFind1 first, and the two boxes below copy them from there;
    // FindClick copies the boxes into FileFind1 again before every search.
    FileFind1->SetRecursive(YNToBool(reg.ReadValueDef(GrepKey("Subdirectories"), "N").AsString()));
    FileFind1->SetMatchCaseSensitive(YNToBool(reg.ReadValueDef(GrepKey("CaseSensitive"), "N").AsString()));
    HideDuringSearch->SetChecked(YNToBool(reg.ReadValueDef(GrepKey("Hide"), "N").AsString()));
    SubDirectories->SetChecked(FileFind1->GetRecursive());
    CaseSensitive->SetChecked(FileFind1->GetMatchCaseSensitive());
    // The boxes set the search's switches.
    SubDirectories->OnClick = [this](TObject*) { FileFind1->SetRecursive(SubDirectories->GetChecked()); };
    CaseSensitive->OnClick = [this](TObject*) { FileFind1->SetMatchCaseSensitive(CaseSensitive->GetChecked()); };

    FindBtn->OnClick = [this](TObject* s) { FindClick(s); };
    StopBtn->OnClick = [this](TObject* s) { StopClick(s); };
    CloseBtn->OnClick = [this](TObject* s) { CloseClick(s); };
    BrowseBtn->OnClick = [this](TObject* s) { BrowseClick(s); };
    OpenSelectedItem->OnClick = [this](TObject* s) { OpenSelectedClick(s); };
    OpenResultsItem->OnClick = [this](TObject* s) { OpenResultsClick(s); };
    ExitItem->OnClick = [this](TObject*) { Close(); };
    filelist->OnDblClick = [this](TObject* s) { OpenSelectedClick(s); };
    OpenRowsOnEnter(*filelist);
    FilePattern->OnKeyPress = [this](TObject* s, char& key) { PatternKeyPress(s, key); };
    // Browse works while the start folder's box has the focus: any other
    // control that takes the focus switches it off (Browse itself takes
    // none).
    StartDir->OnEnter = [this](TObject*) { BrowseBtn->SetEnabled(true); };
    // Browse is not in this list, so clicking it does not switch itself off before BrowseClick
    // runs.
    for (TWinControl* c : std::initializer_list<TWinControl*>{FilePattern, SearchText, CaseSensitive, SubDirectories,
                                                              HideDuringSearch, FindBtn, CloseBtn, StopBtn, filelist})
        c->OnEnter = [this](TObject*) { BrowseBtn->SetEnabled(false); };

    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnResize = [this](TObject* s) { FormResize(s); };
    // FormResize is called once here so the buttons take their column before any resize event.
    Realign();
    FormResize(this);
}

TFrmGrep::~TFrmGrep() {
    TRegistryEnhanced reg(nullptr);
    reg.SetKey(SettingsKey);
    // The settings are taken from the check boxes, not from FileFind1.
    reg.WriteValue(GrepKey("Subdirectories"), TVariant(BoolToYN(SubDirectories->GetChecked())));
    reg.WriteValue(GrepKey("CaseSensitive"), TVariant(BoolToYN(CaseSensitive->GetChecked())));
    reg.WriteValue(GrepKey("Hide"), TVariant(BoolToYN(HideDuringSearch->GetChecked())));
}

std::string TFrmGrep::GrepKey(const std::string& name) const { return "Grep\\" + name; }

void TFrmGrep::FormResize(TObject*) {
    const int left = GetWidth() - 90;
    for (TButton* b : {FindBtn, CloseBtn, StopBtn, BrowseBtn}) b->SetLeft(left);
}

void TFrmGrep::FormShow(TObject*) { StatusBar1->GetPanel(1).SetText(""); }

void TFrmGrep::PatternKeyPress(TObject*, char& key) {
    // Only a blank typed into a pattern that already holds a "*" is changed; any other key passes
    // through.
    if (key != ' ' || FilePattern->GetText().find('*') == std::string::npos) return;
    // A blank after a mask starts the next mask.
    key = 0;
    const std::string text = FilePattern->GetText();
    // The selection is clamped to the text, so the substrings below stay in range even if the box
    // reports an out-of-range selection.
    const int start = std::clamp(FilePattern->GetSelStart(), 0, int(text.size()));
    const int length = std::clamp(FilePattern->GetSelLength(), 0, int(text.size()) - start);
    // The selection is replaced by ";" and the caret goes after it: "*.pas" with the caret at 5
    // becomes "*.pas;" with the caret at 6.
    FilePattern->SetText(text.substr(0, size_t(start)) + ";" + text.substr(size_t(start + length)));
    FilePattern->SetSelStart(start + 1);
    FilePattern->SetSelLength(0);
}

void TFrmGrep::FindClick(TObject*) {
    // Find is off for the whole search, so it cannot start a second one from inside the event loop
    // of the first.
    FindBtn->SetEnabled(false);
    StatusBar1->GetPanel(1).SetText("");
    filelist->ClearItems();
    // FRows is cleared together with the list, so an old row can never be opened through a stale
    // index.
    FRows.clear();
    OpenSelectedItem->SetEnabled(false);
    FileFind1->SetFilePattern(FilePattern->GetText());
    FileFind1->SetMatchString(SearchText->GetText());
    FileFind1->SetRecursive(SubDirectories->GetChecked());
    FileFind1->SetMatchCaseSensitive(CaseSensitive->GetChecked());
    FileFind1->SetStartDir(StartDir->GetText());
    // Every start folder must be there (the box may hold several, "a;b").
    TBrkApart folders;
    folders.SetBreakString(";");
    folders.SetBaseString(FileFind1->GetStartDir());
    folders.Split();
    for (int i = 0; i < folders.GetStringList().GetCount(); ++i) {
        const std::string& dir = folders.GetStringList()[i];
        if (!DirectoryExists(ExpandFileName(dir))) {
            MessageDlg(dir + "\rdoesn't exist.", mtWarning, mbOK);
            // Find comes back on because the search never started.
            FindBtn->SetEnabled(true);
            return;
        }
    }
    Animate1->SetVisible(true);
    StopBtn->SetEnabled(true);
    const bool hide = HideDuringSearch->GetChecked();
    if (hide) Hide();
    // Set only for the duration of Search; FormCloseQuery and StopSearchThen read it.
    FSearching = true;
    bool done = false, stopped = false;
    try {
        FileFind1->Search();
        done = true;
    } catch (const EFileFindChDir&) {
        // A start folder gone since the check above: the list stays empty.
    } catch (const EFileFindOutOfResources&) {
        // No memory left: likewise.
    } catch (const EFileFind&) {
        // Stop: the hits found until then are as good as any.
        stopped = true;
    } catch (const std::exception&) {
    }
    FSearching = false;
    Animate1->SetVisible(false);
    StopBtn->SetEnabled(false);
    FindBtn->SetEnabled(true);
    // (Stopped for a window that is closing, the search ends quietly.)
    const bool closing = FCloseWhenDone || !FAfterSearch.empty();
    // A finished search always shows its results; a stopped one shows them only when the window is
    // not closing. Any other failure gives the message unless the window is closing.
    if (done || (stopped && !closing)) {
        // Shown first: showing empties the second panel.
        if (!FCloseWhenDone) Show();
        const int skipped = FileFind1->GetUnreadable().GetCount();
        StatusBar1->GetPanel(1).SetText(stopped       ? std::string("Search stopped")
                                        : skipped > 0 ? IntToStr(skipped) + " folder(s) or file(s) could not be read"
                                                      : std::string());
        StatusBar1->GetPanel(0).SetText(IntToStr(FileFind1->GetFilesFound().GetCount()) + " item(s) found");
        AddRows();
        // Beeps only when the search ran to its end, not when it was stopped.
        if (done) Beep();
    } else if (!closing) {
        MessageDlg("Start Directory is not valid.", mtInformation, mbOK);
        if (!GetVisible()) Show();
    }
    std::vector<std::function<void()>> after;
    // The queue is taken out and emptied before Close and the queued calls run, so it is empty
    // again before they run.
    after.swap(FAfterSearch);
    if (FCloseWhenDone) {
        // Reset before Close, so the next search does not close the window; FormCloseQuery lets
        // this Close through because FSearching is already false.
        FCloseWhenDone = false;
        Close();
    }
    for (auto& fn : after) fn();
}

void TFrmGrep::AddRows() {
    // FRows keeps the records in the search's order; each list row stores its index into FRows.
    FRows = FileFind1->GetFoundItems();
    filelist->BeginUpdate();
    const TViewStyle style = filelist->GetViewStyle();
    filelist->SetViewStyle(vsList);
    for (size_t i = 0; i < FRows.size(); ++i) {
        const TFoundItem& r = FRows[i];
        // Switched on inside the loop, so it turns on only when at least one row is added.
        OpenSelectedItem->SetEnabled(true);
        TListItem& row = filelist->AddItem();
        row.SetCaption(ExtractFileName(r.FileName));
        row.SetIconFile(r.FileName);
        row.GetSubItems().Add(r.Line > 0 ? IntToStr(r.Line) : std::string());
        row.GetSubItems().Add(Trim(r.Text));
        row.GetSubItems().Add(r.FileName);
        // The index lets OpenSelectedClick reach the full record, including the line number and
        // full path, from a list row.
        row.SetData(intptr_t(i));
    }
    // The style saved above is restored after the rows are added.
    filelist->SetViewStyle(style);
    filelist->EndUpdate();
}

void TFrmGrep::FileFind1SearchEvent(TObject*, const std::string& fName) {
    // Skipped while the window is hidden during a search.
    if (GetVisible()) StatusBar1->GetPanel(1).SetText("Searching " + ExtractFilePath(fName));
}

void TFrmGrep::FileFind1FoundItem(TObject*) {
    const TStringList& found = FileFind1->GetFilesFound();
    StatusBar1->GetPanel(0).SetText(IntToStr(found.GetCount()) + " item(s) found.");
    // The second panel shows the name of the newest hit.
    StatusBar1->GetPanel(1).SetText(found.GetCount() > 0 ? found[found.GetCount() - 1] : "");
}

void TFrmGrep::StopClick(TObject*) { FileFind1->StopSearch = true; }

void TFrmGrep::StopSearchThen(std::function<void()> then) {
    // With no search running, the call runs at once and nothing is queued.
    if (!FSearching) {
        if (then) then();
        return;
    }
    FileFind1->StopSearch = true;
    // FindClick runs the queued calls after Search returns, in the order they were queued.
    if (then) FAfterSearch.push_back(std::move(then));
}

void TFrmGrep::CloseClick(TObject*) {
    StatusBar1->GetPanel(1).SetText("");
    Close();
}

void TFrmGrep::BrowseClick(TObject*) {
    const std::string active = FHost.GetActiveFileName();
    // The folder dialog starts at the active editor file's folder when that file exists on disk.
    if (FileExists(active)) BrowseDirectoryDlg1->SetSelection(ExtractFilePath(active));
    if (BrowseDirectoryDlg1->Execute()) StartDir->SetText(BrowseDirectoryDlg1->GetSelection());
    if (StartDir->CanFocus()) StartDir->SetFocus();
}

void TFrmGrep::OpenSelectedClick(TObject*) {
    const int index = filelist->GetItemIndex();
    // With no valid row selected, the selection is cleared, so the Close started by Enter or a
    // double click opens nothing.
    if (index < 0 || index >= int(FRows.size())) {
        SelectedFile.clear();
        return;
    }
    // The row's stored index is used to read its record in FRows.
    const TFoundItem& row = FRows[size_t(filelist->GetItem(index).GetData())];
    SelectedFile = row.FileName;
    SelectedLine = row.Line;
    SelectedText = SearchText->GetText();
    // The file is opened in FormClose, not here.
    Close();
}

void TFrmGrep::OpenResultsClick(TObject*) {
    const std::string name = GrepTabName(SearchText->GetText());
    FHost.SetLastFile(name);
    // The tab is named by GrepTabName and also stored as the last file before the text is put in.
    FHost.NewTab(name);
    try {
        FHost.FocusEditor();
    } catch (const Exception&) {
        // Without the focus the text still goes in.
    }
    // The result text replaces the selection, which is in the new tab once the host has made it.
    FHost.ReplaceSelection(GrepResultText(FRows));
}

void TFrmGrep::FormCloseQuery(TObject*, bool& canClose) {
    if (!FSearching) return;
    // The search runs on this window's events: it is stopped first and the
    // window closes once it has ended.
    FileFind1->StopSearch = true;
    FCloseWhenDone = true;
    // The close is refused now; FindClick calls Close again once Search has returned.
    canClose = false;
}

void TFrmGrep::FormClose(TObject*, TCloseAction&) {
    if (!SelectedFile.empty() && !FileExists(SelectedFile)) {
        // Deleted or moved since the search: a choice must not look ignored.
        MessageDlg(SelectedFile + "\rdoesn't exist.", mtWarning, mbOK);
    } else if (!SelectedFile.empty()) {
        // A file already active in the editor is not opened again.
        if (SelectedFile != FHost.GetActiveFileName()) {
            FHost.SetLastFile(SelectedFile);
            FHost.OpenFile(SelectedFile);
        }
        if (Application) Application->ProcessMessages();
        FHost.FocusEditor();
        // Hits are numbered from 1; GotoLine takes a 0-based line.
        FHost.GotoLine(SelectedLine - 1);
        const int p = FindTextInLine(FHost.CaretLineText(), SelectedText, CaseSensitive->GetChecked());
        // Selects the search text's length from where it is first found in the caret's line;
        // nothing is selected when it is not found there.
        if (p > 0) FHost.SelectInCaretLine(p - 1, int(SelectedText.size()));
    }
    // Each box's history is saved on every close, whether or not a hit was opened.
    for (TComboBoxW* c : {StartDir, FilePattern, SearchText}) c->SaveHistory();
}
