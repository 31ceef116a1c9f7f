// The find-files window on a temporary folder tree: masks, sub-folders,
// sizes, types and sortable times, a stop keeping what was found, the
// warnings, the remembered texts, and a chosen file handed to the main
// window to open.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "app/tools/find_files/findfile.h"
#include "components/shell/RegistryEnhanced.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "support/KeyPress.h"
#include "support/TempDir.h"

namespace {

class TRecordingHost : public TFindFilesHost {
public:
    std::string GetActiveFileName() override { return Active; }
    void SetLastFile(const std::string& fileName) override { Log.push_back("last " + fileName); }
    void OpenFile(const std::string& fileName) override { Log.push_back("open " + fileName); }
    std::string Active;
    std::vector<std::string> Log;
};

class FindFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The home folder is pointed at the temporary folder, and the settings store is emptied
        // before the window is made, because the window reads its remembered texts and switches
        // when it is constructed (see TextsAndTheSubFolderSwitchAreKept).
        Dir.UseAsHome();
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        RegistryStore::Reset();
        // An empty script answers every message with its default, and each prompt is logged to
        // prompts.log as "message: text => OK [default]", which Prompts() reads back.
        SetDialogScript("", Dir / "prompts.log");
        Window = std::make_unique<TFrmFind>(nullptr);
        // Sizes and times of a small tree; the newest first by name.
        Write("t/unit1.pas", 100, 1709647629);        // 2024-03-05 14:07
        Write("t/Readme.txt", 1536, 1009647629);      // 2001-12-29 17:40
        Write("t/sub/unit2.PAS", 10000, 1109647629);  // 2005-03-01 03:27
        Write("t/sub/deep/unit3.pas", 0, 1709647629);
        Write("t/sub/notes.md", 5, 1309647629);
    }
    void TearDown() override {
        // The window goes first: destroying it writes its settings, and the store reset after that
        // keeps them from reaching the next test.
        Window.reset();
        ClearDialogScript();
        RegistryStore::Reset();
        ::unsetenv("TZ");
        ::tzset();
    }
    void Write(const std::string& name, size_t size, std::time_t mtime) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        // The temporary stream is flushed and closed at the end of this statement, so the write
        // cannot move the modification time set just after it.
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        // Both the access time and the modification time get the same seconds value, with no
        // nanoseconds.
        const timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    // The finder's recursion is set directly as well as the box, so the search does not depend on
    // the box's change handler; ViewStyles and TextsAndTheSubFolderSwitchAreKept use Click where
    // the handler matters.
    void Search(const std::string& named, bool subFolders) {
        Window->Named->SetText(named);
        Window->LookIn->SetText(Dir / "t");
        Window->SubFolders->SetChecked(subFolders);
        Window->FileFind1->SetRecursive(subFolders);
        Window->FindClick(nullptr);
    }
    // The rows as "name|folder|size|modified".
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int i = 0; i < Window->FileList->GetItemCount(); ++i) {
            TListItem& item = Window->FileList->GetItem(i);
            const TStringList& sub = item.GetSubItems();
            out.push_back(item.GetCaption() + "|" + ExtractFilePath(sub[0]).substr(Dir.Path().size()) + "|" + sub[1] +
                          "|" + sub[3]);
        }
        return out;
    }
    // Returns an empty string when no prompt has been shown yet.
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }

    TTempDir Dir;
    std::unique_ptr<TFrmFind> Window;
};

TEST_F(FindFiles, MasksSubFoldersSizesAndSortableTimes) {
    // A name without "." finds what starts with it; letter case does not
    // count; the oldest first.
    Search("unit", true);
    // Sizes of 1024 bytes or more are shown in KB with two decimals at most: 10000 / 1024 =
    // 9.765625 gives "9.77 KB". Smaller sizes stay in bytes, 0 included. Times come out as UTC
    // text because SetUp sets TZ.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "unit2.PAS|/t/sub/|9.77 KB|2005-03-01 03:27",
                          "unit1.pas|/t/|100 Byte(s)|2024-03-05 14:07",
                          "unit3.pas|/t/sub/deep/|0 Byte(s)|2024-03-05 14:07",
                      }));
    EXPECT_EQ(Window->StatusBar1->GetPanel(0).GetText(), "3 item(s) found.");
    // The second panel stays empty when a search runs to its end.
    EXPECT_EQ(Window->StatusBar1->GetPanel(1).GetText(), "");
    EXPECT_FALSE(Window->FileList->GetItem(0).GetSubItems()[2].empty());  // the type
    EXPECT_TRUE(Window->FindBtn->GetEnabled());
    EXPECT_FALSE(Window->StopBtn->GetEnabled());
    EXPECT_FALSE(Window->Animate1->GetVisible());

    // Without sub-folders, unit2.PAS and unit3.pas under t/sub are not reached. Each ";"-separated
    // mask adds its matches, and Readme.txt comes first because it is the older.
    Search("*.pas;*.txt", false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Readme.txt|/t/|1.5 KB|2001-12-29 17:40",
                                                "unit1.pas|/t/|100 Byte(s)|2024-03-05 14:07"}));
    // A search with no match clears the earlier rows and still reports a count of 0.
    Search("*.zip", true);
    EXPECT_EQ(Rows(), std::vector<std::string>{});
    EXPECT_EQ(Window->StatusBar1->GetPanel(0).GetText(), "0 item(s) found.");
}

TEST_F(FindFiles, AStopListsWhatWasFound) {
    // The original handler is copied before it is replaced; calling Window->FileFind1->OnFoundItem
    // inside the new handler would call the handler itself.
    const TNotifyEvent found = Window->FileFind1->OnFoundItem;
    Window->FileFind1->OnFoundItem = [&](TObject* s) {
        // The item is listed first and the stop comes second, so exactly one row remains after the
        // search ends.
        found(s);
        Window->StopClick(nullptr);
    };
    Search("*", true);
    EXPECT_EQ(Window->FileList->GetItemCount(), 1);
    EXPECT_TRUE(Window->FindBtn->GetEnabled());
    EXPECT_FALSE(Window->StopBtn->GetEnabled());
}

// The window handles its events at every file it reaches: a click on Stop
// already waiting in the event queue ends the search at the first file.
TEST_F(FindFiles, AStopWaitingInTheEventQueueEndsTheSearch) {
    bool clicked = false;
    // A queued call runs only when events are handled, and no event loop runs before Search, so
    // the click happens inside the search's own event handling.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            clicked = true;
            Window->StopBtn->Click();
        },
        Qt::QueuedConnection);
    Search("*", true);
    // This shows the queued call really ran during the search, so the empty list comes from the
    // stop and not from a skipped click.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Window->FileList->GetItemCount(), 0);
    EXPECT_TRUE(Window->FindBtn->GetEnabled());
    EXPECT_FALSE(Window->StopBtn->GetEnabled());
}

TEST_F(FindFiles, WarningsStopBeforeAnythingChanges) {
    Search("unit", true);
    ASSERT_EQ(Window->FileList->GetItemCount(), 3);
    // An empty mask and then an empty start folder each give one message, logged in the order of
    // the two clicks.
    Window->Named->SetText("");
    Window->FindClick(nullptr);
    Window->Named->SetText("x");
    Window->LookIn->SetText("");
    Window->FindClick(nullptr);
    EXPECT_EQ(Prompts(), "message: No files to find => OK [default]\nmessage: No start folder entered => OK [default]\n");
    EXPECT_TRUE(Window->FindBtn->GetEnabled());
}

TEST_F(FindFiles, AFolderThatCannotBeEnteredIsSaid) {
    // Not a search that found nothing: the user is told why, and the window
    // is ready for another try.
    Window->Named->SetText("*.pas");
    Window->LookIn->SetText(Dir / "not-there");
    Window->FindClick(nullptr);
    EXPECT_EQ(Window->FileList->GetItemCount(), 0);
    const std::string prompts = Prompts();
    // The prompt is looked for with find rather than compared whole, and the log is printed when
    // the check fails.
    EXPECT_NE(prompts.find("message: Cannot enter folder \"" + (Dir / "not-there") + "\"."), std::string::npos) << prompts;
    EXPECT_TRUE(Window->FindBtn->GetEnabled());
    EXPECT_FALSE(Window->StopBtn->GetEnabled());
    EXPECT_FALSE(Window->Animate1->GetVisible());
}

TEST_F(FindFiles, AChosenFileIsOpenedByTheMainWindow) {
    TRecordingHost host;
    auto choose = [&](const std::string& named, int row) {
        // named and row are captured by value because the handler stays installed in OnShow after
        // choose returns, while the parameters refer to the caller's temporaries.
        Window->OnShow = [&, named, row](TObject*) {
            Search(named, true);
            Window->FileList->SetItemIndex(row);
            Window->FileListDblClick(nullptr);
        };
        Window->Execute(host);
    };
    choose("unit1", 0);
    // The host is told the last file before it is asked to open it, both with the full path.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"last " + Dir / "t/unit1.pas", "open " + Dir / "t/unit1.pas"}));
    EXPECT_FALSE(Window->GetVisible());
    // The active file is not opened again; a file gone meanwhile is not
    // opened; closing without a choice opens nothing.
    host.Log.clear();
    host.Active = Dir / "t/unit1.pas";
    // This file is already the active file, so nothing is logged.
    choose("unit1", 0);
    Window->OnShow = [&](TObject*) {
        Search("notes", true);
        Window->FileList->SetItemIndex(0);
        ::unlink((Dir / "t/sub/notes.md").c_str());
        Window->FileListDblClick(nullptr);
    };
    Window->Execute(host);
    Window->OnShow = [&](TObject*) { Window->CloseBtn->Click(); };
    Window->Execute(host);
    // None of the three runs since the clear has added a call to the host.
    EXPECT_EQ(host.Log, std::vector<std::string>{});
    EXPECT_EQ(Window->ChosenFile, "");
    // The file gone is said.
    EXPECT_EQ(Prompts(), "message: " + (Dir / "t/sub/notes.md") + "\\rdoesn't exist. => OK [default]\n");
}

TEST_F(FindFiles, EnterOnAFoundFileOpensItAsADoubleClickDoes) {
    TRecordingHost host;
    Window->OnShow = [&](TObject*) {
        Search("unit1", true);
        Window->FileList->SetItemIndex(0);
        Window->FileList->SetFocus();
        // Pending events are handled so that focus has reached the list before the key is sent.
        QApplication::processEvents();
        PressKey(*Window, Qt::Key_Return, "\r");
        // (Closed unanswered, the window would keep the test waiting.)
        if (Window->GetVisible()) Window->SetModalResult(mrCancel);
    };
    Window->Execute(host);
    EXPECT_EQ(host.Log, (std::vector<std::string>{"last " + Dir / "t/unit1.pas", "open " + Dir / "t/unit1.pas"}));
}

TEST_F(FindFiles, TextsAndTheSubFolderSwitchAreKept) {
    // Each BoxExit stores the text as the newest entry of the history.
    for (int i = 1; i <= 12; ++i) {
        Window->Named->SetText("p" + std::to_string(i));
        Window->BoxExit(Window->Named);
    }
    Window->LookIn->SetText(Dir / "t");
    Window->BoxExit(Window->LookIn);
    // The click turns the switch on and, through its handler, sets the finder's recursion.
    Window->SubFolders->Click();
    EXPECT_TRUE(Window->FileFind1->GetRecursive());
    // Destroying the window writes its settings, which the registry read below checks.
    Window.reset();
    {
        TRegistryEnhanced reg(nullptr);
        reg.SetKey(FindFilesKey);
        EXPECT_EQ(reg.ReadValue("Subdirectories").AsString(), "Y");
        // The newest text is at index 0; slots 0 to 10 hold p12 down to p2, so 11 entries are kept
        // and p1 is dropped.
        EXPECT_EQ(reg.ReadValue("pattern\\0").AsString(), "p12");
        EXPECT_EQ(reg.ReadValue("pattern\\10").AsString(), "p2");
        EXPECT_TRUE(reg.ReadValue("pattern\\11").IsEmpty());
    }
    Window = std::make_unique<TFrmFind>(nullptr);
    // The new window reads back the 11 kept texts, shows the newest one, and restores the folder
    // and the switch.
    EXPECT_EQ(Window->Named->GetItems().GetCount(), 11);
    EXPECT_EQ(Window->Named->GetText(), "p12");
    EXPECT_EQ(Window->LookIn->GetText(), Dir / "t");
    EXPECT_TRUE(Window->SubFolders->GetChecked());
    EXPECT_TRUE(Window->FileFind1->GetRecursive());
}

TEST_F(FindFiles, ViewStylesAreRadioItems) {
    Window->LargeIcons->Click();
    EXPECT_EQ(Window->FileList->GetViewStyle(), vsIcon);
    // Checking one view item unchecks the other, as in a radio group.
    EXPECT_TRUE(Window->LargeIcons->GetChecked());
    EXPECT_FALSE(Window->Details->GetChecked());
    Window->Details->Click();
    EXPECT_EQ(Window->FileList->GetViewStyle(), vsReport);
    EXPECT_FALSE(Window->LargeIcons->GetChecked());
}

}  // namespace
