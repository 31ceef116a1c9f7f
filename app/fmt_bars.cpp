// The main window's bars: the status bar with its progress bar, the four
// docks, the main toolbar (each button runs the menu command of the same
// name) and the method toolbar, and the upkeep of the buttons the
// selection enables and of the lock keys' panels.
#include <algorithm>

#include "app/fmt.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/method_navigator/mnavexp.h"
#include "components/toolbars/ToolbarButtons.h"
#include "editor/CodeEdit.h"
#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/ThemeIcons.h"

namespace {

// The main toolbar from left to right: a button's hint, its image (a
// standard name of the icon theme, or the program's own drawing where no
// standard name fits) and the menu item whose command it runs; a null hint
// is a separator.
struct TToolButtonEntry {
    const char* Hint;
    const char* ThemeName;
    const char* OwnImage;
    const char* MenuItem;
};

const TToolButtonEntry MainToolbarTable[] = {
    {"New", "document-new", "", "mnuNew"},
    {"Open", "document-open", "", "mnuOpen"},
    {"Close", "window-close", "", "mnuClose"},
    {"Save", "document-save", "", "mnuSave"},
    {"Save all open files", "", "SAVEALL", "mnuSaveAll"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Print", "document-print", "", "mnuPrint"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Find", "edit-find", "", "mnuFind"},
    {"Replace...", "edit-find-replace", "", "mnuReplace"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Cut", "edit-cut", "", "mnuCut"},
    {"Copy", "edit-copy", "", "mnuCopy"},
    {"Paste", "edit-paste", "", "mnuPaste"},
    {"Undo", "edit-undo", "", "mnuUndo"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Decrease indent", "format-indent-less", "", "mnuBlockIndentOut"},
    {"Increase indent", "format-indent-more", "", "mnuBlockIndentIn"},
    {"Font...", "preferences-desktop-font", "", "mnuFont"},
    {"Format code", "", "FORMATCODE", "mnuFormatCode"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Properties", "document-properties", "", "mnuProperties"},
};

// The toolbars' buttons and their images.
constexpr int ButtonWidth = 23;
constexpr int ButtonHeight = 22;
constexpr int ImageSize = 16;

}  // namespace

void TFrmFmt::MakeBars() {
    Stat = new TAStatusBar(this);
    Stat->SetName("Stat");
    Stat->SetParent(this);
    int widths[] = {265, 50, 50, 80, 80, 50, 50};
    // The caret's line and column are read whole up to seven digits, each
    // panel's bevel and a margin around them.
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(Stat->GetFont());
    const int digits = probe.GetCanvas().TextWidth("0000000") + 2 + 2 + 2;
    widths[1] = widths[2] = std::max(widths[1], digits);
    for (int i = 0; i < 7; ++i) {
        TStatusPanel& p = Stat->AddPanel();
        p.SetWidth(widths[i]);
        if (i >= 1 && i <= 4) p.SetAlignment(taCenter);
    }
    Prog = new TProgressBar(this);
    Prog->SetName("Prog");
    Prog->SetParent(Stat);
    Prog->SetBounds(4, 3, 254, 13);
    Prog->SetMin(0);
    Prog->SetMax(100);
    Prog->SetStep(1);
    Prog->SetVisible(false);

    auto dock = [this](const char* name, TDockPosition position) {
        auto* d = new TDock(this);
        d->SetName(name);
        d->SetPosition(position);
        d->SetParent(this);
        return d;
    };
    TopDock = dock("TopDock", dpTop);
    Dock1 = dock("Dock1", dpLeft);
    Dock2 = dock("Dock2", dpRight);
    Dock3 = dock("Dock3", dpBottom);
    MakeMainToolbar();
    MakeMethodToolbar();
}

void TFrmFmt::MakeMainToolbar() {
    ToolImages = new TImageList(this);
    ToolImages->SetWidth(ImageSize);
    ToolImages->SetHeight(ImageSize);
    std::vector<TThemeImage> images;
    for (const TToolButtonEntry& e : MainToolbarTable)
        if (e.Hint) images.push_back({e.ThemeName, e.OwnImage});
    AddThemeImages(*ToolImages, images);

    MainToolbar = new TToolbar(this);
    MainToolbar->SetName("MainToolbar");
    MainToolbar->SetCaption("Main");
    MainToolbar->SetDockRow(0);
    MainToolbar->SetDockPos(0);
    MainToolbar->SetParent(TopDock);
    MainToolbar->BeginArrange();
    int image = 0;
    for (const TToolButtonEntry& e : MainToolbarTable) {
        if (!e.Hint) {
            (new TToolbarSep(this))->SetParent(MainToolbar);
            continue;
        }
        auto* b = new TToolbarButton(this);
        b->SetBounds(0, 0, ButtonWidth, ButtonHeight);
        b->SetHint(e.Hint);
        b->SetImages(ToolImages);
        b->SetImageIndex(image++);
        b->SetDisplayMode(dmGlyphOnly);
        const std::string item = e.MenuItem;
        b->OnClick = [this, item](TObject*) {
            if (TMenuItem* m = MenuItem(item); m && m->OnClick) m->OnClick(m);
        };
        b->SetParent(MainToolbar);
        FToolButtons[item] = b;
    }
    MainToolbar->EndArrange();
    // Closed while it floats: the View menu's check mark follows.
    MainToolbar->OnClose = [this](TObject*) {
        if (TMenuItem* m = MenuItem("mnuToolbar")) m->SetChecked(MainToolbar->GetVisible());
    };
}

void TFrmFmt::MakeMethodToolbar() {
    MthBar = new TToolbar(this);
    MthBar->SetName("MthBar");
    MthBar->SetCaption("Methods");
    MthBar->SetDockRow(0);
    MthBar->SetDockPos(MainToolbar->GetLeft() + MainToolbar->GetWidth());
    MthBar->SetParent(TopDock);
    cbFilter = new TComboBox(this);
    cbFilter->SetName("cbFilter");
    cbFilter->SetHint("Unit Methods");
    cbFilter->SetBounds(0, 0, 170, ButtonHeight);
    // Reached with the mouse: the focus stays with the editors.
    cbFilter->SetTabStop(false);
    cbFilter->SetStyle(csDropDownList);
    cbFilter->SetDropDownCount(16);
    cbFilter->OnEnter = [this](TObject* s) { cbFilterEnter(s); };
    cbFilter->OnChange = [this](TObject* s) { cbFilterChange(s); };
    cbFilter->SetParent(MthBar);
    MthBar->OnClose = [this](TObject*) {
        if (TMenuItem* m = MenuItem("mnuMethodToolbar")) m->SetChecked(MthBar->GetVisible());
    };
}

void TFrmFmt::cbFilterEnter(TObject*) {
    TCodeEdit& ed = ActiveEditor();
    if (!IsMethodListFile(GetActiveFileName())) {
        // No routines to list: nothing of another unit's stays to be
        // chosen (the click that entered the list opens no empty list), and
        // the keys go back to the text.
        ClearMethodList();
        if (ed.CanFocus()) ed.SetFocus();
        return;
    }
    std::unique_ptr<TActiveText> text = EditorText(ed);
    FillMethodList(*MethodList, *text, cbFilter->GetItems());
    FMethodListSheet = ActiveSheet()->Serial;
}

void TFrmFmt::cbFilterChange(TObject*) {
    const int index = cbFilter->GetItemIndex();
    if (index < 0 || !MethodList) return;
    // Positions of one unit's routines mean nothing in another text.
    TDocSheet* sheet = ActiveSheet();
    if (!sheet || sheet->Serial != FMethodListSheet || !IsMethodListFile(GetActiveFileName())) return;
    auto* entry = dynamic_cast<TMethod*>(cbFilter->GetItems().GetObjects(index));
    if (!entry) return;
    TCodeEdit& ed = ActiveEditor();
    std::unique_ptr<TActiveText> text = EditorText(ed);
    if (!GoToMethod(*MethodList, *entry, *text)) return;
    if (ed.CanFocus()) ed.SetFocus();
    UpdateCaretStatus();
}

void TFrmFmt::ClearMethodList() {
    FMethodListSheet = 0;
    if (cbFilter->GetDroppedDown()) cbFilter->SetDroppedDown(false);
    cbFilter->GetItems().Clear();
    cbFilter->SetItemIndex(-1);
}

void TFrmFmt::MethodListFollowsSheet() {
    TDocSheet* s = ActiveSheet();
    if (cbFilter && cbFilter->GetItems().GetCount() > 0 && (!s || s->Serial != FMethodListSheet)) ClearMethodList();
}

bool TFrmFmt::HasCommand(const std::string& menuItemName) const {
    TMenuItem* m = MenuItem(menuItemName);
    return m && m->OnClick;
}

void TFrmFmt::EnableToolButtons() {
    // A button whose command is not there stays disabled.
    for (auto& [item, button] : FToolButtons) button->SetEnabled(HasCommand(item));
    UpdateToolButtons();
}

TToolbarButton* TFrmFmt::ToolButton(const std::string& menuItemName) const {
    auto it = FToolButtons.find(menuItemName);
    return it == FToolButtons.end() ? nullptr : it->second;
}

void TFrmFmt::UpdateToolButtons() {
    MethodListFollowsSheet();
    // With no tab left there is nothing to cut, save, undo or format.
    TDocSheet* s = ActiveSheet();
    const TCodeEdit* ed = s ? s->Editor : nullptr;
    auto enable = [this](const char* item, bool on) {
        if (TToolbarButton* b = ToolButton(item)) b->SetEnabled(on && HasCommand(item));
    };
    const bool selection = ed && ed->GetSelLength() != 0;
    enable("mnuCut", selection);
    enable("mnuCopy", selection);
    enable("mnuSave", ed && ed->GetModified());
    enable("mnuUndo", ed && ed->CanUndo());
    enable("mnuFormatCode", ed && IsPascalSourceName(GetActiveFileName()));
}

void TFrmFmt::UpdateKeyPanels() {
    Stat->GetPanel(5).SetText(CapsLockOn() ? "Caps" : "");
    TDocSheet* s = ActiveSheet();
    if (s) Stat->GetPanel(6).SetText(s->Editor->GetOverwrite() ? "Ovr" : "Ins");
}
