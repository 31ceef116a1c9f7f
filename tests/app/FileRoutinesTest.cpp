// The file routines: the copy that keeps a file's date and mode (and never
// empties the file it copies, whatever name the copy is given), the release
// copier's run into a folder inside the searched tree, attribute bits,
// times as text, the statistics of a text, and the properties dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>

#include "app/tools/file_routines/CopyDlg.h"
#include "app/tools/file_routines/CopyExe.h"
#include "app/tools/file_routines/FileAttr.h"
#include "app/tools/file_routines/FileCommands.h"
#include "app/tools/file_routines/FileRoutines.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LocaleSettings.h"
#include "support/Child.h"
#include "support/TempDir.h"

namespace {

mode_t ModeOf(const std::string& f) {
    struct stat st;
    return ::stat(f.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class FileRoutines : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        ReplaceFileContents(path, text);
        return path;
    }
    void SetTime(const std::string& f, int64_t seconds) {
        const struct timespec t[2] = {{seconds, 0}, {seconds, 500}};
        ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), t, 0), 0);
    }
    // Hands the files so far to the ordinary user a child runs as.
    void GiveAway() { ASSERT_TRUE(::GiveAway(Dir.Path())); }
    // The folder's entries (to see that nothing was left behind).
    std::vector<std::string> Entries(const std::string& folder) {
        std::vector<std::string> all = ListFolder(folder, false);
        for (const std::string& d : ListFolder(folder, true)) all.push_back(d + "/");
        return all;
    }
    TTempDir Dir;
};

TEST_F(FileRoutines, CopyKeepsDateAndMode) {
    const std::string data(5000, 'x');
    const std::string src = Write("src/a.exe", data);
    SetTime(src, 1000000000);
    ::chmod(src.c_str(), 0555);
    ForceDirectories(Dir / "out");
    EXPECT_EQ(CopyFileKeepingDate(src, Dir / "out/a.exe"), coCopied);
    EXPECT_EQ(ReadFileBytes(Dir / "out/a.exe"), data);
    EXPECT_EQ(FileAge(Dir / "out/a.exe"), FileAge(src));
    EXPECT_EQ(ModeOf(Dir / "out/a.exe"), 0555u);
    EXPECT_EQ(Entries(Dir / "out"), std::vector<std::string>{"a.exe"});
    // The copy is read-only now: the next copy onto it is refused, though
    // its folder may be written, and it stays as it is.
    ::chmod(src.c_str(), 0644);
    ReplaceFileContents(src, "new");
    GiveAway();
    EXPECT_TRUE(AsOrdinaryUser([&] { return CopyFileKeepingDate(src, Dir / "out/a.exe") == coFailed; }));
    EXPECT_EQ(ReadFileBytes(Dir / "out/a.exe"), data);
    EXPECT_EQ(Entries(Dir / "out"), std::vector<std::string>{"a.exe"});
    // A writable one is replaced.
    ::chmod((Dir / "out/a.exe").c_str(), 0644);
    EXPECT_TRUE(CopyFileKeepDate(src, Dir / "out/a.exe"));
    EXPECT_EQ(ReadFileBytes(Dir / "out/a.exe"), "new");
    // An empty file, and sources that cannot be read.
    EXPECT_EQ(CopyFileKeepingDate(Write("src/empty", ""), Dir / "out/empty"), coCopied);
    EXPECT_EQ(ReadFileBytes(Dir / "out/empty"), "");
    EXPECT_EQ(CopyFileKeepingDate(Dir / "src/missing", Dir / "out/missing"), coFailed);
    EXPECT_EQ(CopyFileKeepingDate(Dir / "src", Dir / "out/src"), coFailed);
    EXPECT_FALSE(FileExists(Dir / "out/missing"));
}

TEST_F(FileRoutines, ACopyOntoItselfIsRefusedAndTheSourceStaysWhole) {
    const std::string src = Write("dir/a.exe", "precious");
    ::symlink(src.c_str(), (Dir / "link.exe").c_str());
    ::link(src.c_str(), (Dir / "hard.exe").c_str());
    const std::string names[] = {src, Dir / "dir/./a.exe", Dir / "dir/../dir/a.exe", Dir / "link.exe",
                                 Dir / "hard.exe"};
    for (const std::string& dest : names) {
        EXPECT_EQ(CopyFileKeepingDate(src, dest), coSameFile) << dest;
        EXPECT_FALSE(CopyFileKeepDate(src, dest));
        EXPECT_EQ(ReadFileBytes(src), "precious") << dest;
    }
    EXPECT_EQ(Entries(Dir / "dir"), std::vector<std::string>{"a.exe"});
}

TEST_F(FileRoutines, AFailedCopyLeavesNothingBehind) {
    const std::string src = Write("a.exe", "data");
    // A destination that is a folder.
    ForceDirectories(Dir / "out/a.exe");
    EXPECT_EQ(CopyFileKeepingDate(src, Dir / "out/a.exe"), coFailed);
    EXPECT_EQ(Entries(Dir / "out"), std::vector<std::string>{"a.exe/"});
    // A folder that may not be written.
    ForceDirectories(Dir / "locked");
    GiveAway();
    ::chmod((Dir / "locked").c_str(), 0555);
    EXPECT_TRUE(AsOrdinaryUser([&] { return CopyFileKeepingDate(src, Dir / "locked/a.exe") == coFailed; }));
    EXPECT_TRUE(Entries(Dir / "locked").empty());
    ::chmod((Dir / "locked").c_str(), 0755);
}

TEST_F(FileRoutines, ReleaseCopyIntoAFolderInsideItsOwnTree) {
    // A second run: the release folder lies in the searched tree and holds
    // the copies of the first.
    TStringList found;
    for (const char* name : {"rel/app.exe", "rel/tool.exe", "src/app.exe", "src/sub/tool.exe", "src/gone.exe"})
        found.Add(Write(name, name));
    DeleteFile(Dir / "src/gone.exe");
    int steps = 0;
    const TReleaseCopyCounts r = CopyReleaseFiles(found, Dir / "rel", [&] { ++steps; });
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(r.Copied, 2);
    EXPECT_EQ(r.NotCopied, 0);
    EXPECT_EQ(ReadFileBytes(Dir / "rel/app.exe"), "src/app.exe");
    EXPECT_EQ(ReadFileBytes(Dir / "rel/tool.exe"), "src/sub/tool.exe");
    EXPECT_EQ(ReadFileBytes(Dir / "src/app.exe"), "src/app.exe");
    EXPECT_EQ(ReleaseCopyMessage(r), "Copy Completed");
    EXPECT_EQ(ReleaseCopyMessage({3, 2}), "Copy Completed (2 file(s) not copied)");
    // A copy made read-only since is counted as not copied; the others
    // are copied again.
    ReplaceFileContents(Dir / "src/sub/tool.exe", "newer tool");
    GiveAway();
    ::chmod((Dir / "rel/app.exe").c_str(), 0444);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        const TReleaseCopyCounts again = CopyReleaseFiles(found, Dir / "rel/", nullptr);
        return again.NotCopied == 1 && again.Copied == 1;
    }));
    EXPECT_EQ(ReadFileBytes(Dir / "rel/app.exe"), "src/app.exe");
    EXPECT_EQ(ReadFileBytes(Dir / "rel/tool.exe"), "newer tool");
}

TEST_F(FileRoutines, AttributesTimesAndSizes) {
    const std::string f = Write("a.txt", "12345");
    const std::string hidden = Write(".hidden", "");
    ::chmod(f.c_str(), 0644);
    EXPECT_EQ(GetFileAttributes(f), 0);
    EXPECT_EQ(GetFileAttributes(hidden), int(faHidden));
    EXPECT_EQ(GetFileAttributes(Dir / "missing"), -1);
    EXPECT_TRUE(SetFileAttributes(f, faReadOnly | faArchive | faSysFile));
    EXPECT_EQ(ModeOf(f), 0444u);
    EXPECT_EQ(GetFileAttributes(f), int(faReadOnly));
    EXPECT_TRUE(SetFileAttributes(f, 0));
    EXPECT_EQ(ModeOf(f), 0644u);  // the owner may write again
    EXPECT_FALSE(SetFileAttributes(Dir / "missing", 0));
    EXPECT_EQ(GetFileSizeByName(f), 5);
    EXPECT_EQ(GetFileSizeByName(Dir / "missing"), -1);

    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const TLocaleSettings saved = LocaleSettings();
    TLocaleSettings ls;
    const int64_t t = int64_t(1700000000) * 1000000000;  // 2023-11-14 22:13:20 UTC
    const std::pair<TDateOrder, const char*> orders[] = {
        {doMDY, "11/14/2023  22:13"}, {doDMY, "14.11.2023  22.13"}, {doYMD, "2023-11-14  22:13"}};
    for (auto& [order, text] : orders) {
        ls.DateOrder = order;
        ls.DateSeparator = order == doDMY ? '.' : order == doYMD ? '-' : '/';
        ls.TimeSeparator = order == doDMY ? '.' : ':';
        SetLocaleSettings(ls);
        EXPECT_EQ(FileTimeText(t), text);
    }
    SetLocaleSettings(saved);
    EXPECT_EQ(FileTimeText(-1), "");

    TFileProperties p;
    SetTime(f, 1700000000);
    ASSERT_TRUE(ReadFileProperties(f, p));
    EXPECT_EQ(p.Name, "a.txt");
    EXPECT_EQ(p.Folder, Dir.Path() + "/");
    EXPECT_EQ(p.Size, 5);
    EXPECT_EQ(p.Modified, FileTimeText(t));
    EXPECT_EQ(p.ShortName, "");
    EXPECT_FALSE(ReadFileProperties(Dir / "missing", p));
}

TEST_F(FileRoutines, TextStatistics) {
    const std::string text = "unit A;\r\n{ x.y } 'q' (z)\r\né b";
    struct Case {
        int64_t Offset;
        bool Utf8;
        const char* Char;
    };
    const Case cases[] = {{0, true, ""}, {5, true, "A"}, {26, true, "é"}, {26, false, "\xC3"},
                          {int64_t(text.size()), true, ""}};
    for (const Case& c : cases) {
        const TTextStatistics s = TextStatistics(text, 3, c.Offset, 2, 4, "b", "é b", c.Utf8);
        EXPECT_EQ(s.CurrentChar, c.Char) << c.Offset;
        EXPECT_EQ(s.Words, 8);  // unit A x y q z é b
        EXPECT_EQ(s.Characters, int64_t(text.size()));
        EXPECT_EQ(s.Lines, 3);
        EXPECT_EQ(s.CurrentLine, 3);
        EXPECT_EQ(s.CurrentColumn, 5);
        EXPECT_EQ(s.CurrentPosition, c.Offset + 1);
        EXPECT_EQ(s.CurrentWord, "b");
        EXPECT_EQ(s.LineText, "é b");
    }
}

TEST_F(FileRoutines, PropertiesDialogAppliesOnlyTheReadOnlyBit) {
    const std::string f = Write("a.pas", "unit a;");
    ::chmod(f.c_str(), 0444);
    TFileProperties p;
    ASSERT_TRUE(ReadFileProperties(f, p));
    TFileAttrForm form(nullptr);
    form.Fill(f, p, "Pascal source code", "7 Byte(s) (7 bytes)");
    EXPECT_EQ(form.LblName->GetCaption(), "a.pas");
    EXPECT_EQ(form.LblPath->GetCaption(), f);
    EXPECT_EQ(form.LblLocation->GetCaption(), Dir.Path() + "/");
    EXPECT_EQ(form.LblType->GetCaption(), "Pascal source code");
    EXPECT_EQ(form.LblSize->GetCaption(), "7 Byte(s) (7 bytes)");
    EXPECT_TRUE(form.ChkReadOnly->GetChecked());
    EXPECT_TRUE(form.ChkReadOnly->GetEnabled());
    for (TBitCheckBox* c : {form.ChkSystem, form.ChkHidden, form.ChkArchive}) {
        EXPECT_FALSE(c->GetChecked());
        EXPECT_FALSE(c->GetEnabled());
    }
    EXPECT_FALSE(form.BtnApply->GetEnabled());
    // Unchanged boxes leave the file alone.
    struct stat before;
    ::stat(f.c_str(), &before);
    form.BtnApply->SetEnabled(true);
    form.BtnApply->Click();
    struct stat after;
    ::stat(f.c_str(), &after);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    // Unchecked and applied: writable again.
    form.ChkReadOnly->Click();
    EXPECT_TRUE(form.BtnApply->GetEnabled());
    EXPECT_EQ(form.CheckedAttributes(), 0u);
    form.BtnApply->Click();
    EXPECT_FALSE(form.BtnApply->GetEnabled());
    EXPECT_EQ(ModeOf(f), 0644u);
}

// The release copier's Browse button is wide enough for its caption, with
// room for its edges, and stands beside the boxes, inside the window.
TEST(ReleaseCopier, TheBrowseButtonHoldsItsCaption) {
    TFrmCopExe exe(nullptr);
    TCanvas canvas;
    canvas.SetFont(exe.BtnBrowse->GetFont());
    EXPECT_EQ(exe.BtnBrowse->GetCaption(), "&Broswe");
    EXPECT_GE(exe.BtnBrowse->GetWidth(), canvas.TextWidth("Broswe") + 4);
    for (TControl* box : {static_cast<TControl*>(exe.CbFrom), static_cast<TControl*>(exe.CbTo)})
        EXPECT_LE(box->GetLeft() + box->GetWidth(), exe.BtnBrowse->GetLeft());
    EXPECT_LE(exe.BtnBrowse->GetLeft() + exe.BtnBrowse->GetWidth(), exe.GetClientWidth());
}

TEST_F(FileRoutines, FolderPickersOfTheCopyDialogAndTheReleaseCopier) {
    Dir.UseAsHome();
    RegistryStore::Reset();
    SetDialogScript("Select Directory => " + Dir.Path() + "\n"
                    "copied to. => " + Dir / "out" + "\n"
                    "to find *.exe files. => " + Dir / "src" + "\n",
                    Dir / "prompts.log");
    ForceDirectories(Dir / "out");
    ForceDirectories(Dir / "src");
    TFrmCopy copy(nullptr);
    EXPECT_FALSE(copy.BtnBrowse->GetEnabled());
    copy.EdTo->SetText("/tmp");
    copy.BtnBrowseClick(nullptr);
    EXPECT_EQ(copy.EdTo->GetText(), Dir.Path());

    // The release copier's picker serves the box that had the focus last,
    // and says which it serves.
    TFrmCopExe exe(nullptr);
    exe.BtnBrowseClick(nullptr);  // no box yet: no picker
    exe.Show();
    exe.CbTo->SetFocus();
    GetApplication().ProcessMessages();
    exe.BtnBrowseClick(nullptr);
    EXPECT_EQ(exe.CbTo->GetText(), Dir / "out");
    exe.CbFrom->SetFocus();
    GetApplication().ProcessMessages();
    exe.BtnBrowseClick(nullptr);
    EXPECT_EQ(exe.CbFrom->GetText(), Dir / "src");
    EXPECT_EQ(exe.BrowseDirectoryDlg1->GetStatusText(), "");
    EXPECT_EQ(ReadFileBytes(Dir / "prompts.log"),
              "folder: Select Directory => " + Dir.Path() + "\n"
              "folder: Select directory where files will be copied to. => " + Dir / "out" + "\n"
              "folder: Select directory where scan will start to find *.exe files. => " + Dir / "src" + "\n");
    ClearDialogScript();
    RegistryStore::Reset();
}

// The main window as the file commands see it, with one file open.
class TOneFileHost : public TFileCommandHost {
public:
    explicit TOneFileHost(std::string file) : File(std::move(file)) {}
    TComponent* Owner() override { return nullptr; }
    std::string ActiveFileOnDisk() override { return File; }
    void SetLastFile(const std::string&) override {}
    TFileOperator& FileOperator() override { return Op; }
    void ReplaceRecentFile(const std::string&, const std::string&) override {}
    void ActiveFileMoved(const std::string&) override {}
    TTextStatistics ActiveStatistics() override { return {}; }
    std::string SizeText(int64_t) override { return ""; }
    std::string File;
    TFileOperator Op;
};

// "&To :" is a folder for Copy and Move (a name typed there becomes a
// folder that holds the file) and a new name for Rename: the dialog says
// which, beside the box and in its hint.
TEST_F(FileRoutines, TheCopyDialogSaysWhatToStandsFor) {
    Dir.UseAsHome();
    SetDialogScript("", Dir / "prompts.log");
    GetApplication().Initialize();  // for the timer below
    TOneFileHost host(Write("work/a.pas", "unit a;\n"));
    const struct {
        TFileOperation Operation;
        const char* Caption;
        const char* Says;
        const char* NeverSays;
    } cases[] = {
        {foCopy, "Copy", "folder", "new name"},
        {foMove, "Move", "folder", "new name"},
        {foRename, "Rename", "new name", "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        std::string caption, texts, hint;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TForm* dialog = GetModalForm();
            if (!dialog || !dialog->GetVisible() || !FrmCopy) return;
            caption = dialog->GetCaption();
            for (int i = 0; i < dialog->GetComponentCount(); ++i)
                if (auto* label = dynamic_cast<TLabel*>(dialog->GetComponents(i)))
                    if (label != FrmCopy->LblCurrentDir) texts += label->GetCaption() + "\n";
            hint = FrmCopy->EdTo->GetHint();
            // Whole on the dialog.
            TLabel& meaning = *FrmCopy->LblToMeaning;
            TCanvas canvas;
            canvas.SetFont(meaning.GetFont());
            EXPECT_LE(meaning.GetLeft() + canvas.TextWidth(meaning.GetCaption()), dialog->GetClientWidth());
            EXPECT_LE(meaning.GetLeft() + meaning.GetWidth(), dialog->GetClientWidth());
            dialog->SetModalResult(mrCancel);
        });
        poll.start(10);
        CopyMoveRenameActiveFile(host, c.Operation);
        EXPECT_EQ(caption, c.Caption);
        EXPECT_NE(texts.find("&To :"), std::string::npos) << texts;
        EXPECT_NE(texts.find(c.Says), std::string::npos) << texts;
        EXPECT_EQ(texts.find(c.NeverSays), std::string::npos) << texts;
        EXPECT_NE(hint.find(c.Says), std::string::npos) << hint;
    }
    ClearDialogScript();
}

// The release copier's search handles the window's events at every file
// it reaches, so the window keeps painting under the hourglass: an event
// waiting when the search starts runs before the first file is listed.
TEST_F(FileRoutines, TheReleaseCopierHandlesEventsWhileItSearches) {
    Dir.UseAsHome();
    RegistryStore::Reset();
    SetDialogScript("", Dir / "prompts.log");
    Write("src/a.exe", "a");
    Write("src/sub/b.exe", "b");
    ForceDirectories(Dir / "rel");
    TFrmCopExe exe(nullptr);
    exe.CbFrom->SetText(Dir / "src");
    exe.CbTo->SetText(Dir / "rel");
    int listedWhenRun = -1;
    QMetaObject::invokeMethod(
        qApp, [&] { listedWhenRun = exe.FileFind1->GetFilesFound().GetCount(); }, Qt::QueuedConnection);
    exe.BtnStart->Click();
    EXPECT_EQ(listedWhenRun, 0);
    EXPECT_EQ(exe.FileFind1->GetFilesFound().GetCount(), 2);
    EXPECT_TRUE(FileExists(Dir / "rel/b.exe"));
    ClearDialogScript();
    RegistryStore::Reset();
}

TEST_F(FileRoutines, AReleaseCopyThatFindsNothingStillEnds) {
    Dir.UseAsHome();
    RegistryStore::Reset();
    SetDialogScript("", Dir / "prompts.log");
    ForceDirectories(Dir / "empty");
    ForceDirectories(Dir / "rel");
    TFrmCopExe exe(nullptr);
    exe.CbFrom->SetText(Dir / "empty");
    exe.CbTo->SetText(Dir / "rel");
    exe.BtnStart->Click();
    EXPECT_EQ(exe.GetModalResult(), mrAll);
    EXPECT_EQ(exe.ProgressBar1->GetMax(), 0);
    EXPECT_EQ(exe.ProgressBar1->GetPosition(), 0);
    EXPECT_EQ(ReadFileBytes(Dir / "prompts.log"), "message: Copy Completed => OK [default]\n");
    // A scan folder that is not there is a warning, and the window stays.
    exe.SetModalResult(mrNone);
    exe.CbFrom->SetText(Dir / "missing");
    EXPECT_THROW(exe.BtnStart->Click(), EAbort);
    EXPECT_EQ(exe.GetModalResult(), mrNone);
    ClearDialogScript();
    RegistryStore::Reset();
}

}  // namespace
