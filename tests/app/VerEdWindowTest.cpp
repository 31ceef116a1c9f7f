// The version editor's window over its core: the boxes bound to the fields
// (the fixtures' ini file read into them and written back from them), the
// number boxes as a person types into them, the start-up with and without a
// last file, Create/Edit, a compile with a fake compiler that records its
// arguments (and one that fails, and one cancelled from the window), the
// settings kept in the store; and the about box with the program's own
// version block.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "app/tools/dialogs/About.h"
#include "app/tools/version_editor/vered.h"
#include "components/ControlEvents.h"
#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"

namespace {

std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(BRISKO_TEST_DATA) + "/vered/" + name); }

class VerEdWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        ForceDirectories(Project);
        Answers("");
    }
    void TearDown() override {
        Form.reset();
        ClearDialogScript();
        RegistryStore::Reset();
    }
    void Answers(const std::string& script) { SetDialogScript(script, Dir / "prompts.log"); }
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }

    void Settings(const TVerEdSettings& s) {
        WriteVerEdSettings(s);
        RegistryStore::Reset();
    }
    TFrmVerEd& Open() {
        Form = std::make_unique<TFrmVerEd>(nullptr);
        return *Form;
    }
    // A compiler that writes its arguments, one a line, beside the script
    // it is given, says something and ends with Code.
    std::string Compiler(int code = 0, const std::string& extra = std::string()) {
        const std::string path = Dir / "bin/rc tool";
        ForceDirectories(Dir / "bin");
        ReplaceFileContents(path, "#!/bin/sh\n"
                                  "for a in \"$@\"; do last=\"$a\"; done\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$last.args\"\n" +
                                      extra + "echo 'line 3: what went on'\nexit " + IntToStr(code) + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    TTempDir Dir;
    const std::string Project = Dir / "my \"project\"";
    const std::string Ini = Project + "/VERSION.INI";
    std::unique_ptr<TFrmVerEd> Form;
};

TEST_F(VerEdWindow, BoxesShowTheFileAndWriteItBack) {
    ReplaceFileContents(Ini, Fixture("filled.ini"));
    TFrmVerEd& f = Open();
    ASSERT_TRUE(f.LoadFile(Ini));
    EXPECT_EQ(f.LblCurrentFile->GetCaption(), Ini);

    const std::pair<TEdit*, const char*> boxes[] = {
        {f.FileVer[0], "2"},
        {f.FileVer[3], "3"},
        {f.ProdVer[0], "10"},
        {f.ProdVer[1], "9999"},
        {f.EdComments, "Built with \"care\""},
        {f.EdCompanyName, "Vorn \"Tools\" Müller"},
        {f.EdFileDescription, "Say \"\"hi\"\""},
        {f.EdInternalName, "two\\tparts"},
        {f.EdLegalCopyright, ""},
        {f.EdPrivateBuild, "not written"},
        {f.EdSpecialBuild, "nightly"},
    };
    for (auto& [box, text] : boxes) EXPECT_EQ(box->GetText(), text) << box->GetName();
    const std::pair<TComboBox*, const char*> lists[] = {
        {f.CbFileType, "DLL"}, {f.CbFileOS, "NT_Win32"}, {f.CbLanguage, "German"}, {f.CbCharSet, "Unicode"}};
    for (auto& [list, text] : lists) {
        ASSERT_GE(list->GetItemIndex(), 0) << list->GetName();
        EXPECT_EQ(list->GetItems()[list->GetItemIndex()], text) << list->GetName();
    }
    EXPECT_EQ(f.CbLanguage->GetItems().GetCount(), VerEdLanguageCount);
    EXPECT_EQ(f.CbCharSet->GetItems().GetCount(), VerEdCharSetCount);
    EXPECT_TRUE(f.ChkDebug->GetChecked());
    EXPECT_FALSE(f.ChkPrerelease->GetChecked());
    EXPECT_TRUE(f.ChkSpecial->GetChecked());
    // The build texts are open only while their flags are checked.
    EXPECT_FALSE(f.EdPrivateBuild->GetEnabled());
    EXPECT_FALSE(f.LblPrivateBuild->GetEnabled());
    EXPECT_TRUE(f.EdSpecialBuild->GetEnabled());
    f.ChkPrivate->Click();
    EXPECT_TRUE(f.EdPrivateBuild->GetEnabled());
    EXPECT_TRUE(f.LblPrivateBuild->GetEnabled());
    f.ChkPrivate->Click();

    // What the boxes hold is what was read: written back, the same bytes.
    ReplaceFileContents(Ini, "");
    SaveVersionIni(Ini, f.GetFields());
    EXPECT_EQ(ReadFileBytes(Ini), Fixture("filled.ini"));
    EXPECT_EQ(VersionScript(f.GetFields()), Fixture("filled.rc"));
}

TEST_F(VerEdWindow, NumberBoxesAsTyped) {
    TFrmVerEd& f = Open();
    f.SetBounds(20, 20, 460, 420);
    f.Show();
    ProcessEvents();
    f.FileVer[0]->SetFocus();
    f.FileVer[0]->SetText("");
    ProcessEvents();
    auto key = [&](int k, const QString& text) {
        PressKey(f, k, text);
        ProcessEvents();
    };
    const int beeps = GetBeepCount();
    // "1.x2" into the first box, on into the second: the letter is refused.
    key(Qt::Key_1, "1");
    key(Qt::Key_Period, ".");
    key(Qt::Key_X, "x");
    key(Qt::Key_2, "2");
    key(Qt::Key_Comma, ",");
    EXPECT_EQ(f.FileVer[0]->GetText(), "1");
    EXPECT_EQ(f.FileVer[1]->GetText(), "2");  // its "0" selected when the focus came
    EXPECT_EQ(GetBeepCount(), beeps + 1);
    EXPECT_TRUE(f.FileVer[2]->Focused());
    // Emptied and left: "0".
    f.FileVer[2]->SetText("");
    key(Qt::Key_Tab, "\t");
    EXPECT_EQ(f.FileVer[2]->GetText(), "0");
    // At most four digits.
    f.FileVer[3]->SetText("");
    f.FileVer[3]->SetFocus();
    for (int i = 0; i < 5; ++i) key(Qt::Key_7, "7");
    EXPECT_EQ(f.FileVer[3]->GetText(), "7777");
}

TEST_F(VerEdWindow, StartUpWithAndWithoutTheLastFile) {
    // A first run: no file, no warning.
    {
        TFrmVerEd& f = Open();
        EXPECT_EQ(f.GetCurrentFile(), "");
        EXPECT_EQ(f.PageControl1->GetActivePageIndex(), 0);
        EXPECT_EQ(Prompts(), "");
        // Boxes a new window starts with.
        EXPECT_EQ(f.FileVer[0]->GetText(), "0");
        EXPECT_EQ(f.CbFileOS->GetItemIndex(), -1);
    }
    // The last file, on the page shown last.
    ReplaceFileContents(Ini, Fixture("filled.ini"));
    TVerEdSettings s;
    s.LastFileOpened = Ini;
    s.OpenPage = 3;
    Settings(s);
    EXPECT_EQ(Open().GetCurrentFile(), Ini);
    EXPECT_EQ(Form->EdCompanyName->GetText(), "Vorn \"Tools\" Müller");
    EXPECT_EQ(Form->PageControl1->GetActivePageIndex(), 2);
    Form.reset();
    // Not with "Don't Open Last Resource".
    s.DontOpenLastFile = true;
    Settings(s);
    EXPECT_EQ(Open().GetCurrentFile(), "");
    Form.reset();
    // A last file that cannot be read: the warning, and no file.
    s.DontOpenLastFile = false;
    s.LastFileOpened = Project;  // a folder
    Settings(s);
    EXPECT_EQ(Open().GetCurrentFile(), "");
    EXPECT_EQ(Prompts(), "message: Unable to open: " + Project + " => OK [default]\n");
}

TEST_F(VerEdWindow, CreateEditLoadsANewFileWithTheDefaults) {
    const std::string fresh = Project + "/NEW.INI";
    Answers("Create/Edit Version Resource => " + fresh);
    TFrmVerEd& f = Open();
    f.BtnCreateEditClick(nullptr);
    EXPECT_EQ(f.GetCurrentFile(), fresh);
    EXPECT_EQ(f.LblCurrentFile->GetCaption(), fresh);
    EXPECT_FALSE(FileExists(fresh));
    const TVersionFields fields = f.GetFields();
    EXPECT_EQ(fields.FileVer[0] + fields.FileVer[1] + fields.FileVer[2] + fields.FileVer[3], "1001");
    EXPECT_EQ(f.CbFileOS->GetItems()[f.CbFileOS->GetItemIndex()], "Win32");
    EXPECT_EQ(f.CbFileType->GetItems()[f.CbFileType->GetItemIndex()], "Application");
    EXPECT_EQ(f.CbLanguage->GetItems()[f.CbLanguage->GetItemIndex()], "U.S. English");
    EXPECT_EQ(f.CbCharSet->GetItems()[f.CbCharSet->GetItemIndex()], "Win, MultiLingual");
    EXPECT_EQ(VersionScript(fields), Fixture("new.rc"));
    // The dialog started at "VERSION.INI"; Cancel keeps the file.
    Answers("");
    f.BtnCreateEditClick(nullptr);
    EXPECT_EQ(f.GetCurrentFile(), fresh);
}

TEST_F(VerEdWindow, CompileWritesTheFilesAndRunsTheCompilerOnTheScript) {
    TVerEdSettings s;
    s.Path32 = Compiler();
    s.Path16 = "/nowhere/brcc -31";
    s.LastFileOpened = Ini;
    Settings(s);
    TFrmVerEd& f = Open();
    f.EdCompanyName->SetText("Vorn \"Tools\"");
    f.CbFileOS->SetItemIndex(7);  // NT_Win32: the 32-bit compiler
    f.SetModalResult(mrNone);
    f.BtnCompile->Click();
    EXPECT_EQ(f.GetModalResult(), mrOk);  // the button ends the dialog
    const std::string script = Project + "/VERSION.RC";
    EXPECT_EQ(ReadFileBytes(script), VersionScript(f.GetFields()));
    EXPECT_NE(ReadFileBytes(script).find("\"Vorn \"\"Tools\"\"\\000\""), std::string::npos);
    TVersionFields saved;
    LoadVersionIni(Ini, saved);
    EXPECT_EQ(saved.CompanyName, "Vorn \"Tools\"");
    // The script, whose folder has blanks and quotes, is one argument.
    EXPECT_EQ(ReadFileBytes(script + ".args"), script + "\n");
    EXPECT_EQ(f.GetLastRun().ExitCode, 0);
    EXPECT_EQ(Prompts(), "");  // nothing to show unless asked

    // Shown when asked for; the script deleted when asked.
    f.ChkShowCompile->SetChecked(true);
    f.ChkDeleteRC->SetChecked(true);
    f.BtnCompile->Click();
    EXPECT_EQ(Prompts(), "message: line 3: what went on => OK [default]\n");
    EXPECT_FALSE(FileExists(script));
    EXPECT_TRUE(FileExists(script + ".args"));
}

TEST_F(VerEdWindow, AFailingCompilerIsReported) {
    TVerEdSettings s;
    s.Path32 = "/nowhere/brcc32";
    s.Path16 = Compiler(2);
    s.LastFileOpened = Ini;
    Settings(s);
    TFrmVerEd& f = Open();
    f.CbFileOS->SetItemIndex(6);  // DOS_Win32: the 16-bit compiler
    f.BtnCompile->Click();
    EXPECT_EQ(f.GetLastRun().ExitCode, 2);
    EXPECT_EQ(Prompts(),
              "message: The resource compiler failed (exit code 2):\\n\\nline 3: what went on => OK [default]\n");
    // One that cannot start raises the fixed message (the files are written).
    f.CbFileOS->SetItemIndex(4);
    try {
        f.BtnCompile->Click();
        ADD_FAILURE() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Unable to run resource compiler!");
    }
    EXPECT_TRUE(FileExists(Project + "/VERSION.RC"));
    EXPECT_FALSE(f.Compiling());
    EXPECT_EQ(f.BtnClose->GetCaption(), "C&lose");
}

TEST_F(VerEdWindow, TheCloseButtonCancelsACompilerThatHangs) {
    TVerEdSettings s;
    s.Path32 = Compiler(0, "sleep 60\n");
    s.LastFileOpened = Ini;
    Settings(s);
    TFrmVerEd& f = Open();
    f.Show();
    // Pressed once the compiler runs, as a person would.
    TTimer press(nullptr);
    press.SetInterval(20);
    bool pressed = false;
    press.OnTimer = [&](TObject*) {
        if (!f.Compiling()) return;
        EXPECT_EQ(f.BtnClose->GetCaption(), "&Cancel");
        EXPECT_FALSE(f.BtnCompile->GetEnabled());
        press.SetEnabled(false);
        pressed = true;
        f.BtnClose->Click();
    };
    f.SetModalResult(mrNone);
    f.BtnCompile->Click();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(f.GetLastRun().Cancelled);
    EXPECT_EQ(f.GetModalResult(), mrOk);  // the Compile button's, not Cancel's
    EXPECT_EQ(f.BtnClose->GetCaption(), "C&lose");
    EXPECT_EQ(f.BtnClose->GetModalResult(), mrCancel);
    EXPECT_TRUE(f.BtnCompile->GetEnabled());
    EXPECT_EQ(Prompts(), "");
}

TEST_F(VerEdWindow, SettingsAndFieldsAreKeptOnClosing) {
    TVerEdSettings s;
    s.LastFileOpened = Ini;
    s.Path32 = "/opt/rc";
    Settings(s);
    {
        TFrmVerEd& f = Open();
        f.EdPath16->SetText("/opt/rc16 -x");
        f.ChkSaveSettings->SetChecked(true);
        f.ChkCloseAfterCompile->SetChecked(true);
        f.PageControl1->SetActivePageIndex(1);
        f.EdProductName->SetText("Kept");
        f.FormClose();
        Form.reset();
    }
    RegistryStore::Reset();
    const TVerEdSettings back = ReadVerEdSettings();
    EXPECT_EQ(back.LastFileOpened, Ini);
    EXPECT_EQ(back.Path32, "/opt/rc");
    EXPECT_EQ(back.Path16, "/opt/rc16 -x");
    EXPECT_TRUE(back.SaveSettingsOnClose);
    EXPECT_TRUE(back.CloseOnCompile);
    EXPECT_FALSE(back.DeleteRC);
    EXPECT_EQ(back.OpenPage, 2);
    TVersionFields saved;
    LoadVersionIni(Ini, saved);
    EXPECT_EQ(saved.ProductName, "Kept");
    // Without the option the file stays as it is.
    TFrmVerEd& f = Open();
    f.ChkSaveSettings->SetChecked(false);
    f.EdProductName->SetText("Dropped");
    f.FormClose();
    LoadVersionIni(Ini, saved);
    EXPECT_EQ(saved.ProductName, "Kept");
}

TEST_F(VerEdWindow, BrowseFillsThePathBoxThatHadTheFocusLast) {
    TFrmVerEd& f = Open();
    f.Show();
    f.PageControl1->SetActivePageIndex(2);
    ProcessEvents();
    Answers("Locate 32-Bit Resource Compiler => /opt/rc32\nLocate 16-Bit Resource Compiler => /opt/rc16\n");
    f.BtnBrowseClick(nullptr);  // the 32-bit box at first
    EXPECT_EQ(f.EdPath32->GetText(), "/opt/rc32");
    f.EdPath16->SetFocus();
    ProcessEvents();
    f.BtnBrowse->SetFocus();
    ProcessEvents();
    f.BtnBrowseClick(nullptr);
    EXPECT_EQ(f.EdPath16->GetText(), "/opt/rc16");
    EXPECT_EQ(f.EdPath32->GetText(), "/opt/rc32");
}

TEST(AboutBox, ShowsTheRunningProgramsVersionBlock) {
    GetApplication().SetTitle("Zarad Erov Uvovazari");
    TAboutBox box(nullptr);
    EXPECT_EQ(box.GetCaption(), "About");
    EXPECT_EQ(box.ProductName->GetCaption(), "Zarad Erov Uvovazari");
    TVersionInfoResource own(nullptr);  // the running program
    own.ReadResource();
    EXPECT_NE(box.Version->GetCaption(), "");
    EXPECT_EQ(box.Version->GetCaption(), own.GetFileVersion().GetText());
    EXPECT_EQ(box.Description->GetCaption(), "Zarad Erov Uvovazari");
    EXPECT_EQ(box.Copyright->GetCaption(), "Copyright © the brisko authors");
    EXPECT_EQ(box.VersionInfoResource1->GetFilename(), RunningProgramName());
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < box.VersionList->GetItemCount(); ++i)
        rows.emplace_back(box.VersionList->GetItem(i).GetCaption(), box.VersionList->GetItem(i).GetSubItems()[0]);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Product Name", "brisko"},
        {"Product Version", own.GetProductVersion().GetText()},
        {"Company Name", "Vorn"},
        {"Internal Name", "brisko"},
        {"Original Filename", "brisko"},
    };
    // The build flags row appears in a debug build only.
    ASSERT_GE(rows.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i], expected[i]);
    EXPECT_EQ(rows.back().first, "Comments");
}

// Names and values are read whole: every column is as wide as its widest
// text, its caption's or a row's.
TEST(AboutBox, ColumnsFitTheirWidestText) {
    TAboutBox box(nullptr);
    TListView& list = *box.VersionList;
    TCanvas canvas;
    canvas.SetFont(list.GetFont());
    ASSERT_EQ(list.GetColumnCount(), 2);
    ASSERT_GT(list.GetItemCount(), 0);
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        int widest = canvas.TextWidth(list.GetColumn(c).GetCaption());
        for (int i = 0; i < list.GetItemCount(); ++i) {
            TListItem& item = list.GetItem(i);
            const std::string text = c == 0 ? item.GetCaption() : item.GetSubItems()[c - 1];
            widest = std::max(widest, canvas.TextWidth(text));
        }
        EXPECT_GE(list.GetColumn(c).GetWidth(), widest) << list.GetColumn(c).GetCaption();
    }
    EXPECT_GT(canvas.TextWidth("Original Filename"), canvas.TextWidth("Resource"));  // the case that was cut
    // The box widens for its columns, never below its own width, and the
    // list keeps its margin on either side.
    EXPECT_GE(box.GetWidth(), 400);
    EXPECT_EQ(list.GetLeft() + list.GetWidth() + list.GetLeft(), box.GetWidth());
}

}  // namespace
