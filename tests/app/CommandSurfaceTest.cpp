// The main window's command surface as a user meets it: every menu, the
// editors' popup menu and the main toolbar against the one table of what
// they hold; the enabling rules by file kind; the shortcuts of disabled
// items, which do nothing; the View menu's toolbars and status bar, a floating
// toolbar closed by its button; the page keys; Print, Font and
// Background; the Ins/Ovr panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowFixture.h"
#include "app/ProgramFixture.h"
#include "app/fmt.h"
#include "app/result.h"
#include "components/toolbars/ToolbarButtons.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Help.h"
#include "platform/ui/Printers.h"
#include "platform/ui/WindowServices.h"
#include "support/TempDir.h"
#include "tests/components/DockSupport.h"

namespace {

// ---------------------------------------------------------------- what the surface holds

// An item as "level caption [shortcut] (checked)": the level in tabs.
std::string Line(int level, const std::string& caption, const std::string& shortCut, bool checked) {
    std::string out(size_t(level), '\t');
    out += caption;
    if (!shortCut.empty()) out += " [" + shortCut + "]";
    if (checked) out += " (checked)";
    return out;
}

// The menu bar, in order, the items of a submenu one level deeper.
const std::vector<std::string> MainMenuTable = {
    "&File",
    "\t&New [Ctrl+N]",
    "\t&Open... [Ctrl+O]",
    "\t&Reload",
    "\t&Save [Ctrl+S]",
    "\tSave &As...",
    "\tSa&ve All",
    "\tSe&nd...",
    "\t&Close [Ctrl+F4]",
    "\tClos&e All",
    "\t&Print [Ctrl+P]",
    "\tE&xit [Alt+F4]",
    "&Edit",
    "\tRedo [Shift+Ctrl+Z]",
    "\tUnd&o [Ctrl+Z]",
    "\tC&ut",
    "\t&Copy",
    "\t&Paste",
    "\t&Delete [Ctrl+Del]",
    "\tSelect &All [Ctrl+A]",
    "\tCode &Template",
    "\tC&hange Case",
    "\t\t&Upper Case [Ctrl+U]",
    "\t\tLower Case [Ctrl+L]",
    "\t\tCapitalise",
    "\t&Trim",
    "\t\tTrim &Right Spaces",
    "\t\tTrim &Left Spaces",
    "\t\tTrim &Both",
    "\t&Number Lines",
    "\tSort File",
    "\t\tAscending",
    "\t\tDescending",
    "\t&Word Wrap",
    "\tBlock Indent",
    "\t\t&Indent [Shift+Ctrl+I]",
    "\t\t&Unindent [Shift+Ctrl+U]",
    "\tCharacter Indent",
    "\t\t&Indent [Shift+Ctrl+1]",
    "\t\t&Unindent [Shift+Ctrl+0]",
    "\t&Quote String",
    "\t&Remove Quotes",
    "\t&Mark Clean",
    "&Search",
    "\t&Find... [Ctrl+F]",
    "\tFind &Next [F3]",
    "\t&Replace... [Ctrl+R]",
    "\t&Methods [F2]",
    "\t&Go to... [Ctrl+G]",
    "\t&Bookmarks",
    "\t\t&Set New Bookmark [Ctrl+B]",
    "\tMatch &Delimiter [Ctrl+Alt+M]",
    "&Insert",
    "\t&AutoText",
    "\t&Code Templates [Ctrl+J]",
    "\tCo&mment [Ctrl+M]",
    "\t&File...",
    "\tF&unction... [F5]",
    "\tLine &Before",
    "\tLine &After",
    "\tS&pecial Character",
    "\t&White Spaces",
    "\tInsert Text",
    "\t\tAt Current Column Position",
    "\t\tBegin of Line",
    "\t\tEnd of Line",
    "\t\tBoth Begining and End of Line",
    "\t&Long Date",
    "\t&Short Date",
    "\t&Time",
    "\t&HTML Tags [Ctrl+H]",
    "&Comments",
    "\t&Strip Comments",
    "\t&Uncomment",
    "\tCon&vert Comments...",
    "\t&Unit Header [Shift+Ctrl+H]",
    "\t&Comment Selected Lines [F6]",
    "&View",
    "\t&Toolbar (checked)",
    "\t&Status Bar (checked)",
    "\tMethod Toolbar (checked)",
    "\t&Background",
    "\tAs &Hex",
    "\t&Results...",
    "\t&Previous Page [Ctrl+[]",
    "\t&Next Page [Ctrl+]]",
    "\t&Options...",
    "F&ormat",
    "\tF&ont...",
    "\tConvert &Tabs to Spaces [Ctrl+T]",
    "\tFormat &Messy Code",
    "\t&Format Delphi Code [F9]",
    "\t&HTML Conversion",
    "\t&Syntax Check [F4]",
    "&Tools",
    "\tAscii Chart [Ctrl+Alt+A]",
    "\t&Version Editor...",
    "\t&Explorer [Ctrl+E]",
    "File &Routines",
    "\t&Copy... [F8]",
    "\t&Move... [F7]",
    "\t&Delete...",
    "\t&Rename...",
    "\t&Find File...",
    "\t&Grep... [Ctrl+I]",
    "\tR&un...",
    "\tRelease C&opier...",
    "\t&Properties [Alt+Enter]",
    "&Help",
    "\t&Contents [F1]",
    "\t&Search from help on...",
    "\tAbout Zarad Erov Uvovazari...",
};

// The page keys go the other way round from the View menu's.
const std::vector<std::string> PopupMenuTable = {
    "Close [Ctrl+F4]", "&Open File at Cursor [Ctrl+Enter]", "&Next Page [Ctrl+[]", "&Previous Page [Ctrl+]]",
    "&Cut",            "&Copy",
    "&Paste",          "&Find [Ctrl+F]",
    "&Replace [Ctrl+F3]", "&Set Bookmark",
    "&Go to... [Ctrl+G]", "Pr&operties",
};

// The main toolbar from left to right: hints, "|" a separator.
const std::vector<std::string> MainToolbarTable = {
    "New",  "Open", "Close", "Save",  "Save all open files", "|", "Print", "|", "Find", "Replace...", "|",
    "Cut",  "Copy", "Paste", "Undo",  "|", "Decrease indent", "Increase indent", "Font...", "Format code", "|",
    "Properties",
};

void Walk(TMenuItem* parent, int level, std::vector<std::string>& out) {
    for (int i = 0; i < parent->GetCount(); ++i) {
        TMenuItem* m = parent->GetItems(i);
        out.push_back(Line(level, m->GetCaption(), ShortCutToText(m->GetShortCut()), m->GetChecked()));
        Walk(m, level + 1, out);
    }
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// ---------------------------------------------------------------- the fixture

class CommandSurface : public TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        StartShown();
    }
    TMenuItem& Item(const char* name) {
        TMenuItem* m = Form->MenuItem(name);
        EXPECT_NE(m, nullptr) << name;
        return *m;
    }
    // Opens a menu of the bar as a person does (its items get enabled).
    void Open(const char* menu) { Item(menu).Click(); }
    std::string Panel(int i) { return Form->Stat->GetPanel(i).GetText(); }
    // A click as the window system delivers it: to the window, which finds
    // the control under the pointer and moves the focus as the control
    // allows.
    void Click(TWinControl& c, TPoint at) {
        QWidget* w = WidgetOf(c);
        QWindow* window = w->window()->windowHandle();
        const QPointF local = w->mapTo(w->window(), QPointF(at.X, at.Y));
        const QPointF global = w->mapToGlobal(QPointF(at.X, at.Y));
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, local, global, Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window, &e);
        }
        QApplication::processEvents();
    }
    std::string Stored(const std::string& name) {
        RegistryStore::Reset();
        TRegistry r;
        if (!r.OpenKeyReadOnly("\\Software\\Vorn\\Tadrix") || !r.ValueExists(name)) return "(none)";
        return std::to_string(r.ReadInteger(name));
    }
};

// ---------------------------------------------------------------- the surface

TEST_F(CommandSurface, ToolbarsAndStatusBarInTheirPlaces) {
    // Each button shows its hint as its tip and has an image.
    for (TControl* c : Form->MainToolbar->GetOrderList())
        if (auto* b = dynamic_cast<TToolbarButton*>(c)) {
            EXPECT_EQ(WidgetOf(*b)->toolTip().toStdString(), b->GetHint());
            EXPECT_NE(b->GetImageIndex(), -1) << b->GetHint();
        }
    EXPECT_EQ(Form->MainToolbar->GetDockedTo(), Form->TopDock);
    EXPECT_EQ(Form->MthBar->GetDockedTo(), Form->TopDock);
    EXPECT_EQ(Form->cbFilter->GetParent(), Form->MthBar);
    EXPECT_EQ(WidgetOf(*Form->cbFilter)->toolTip().toStdString(), "Unit Methods");
    // A button is enabled when its command is there (and the selection
    // and the file allow it).
    for (const char* item : {"mnuNew", "mnuOpen", "mnuPrint", "mnuFind", "mnuPaste", "mnuBlockIndentIn", "mnuFont",
                             "mnuProperties"})
        EXPECT_EQ(Form->ToolButton(item)->GetEnabled(), Form->HasCommand(item)) << item;
    EXPECT_TRUE(Form->ToolButton("mnuOpen")->GetEnabled());

    // Every image is there: none of the images the theme and the program
    // give is left empty.
    for (int i = 0; i < Form->ToolImages->GetCount(); ++i) {
        TBitmap image;
        Form->ToolImages->GetBitmap(i, image);
        int opaque = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) opaque += (image.GetScanLine(y)[x] >> 24) > 0x80;
        EXPECT_GT(opaque, 20) << "image " << i;
    }

    // The status bar holds the progress bar over its first panel.
    EXPECT_NE(dynamic_cast<TAStatusBar*>(Form->Stat), nullptr);
    EXPECT_EQ(Form->Prog->GetParent(), Form->Stat);
    EXPECT_LE(Form->Prog->GetLeft() + Form->Prog->GetWidth(), Form->Stat->PanelRect(0).Right);
    // The tabs take what the docks and the status bar leave.
    EXPECT_GE(Form->PgeCtrl->GetTop(), Form->TopDock->GetTop() + Form->TopDock->GetHeight());
    EXPECT_LE(Form->PgeCtrl->GetTop() + Form->PgeCtrl->GetHeight(), Form->Stat->GetTop());
}

// The pixels a toolbar button shows inside its border, as painted on the
// toolbar (whose window holds its frame around the client area).
QImage ButtonFace(TToolbar& bar, TToolbarButton& b) {
    const QImage shot = WidgetOf(bar)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TRect frame = bar.FrameWidths(bar.GetDockedTo());
    return shot.copy(frame.Left + b.GetLeft() + 2, frame.Top + b.GetTop() + 2, b.GetWidth() - 4, b.GetHeight() - 4);
}

int Luma(QRgb p) { return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000; }

TEST_F(CommandSurface, EnabledToolbarButtonsShowTheirImagesAtFullContrast) {
    // Every button enabled: a Pascal file on disk, changed, with a
    // selection.
    Form->OpenFile(Write("a.pas", "unit a;\r\n"));
    Press(Qt::Key_X, Qt::NoModifier, "x");
    Press(Qt::Key_Left, Qt::ShiftModifier);
    QApplication::processEvents();
    int buttons = 0;
    for (TControl* c : Form->MainToolbar->GetOrderList()) {
        auto* b = dynamic_cast<TToolbarButton*>(c);
        if (!b) continue;
        ASSERT_TRUE(b->GetEnabled()) << b->GetHint();
        ++buttons;
        // The darkest tenth of what the image draws on the face (its
        // white paper left aside) is as dark as an outline: well below the
        // grey of a disabled button's embossed shape.
        const QImage pixels = ButtonFace(*Form->MainToolbar, *b);
        const QRgb face = pixels.pixel(0, 0);
        std::vector<int> ink;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb p = pixels.pixel(x, y);
                if ((p & 0xFFFFFF) != (face & 0xFFFFFF) && Luma(p) < 0xE0) ink.push_back(Luma(p));
            }
        ASSERT_GT(ink.size(), 20u) << b->GetHint();
        std::sort(ink.begin(), ink.end());
        EXPECT_LE(ink[ink.size() / 10], 0x68) << b->GetHint();
    }
    EXPECT_EQ(buttons, 17);
}

// Docked on either side of the window as it first opens, the main toolbar
// shows every button between the top dock and the status bar, where a
// click reaches it.
TEST_F(CommandSurface, MainToolbarOnASideDockShowsEveryButton) {
    ASSERT_EQ((TPoint{Form->GetWidth(), Form->GetHeight()}), (TPoint{640, 434}));
    for (TDock* dock : {Form->Dock1, Form->Dock2}) {
        Form->MainToolbar->SetDockedTo(dock);
        QApplication::processEvents();
        ASSERT_EQ(Form->MainToolbar->GetDockedTo(), dock);
        QWidget* form = WidgetOf(*Form);
        const QRect top = WidgetOf(*Form->TopDock)->geometry();
        const QRect status = WidgetOf(*Form->Stat)->geometry();
        const QRect side = WidgetOf(*dock)->geometry();
        EXPECT_GE(side.top(), top.bottom()) << dock->GetName();
        EXPECT_LE(side.bottom(), status.top()) << dock->GetName();
        int buttons = 0;
        for (TControl* c : Form->MainToolbar->GetOrderList()) {
            auto* b = dynamic_cast<TToolbarButton*>(c);
            if (!b) continue;
            ++buttons;
            // The button's place in the window, whole inside the dock.
            const TRect frame = Form->MainToolbar->FrameWidths(dock);
            const QRect r(WidgetOf(*Form->MainToolbar)->mapTo(form, QPoint(frame.Left + b->GetLeft(), frame.Top + b->GetTop())),
                          QSize(b->GetWidth(), b->GetHeight()));
            EXPECT_TRUE(side.contains(r)) << dock->GetName() << " " << b->GetHint();
        }
        EXPECT_EQ(buttons, 17);
    }
}

// A window too narrow for the main toolbar wraps it into two rows, and the
// tabs start below them; widened again, the toolbar and the tabs go back.
TEST_F(CommandSurface, NarrowWindowWrapsTheMainToolbarUntilItWidens) {
    const int height = Form->TopDock->GetHeight();
    auto tabsTop = [this] { return Form->PgeCtrl->GetTop() - (Form->TopDock->GetTop() + Form->TopDock->GetHeight()); };
    ASSERT_EQ(tabsTop(), 0);
    Form->SetBounds(Form->GetLeft(), Form->GetTop(), 330, 434);
    QApplication::processEvents();
    EXPECT_GT(Form->TopDock->GetHeight(), height + 20);
    EXPECT_EQ(tabsTop(), 0);
    Form->SetBounds(Form->GetLeft(), Form->GetTop(), 640, 434);
    QApplication::processEvents();
    EXPECT_EQ(Form->TopDock->GetHeight(), height);
    EXPECT_EQ(tabsTop(), 0);
}

TEST_F(CommandSurface, ToolbarButtonsRunTheirMenuCommands) {
    Form->OpenFile(Write("a.pas", "unit a;\r\n"));
    Form->OpenFile(Write("b.txt", "text\r\n"));
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 2);
    // Format code is for Pascal units and projects only; Save waits for a
    // change.
    EXPECT_FALSE(Form->ToolButton("mnuFormatCode")->GetEnabled());
    EXPECT_FALSE(Form->ToolButton("mnuSave")->GetEnabled());
    Press(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_TRUE(Form->ToolButton("mnuSave")->GetEnabled());
    Script("Save changes to => No");
    Form->ToolButton("mnuClose")->Click();
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 1);
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "a.pas");
    EXPECT_TRUE(Form->ToolButton("mnuFormatCode")->GetEnabled());
    EXPECT_FALSE(Form->ToolButton("mnuCut")->GetEnabled());
    Press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(Form->ToolButton("mnuCut")->GetEnabled());
    EXPECT_TRUE(Form->ToolButton("mnuCopy")->GetEnabled());
    // The Cut button cuts: what it took is gone, and Undo (its button now
    // enabled) brings it back.
    EXPECT_FALSE(Form->ToolButton("mnuUndo")->GetEnabled());
    Form->ToolButton("mnuCut")->Click();
    EXPECT_EQ(Ed().GetText(), "nit a;\r\n");
    EXPECT_TRUE(Form->ToolButton("mnuUndo")->GetEnabled());
    Form->ToolButton("mnuUndo")->Click();
    EXPECT_EQ(Ed().GetText(), "unit a;\r\n");
    // The indent buttons are the block indent and unindent.
    Form->ToolButton("mnuBlockIndentIn")->Click();
    EXPECT_EQ(Ed().GetText(), "   unit a;\r\n");
    Form->ToolButton("mnuBlockIndentOut")->Click();
    EXPECT_EQ(Ed().GetText(), "unit a;\r\n");
}

TEST_F(CommandSurface, ToolbarButtonsFollowCommandsThatLeaveTheCaretWhereItWas) {
    // The caret already at the end: Select All selects without moving it.
    Form->OpenFile(Write("a.pas", "unit a;\r\ninterface\r\nimplementation\r\nbegin\r\nif a then b;\r\nend.\r\n"));
    Press(Qt::Key_End, Qt::ControlModifier);
    ASSERT_FALSE(Form->ToolButton("mnuCopy")->GetEnabled());
    Form->MenuItem("mnuSelectAll")->Click();
    EXPECT_TRUE(Form->ToolButton("mnuCut")->GetEnabled());
    EXPECT_TRUE(Form->ToolButton("mnuCopy")->GetEnabled());
    // Formatting, its undo and a save change the text or its state with the
    // caret at the top all along: Save and Undo follow.
    Press(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_FALSE(Form->ToolButton("mnuSave")->GetEnabled());
    ASSERT_TRUE(Form->Commands().Format().FormatActiveFile());
    ASSERT_NE(Ed().GetText().find("   if a"), std::string::npos);
    EXPECT_TRUE(Form->ToolButton("mnuSave")->GetEnabled());
    EXPECT_TRUE(Form->ToolButton("mnuUndo")->GetEnabled());
    Form->ToolButton("mnuSave")->Click();
    EXPECT_FALSE(Ed().GetModified());
    EXPECT_FALSE(Form->ToolButton("mnuSave")->GetEnabled());
    Press(Qt::Key_X, Qt::NoModifier, "x");
    Press(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(Form->ToolButton("mnuSave")->GetEnabled());
    Form->MenuItem("mnuMarkClean")->Click();
    EXPECT_FALSE(Form->ToolButton("mnuSave")->GetEnabled());
}

TEST_F(CommandSurface, ClosingTheLastTabLeavesNothingToCutSaveUndoOrFormat) {
    Form->Commands().File().FileCloseAllClick(nullptr);
    Form->OpenFile(Write("a.pas", "unit a;\r\n"));
    Press(Qt::Key_X, Qt::NoModifier, "x");
    Press(Qt::Key_Left, Qt::ShiftModifier);
    for (const char* item : {"mnuCut", "mnuCopy", "mnuSave", "mnuUndo", "mnuFormatCode"})
        ASSERT_TRUE(Form->ToolButton(item)->GetEnabled()) << item;
    Script("Save changes to => No");
    Form->Commands().File().FileCloseClick(nullptr);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 0);
    for (const char* item : {"mnuCut", "mnuCopy", "mnuSave", "mnuUndo", "mnuFormatCode"})
        EXPECT_FALSE(Form->ToolButton(item)->GetEnabled()) << item;
    EXPECT_EQ(Form->Stat->GetPanel(3).GetText(), "");
    EXPECT_TRUE(Form->ToolButton("mnuNew")->GetEnabled());
}

TEST_F(CommandSurface, WordWrapsCheckShowsTheActiveTabs) {
    Form->OpenFile(Write("a.txt", "a\r\n"));
    Form->OpenFile(Write("b.txt", "b\r\n"));
    TMenuItem& wrap = Item("mnuWordWrap");
    Open("mnuEdit");
    wrap.Click();
    ASSERT_TRUE(Ed().GetWordWrap());
    // The first tab does not wrap: its menu says so, and one click wraps it.
    Form->Commands().View().ViewPreviousPageClick(nullptr);
    ASSERT_EQ(Form->GetActiveFileName(), Dir / "a.txt");
    Open("mnuEdit");
    EXPECT_FALSE(wrap.GetChecked());
    wrap.Click();
    EXPECT_TRUE(Ed().GetWordWrap());
    Open("mnuEdit");
    EXPECT_TRUE(wrap.GetChecked());
}

TEST_F(CommandSurface, AFileThatCannotBeOpenedLeavesTheKeysWithItsTab) {
    Form->OpenFile(Write("a.txt", "a\r\n"));
    EXPECT_THROW(Form->OpenFile(Dir / "missing.txt"), Exception);
    ASSERT_EQ(Form->GetActiveFileName(), Dir / "missing.txt");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
}

TEST_F(CommandSurface, ACommandRunWithNoTabLeavesTheKeysWithTheTabItMade) {
    Form->Commands().File().FileCloseAllClick(nullptr);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 0);
    Form->MenuItem("mnuTime")->Click();
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
}

TEST_F(CommandSurface, ClicksOnTheBarsLeaveTheKeyboardWithTheText) {
    auto click = [this](TWinControl& c, TPoint at) { Click(c, at); };
    Form->OpenFile(Write("a.txt", "hello\r\n"));
    Press(Qt::Key_End);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    // The Cut button cuts what is selected in the text, and typing goes on
    // there.
    TToolbarButton& cut = *Form->ToolButton("mnuCut");
    click(cut, {cut.GetWidth() / 2, cut.GetHeight() / 2});
    EXPECT_EQ(Ed().GetText(), "hell\r\n");
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
    // So do the toolbar's grip (a press there starts a drag, which the
    // release ends in place), the dock beside it and the status bar.
    const TPoint grip{3, Form->MainToolbar->GetHeight() / 2};
    const QPoint at = WidgetOf(*Form->MainToolbar)->mapToGlobal(QPoint(grip.X, grip.Y));
    TDragScript(*Form->MainToolbar).ReleaseAt({at.x(), at.y()}).PressAt(grip);
    EXPECT_EQ(Form->MainToolbar->GetDockedTo(), Form->TopDock);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
    click(*Form->TopDock, {Form->TopDock->GetWidth() - 2, Form->TopDock->GetHeight() - 2});
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
    click(*Form->Stat, {Form->Stat->GetWidth() - 30, Form->Stat->GetHeight() / 2});
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
}

TEST_F(CommandSurface, AFloatingToolbarActivatedByTheDesktopLeavesTheKeysWithTheText) {
    Form->OpenFile(Write("a.txt", "hello\r\n"));
    Press(Qt::Key_End);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Form->MainToolbar->SetDockedTo(nullptr);
    QApplication::processEvents();
    QWidget* main = WidgetOf(*Form);
    QWidget* tool = WidgetOf(*Form->MainToolbar)->window();
    ASSERT_NE(tool, main);
    // A window manager activates the window a click goes to.
    tool->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
    Form->ToolButton("mnuCut")->Click();
    EXPECT_EQ(Ed().GetText(), "hell\r\n");
    Press(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(Ed().GetText(), "hellx\r\n");
}

TEST_F(CommandSurface, MethodToolbarListsTheUnitsMethodsAndGoesToTheOneChosen) {
    const std::string unit =
        "unit u;\r\ninterface\r\ntype\r\n  TA = class\r\n    procedure Run;\r\n  end;\r\n"
        "procedure Free1;\r\nimplementation\r\nprocedure TA.Run;\r\nbegin\r\nend;\r\n"
        "procedure Free1;\r\nbegin\r\nend;\r\nend.\r\n";
    Form->OpenFile(Write("u.pas", unit));
    TComboBox& list = *Form->cbFilter;
    list.OnEnter(&list);
    ASSERT_GE(list.GetItems().GetCount(), 2);
    const int free = list.GetItems().IndexOf("Free1");
    ASSERT_GE(free, 0) << list.GetItems().GetText();
    list.SetItemIndex(free);
    list.OnChange(&list);
    // Into the routine's body, where the lister places it.
    EXPECT_EQ(Ed().GetSelLine(), 13);
    EXPECT_TRUE(Ed().Focused());

    // A text file has no methods: the focus goes back to its editor.
    Form->OpenFile(Write("n.txt", unit));
    list.GetItems().Clear();
    list.OnEnter(&list);
    EXPECT_EQ(list.GetItems().GetCount(), 0);
    EXPECT_TRUE(Ed().Focused());
}

TEST_F(CommandSurface, MethodToolbarOnAFileThatIsNotPascal) {
    const std::string unit =
        "unit u;\r\ninterface\r\ntype\r\n  TA = class\r\n    procedure Run;\r\n  end;\r\n"
        "procedure Free1;\r\nimplementation\r\nprocedure TA.Run;\r\nbegin\r\nend;\r\n"
        "procedure Free1;\r\nbegin\r\nend;\r\nend.\r\n";
    TComboBox& list = *Form->cbFilter;
    const TPoint inList{10, list.GetHeight() / 2};
    Form->OpenFile(Write("u.pas", unit));
    Click(list, inList);
    ASSERT_GE(list.GetItems().IndexOf("Free1"), 0);
    EXPECT_TRUE(list.GetDroppedDown());
    list.SetDroppedDown(false);

    // The text file's tab shows no routines of the unit's, and a click on
    // the list gives the keyboard straight back to the text.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
    Form->OpenFile(Write("n.txt", text));
    Ed().SetSelStart(0);
    EXPECT_EQ(list.GetItems().GetCount(), 0);
    EXPECT_EQ(list.GetText(), "");
    Click(list, inList);
    EXPECT_EQ(list.GetItems().GetCount(), 0);
    EXPECT_FALSE(list.GetDroppedDown());
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(Ed()));
    // Typing goes where the keyboard is: an open list takes it.
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Return), int(Qt::Key_Q)}) {
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        const QString typed = key == Qt::Key_Q ? QStringLiteral("q") : key == Qt::Key_Return ? QStringLiteral("\r") : QString();
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, key, Qt::NoModifier, typed);
            QApplication::sendEvent(target, &e);
        }
        QApplication::processEvents();
    }
    EXPECT_EQ(Ed().GetLineText(0), "line 0");
    EXPECT_EQ(Ed().GetLineText(1), "");
    EXPECT_EQ(Ed().GetLineText(2), "qline 1");
    EXPECT_EQ(Ed().GetSelLine(), 2);

    // Back on the unit, the list is the unit's again.
    Form->OpenFile(Dir / "u.pas");
    Click(list, inList);
    EXPECT_GE(list.GetItems().IndexOf("Free1"), 0);
    list.SetDroppedDown(false);
}

TEST_F(CommandSurface, EditKeysReachTheEditCommandsAndUndoTakesThemBack) {
    struct TCase {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Mods;
        const char* Before;
        int SelStart, SelLength;
        const char* After;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    const TCase cases[] = {
        {"upper case", Qt::Key_U, ctrl, "abc", 0, 0, "Abc"},
        {"lower case", Qt::Key_L, ctrl, "ABC", 0, 3, "abc"},
        {"block indent", Qt::Key_I, shiftCtrl, "x\r\ny", 0, 0, "   x\r\ny"},
        {"block unindent", Qt::Key_U, shiftCtrl, "   x", 0, 0, "x"},
        // Shift+Ctrl+1 and Shift+Ctrl+0 arrive as the shifted characters.
        {"character indent", Qt::Key_Exclam, shiftCtrl, "x", 0, 0, " x"},
        {"character unindent", Qt::Key_ParenRight, shiftCtrl, "  x", 0, 0, " x"},
        {"tabs to spaces", Qt::Key_T, ctrl, "\tx", 0, 0, "   x"},
        {"delete", Qt::Key_Delete, ctrl, "abcd", 0, 2, "cd"},
    };
    Form->OpenFile(Write("a.txt", ""));
    for (const TCase& c : cases) {
        Ed().SetTextBuf(c.Before);
        Ed().SetSelStart(c.SelStart);
        Ed().SetSelLength(c.SelLength);
        Press(c.Key, c.Mods);
        EXPECT_EQ(Ed().GetText(), c.After) << c.Name;
        Press(Qt::Key_Z, ctrl);
        EXPECT_EQ(Ed().GetText(), c.Before) << c.Name;
    }
}

TEST_F(CommandSurface, EditMenuEnablesByUndoAndSelection) {
    Form->OpenFile(Write("a.txt", "'quoted' text"));
    Open("mnuEdit");
    for (const char* name : {"mnuUndo", "mnuRedo", "mnuCut", "mnuCopy", "mnuDelete", "mnuCodeTemplate", "mnuRemoveQuotes"})
        EXPECT_FALSE(Item(name).GetEnabled()) << name;
    EXPECT_TRUE(Item("mnuPaste").GetEnabled());
    Ed().SetSelStart(0);
    Ed().SetSelLength(8);
    Open("mnuEdit");
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete", "mnuCodeTemplate", "mnuRemoveQuotes"})
        EXPECT_TRUE(Item(name).GetEnabled()) << name;
    Item("mnuDelete").Click();
    Open("mnuEdit");
    EXPECT_TRUE(Item("mnuUndo").GetEnabled());
    EXPECT_FALSE(Item("mnuRedo").GetEnabled());
    Item("mnuUndo").Click();
    Open("mnuEdit");
    EXPECT_TRUE(Item("mnuRedo").GetEnabled());
}

TEST_F(CommandSurface, F1AndSearchFromHelpOpenTheHelpWindow) {
    SetHelpFile(BRISKO_BINARY_DIR "/Brisko.hlp");
    Press(Qt::Key_F1);
    THelpWindowState s = GetHelpWindowState();
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.View, "contents");
    Item("mnuHelpSearch").Click();
    s = GetHelpWindowState();
    EXPECT_EQ(s.View, "index");
    EXPECT_EQ(s.IndexText, "");
    EXPECT_EQ(Prompts(), "");
    ResetHelp();
    SetHelpFile("");
}

// ---------------------------------------------------------------- enabling

TEST_F(CommandSurface, EnablingRulesByFileKind) {
    struct TCase {
        const char* File;  // made on disk unless it starts with "new:"
        const char* Text;
        // Reload, Methods, Unit Header, Format and Syntax Check (and the
        // Format code button), the file routines and the popup's Properties.
        bool Reload, Methods, UnitHeader, Format, Routines;
    };
    const TCase cases[] = {
        {"u.pas", "unit u;", true, true, true, true, true},
        {"U2.PAS", "UNIT U2;", true, true, true, true, true},
        {"p.dpr", "program p;", true, false, false, true, true},
        {"i.inc", "x := 1;", true, true, false, false, true},
        {"d.int", "unit d;", true, true, true, false, true},
        {"f.dfm", "object F: TF end", true, false, false, false, true},
        {"n.txt", "a community of units", true, false, true, false, true},
        {"new:fresh.pas", "unit fresh;", false, true, true, true, false},
        {"new:Untitled.txt", "", false, false, false, false, false},
    };
    for (const TCase& c : cases) {
        const std::string file = c.File;
        if (StartsStr("new:", file)) {
            Form->NewTab(file.substr(4) == "Untitled.txt" ? "" : file.substr(4));
            Ed().SetTextBuf(c.Text);
        } else {
            Form->OpenFile(Write(file, c.Text));
        }
        for (const char* menu : {"mnuFile", "mnuSearch", "mnuComments", "mnuFormat", "mnuFileRoutines"}) Open(menu);
        Form->PopupMenu1->OnPopup(Form->PopupMenu1);
        EXPECT_EQ(Item("mnuReload").GetEnabled(), c.Reload) << c.File;
        EXPECT_EQ(Item("mnuMethods").GetEnabled(), c.Methods) << c.File;
        EXPECT_EQ(Item("mnuUnitHeader").GetEnabled(), c.UnitHeader) << c.File;
        EXPECT_EQ(Item("mnuFormatCode").GetEnabled(), c.Format) << c.File;
        EXPECT_EQ(Item("mnuSyntaxCheck").GetEnabled(), c.Format) << c.File;
        EXPECT_EQ(Form->ToolButton("mnuFormatCode")->GetEnabled(), c.Format) << c.File;
        for (const char* name : {"mnuFileCopy", "mnuFileMove", "mnuFileDelete", "mnuFileRename", "mnuProperties",
                                 "popProperties"})
            EXPECT_EQ(Item(name).GetEnabled(), c.Routines) << c.File << " " << name;
    }
}

TEST_F(CommandSurface, PopupCutAndCopyWantASelection) {
    Ed().SetTextBuf("some text");
    Form->PopupMenu1->OnPopup(Form->PopupMenu1);
    EXPECT_FALSE(Item("popCut").GetEnabled());
    EXPECT_FALSE(Item("popCopy").GetEnabled());
    Ed().SetSelStart(0);
    Ed().SetSelLength(4);
    Form->PopupMenu1->OnPopup(Form->PopupMenu1);
    EXPECT_TRUE(Item("popCut").GetEnabled());
    EXPECT_TRUE(Item("popCopy").GetEnabled());
}

TEST_F(CommandSurface, ADisabledItemsShortcutDoesNothing) {
    // The Format menu disables Format and Syntax Check for a text file:
    // their keys do nothing at all there.
    const std::string text = "unit u;\r\nbegin\r\nend.\r\n";
    Form->OpenFile(Write("n.txt", text));
    Press(Qt::Key_F9);
    Press(Qt::Key_F4);
    EXPECT_EQ(Ed().GetText(), text);
    EXPECT_EQ(FrmResults, nullptr);
    EXPECT_EQ(Prompts(), "");
    EXPECT_FALSE(Item("mnuFormatCode").GetEnabled());

    // Edit > Delete is disabled without a selection, and Ctrl+Del is its
    // key: the editor's own Ctrl+Del (delete to the line's end) does not
    // happen behind it. With a selection the item deletes it.
    Ed().SetTextBuf("abc def\r\nxyz");
    Ed().SetSelStart(4);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Ed().GetText(), "abc def\r\nxyz");
    EXPECT_FALSE(Item("mnuDelete").GetEnabled());
    Ed().SetSelLength(2);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Ed().GetText(), "abc f\r\nxyz");
}

// ---------------------------------------------------------------- View

TEST_F(CommandSurface, ViewShowsAndHidesTheBars) {
    struct TCase {
        const char* Item;
        TControl* (*Bar)(TFrmFmt&);
    };
    const TCase cases[] = {
        {"mnuToolbar", [](TFrmFmt& f) -> TControl* { return f.MainToolbar; }},
        {"mnuStatusBar", [](TFrmFmt& f) -> TControl* { return f.Stat; }},
        {"mnuMethodToolbar", [](TFrmFmt& f) -> TControl* { return f.MthBar; }},
    };
    for (const TCase& c : cases) {
        TControl* bar = c.Bar(*Form);
        const int pagesTop = Form->PgeCtrl->GetTop(), pagesHeight = Form->PgeCtrl->GetHeight();
        Item(c.Item).Click();
        QApplication::processEvents();
        EXPECT_FALSE(Item(c.Item).GetChecked()) << c.Item;
        EXPECT_FALSE(bar->GetVisible()) << c.Item;
        Item(c.Item).Click();
        QApplication::processEvents();
        EXPECT_TRUE(Item(c.Item).GetChecked()) << c.Item;
        EXPECT_TRUE(bar->GetVisible()) << c.Item;
        EXPECT_EQ(Form->PgeCtrl->GetTop(), pagesTop) << c.Item;
        EXPECT_EQ(Form->PgeCtrl->GetHeight(), pagesHeight) << c.Item;
    }
    // Both toolbars gone: the docks give their room to the tabs.
    const int pagesTop = Form->PgeCtrl->GetTop();
    Item("mnuToolbar").Click();
    Item("mnuMethodToolbar").Click();
    QApplication::processEvents();
    EXPECT_LT(Form->PgeCtrl->GetTop(), pagesTop);
}

TEST_F(CommandSurface, ClosingAFloatingToolbarClearsItsCheckMarkAndTheNextStartKeepsItHidden) {
    for (TToolbar* bar : {Form->MainToolbar, Form->MthBar}) {
        TMenuItem& item = Item(bar == Form->MainToolbar ? "mnuToolbar" : "mnuMethodToolbar");
        bar->SetDockedTo(nullptr);
        QApplication::processEvents();
        ASSERT_FALSE(bar->GetDocked());
        // The close button at the right of its caption.
        TPoint button{-1, -1};
        for (int x = bar->GetWidth() - 1; x >= 0 && button.X < 0; --x)
            for (int y = 0; y < 20 && button.X < 0; ++y)
                if (bar->HitTest(TPoint{x, y}) == HTCLOSE) button = TPoint{x - 3, y + 3};
        ASSERT_EQ(bar->HitTest(button), HTCLOSE);
        const TRect w = GetWindowRect(*bar);
        const TPoint screen{w.Left + button.X, w.Top + button.Y};
        TDragScript(*bar).MoveTo(screen).ReleaseAt(screen).PressAt(button);
        EXPECT_FALSE(bar->GetVisible());
        EXPECT_FALSE(item.GetChecked());
        // Shown again from the menu.
        item.Click();
        EXPECT_TRUE(bar->GetVisible());
        EXPECT_TRUE(item.GetChecked());
    }
    // Hidden at the close: hidden at the next start.
    Item("mnuMethodToolbar").Click();
    TCloseAction action = caFree;
    Form->FormClose(nullptr, action);
    EXPECT_EQ(Stored("MethodToolbar"), "0");
    Form.reset();
    RegistryStore::Reset();
    Form = std::make_unique<TFrmFmt>(nullptr);
    EXPECT_FALSE(Item("mnuMethodToolbar").GetChecked());
    EXPECT_FALSE(Form->MthBar->GetVisible());
    EXPECT_TRUE(Form->MainToolbar->GetVisible());
}

TEST_F(CommandSurface, AWindowClosedMaximizedStoresThePlaceItIsRestoredTo) {
    const int left = Form->GetLeft(), top = Form->GetTop(), width = Form->GetWidth(), height = Form->GetHeight();
    Form->SetWindowState(wsMaximized);
    QApplication::processEvents();
    ASSERT_EQ(Form->GetWindowState(), wsMaximized);
    ASSERT_GT(Form->GetWidth(), width);
    TCloseAction action = caFree;
    Form->FormClose(nullptr, action);
    EXPECT_EQ(Stored("Left"), std::to_string(left));
    EXPECT_EQ(Stored("Top"), std::to_string(top));
    EXPECT_EQ(Stored("Width"), std::to_string(width));
    EXPECT_EQ(Stored("Height"), std::to_string(height));
}

TEST_F(CommandSurface, PagesStepWithWrappingAndThePopupsKeysGoTheOtherWay) {
    Form->OpenFile(Write("a.txt", "a"));
    Form->OpenFile(Write("b.txt", "b"));
    Form->OpenFile(Write("c.txt", "c"));
    auto active = [&] { return ExtractFileName(Form->GetActiveFileName()); };
    ASSERT_EQ(active(), "c.txt");
    Item("mnuNextPage").Click();
    EXPECT_EQ(active(), "a.txt");
    Item("mnuPreviousPage").Click();
    EXPECT_EQ(active(), "c.txt");
    Item("mnuPreviousPage").Click();
    EXPECT_EQ(active(), "b.txt");
    // In an editor its popup menu's keys come first: Ctrl+[ is the next
    // page there, Ctrl+] the previous.
    Press(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(active(), "c.txt");
    Press(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(active(), "a.txt");
    Press(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(active(), "c.txt");
    // Without the editor's popup in the way the View menu's keys hold.
    EXPECT_TRUE(Form->MainMenu1->IsShortCut(TextToShortCut("Ctrl+[")));
    EXPECT_EQ(active(), "b.txt");
}

// ---------------------------------------------------------------- Print, Font, Background

TEST_F(CommandSurface, PrintGoesThroughThePrintDialog) {
    Form->OpenFile(Write("u.pas", "unit u;\r\ninterface\r\nend.\r\n"));
    const std::string pdf = Dir / "out.pdf";
    Printer().SetOutputFileName(pdf);
    Script("Print => Cancel");
    Item("mnuPrint").Click();
    EXPECT_FALSE(FileExists(pdf));
    Script("Print => OK");
    Item("mnuPrint").Click();
    ASSERT_TRUE(FileExists(pdf));
    EXPECT_TRUE(StartsStr("%PDF", ReadFileBytes(pdf)));
    Printer().SetOutputFileName("");
}

TEST_F(CommandSurface, FontChangesTheActiveEditorAndTheNameOfNewOnes) {
    Form->OpenFile(Write("a.txt", "a"));
    Form->OpenFile(Write("b.txt", "b"));
    const std::string before = Ed().GetFont().GetName();
    Script("Font => Cancel");
    Item("mnuFont").Click();
    EXPECT_EQ(Ed().GetFont().GetName(), before);
    EXPECT_EQ(Form->Config().MResFontName, "Courier New");

    Script("Font => DejaVu Sans");
    Item("mnuFont").Click();
    EXPECT_EQ(Ed().GetFont().GetName(), "DejaVu Sans");
    EXPECT_EQ(Form->Config().MResFontName, "DejaVu Sans");
    EXPECT_EQ(EditorOf(Form->PgeCtrl->GetPages(0))->GetFont().GetName(), before);
    Form->NewTab("c.txt");
    EXPECT_EQ(Ed().GetFont().GetName(), "DejaVu Sans");
}

TEST_F(CommandSurface, FontDialogOkWithNothingChangedLeavesTheFontsAlone) {
    Form->OpenFile(Write("a.txt", "a"));
    Form->OpenFile(Write("b.txt", "b"));
    Script("Font => DejaVu Sans");
    Item("mnuFont").Click();
    ASSERT_EQ(Form->Config().MResFontName, "DejaVu Sans");
    // The toolkit's own dialog from now on, answered OK as it opens.
    ClearDialogScript();
    std::string started;
    QTimer ok;
    ok.setInterval(10);
    QObject::connect(&ok, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            started = dlg->currentFont().family().toStdString();
            dlg->accept();
        }
    });
    ok.start();
    for (const char* file : {"a.txt", "b.txt"}) {
        Form->OpenFile(Dir / file);
        TFont before;
        before.Assign(Ed().GetFont());
        Item("mnuFont").Click();
        EXPECT_TRUE(Ed().GetFont().SameFace(before)) << file << ": " << Ed().GetFont().GetName();
        EXPECT_EQ(Ed().GetFont().GetName(), before.GetName()) << file << ", the dialog started on " << started;
        EXPECT_EQ(Form->Config().MResFontName, "DejaVu Sans") << file;
    }
}

TEST_F(CommandSurface, BackgroundColoursEveryEditorAndCancelChangesNothing) {
    Form->OpenFile(Write("a.txt", "a"));
    Form->OpenFile(Write("b.txt", "b"));
    const TColor original = Ed().GetColor();
    Script("Color => Cancel");
    Item("mnuBackground").Click();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(EditorOf(Form->PgeCtrl->GetPages(i))->GetColor(), original);
    EXPECT_EQ(Stored("bg"), "(none)");
    EXPECT_EQ(ExtractFileName(Form->GetActiveFileName()), "b.txt");

    struct TCase {
        const char* Answer;
        TColor Editors;
        int Stored;
    };
    const TCase cases[] = {
        {"0x00FFFF", TColor(0x00FFFF), 0x00FFFF},
        // White is the desktop's window colour, stored as it is now.
        {"0xFFFFFF", clWindow, int(ColorToRGB(clWindow))},
    };
    for (const TCase& c : cases) {
        Script(std::string("Color => ") + c.Answer);
        Item("mnuBackground").Click();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(EditorOf(Form->PgeCtrl->GetPages(i))->GetColor(), c.Editors) << c.Answer;
        // The tab the user was in is the active one again.
        EXPECT_EQ(ExtractFileName(Form->GetActiveFileName()), "b.txt") << c.Answer;
        EXPECT_EQ(Stored("bg"), std::to_string(c.Stored)) << c.Answer;
    }
    // A new tab takes the stored colour.
    Form->NewTab("c.txt");
    EXPECT_EQ(ColorToRGB(Ed().GetColor()), ColorToRGB(clWindow));
}

// ---------------------------------------------------------------- the lock keys' panels

TEST_F(CommandSurface, InsertTogglesTheInsOvrPanel) {
    Form->OpenFile(Write("a.txt", "abc"));
    EXPECT_EQ(Panel(6), "Ins");
    Press(Qt::Key_Insert, Qt::NoModifier, {}, true);
    EXPECT_TRUE(Ed().GetOverwrite());
    EXPECT_EQ(Panel(6), "Ovr");
    Press(Qt::Key_Insert, Qt::NoModifier, {}, true);
    EXPECT_FALSE(Ed().GetOverwrite());
    EXPECT_EQ(Panel(6), "Ins");
    // The panel follows the tab shown.
    Press(Qt::Key_Insert, Qt::NoModifier, {}, true);
    Form->OpenFile(Write("b.txt", "b"));
    EXPECT_EQ(Panel(6), "Ins");
    Item("mnuPreviousPage").Click();
    EXPECT_EQ(Panel(6), "Ovr");
    // Off the screen no lock state is known: no Caps.
    EXPECT_EQ(Panel(5), "");
}

TEST_F(CommandSurface, TheStatusColumnCountsCharacters) {
    Form->OpenFile(Write("u.txt", "a\xC3\xA9\xE6\xBC\xA2" "b"));
    Press(Qt::Key_End);
    EXPECT_EQ(Panel(1), "1");
    EXPECT_EQ(Panel(2), "5");
}

// ---------------------------------------------------------------- the running program

class CommandSurfaceRun : public TProgramFixture {
protected:
    // The state dump's lines in their order.
    std::vector<std::pair<std::string, std::string>> DumpLines(TProgramRun& run) {
        Dump(run);
        std::vector<std::pair<std::string, std::string>> out;
        std::ifstream in(Dir / "state.txt");
        std::string line;
        while (std::getline(in, line))
            if (size_t eq = line.find('='); eq != std::string::npos) out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        return out;
    }
};

TEST_F(CommandSurfaceRun, MenusPopupAndToolbarHoldWhatTheTableSays) {
    // The AutoText items are made from the templates (a first run's are the
    // shipped ones): without any, the menus are the table's alone.
    Write("data/brisko/Autotext.dci", "");
    auto run = Start({});
    const auto lines = DumpLines(*run);
    std::map<std::string, std::string> shortCuts;
    for (auto& [key, value] : lines)
        if (StartsStr("shortcut.", key)) shortCuts[key.substr(9)] = value;
    std::vector<std::string> menu, popup, toolbar;
    for (auto& [key, value] : lines) {
        if (StartsStr("menu.", key)) {
            std::string path = key.substr(5);
            const bool inPopup = StartsStr("popup|", path);
            const std::string inMenu = inPopup ? path.substr(6) : path;
            const size_t bar = inMenu.rfind('|');
            const int level = int(std::count(inMenu.begin(), inMenu.end(), '|'));
            const std::string caption = bar == std::string::npos ? inMenu : inMenu.substr(bar + 1);
            (inPopup ? popup : menu)
                .push_back(Line(level, caption, shortCuts.count(path) ? shortCuts[path] : "", EndsStr(",checked", value)));
        } else if (StartsStr("toolbar.Main.", key)) {
            toolbar.push_back(value == "-" ? "|" : value.substr(0, value.find(',')));
        }
    }
    EXPECT_EQ(Joined(menu), Joined(MainMenuTable));
    EXPECT_EQ(Joined(popup), Joined(PopupMenuTable));
    EXPECT_EQ(Joined(toolbar), Joined(MainToolbarTable));
    TState s = ReadState();
    EXPECT_EQ(s["toolbar.Main"], "visible,docked");
    EXPECT_EQ(s["toolbar.Methods"], "visible,docked");
    EXPECT_EQ(s["toolbar.Methods.0"], "Unit Methods,enabled");
    EXPECT_EQ(Close(*run), 0);
}

}  // namespace
