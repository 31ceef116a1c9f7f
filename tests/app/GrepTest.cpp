// The search-in-files window in this process, with a main window that
// records what it is asked: the result text and its reader, tab names, the
// search and its list, opening a hit, the result tab, stopping, closing
// while a search runs, the settings and the file-pattern box's blank.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <fstream>
#include <memory>

#include "app/tools/search_in_files/greppas.h"
#include "components/shell/RegistryEnhanced.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "support/KeyPress.h"
#include "support/TempDir.h"

namespace {

TEST(GrepText, ResultLines) {
    const std::string name20 = "/abcdefghijklmno.pas";  // 20 characters
    ASSERT_EQ(name20.size(), 20u);
    // Each hit becomes one line: the name in "<<" and ">>" padded to 28 characters, then a blank
    // and the line number left-aligned in six places, then the text, ending in CRLF. A
    // 20-character name gives 24 characters plus 4 blanks. The number 1234567 keeps its first six
    // digits, "123456". A line number of 0 with empty text gives seven blanks.
    const std::string text = GrepResultText({{name20, 12, "begin"}, {"/x.pas", 1234567, "end"}, {"/y", 0, ""}});
    EXPECT_EQ(text, "<<" + name20 + ">>" + std::string(4, ' ') + " 12    begin\r\n" +
                        "<</x.pas>>" + std::string(18, ' ') + " 123456end\r\n" +
                        "<</y>>" + std::string(22, ' ') + "       \r\n");
    EXPECT_EQ(GrepResultText({}), "");

    struct {
        const char* Line;
        bool Names;
        const char* File;
        int No;
    } lines[] = {
        {"<</a/b.pas>>        12    begin", true, "/a/b.pas", 12},
        {"<</a/b.pas>>        12    42);  x := 0", true, "/a/b.pas", 12},  // a text that starts with digits
        {"<</a/b.pas>>        123456end", true, "/a/b.pas", 123456},         // six digits, no blank
        {"<</a/b.pas>>              text", true, "/a/b.pas", 0},
        {"<</a (2)/b>>  7  x", true, "/a (2)/b", 7},
        {"no link here", false, "", 0},
        {"<<unclosed 12", false, "", 0},
    };
    for (const auto& l : lines) {
        std::string file;
        // Starting at -1 shows that a result of 0 was written by the reader.
        int no = -1;
        // The reader takes the name between "<<" and ">>" and the digits after it. Digits inside
        // the text, as in "42);", are not read as part of the number. A blank number field gives
        // 0. A line without "<<" or without the closing ">>" is refused.
        EXPECT_EQ(ReadGrepResultLine(l.Line, file, no), l.Names) << l.Line;
        if (!l.Names) continue;
        EXPECT_EQ(file, l.File) << l.Line;
        EXPECT_EQ(no, l.No) << l.Line;
    }
    // Every line the writer makes reads back.
    std::vector<std::string> written;
    SplitLines(text, written);
    std::string file;
    int no = 0;
    ASSERT_TRUE(ReadGrepResultLine(written[1], file, no));
    EXPECT_EQ(file, "/x.pas");
    EXPECT_EQ(no, 123456);
}

TEST(GrepText, TabNamesAndFindingTheTextInALine) {
    // Tab names keep the first eight characters of the search text and add ".gsr":
    // "TStringList.Create" gives "TStringL". "/", "\" and ":" become "_", and an empty text gives
    // "grep.gsr".
    EXPECT_EQ(GrepTabName("TStringList.Create"), "TStringL.gsr");
    EXPECT_EQ(GrepTabName("a/b\\c:d"), "a_b_c_d.gsr");
    EXPECT_EQ(GrepTabName(""), "grep.gsr");
    EXPECT_EQ(GrepTabName(".."), "_.gsr");
    // The position is 1-based, with 0 for no match: "Begin" starts at index 2, so the result is 3.
    // A case-sensitive search does not find it.
    EXPECT_EQ(FindTextInLine("  Begin end", "begin", false), 3);
    EXPECT_EQ(FindTextInLine("  Begin end", "begin", true), 0);
    EXPECT_EQ(FindTextInLine("x", "", false), 0);
}

// The main window as the search window sees it.
class TRecordingHost : public TGrepHost {
public:
    std::vector<std::string> Calls;
    std::string Active;
    std::string CaretLine;
    std::string GetActiveFileName() override { return Active; }
    void SetLastFile(const std::string& f) override { Calls.push_back("last " + f); }
    void OpenFile(const std::string& f) override {
        Calls.push_back("open " + f);
        // Remembering the opened file as active lets the window see later that this file is
        // already open.
        Active = f;
    }
    void FocusEditor() override { Calls.push_back("focus"); }
    void GotoLine(int line) override { Calls.push_back("line " + std::to_string(line)); }
    // The window reads this line after GotoLine to find where to select the searched text.
    std::string CaretLineText() override { return CaretLine; }
    void SelectInCaretLine(int column, int length) override {
        Calls.push_back("select " + std::to_string(column) + "," + std::to_string(length));
    }
    void NewTab(const std::string& name) override { Calls.push_back("tab " + name); }
    void ReplaceSelection(const std::string& text) override { Calls.push_back("text " + text); }
};

class GrepWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        SetDialogScript("", Dir / "prompts.log");
        Write("src/unit1.pas", "unit unit1;\ninterface\n  x := TStringList.Create;\nend.\n");
        Write("src/sub/b (2)   (3);  c.pas", "  tstringlist\n");
        Write("src/notes.txt", "TStringList\n");
        // The window is made after the files are written and after the store reset, so it starts
        // with no stored settings.
        Grep = std::make_unique<TFrmGrep>(nullptr, Host);
    }
    void TearDown() override {
        Grep.reset();
        ClearDialogScript();
        RegistryStore::Reset();
        // Destroying the search window must not end the application.
        EXPECT_FALSE(GetApplication().GetTerminated());
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }
    void Search(const std::string& dir, const std::string& pattern, const std::string& text) {
        // The folder box may hold several folders separated by ";", as
        // AStartFolderThatIsNotThereIsSaid uses.
        Grep->StartDir->SetText(dir);
        Grep->FilePattern->SetText(pattern);
        Grep->SearchText->SetText(text);
        Grep->FindClick(nullptr);
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int i = 0; i < Grep->filelist->GetItemCount(); ++i) {
            TListItem& r = Grep->filelist->GetItem(i);
            std::string s = r.GetCaption();
            for (int k = 0; k < r.GetSubItems().GetCount(); ++k) s += "|" + r.GetSubItems()[k];
            out.push_back(s);
        }
        return out;
    }
    TTempDir Dir;
    TRecordingHost Host;
    // The program's main form, made first: closing the search window must
    // not end the program.
    TForm Main{nullptr};
    std::unique_ptr<TFrmGrep> Grep;
};

TEST_F(GrepWindow, SearchListsHitsAndOpensOne) {
    // The switch is off because nothing is stored; the click turns it on and also sets the
    // finder's recursion.
    EXPECT_FALSE(Grep->SubDirectories->GetChecked());  // nothing stored: off
    Grep->SubDirectories->Click();
    EXPECT_TRUE(Grep->SubDirectories->GetChecked());
    EXPECT_TRUE(Grep->FileFind1->GetRecursive());
    // A search that ends raises the beep count by one.
    const int beeps = GetBeepCount();
    Search(Dir / "src", "*.pas", "tstringlist");
    // Matching ignores case by default, so "tstringlist" finds "TStringList". notes.txt is left
    // out by the mask, and the leading blanks of each found line are dropped. Each row reads
    // name|line|text|full path.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"unit1.pas|3|x := TStringList.Create;|" + Dir / "src/unit1.pas",
                                                "b (2)   (3);  c.pas|1|tstringlist|" + Dir / "src/sub/b (2)   (3);  c.pas"}));
    EXPECT_EQ(Grep->StatusBar1->GetPanel(0).GetText(), "2 item(s) found");
    EXPECT_TRUE(Grep->OpenSelectedItem->GetEnabled());
    EXPECT_TRUE(Grep->FindBtn->GetEnabled());
    EXPECT_FALSE(Grep->StopBtn->GetEnabled());
    EXPECT_EQ(GetBeepCount(), beeps + 1);

    // The file with brackets in its name opens at its line, the text found
    // in it selected.
    Host.CaretLine = "  tstringlist";
    Grep->filelist->SetItemIndex(1);
    // The window is shown so that its hiding after the open can be checked.
    Grep->Show();
    Grep->OpenSelectedClick(nullptr);
    EXPECT_FALSE(Grep->GetVisible());
    const std::string file = Dir / "src/sub/b (2)   (3);  c.pas";
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"last " + file, "open " + file, "focus", "line 0", "select 2,11"}));
    // The histories are kept.
    TRegistryEnhanced reg(nullptr);
    // The key is written exactly as the window stores its search history; entry 0 holds the newest
    // text.
    reg.SetKey("\\Software\\Vorn\\Tadrix\\Grep\\SeacrhStr\\");
    EXPECT_EQ(reg.ReadValue("0").AsString(), "tstringlist");

    // The result text in a new tab.
    Host.Calls.clear();
    Grep->OpenResultsClick(nullptr);
    ASSERT_EQ(Host.Calls.size(), 4u);
    // The result tab is named from the search text: "tstringlist" keeps its first eight
    // characters, giving "tstringl.gsr".
    EXPECT_EQ(Host.Calls[0], "last tstringl.gsr");
    EXPECT_EQ(Host.Calls[1], "tab tstringl.gsr");
    EXPECT_EQ(Host.Calls[3].substr(0, 7 + Dir.Path().size()), "text <<" + Dir.Path());
    std::string name;
    int line = 0;
    ASSERT_TRUE(ReadGrepResultLine(Host.Calls[3].substr(5, Host.Calls[3].find("\r\n") - 5), name, line));
    EXPECT_EQ(name, Dir / "src/unit1.pas");
    EXPECT_EQ(line, 3);
}

TEST_F(GrepWindow, EnterOnAHitOpensItAsADoubleClickDoes) {
    Search(Dir / "src", "*.pas", "tstringlist");
    // Sub-folders are off by default, so only src/unit1.pas matches and the file in src/sub is not
    // reached.
    ASSERT_EQ(Grep->filelist->GetItemCount(), 1);
    Grep->Show();
    Grep->filelist->SetItemIndex(0);
    Grep->filelist->SetFocus();
    QApplication::processEvents();
    PressKey(*Grep, Qt::Key_Return, "\r");
    EXPECT_FALSE(Grep->GetVisible());
    ASSERT_FALSE(Host.Calls.empty());
    EXPECT_EQ(Host.Calls[0], "last " + Dir / "src/unit1.pas");
}

TEST_F(GrepWindow, AStartFolderThatIsNotThereIsSaid) {
    Search(Dir / "src;" + Dir / "nowhere", "*", "x");
    // Of the two folders, only the missing one is reported, and afterwards the window can search
    // again.
    EXPECT_NE(Prompts().find("message: " + Dir / "nowhere\\rdoesn't exist. => OK"), std::string::npos);
    EXPECT_TRUE(Grep->FindBtn->GetEnabled());
}

// Stop, pressed while the search handles its events: what was found before
// it stays listed, and the window says the search was stopped.
TEST_F(GrepWindow, StoppingKeepsTheHitsFoundSoFar) {
    const std::string notes = "notes.txt|1|TStringList|" + Dir / "src/notes.txt";
    const std::string unit = "unit1.pas|3|x := TStringList.Create;|" + Dir / "src/unit1.pas";
    struct {
        // Sub-folders are off, so only two files are reached; a stop at file 3 never comes.
        int StopAtFile;  // the files come in name order: notes.txt, unit1.pas
        bool Hide;
        std::vector<std::string> Rows;
        const char* Found;
        const char* Said;
    } cases[] = {
        {1, false, {}, "0 item(s) found", "Search stopped"},
        {2, false, {notes}, "1 item(s) found", "Search stopped"},
        {2, true, {notes}, "1 item(s) found", "Search stopped"},
        {3, false, {notes, unit}, "2 item(s) found", ""},  // never stopped: it ended first
    };
    Grep->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StopAtFile);
        int files = 0;
        // OnProgress is called once per file, before that file's hits are listed, so a stop at
        // file 1 lists nothing.
        Grep->FileFind1->OnProgress = [&](const std::string&) {
            if (++files == c.StopAtFile) Grep->StopClick(nullptr);
            return false;
        };
        Grep->HideDuringSearch->SetChecked(c.Hide);
        Search(Dir / "src", "*", "stringlist");
        EXPECT_EQ(Rows(), c.Rows);
        EXPECT_EQ(Grep->StatusBar1->GetPanel(0).GetText(), c.Found);
        EXPECT_EQ(Grep->StatusBar1->GetPanel(1).GetText(), c.Said);
        EXPECT_EQ(Grep->OpenSelectedItem->GetEnabled(), !c.Rows.empty());
        // A window hidden during the search is shown again once the search ends, whether it was
        // stopped or finished.
        EXPECT_TRUE(Grep->GetVisible());
        EXPECT_TRUE(Grep->FindBtn->GetEnabled());
        EXPECT_FALSE(Grep->StopBtn->GetEnabled());
        EXPECT_FALSE(Grep->Animate1->GetVisible());
    }
    EXPECT_EQ(Prompts().find("Start Directory is not valid"), std::string::npos);
}

// The search runs on the window's thread and the window handles its
// events at every file: a click on Stop already waiting in the event queue
// when the search starts ends it at the first file, shown or hidden.
TEST_F(GrepWindow, AStopWaitingInTheEventQueueEndsTheSearch) {
    Grep->Show();
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        Grep->HideDuringSearch->SetChecked(hide);
        bool clicked = false;
        // The queued click runs during the search's first event handling, so no hit is listed
        // whether the window is shown or hidden.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                clicked = true;
                Grep->StopBtn->Click();
            },
            Qt::QueuedConnection);
        Search(Dir / "src", "*", "stringlist");
        EXPECT_TRUE(clicked);
        EXPECT_EQ(Rows(), std::vector<std::string>{});
        EXPECT_EQ(Grep->StatusBar1->GetPanel(1).GetText(), "Search stopped");
        EXPECT_TRUE(Grep->GetVisible());
        EXPECT_TRUE(Grep->FindBtn->GetEnabled());
    }
}

TEST_F(GrepWindow, ClosingWhileASearchRunsStopsItFirst) {
    Grep->Show();
    bool after = false;
    Grep->FileFind1->OnProgress = [&](const std::string&) {
        // The handler acts only while the search runs, so the close is asked for once.
        if (!Grep->Searching()) return false;
        Grep->Close();  // asked while the search runs: it stops, the window stays
        EXPECT_TRUE(Grep->GetVisible());
        // The callback is run once the search has stopped, which happens after this handler
        // returns.
        Grep->StopSearchThen([&] { after = true; });
        return false;
    };
    Search(Dir / "src", "*", "e");
    // The close asked for during the search takes effect after the search ends.
    EXPECT_FALSE(Grep->GetVisible());
    EXPECT_TRUE(after);
    EXPECT_EQ(Prompts().find("Start Directory is not valid"), std::string::npos);
    bool now = false;
    // With no search running, the callback is run at once.
    Grep->StopSearchThen([&] { now = true; });
    EXPECT_TRUE(now);
}

TEST_F(GrepWindow, SettingsAndThePatternBox) {
    Grep->CaseSensitive->SetChecked(true);
    Grep->HideDuringSearch->SetChecked(true);
    Grep.reset();
    RegistryStore::Reset();
    TRegistryEnhanced reg(nullptr);
    reg.SetKey("\\Software\\Vorn\\Tadrix\\");
    EXPECT_EQ(reg.ReadValue("Grep\\CaseSensitive").AsString(), "Y");
    EXPECT_EQ(reg.ReadValue("Grep\\Hide").AsString(), "Y");
    // The sub-folder switch was never clicked, so "N" is stored.
    EXPECT_EQ(reg.ReadValue("Grep\\Subdirectories").AsString(), "N");
    Grep = std::make_unique<TFrmGrep>(nullptr, Host);
    EXPECT_TRUE(Grep->CaseSensitive->GetChecked());
    // The stored case setting reaches the finder as well as the box.
    EXPECT_TRUE(Grep->FileFind1->GetMatchCaseSensitive());

    // A blank typed after a mask starts the next one.
    Grep->FilePattern->SetText("*.pas");
    // The caret is placed at the end of "*.pas", five characters in. The blank is replaced by ";",
    // and the key is set to 0 so the blank itself is not inserted.
    Grep->FilePattern->SetSelStart(5);
    char key = ' ';
    Grep->FilePattern->OnKeyPress(Grep->FilePattern, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Grep->FilePattern->GetText(), "*.pas;");
    Grep->FilePattern->SetText("unit");
    key = ' ';
    Grep->FilePattern->OnKeyPress(Grep->FilePattern, key);
    // After "unit", the key comes back unchanged.
    EXPECT_EQ(key, ' ');
}

}  // namespace
