// The options dialog against a stand-in for the main window: every control
// showing its setting and copied back on OK (and nothing on Cancel), the
// pages filled on their first showing, the highlight colours with their
// sample, the reserved-word file, the filter grids, the associations and
// the settings applied to every tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/Document.h"
#include "app/Settings.h"
#include "app/FileCommands.h"
#include "app/fmt.h"
#include "app/option.h"
#include "app/synglb.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/templates/autotext.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/Ednew.h"
#include "components/controls/MsRad.h"
#include "components/controls/msgrprad.h"
#include "components/controls/xcombobx.h"
#include "components/grids/Impstringgrid.h"
#include "components/grids/SortingGrid.h"
#include "components/shell/ATShell.h"
#include "components/shell/MRUList.h"
#include "components/shell/RegistryEnhanced.h"
#include "components/shell/assoc/DesktopAssociations.h"
#include "editor/CodeEdit.h"
#include "engine/FormatHost.h"
#include "engine/Formatter.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ColorGrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Spin.h"
#include "support/TempDir.h"

namespace {

const char* const SettingsKey = "\\Software\\Vorn\\Tadrix";

// The main window as the dialog sees it: settings, filters, a registry
// accessor, a word holder and tabs of real editors, with a record of what
// the dialog asked of it.
class TFakeHost : public TOptionsHost {
public:
    TFakeHost() : Window(nullptr) { LoadBuiltInReservedWords(Words.GetHolder()); }

    TFormatSettings& FormatSettings() override { return Format; }
    TFmtConfig& Config() override { return Cfg; }
    TRegistryEnhanced& Registry() override { return Reg; }
    THold& ReservedWords() override { return Words; }
    std::string GetOpenFilter() override { return OpenFilter; }
    void SetOpenFilter(const std::string& f) override { OpenFilter = f; }
    std::string GetSaveFilter() override { return SaveFilter; }
    void SetSaveFilter(const std::string& f) override { SaveFilter = f; }
    int TabCount() override { return int(Tabs.size()); }
    int ActiveTab() override { return Active; }
    void ActivateTab(int index) override {
        Active = index;
        Activations.push_back(index);
    }
    TCodeEdit& TabEditor(int index) override { return *Tabs.at(size_t(index)); }
    void TemplatesChanged() override { ++TemplateRebuilds; }
    void SettingsChanged() override { ++SettingsStored; }

    // A tab whose editor holds File's name and Text.
    TCodeEdit& AddTab(const std::string& file, const std::string& text = "begin { note } end;") {
        auto* ed = new TCodeEdit(&Window);
        ed->SetParent(&Window);
        ed->SetUpdateMode(umImmediate);
        ed->HandleNeeded();
        TStringList lines;
        lines.SetText(text);
        ed->LoadFromStrings(lines);
        ed->SetFileName(file);
        ed->SetLanguageByExtension(file);
        Tabs.push_back(ed);
        Active = int(Tabs.size()) - 1;
        return *ed;
    }

    TForm Window;
    TFormatSettings Format;
    TFmtConfig Cfg;
    TRegistryEnhanced Reg{nullptr};
    THold Words;
    std::string OpenFilter = "Delphi Files|*.pas;*.dpr|Text File|*.txt";
    std::string SaveFilter = "Delphi Files|*.pas|All|*.*";
    std::vector<TCodeEdit*> Tabs;
    int Active = -1;
    std::vector<int> Activations;
    int TemplateRebuilds = 0;
    int SettingsStored = 0;
};

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        SetDialogScript("", Dir / "prompts.log");
        ReadHighlightSettings(Host.Reg);
    }
    void TearDown() override {
        Dlg.reset();
        ClearDialogScript();
        RegistryStore::Reset();
    }

    TFrmOpt& Open() {
        Dlg = std::make_unique<TFrmOpt>(nullptr, Host);
        Dlg->Show();
        return *Dlg;
    }
    // Shows a page as a click on its tab does.
    void Visit(TTabSheet* page) {
        Dlg->PgeOptions->SetActivePage(page);
        Dlg->PageChanged();
    }
    std::string Stored(const std::string& name) {
        RegistryStore::Reset();
        TRegistry r;
        if (!r.OpenKeyReadOnly(SettingsKey) || !r.ValueExists(name)) return "(none)";
        if (r.GetDataType(name) == rdInteger) return std::to_string(r.ReadInteger(name));
        return "'" + r.ReadString(name) + "'";
    }
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        ReplaceFileContents(path, text);
        return path;
    }

    TTempDir Dir;
    TFakeHost Host;
    std::unique_ptr<TFrmOpt> Dlg;
};

// ---------------------------------------------------------------- every setting

// A setting as its control shows it and as OK writes it back.
struct TSettingCase {
    const char* Name;
    // Puts a value different from the first-run default into the control.
    std::function<void(TFrmOpt&)> Change;
    // The setting's value, as text.
    std::function<std::string(TFakeHost&)> Value;
    const char* Changed;
};

std::string B(bool b) { return b ? "1" : "0"; }

std::vector<TSettingCase> SettingCases() {
    return {
        {"Indent", [](TFrmOpt& d) { d.SpnIndent->SetValue(5); },
         [](TFakeHost& h) { return std::to_string(h.Format.IndentWidth); }, "5"},
        {"Format Style", [](TFrmOpt& d) { d.RgStyle->SetItemIndex(2); },
         [](TFakeHost& h) { return std::to_string(h.Format.FormatStyle); }, "2"},
        {"ModifyResWords", [](TFrmOpt& d) { d.RgResWords->SetItemIndex(4); },
         [](TFakeHost& h) { return std::to_string(h.Format.ModifyResWords); }, "4"},
        {"StripBlanks", [](TFrmOpt& d) { d.ChkStripBlanks->Click(); },
         [](TFakeHost& h) { return B(h.Format.StripBlanks); }, "1"},
        {"TidyCmt", [](TFrmOpt& d) { d.ChkTidyCmt->Click(); }, [](TFakeHost& h) { return B(h.Format.TidyCmt); },
         "1"},
        {"NoLinesBetweenMethods", [](TFrmOpt& d) { d.SpnLinesBetween->SetValue(2); },
         [](TFakeHost& h) { return std::to_string(h.Format.NoLinesBetweenMethods); }, "2"},
        {"BorderChar", [](TFrmOpt& d) { d.TxtBorderChar->SetText("*"); },
         [](TFakeHost& h) { return h.Format.BorderChar; }, "*"},
        {"TidyDel", [](TFrmOpt& d) { d.ChkTidyDel->Click(); }, [](TFakeHost& h) { return B(h.Format.TidyDel); },
         "1"},
        {"ShowResults", [](TFrmOpt& d) { d.ChkShowResults->Click(); },
         [](TFakeHost& h) { return B(h.Format.ShowResults); }, "0"},
        {"ReopenFileMax", [](TFrmOpt& d) { d.SpnReopenMax->SetValue(12); },
         [](TFakeHost& h) { return std::to_string(h.Cfg.ReopenFileMax); }, "12"},
        {"AutoIndent", [](TFrmOpt& d) { d.ChkAutoIndent->Click(); }, [](TFakeHost& h) { return B(h.Cfg.AutoIndent); },
         "0"},
        {"ShowFilePathOnTab", [](TFrmOpt& d) { d.ChkFullNames->Click(); },
         [](TFakeHost& h) { return B(h.Cfg.ShowFilePathOnTab); }, "1"},
        {"MaxFileLength", [](TFrmOpt& d) { d.SpnTrimLength->SetValue(40000); },
         [](TFakeHost& h) { return std::to_string(h.Cfg.MaxFileLength); }, "40000"},
        {"BMPFileName", [](TFrmOpt& d) { d.TxtBitmap->SetText("/pics/Back.BMP"); },
         [](TFakeHost& h) { return h.Cfg.BMPFileName; }, "/pics/Back.BMP"},
        {"DragnDropEdit", [](TFrmOpt& d) { d.ChkDragDrop->Click(); },
         [](TFakeHost& h) { return B(h.Cfg.DragnDropEdit); }, "0"},
        {"DisInsertKey", [](TFrmOpt& d) { d.ChkDisInsert->Click(); },
         [](TFakeHost& h) { return B(h.Cfg.DisInsertKey); }, "1"},
        {"FTabToSpace", [](TFrmOpt& d) { d.ChkTabToSpace->Click(); },
         [](TFakeHost& h) { return B(h.Cfg.FTabToSpace); }, "0"},
        {"UnixSave", [](TFrmOpt& d) { d.ChkUnixSave->Click(); }, [](TFakeHost& h) { return B(h.Cfg.UnixSave); },
         "1"},
        {"DocProp", [](TFrmOpt& d) { d.ChkDocProp->Click(); }, [](TFakeHost& h) { return B(h.Cfg.DocProp); }, "1"},
        {"AutoBack", [](TFrmOpt& d) { d.ChkAutoBack->Click(); }, [](TFakeHost& h) { return B(h.Cfg.AutoBack); },
         "1"},
    };
}

TEST_F(Options, EverySettingShownAndCopiedBackOnOk) {
    Host.Format.IndentWidth = 3;
    Host.Format.TidyDel = false;
    TFrmOpt& d = Open();
    EXPECT_EQ(d.GetCaption(), "Options");
    EXPECT_EQ(d.PgeOptions->GetActivePage(), d.TabFormatting);
    std::vector<std::string> captions;
    for (int i = 0; i < d.PgeOptions->GetPageCount(); ++i) captions.push_back(d.PgeOptions->GetPages(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Formatting", "Syntax-HighLight Customization", "General",
                                                  "Assoicate", "Load", "Save", "Code Templates"}));
    // Opening shows the settings.
    EXPECT_EQ(d.SpnIndent->GetValue(), 3);
    EXPECT_EQ(d.RgStyle->GetItemIndex(), 0);
    EXPECT_EQ(d.SpnLinesBetween->GetValue(), -1);
    EXPECT_EQ(d.TxtBorderChar->GetText(), "-");
    EXPECT_TRUE(d.ChkShowResults->GetChecked());
    EXPECT_EQ(d.SpnReopenMax->GetValue(), 7);
    EXPECT_TRUE(d.ChkDragDrop->GetChecked());
    EXPECT_TRUE(d.ChkTabToSpace->GetChecked());

    const std::vector<TSettingCase> cases = SettingCases();
    for (const TSettingCase& c : cases) {
        EXPECT_NE(c.Value(Host), c.Changed) << c.Name << " starts otherwise";
        c.Change(d);
    }
    // Nothing reaches the settings before OK (the indent's box was not left).
    for (const TSettingCase& c : cases) EXPECT_NE(c.Value(Host), c.Changed) << c.Name;
    d.OkClick();
    EXPECT_EQ(d.GetModalResult(), mrOk);
    for (const TSettingCase& c : cases) EXPECT_EQ(c.Value(Host), c.Changed) << c.Name;
    EXPECT_EQ(Host.SettingsStored, 1);
}

TEST_F(Options, CancelLeavesEverySettingAsItWas) {
    const TFormatSettings format = Host.Format;
    const TFmtConfig cfg = Host.Cfg;
    TFrmOpt& d = Open();
    for (const TSettingCase& c : SettingCases()) c.Change(d);
    // The indent reaches the formatter when its box is left...
    d.SpnIndent->OnExit(d.SpnIndent);
    EXPECT_EQ(Host.Format.IndentWidth, 5);
    d.CancelChanges();
    // ...and comes back on Cancel, with everything else untouched.
    EXPECT_EQ(Host.Format.IndentWidth, format.IndentWidth);
    for (const TSettingCase& c : SettingCases()) {
        TFakeHost fresh;
        fresh.Format = format;
        fresh.Cfg = cfg;
        EXPECT_EQ(c.Value(Host), c.Value(fresh)) << c.Name;
    }
    EXPECT_EQ(Host.SettingsStored, 0);
    EXPECT_EQ(Stored("CommentColor"), "(none)");
}

TEST_F(Options, OutOfRangeValuesAndEmptyBorder) {
    Host.Format.FormatStyle = 7;  // a hand-edited store
    Host.Format.ModifyResWords = -2;
    Host.Format.IndentWidth = 9;
    TFrmOpt& d = Open();
    EXPECT_EQ(d.SpnIndent->GetValue(), 5);
    EXPECT_EQ(d.RgResWords->GetItemIndex(), -1);
    d.TxtBorderChar->SetText("");
    d.OkClick();
    EXPECT_EQ(Host.Format.BorderChar, "-");
    EXPECT_EQ(Host.Format.FormatStyle, 2);  // the group's nearest choice
    EXPECT_EQ(Host.Format.ModifyResWords, -2);  // no choice: kept as it was
    EXPECT_EQ(Host.Format.IndentWidth, 5);
}

// A border character that would open or close a comment, make the border a
// compiler directive or is no one ASCII character is refused with a message
// naming those allowed; one stored by hand shows as the "-" drawn instead.
TEST_F(Options, ABorderCharacterThatIsNoCommentTextIsRefused) {
    Host.Format.BorderChar = "}";
    TFrmOpt& d = Open();
    EXPECT_EQ(d.TxtBorderChar->GetText(), "-");
    const std::string said = "message: The border character must be one character: an ASCII letter, a digit or an "
                             "ASCII punctuation mark other than { } and $. => OK [default]\n";
    std::string expected;
    const bool tidyDel = Host.Format.TidyDel;
    d.ChkTidyDel->Click();
    for (const char* refused : {"}", "{", "$", " ", "\xC3\xA9"}) {
        SCOPED_TRACE(refused);
        d.TxtBorderChar->SetText(refused);
        Visit(d.TabGeneral);
        d.OkClick();
        EXPECT_EQ(d.GetModalResult(), mrNone);
        EXPECT_EQ(d.PgeOptions->GetActivePage(), d.TabFormatting);
        EXPECT_EQ(Prompts(), expected += said);
        // Nothing was copied.
        EXPECT_EQ(Host.Format.BorderChar, "}");
        EXPECT_EQ(Host.Format.TidyDel, tidyDel);
        EXPECT_EQ(Host.SettingsStored, 0);
    }
    d.TxtBorderChar->SetText("#");
    d.OkClick();
    EXPECT_EQ(d.GetModalResult(), mrOk);
    EXPECT_EQ(Host.Format.BorderChar, "#");
}

// ---------------------------------------------------------------- the tabs

// Whether some text of the editor is drawn in Color, once its background
// colouring is done.
bool ShowsColor(TCodeEdit& ed, TColor color) {
    for (int i = 0; i < 20000 && ed.BackgroundPending(); ++i) GetApplication().ProcessMessages();
    EXPECT_FALSE(ed.BackgroundPending());
    const TParagraphsList& p = ed.Paragraphs();
    for (int64_t i = 0; i < p.Count(); ++i)
        for (int32_t a = 0; a < p.AttrCount(i); ++a)
            if (p.Attr(i, a).TextColor == int32_t(color)) return true;
    return false;
}

// Chooses a colour for an element of the highlight page as clicks do.
void ChooseColor(TFrmOpt& d, int element, TColor color) {
    d.PgeOptions->SetActivePage(d.TabHighlight);
    d.PageChanged();
    d.LstElements->SetItemIndex(element);
    d.ElementClick();
    d.ClrGrid->SetForegroundIndex(TColorGrid::ColorToIndex(color));
}

TEST_F(Options, TabbingThroughThePagesChangesNoSetting) {
    // The radio buttons the dialog checks itself are the ones Tab stops at:
    // walking the pages with the keyboard picks no other choice.
    TFrmOpt& d = Open();
    QApplication::processEvents();
    auto walk = [&](TTabSheet* page) {
        Visit(page);
        d.PgeOptions->SetFocus();
        QApplication::processEvents();
        for (int i = 0; i < 16; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QApplication::processEvents();
        }
    };
    walk(d.TabFormatting);
    EXPECT_EQ(d.RgStyle->GetItemIndex(), 0);
    EXPECT_EQ(d.RgResWords->GetItemIndex(), 0);
    walk(d.TabHighlight);
    EXPECT_TRUE(d.RadColors->GetChecked());
    EXPECT_TRUE(d.PnlColors->GetVisible());
}

TEST(OptionsTabs, WhichEditorsTakeTheUserColours) {
    struct TCase {
        const char* Name;
        bool Takes;
    };
    for (TCase c : {TCase{"u.pas", true}, TCase{"x", true}, TCase{"p.dpk", true}, TCase{"P.DPK", true},
                    TCase{"n.txt", false}, TCase{"run.bat", false}, TCase{"q.sql", false}})
        EXPECT_EQ(TakesUserHighlighting(c.Name), c.Takes) << c.Name;
}

TEST_F(Options, OkAppliesTheSettingsToEveryTabLastToFirst) {
    TBitmap picture;
    picture.SetSize(8, 8);
    const std::string bitmap = Dir / "Back.BMP";  // a name in capitals loads as it is
    picture.SaveToFile(bitmap);
    TCodeEdit& unit = Host.AddTab(Dir / "unit1.pas");
    TCodeEdit& text = Host.AddTab(Dir / "notes.txt");
    TCodeEdit& project = Host.AddTab(Dir / "proj.dpr");
    TFrmOpt& d = Open();
    ChooseColor(d, 0, clRed);
    d.TxtBitmap->SetText(bitmap);
    d.ChkDragDrop->Click();
    d.ChkDisInsert->Click();
    d.ChkTabToSpace->Click();
    d.SpnIndent->SetValue(4);
    // Nothing shows before OK but the sample.
    EXPECT_FALSE(ShowsColor(unit, clRed));
    EXPECT_TRUE(ShowsColor(*d.EdtSample, clRed));
    d.OkClick();

    // Then the tab that was active is again.
    EXPECT_EQ(Host.Activations, (std::vector<int>{2, 1, 0, 2}));
    EXPECT_EQ(Host.Active, 2);
    for (TCodeEdit* ed : {&unit, &text, &project}) {
        EXPECT_EQ(ed->GetBackgroundBmp().GetWidth(), 8) << ed->GetFileName();
        EXPECT_TRUE(ed->GetOptions() & pmoNoDragnDrop);
        EXPECT_FALSE(ed->GetOptions() & pmoInsertKeyActive);
        EXPECT_FALSE(ed->GetConvertTabToSpace());
        EXPECT_EQ(ed->GetTabStops(), 4);
    }
    // The colours go to the Object Pascal tabs only.
    EXPECT_TRUE(ShowsColor(unit, clRed));
    EXPECT_TRUE(ShowsColor(project, clRed));
    EXPECT_FALSE(ShowsColor(text, clRed));
    EXPECT_EQ(text.GetLanguage(), lsNone);
    EXPECT_EQ(Stored("CommentColor"), std::to_string(clRed));

    // A background that names no file takes the picture away again.
    Dlg.reset();
    TFrmOpt& again = Open();
    again.TxtBitmap->SetText(Dir / "gone.bmp");
    again.ChkDragDrop->Click();
    again.OkClick();
    EXPECT_EQ(unit.GetBackgroundBmp().GetWidth(), 0);
    EXPECT_FALSE(unit.GetOptions() & pmoNoDragnDrop);
}

TEST_F(Options, HighlightElementsColoursStylesAndDefaults) {
    TFrmOpt& d = Open();
    // The sample is Pascal text shown, not edited.
    EXPECT_EQ(d.EdtSample->GetParagraphCount(), TFrmOpt::SampleLineCount);
    EXPECT_EQ(d.EdtSample->GetParagraphText(1), "procedure TForm1.SampleProcedure(Sender : TObject);");
    EXPECT_TRUE(d.EdtSample->GetDisplayOnly());
    EXPECT_EQ(d.EdtSample->GetSelStart(), 0);
    // An element shows its colour and style: comments are navy and italic.
    EXPECT_EQ(d.ClrGrid->GetForegroundColor(), clNavy);
    EXPECT_TRUE(d.ChkItalic->GetChecked());
    EXPECT_FALSE(d.ChkBold->GetChecked());
    d.LstElements->SetItemIndex(1);
    d.ElementClick();
    EXPECT_EQ(d.ClrGrid->GetForegroundColor(), clBlack);
    EXPECT_TRUE(d.ChkBold->GetChecked());
    // Showing an element changed nothing.
    EXPECT_EQ(CommentColor, clNavy);
    EXPECT_EQ(ReservedStyle, fsBold);

    // Toggling a style of reserved words, and a colour for strings.
    d.ChkUnderline->Click();
    d.ChkBold->Click();
    EXPECT_EQ(ReservedStyle, fsUnderline);
    ChooseColor(d, 3, clFuchsia);
    EXPECT_EQ(StringColor, clFuchsia);
    EXPECT_TRUE(ShowsColor(*d.EdtSample, clFuchsia));
    // Defaults: numbers black.
    d.DefaultsClick();
    EXPECT_EQ(StringColor, clGreen);
    EXPECT_EQ(ReservedStyle, fsBold);
    EXPECT_EQ(NumberColor, clBlack);
    EXPECT_EQ(d.ClrGrid->GetForegroundColor(), clGreen);  // strings still shown
    EXPECT_FALSE(ShowsColor(*d.EdtSample, clFuchsia));
}

TEST_F(Options, CancelRestoresTheStoredColoursAndColoursOnlyPascal) {
    TCodeEdit& unit = Host.AddTab(Dir / "unit1.pas");
    TCodeEdit& text = Host.AddTab(Dir / "notes.txt");  // active
    TFrmOpt& d = Open();
    ChooseColor(d, 0, clRed);
    d.ChkBold->Click();
    d.CancelChanges();
    EXPECT_EQ(CommentColor, clNavy);
    EXPECT_EQ(CommentStyle, fsItalic);
    // A text tab stays plain text.
    EXPECT_EQ(text.GetLanguage(), lsNone);
    EXPECT_FALSE(ShowsColor(text, clNavy));
    EXPECT_FALSE(ShowsColor(unit, clRed));
    EXPECT_EQ(Stored("CommentColor"), "(none)");

    // With a Pascal tab active its colours come from the store again.
    Host.Active = 0;
    Dlg.reset();
    TFrmOpt& again = Open();
    ChooseColor(again, 0, clRed);
    again.CancelChanges();
    EXPECT_EQ(unit.GetLanguage(), lsPascal);
    EXPECT_TRUE(ShowsColor(unit, clNavy));
}

// ---------------------------------------------------------------- the reserved-word file

// A key as the toolkit delivers it to the focused widget.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Shows the word grid and gives it the focus, as a click would.
void FocusWords(TFrmOpt& d) {
    d.RadKeywords->Click();
    d.GrdWords->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d.GrdWords->Focused());
}

std::vector<std::string> Column(TSortingGrid& grid) {
    std::vector<std::string> out;
    for (int row = 0; row < grid.GetRowCount(); ++row) out.push_back(grid.GetCells(0, row));
    return out;
}

TEST_F(Options, ReservedWordFileRewrittenOnlyWhenChanged) {
    const std::string file = Write("data/brisko/reswrds.txt", "begin\r\nend\r\nwhile\r\n");
    // Not visited, or visited and left alone: the file stays as it was.
    for (bool visit : {false, true}) {
        TFrmOpt& d = Open();
        if (visit) Visit(d.TabHighlight);
        d.OkClick();
        EXPECT_EQ(ReadFileBytes(file), "begin\r\nend\r\nwhile\r\n") << visit;
        EXPECT_EQ(Host.Words.GetHolder().GetCount(), int(BuiltInReservedWords().size())) << visit;
    }

    TFrmOpt& d = Open();
    Visit(d.TabHighlight);
    FocusWords(d);
    EXPECT_FALSE(d.PnlColors->GetVisible());
    EXPECT_TRUE(d.PnlKeywords->GetVisible());
    TSortingGrid& grid = *d.GrdWords;
    EXPECT_EQ(Column(grid), (std::vector<std::string>{"begin", "end", "while"}));
    EXPECT_FALSE(grid.GetModified());
    // Ctrl+Delete takes the current row out; Ctrl+Insert adds an empty row
    // at the end and goes there, where a word is typed.
    grid.SetRow(1);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Column(grid), (std::vector<std::string>{"begin", "while"}));
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Column(grid), (std::vector<std::string>{"begin", "while", ""}));
    EXPECT_EQ(grid.GetRow(), 2);
    for (char c : std::string("ReCord")) Key(0, Qt::NoModifier, QString(QChar(c)));
    Key(Qt::Key_Up);
    Key(Qt::Key_Insert, Qt::ControlModifier);  // a blank row is no word
    EXPECT_EQ(Column(grid), (std::vector<std::string>{"begin", "while", "ReCord", ""}));
    d.OkClick();
    EXPECT_EQ(ReadFileBytes(file), "begin\nwhile\nReCord\n");
    EXPECT_EQ(Host.Words.GetHolder().GetText(), "begin\nwhile\nReCord\n");

    // The next format in the custom casing mode takes the words of the file.
    Host.Format.ModifyResWords = 4;
    EXPECT_EQ(FormatText("RECORD x: Integer; end;", Host.Format, Host.Words.GetHolder(), false),
              "ReCord x: Integer; end;");
}

// A file that cannot be written keeps the dialog open, and Cancel then
// still gives every setting back.
TEST_F(Options, FailedOkKeepsTheDialogOpen) {
    Write("data/brisko/reswrds.txt", "begin\n");
    TFrmOpt& d = Open();
    Visit(d.TabHighlight);
    FocusWords(d);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    d.ChkUnixSave->Click();
    DeleteFile(ReservedWordFile());
    ForceDirectories(ReservedWordFile());  // a folder in the file's place
    EXPECT_ANY_THROW(d.OkClick());
    EXPECT_EQ(d.GetModalResult(), mrNone);
    EXPECT_EQ(Host.SettingsStored, 0);
    d.CancelChanges();
    EXPECT_FALSE(Host.Cfg.UnixSave);
}

// An edit of a word alone (no row added or taken) also counts, and Enter
// in the cell being edited presses OK with the word kept.
TEST_F(Options, ReservedWordEditedInPlace) {
    const std::string file = Write("data/brisko/reswrds.txt", "begin\nend\n");
    TFrmOpt& d = Open();
    Visit(d.TabHighlight);
    FocusWords(d);
    d.GrdWords->SetRow(1);
    for (char c : std::string("End")) Key(0, Qt::NoModifier, QString(QChar(c)));
    EXPECT_TRUE(d.GrdWords->GetModified());
    Key(Qt::Key_Return);
    EXPECT_EQ(d.GetModalResult(), mrOk);
    EXPECT_EQ(ReadFileBytes(file), "begin\nEnd\n");
}

// ---------------------------------------------------------------- filters

std::vector<std::string> Rows(TImpStringgrid& grid) {
    std::vector<std::string> out;
    for (int row = 0; row < grid.GetRowCount(); ++row) out.push_back(grid.GetCells(0, row) + "|" + grid.GetCells(1, row));
    return out;
}

TEST_F(Options, FilterGridsOfTheVisitedPagesOnly) {
    {
        TFrmOpt& d = Open();
        d.OkClick();
        EXPECT_FALSE(d.OpenFiltersLoaded());
        EXPECT_EQ(Host.OpenFilter, "Delphi Files|*.pas;*.dpr|Text File|*.txt");
        EXPECT_EQ(Host.SaveFilter, "Delphi Files|*.pas|All|*.*");
    }
    Host.OpenFilter = "Delphi Files|*.pas;*.dpr|Text File|*.txt|C Source|*.c;*.h|Dangling";
    TFrmOpt& d = Open();
    Visit(d.TabLoad);
    TImpStringgrid& open = *d.GrdOpenFilters;
    EXPECT_EQ(Rows(open), (std::vector<std::string>{"Delphi Files|*.pas;*.dpr", "Text File|*.txt", "C Source|*.c;*.h"}));
    // Up and down move the grid's own current row, which goes with it; not
    // past either end.
    open.SetRow(2);
    d.BtnOpenUp->Click();
    d.BtnOpenUp->Click();
    d.BtnOpenUp->Click();
    EXPECT_EQ(open.GetRow(), 0);
    EXPECT_EQ(open.GetCells(0, 0), "C Source");
    open.SetRow(1);
    d.BtnOpenDown->Click();
    d.BtnOpenDown->Click();
    EXPECT_EQ(open.GetRow(), 2);
    EXPECT_EQ(Rows(open), (std::vector<std::string>{"C Source|*.c;*.h", "Text File|*.txt", "Delphi Files|*.pas;*.dpr"}));
    // Rows with an empty cell are left out.
    open.SetCells(1, 1, "");
    open.SetRowCount(4);
    open.SetCells(0, 3, "All");
    open.SetCells(1, 3, "*.*");
    Visit(d.TabSave);
    d.GrdSaveFilters->SetRow(1);
    d.BtnSaveUp->Click();
    d.OkClick();
    EXPECT_EQ(Host.OpenFilter, "C Source|*.c;*.h|Delphi Files|*.pas;*.dpr|All|*.*");
    EXPECT_EQ(Host.SaveFilter, "All|*.*|Delphi Files|*.pas");
}

// A "|" typed into a cell is no separator of the stored filter: every
// description stays paired with its own mask on the next opening.
TEST_F(Options, BarTypedIntoAFilterCellKeepsThePairs) {
    TFrmOpt& d = Open();
    Visit(d.TabLoad);
    TImpStringgrid& open = *d.GrdOpenFilters;
    open.SetFocus();
    QApplication::processEvents();
    open.SetRow(0);
    open.SetCol(0);
    for (char c : std::string("Pascal|Delphi")) Key(0, Qt::NoModifier, QString(QChar(c)));
    Key(Qt::Key_Tab);
    for (char c : std::string("*.pas|")) Key(0, Qt::NoModifier, QString(QChar(c)));
    EXPECT_EQ(Rows(open), (std::vector<std::string>{"Pascal|Delphi|*.pas|", "Text File|*.txt"}));
    d.OkClick();
    EXPECT_EQ(Host.OpenFilter, "PascalDelphi|*.pas|Text File|*.txt");
    TFrmOpt& again = Open();
    Visit(again.TabLoad);
    EXPECT_EQ(Rows(*again.GrdOpenFilters), (std::vector<std::string>{"PascalDelphi|*.pas", "Text File|*.txt"}));
}

// ---------------------------------------------------------------- associations

TEST_F(Options, AssociationsAddedAndRemovedAtOnce) {
    const std::string program = ProgramFullPath();
    {
        TATShell shell;  // an extension associated before
        shell.SetExtension(".inc");
        shell.IconPath = program;
        shell.PathToApp = program;
        shell.TypeName = "Include file";
        shell.KeyName = "ZEVPROG";
        shell.RegisterAssociation();
    }
    TFrmOpt& d = Open();
    Visit(d.TabAssociate);
    EXPECT_EQ(d.LstAssociated->GetItems().GetText(), ".inc\tInclude file\n");
    EXPECT_GE(d.CmbNewExt->GetItems().IndexOf(".inc"), 0);
    EXPECT_FALSE(d.BtnRemoveExt->GetEnabled());

    // Without an extension or a description nothing is registered.
    const int beeps = GetBeepCount();
    d.TxtExtDescription->SetText("Pascal unit");
    d.AddExtensionClick();
    d.CmbNewExt->SetText("pas");
    d.TxtExtDescription->SetText("");
    d.AddExtensionClick();
    EXPECT_EQ(GetBeepCount(), beeps + 2);
    EXPECT_EQ(AssociatedProgramOf(".pas"), "");

    // An extension without its dot gets one.
    d.TxtExtDescription->SetText("Pascal unit");
    d.AddExtensionClick();
    EXPECT_EQ(AssociatedProgramOf(".pas"), program);
    TATShell shell;
    shell.SetExtension(".pas");
    EXPECT_EQ(shell.KeyName, "ZEVPROG");
    EXPECT_EQ(shell.TypeName, "Pascal unit");
    // The program's own icon, installed where the desktop finds it.
    EXPECT_EQ(shell.IconPath, TDesktopAssociations::IconPath());
    EXPECT_TRUE(FileExists(shell.IconPath));
    EXPECT_TRUE(shell.ShowInNew);
    EXPECT_EQ(d.LstAssociated->GetItems().GetText(), ".inc\tInclude file\n.pas\tPascal unit\n");
    // The new item can be removed at once; the other stays associated.
    d.LstAssociated->SetItemIndex(d.LstAssociated->GetItems().IndexOf(".pas\tPascal unit"));
    d.AssociatedClick();
    EXPECT_TRUE(d.BtnRemoveExt->GetEnabled());
    d.RemoveExtensionClick();
    EXPECT_EQ(AssociatedProgramOf(".pas"), "");
    EXPECT_EQ(AssociatedProgramOf(".inc"), program);
    EXPECT_EQ(d.LstAssociated->GetItems().GetText(), ".inc\tInclude file\n");
    EXPECT_FALSE(d.BtnRemoveExt->GetEnabled());
}

// ---------------------------------------------------------------- the background bitmap

TEST_F(Options, BitmapNameKeptAsChosen) {
    SetDialogScript("Open => /pics/Back.BMP\n", Dir / "prompts.log");
    TFrmOpt& d = Open();
    d.BtnBitmap->Click();
    EXPECT_EQ(d.TxtBitmap->GetText(), "/pics/Back.BMP");
    // Cancelling the picture dialog keeps the name.
    SetDialogScript("Open => Cancel\n", Dir / "prompts.log");
    d.BtnBitmap->Click();
    EXPECT_EQ(d.TxtBitmap->GetText(), "/pics/Back.BMP");
}

// ---------------------------------------------------------------- templates

// Runs Step once in the next modal loop (a dialog the options dialog opens).
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(TForm&)> step) : FStep(std::move(step)) {
        FTimer.SetInterval(5);
        FTimer.OnTimer = [this](TObject*) {
            if (TForm* f = GetModalForm(); f && f->GetVisible() && FStep) std::exchange(FStep, nullptr)(*f);
        };
    }
    ~TModalAnswer() { EXPECT_FALSE(FStep) << "no dialog was shown"; }

private:
    TTimer FTimer{nullptr};
    std::function<void(TForm&)> FStep;
};

// Answers the add-template dialog with a name and a description.
std::function<void(TForm&)> NameTemplate(const std::string& name, const std::string& description,
                                         std::vector<std::string>* shown = nullptr) {
    return [=](TForm& f) {
        auto& dialog = dynamic_cast<TFrmAutAdd&>(f);
        if (shown) *shown = {dialog.EdtName->GetText(), dialog.EdtDescription->GetText()};
        dialog.EdtName->SetText(name);
        dialog.EdtDescription->SetText(description);
        dialog.BtnOK->Click();
    };
}

std::vector<std::string> Templates(TListView& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetItem(i).GetCaption() + "|" + list.GetItem(i).GetSubItems()[0]);
    return out;
}

void SelectTemplate(TFrmOpt& d, int index) {
    d.LvTemplates->SetItemIndex(index);
    d.TemplateSelected();
}

const char* const TemplateFile = "[forb | for loop]\r\nfor | do\r\n[whileb | while loop]\r\nwhile | do\r\n";

TEST_F(Options, TemplatesEditedOnTheirPageAndWrittenOnOk) {
    const std::string file = Write("data/brisko/Autotext.dci", TemplateFile);
    TFrmOpt& d = Open();
    Visit(d.TabTemplates);
    EXPECT_EQ(Templates(*d.LvTemplates), (std::vector<std::string>{"forb|for loop", "whileb|while loop"}));
    EXPECT_FALSE(d.BtnEditTemplate->GetEnabled());
    EXPECT_FALSE(d.BtnDeleteTemplate->GetEnabled());
    EXPECT_EQ(d.EdtCode->GetLanguage(), lsPascal);

    // A template chosen shows its code; an edit of it is kept when the
    // code editor is left.
    SelectTemplate(d, 1);
    EXPECT_EQ(d.EdtCode->GetText(), "while | do");
    EXPECT_FALSE(d.EdtCode->GetModified());
    EXPECT_TRUE(d.BtnDeleteTemplate->GetEnabled());
    // Enter in the code editor breaks the line; it does not press OK.
    d.EdtCode->SetFocus();
    QApplication::processEvents();
    d.EdtCode->SelectAll();
    for (char c : std::string("while not Eof(f) do")) Key(0, Qt::NoModifier, QString(QChar(c)));
    Key(Qt::Key_Return);
    EXPECT_EQ(d.GetModalResult(), mrNone);
    for (char c : std::string("  |")) Key(0, Qt::NoModifier, QString(QChar(c)));
    d.EdtCode->OnExit(d.EdtCode);
    SelectTemplate(d, 0);
    EXPECT_EQ(d.EdtCode->GetText(), "for | do");
    SelectTemplate(d, 1);
    EXPECT_EQ(d.EdtCode->GetText(), "while not Eof(f) do\r\n  |");

    // Added, renamed (the dialog shows the template's own texts) and deleted.
    {
        TModalAnswer answer(NameTemplate("repb", "repeat loop"));
        d.BtnAddTemplate->Click();
    }
    EXPECT_EQ(Templates(*d.LvTemplates),
              (std::vector<std::string>{"forb|for loop", "whileb|while loop", "repb|repeat loop"}));
    EXPECT_EQ(d.EdtCode->GetText(), "");
    std::vector<std::string> shown;
    SelectTemplate(d, 0);
    {
        TModalAnswer answer(NameTemplate("forb", "for to loop", &shown));
        d.BtnEditTemplate->Click();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"forb", "for loop"}));
    SelectTemplate(d, 2);
    d.BtnDeleteTemplate->Click();
    EXPECT_EQ(Templates(*d.LvTemplates), (std::vector<std::string>{"forb|for to loop", "whileb|while loop"}));
    EXPECT_EQ(ReadFileBytes(file), TemplateFile);  // nothing written before OK

    d.OkClick();
    EXPECT_EQ(ReadFileBytes(file),
              "[forb | for to loop]\r\nfor | do\r\n[whileb | while loop]\r\nwhile not Eof(f) do\r\n  |\r\n");
    EXPECT_EQ(ReadFileBytes(Dir / "data/brisko/Autotext.~dc"), TemplateFile);
    EXPECT_EQ(Host.TemplateRebuilds, 1);
}

// The rows of a template list as the file's lines read.
std::vector<std::string> TemplatesIn(const TStrings& lines, const std::string& file) {
    std::string text;
    for (int i = 0; i < lines.GetCount(); ++i) text += lines[i] + "\r\n";
    ReplaceFileContents(file, text);
    TListView list(nullptr);
    TAutoText(file).FillList(list);
    return Templates(list);
}

int TemplateRow(TListView& list, const std::string& name) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItem(i).GetCaption() == name) return i;
    return -1;
}

// An interface template's GUID line begins with "[": the template after it
// is still the one its row names, and the list shows what the file holds.
TEST_F(Options, TemplatesAreFoundByTheirHeadersWhateverABodyHolds) {
    const std::string file =
        Write("data/brisko/Autotext.dci", "[intf | interface]\r\n  I| = interface\r\n  end;\r\n[forb | for loop]\r\nfor | do\r\n");
    const std::string before = ReadFileBytes(file);
    const std::string guid = "['{8D5F2E45-3C1A-4B7E-9F00-1A2B3C4D5E6F}']";
    // The edit is kept when the code editor is left, or when the next
    // template is chosen straight from the list as it was shown.
    for (bool leaveFirst : {true, false}) {
        SCOPED_TRACE(leaveFirst);
        ReplaceFileContents(file, before);
        TFrmOpt& d = Open();
        Visit(d.TabTemplates);
        SelectTemplate(d, 0);
        d.EdtCode->SelectAll();
        d.EdtCode->SetSelText("  I| = interface\r\n" + guid + "\r\n  end;");
        if (leaveFirst) {
            d.EdtCode->OnExit(d.EdtCode);
            EXPECT_EQ(Templates(*d.LvTemplates), TemplatesIn(d.AutoText()->GetLines(), Dir / "now.dci"));
        }
        const int forb = TemplateRow(*d.LvTemplates, "forb");
        ASSERT_GE(forb, 0);
        SelectTemplate(d, forb);
        EXPECT_EQ(d.EdtCode->GetText(), "for | do");
        EXPECT_EQ(d.LvTemplates->GetItem(d.LvTemplates->GetItemIndex()).GetCaption(), "forb");
        EXPECT_EQ(Templates(*d.LvTemplates), TemplatesIn(d.AutoText()->GetLines(), Dir / "now.dci"));
        {
            TModalAnswer answer(NameTemplate("forx", "for x"));
            d.BtnEditTemplate->Click();
        }
        EXPECT_EQ(Templates(*d.LvTemplates), TemplatesIn(d.AutoText()->GetLines(), Dir / "now.dci"));
        d.OkClick();
        EXPECT_EQ(ReadFileBytes(file), "[intf | interface]\r\n  I| = interface\r\n" + guid +
                                           "\r\n  end;\r\n[forx | for x]\r\nfor | do\r\n");
    }
}

QTreeWidget* TreeOf(TListView& list) {
    auto* w = static_cast<QWidget*>(list.GetHandle());
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) return tree;
    return w ? w->findChild<QTreeWidget*>() : nullptr;
}

// A click of the mouse on a row, as the window system delivers it.
void ClickRow(TListView& list, int row) {
    QTreeWidget* tree = TreeOf(list);
    ASSERT_NE(tree, nullptr);
    QWidget* port = tree->viewport();
    const QPointF at = tree->visualItemRect(tree->topLevelItem(row)).center();
    const QPointF global = port->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &release);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The rows the list shows as selected.
std::vector<int> SelectedRows(TListView& list) {
    std::vector<int> rows;
    QTreeWidget* tree = TreeOf(list);
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

// Code with a line that would read as a template's header stays in the code
// editor, with a message whenever it would be stored, and the file keeps
// it out until the line is mended.
TEST_F(Options, CodeThatWouldSplitItsTemplateStaysInTheEditorWithAMessage) {
    const std::string file = Write("data/brisko/Autotext.dci", TemplateFile);
    const std::string said = "message: Line 1 of the code would read as the header of a new template:\\r[Test]"
                             "\\rIndent it by a blank to keep it in the code. => OK [default]\n";
    TFrmOpt& d = Open();
    Visit(d.TabTemplates);
    SelectTemplate(d, 0);
    d.EdtCode->SelectAll();
    d.EdtCode->SetSelText("[Test]\r\nprocedure |;");
    d.EdtCode->OnExit(d.EdtCode);  // only leaving the editor: nothing said yet
    EXPECT_EQ(Prompts(), "");

    // Choosing another template (with the mouse), adding one, OK: each
    // says why, and the edit waits in the editor for the template it
    // belongs to, whose row stays the chosen one.
    ClickRow(*d.LvTemplates, 1);
    ASSERT_EQ(d.LvTemplates->GetItemIndex(), 0);
    EXPECT_EQ(SelectedRows(*d.LvTemplates), std::vector<int>{0});
    EXPECT_EQ(d.AutoText()->GetCurrent(), 0);
    EXPECT_EQ(d.EdtCode->GetText(), "[Test]\r\nprocedure |;");
    EXPECT_TRUE(d.EdtCode->GetModified());
    d.BtnAddTemplate->Click();
    EXPECT_EQ(Templates(*d.LvTemplates), (std::vector<std::string>{"forb|for loop", "whileb|while loop"}));
    Visit(d.TabFormatting);
    d.OkClick();
    EXPECT_EQ(d.GetModalResult(), mrNone);
    EXPECT_EQ(d.PgeOptions->GetActivePage(), d.TabTemplates);
    EXPECT_EQ(Prompts(), said + said + said);
    EXPECT_EQ(ReadFileBytes(file), TemplateFile);
    EXPECT_EQ(Host.TemplateRebuilds, 0);

    // Indented, the line is code.
    d.EdtCode->SelectAll();
    d.EdtCode->SetSelText(" [Test]\r\nprocedure |;");
    d.OkClick();
    EXPECT_EQ(d.GetModalResult(), mrOk);
    EXPECT_EQ(ReadFileBytes(file), "[forb | for loop]\r\n [Test]\r\nprocedure |;\r\n[whileb | while loop]\r\nwhile | do\r\n");
    EXPECT_EQ(Prompts(), said + said + said);
}

TEST_F(Options, TemplatesLeftAloneWithoutAnEditOrOnCancel) {
    const std::string file = Write("data/brisko/Autotext.dci", TemplateFile);
    for (bool cancel : {false, true}) {
        TFrmOpt& d = Open();
        Visit(d.TabTemplates);
        // The code editor gives the focus back while no template is chosen.
        d.EdtCode->SetFocus();
        QApplication::processEvents();
        EXPECT_TRUE(d.LvTemplates->Focused());
        if (cancel) {
            SelectTemplate(d, 0);
            d.EdtCode->SelectAll();
            d.EdtCode->SetSelText("for i := 0 to | do");
            d.BtnDeleteTemplate->Click();
            d.CancelChanges();
        } else {
            SelectTemplate(d, 1);
            TModalAnswer answer(NameTemplate("whileb", "while loop"));  // the same texts
            d.BtnEditTemplate->Click();
            d.OkClick();
        }
        EXPECT_EQ(ReadFileBytes(file), TemplateFile) << cancel;
        EXPECT_FALSE(FileExists(Dir / "data/brisko/Autotext.~dc")) << cancel;
        EXPECT_EQ(Host.TemplateRebuilds, 0);
    }
}

// ---------------------------------------------------------------- on the main window

class OptionsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        SetDialogScript("", Dir / "prompts.log");
        Form = std::make_unique<TFrmFmt>(nullptr);
        Form->Show();
    }
    void TearDown() override {
        Form.reset();
        ClearDialogScript();
        RegistryStore::Reset();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        ReplaceFileContents(path, text);
        return path;
    }
    // Opens the three files, the last one active.
    void OpenFiles() {
        for (const char* name : {"src/unit1.pas", "src/notes.txt", "src/proj.dpr"})
            Form->OpenFile(Write(name, "begin { note } end;\n"));
    }
    // Runs the Options command from the menu; Step works the dialog while
    // its modal loop runs.
    void Options(std::function<void(TFrmOpt&)> step) {
        TTimer answer(nullptr);
        answer.SetInterval(5);
        answer.OnTimer = [&](TObject*) {
            if (!FrmOpt || !FrmOpt->GetVisible() || !step) return;
            std::exchange(step, nullptr)(*FrmOpt);
        };
        Form->MenuItem("mnuOptions")->Click();
        EXPECT_FALSE(step) << "the dialog never showed";
    }
    std::string StoreText() {
        const std::string file = Dir / "config/brisko/registry.reg";
        return FileExists(file) ? ReadFileBytes(file) : "";
    }
    std::string Stored(const std::string& name) {
        RegistryStore::Reset();
        TRegistry r;
        if (!r.OpenKeyReadOnly(SettingsKey) || !r.ValueExists(name)) return "(none)";
        if (r.GetDataType(name) == rdInteger) return std::to_string(r.ReadInteger(name));
        return "'" + r.ReadString(name) + "'";
    }
    TCodeEdit& Tab(int i) { return *Form->Documents().At(i)->Editor; }

    TTempDir Dir;
    std::unique_ptr<TFrmFmt> Form;
};

// A value changed on each page, as clicks and typing change it.
void ChangeAPageEach(TFrmOpt& d) {
    d.SpnIndent->SetValue(4);
    d.RgResWords->GetButtons(1)->Click();
    ChooseColor(d, 0, clRed);
    d.ChkFullNames->Click();
    d.SpnReopenMax->SetValue(3);
    d.PgeOptions->SetActivePage(d.TabLoad);
    d.PageChanged();
    d.ChkTabToSpace->Click();
    // A first run's open dialog lists the kinds of file the tabs know: the
    // first of them is edited.
    d.GrdOpenFilters->SetCells(0, 0, "Pascal");
    d.GrdOpenFilters->SetCells(1, 0, "*.pas");
    d.PgeOptions->SetActivePage(d.TabSave);
    d.PageChanged();
    d.ChkUnixSave->Click();
}

// The built-in open filters with the first description and mask edited.
std::string EditedOpenFilter() {
    const std::string built = DefaultOpenFilter();
    return "Pascal|*.pas" + built.substr(built.find('|', built.find('|') + 1));
}

TEST_F(OptionsWindow, OkStoresTheSettingsAppliesThemToEveryTabAndARestartReadsThem) {
    OpenFiles();
    Options([](TFrmOpt& d) {
        ChangeAPageEach(d);
        d.BtnOK->Click();
    });
    EXPECT_EQ(FrmOpt, nullptr);
    // Stored at once, by the names and in the kinds of the settings.
    EXPECT_EQ(Stored("Indent"), "4");
    EXPECT_EQ(Stored("ModifyResWords"), "1");
    EXPECT_EQ(Stored("CommentColor"), std::to_string(clRed));
    EXPECT_EQ(Stored("CommentStyle"), "'I'");
    EXPECT_EQ(Stored("ShowFilePathOnTab"), "1");
    EXPECT_EQ(Stored("ReopenFileMax"), "3");
    EXPECT_EQ(Form->MRUFileList1->GetMaximum(), 3);
    EXPECT_EQ(Stored("FTabToSpace"), "0");
    EXPECT_EQ(Stored("UnixSave"), "1");
    EXPECT_EQ(Stored("OpenDialog"), "'" + EditedOpenFilter() + "'");
    // Every tab shows them; the tab that was active is again.
    EXPECT_EQ(Form->PgeCtrl->GetActivePageIndex(), 2);
    EXPECT_EQ(Form->PgeCtrl->GetPages(1)->GetCaption(), Dir / "src/notes.txt");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tab(i).GetTabStops(), 4) << i;
        EXPECT_FALSE(Tab(i).GetConvertTabToSpace()) << i;
    }
    EXPECT_TRUE(ShowsColor(Tab(0), clRed));
    EXPECT_TRUE(ShowsColor(Tab(2), clRed));
    EXPECT_FALSE(ShowsColor(Tab(1), clRed));
    EXPECT_EQ(Form->Settings().ModifyResWords, 1);

    // A restart reads them back.
    Form.reset();
    RegistryStore::Reset();
    CommentColor = clNavy;
    Form = std::make_unique<TFrmFmt>(nullptr);
    EXPECT_EQ(Form->Settings().IndentWidth, 4);
    EXPECT_EQ(Form->Settings().ModifyResWords, 1);
    EXPECT_TRUE(Form->Config().ShowFilePathOnTab);
    EXPECT_FALSE(Form->Config().FTabToSpace);
    EXPECT_TRUE(Form->Config().UnixSave);
    EXPECT_EQ(Form->OD->GetFilter(), EditedOpenFilter());
    Form->OpenFile(Dir / "src/unit1.pas");
    EXPECT_EQ(CommentColor, clRed);
    EXPECT_EQ(Tab(0).GetTabStops(), 4);
    EXPECT_EQ(Form->PgeCtrl->GetPages(0)->GetCaption(), Dir / "src/unit1.pas");
}

TEST_F(OptionsWindow, ANewTemplateReachesTheAutoTextMenu) {
    Options([](TFrmOpt& d) {
        d.PgeOptions->SetActivePage(d.TabTemplates);
        {
            TModalAnswer answer(NameTemplate("repb", "repeat loop"));
            d.BtnAddTemplate->Click();
        }
        d.BtnOK->Click();
    });
    TMenuItem* menu = Form->MenuItem("mnuAutoText");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCount(), 1);
    EXPECT_EQ(menu->GetItems(0)->GetCaption(), "repeat loop");
    EXPECT_EQ(ReadFileBytes(AutoTextFileName()), "[repb | repeat loop]\r\n");
}

TEST_F(OptionsWindow, CancelWritesAndChangesNothing) {
    OpenFiles();
    const std::string store = StoreText();
    const std::string filter = Form->OD->GetFilter();
    for (bool closeBox : {false, true}) {
        Options([closeBox](TFrmOpt& d) {
            ChangeAPageEach(d);
            d.SpnIndent->OnExit(d.SpnIndent);  // the indent reached the formatter
            if (closeBox) d.Close();
            else d.BtnCancel->Click();
        });
        EXPECT_EQ(StoreText(), store) << closeBox;
        EXPECT_EQ(Form->Settings().IndentWidth, 3) << closeBox;
        EXPECT_EQ(Form->Settings().ModifyResWords, 0);
        EXPECT_FALSE(Form->Config().ShowFilePathOnTab);
        EXPECT_EQ(Form->MRUFileList1->GetMaximum(), 7);
        EXPECT_TRUE(Form->Config().FTabToSpace);
        EXPECT_EQ(Form->OD->GetFilter(), filter);
        EXPECT_EQ(CommentColor, clNavy);
        EXPECT_EQ(Form->PgeCtrl->GetActivePageIndex(), 2);
        EXPECT_EQ(Form->PgeCtrl->GetPages(1)->GetCaption(), "notes.txt");
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(ShowsColor(Tab(i), clRed)) << i;
    }
}

}  // namespace

