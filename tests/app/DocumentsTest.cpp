// Tabs and documents on the real main window, in this process: the file
// kinds, opening, saving and Save As with its renamed unit or program line,
// Save All, Unix saves, drops, closing, the menus' enabling, the highlight
// set-up from the store, the comment commands, delimiter matching, the
// Format command's edges, the syntax check of a tab that is not on disk or
// whose tab was closed, and files another start hands over while a prompt
// of those commands waits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "app/bfl.h"
#include "app/fmt.h"
#include "app/Document.h"
#include "app/MainWindowFixture.h"
#include "app/result.h"
#include "app/synglb.h"
#include "components/shell/RegistryEnhanced.h"
#include "editor/CodeEdit.h"
#include "engine/CommentTools.h"
#include "engine/Formatter.h"
#include "engine/SyntaxParser.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "support/TempDir.h"

namespace {

class Documents : public TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        Start();
    }

    // Save As of a file in old/ under a new name: what the new file holds,
    // the tab that follows it, and the old file as it was.
    struct TSaveAs {
        const char* Old;
        const char* Text;
        const char* New;
        const char* Saved;
    };
    void ExpectSaveAs(const TSaveAs& c) {
        SCOPED_TRACE(std::string(c.Old) + " as " + c.New + ": " + c.Text);
        Form->OpenFile(Write(std::string("old/") + c.Old, c.Text));
        const std::string target = Dir / c.New;
        ForceDirectories(ExtractFilePath(target));
        Script(std::string("Save As => ") + target);
        Form->Commands().File().FileSaveAsClick(nullptr);
        EXPECT_EQ(ReadFileBytes(target), c.Saved);
        EXPECT_EQ(Form->GetActiveFileName(), target);
        EXPECT_EQ(Form->ActiveSheet()->GetCaption(), ExtractFileName(target));
        EXPECT_EQ(ReadFileBytes(Dir / (std::string("old/") + c.Old)), c.Text);
        Form->Commands().File().FileCloseClick(nullptr);
        std::remove(target.c_str());
    }

    // The Format command on a project, its batch list answered OK (the list
    // runs its own loop: it is answered from inside it).
    void FormatAnsweringTheBatchList() {
        TTimer ok(nullptr);
        ok.SetInterval(5);
        ok.OnTimer = [](TObject*) {
            if (FrmBFL && FrmBFL->GetVisible()) FrmBFL->SetModalResult(mrOk);
        };
        ok.SetEnabled(true);
        Form->Commands().Format().FormatCodeClick(nullptr);
        ok.SetEnabled(false);
    }
    std::vector<std::string> ResultLines() {
        std::vector<std::string> results;
        for (int i = 0; i < Form->ResultList().Lines().GetCount(); ++i) results.push_back(Form->ResultList().Lines()[i]);
        return results;
    }
    static bool Pump(const std::function<bool()>& done) {
        for (int i = 0; i < 30000 && !done(); ++i) {
            GetApplication().ProcessMessages();
            ::usleep(1000);
        }
        return done();
    }
};

TEST_F(Documents, FileKindsAndNames) {
    struct Case {
        const char* Name;
        bool Pascal;
        bool Keywords;
    };
    const Case cases[] = {
        {"u.pas", true, true},  {"U.PAS", true, true},   {"x", true, false},     {"f.dfm", true, true},
        {"i.inc", true, true},  {"i.int", true, true},   {"p.dpr", true, true},  {"p.dpk", false, true},
        {"q.sql", false, true}, {"Q.SQL", false, true},  {"run.bat", false, false},
        {"RUN.BAT", true, false},  // its sum is a form file's; only ".bat" in lower case is left out
        {"n.txt", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPascalKind(c.Name), c.Pascal) << c.Name;
        EXPECT_EQ(IsKeywordExtension(c.Name), c.Keywords) << c.Name;
    }
    EXPECT_FALSE(SameFileName("/a/Unit1.pas", "/a/unit1.pas"));
    EXPECT_TRUE(SameFileName("/a/b/../Unit1.pas", "/a/./Unit1.pas"));
    EXPECT_TRUE(SameFileName("Untitled.txt", "Untitled.txt"));
    EXPECT_FALSE(SameFileName("Untitled.txt", GetCurrentDir() + "/Untitled.txt"));
}

TEST_F(Documents, OpeningSelectsTheTabOfAnOpenFileAndKeepsLetterCaseApart) {
    const std::string lower = Write("src/unit1.pas", "unit unit1;\n");
    const std::string upper = Write("src/Unit1.pas", "unit Unit1;\n");
    Form->OpenFile(lower);
    Form->OpenFile(upper);
    Form->OpenFile(Dir / "src/../src/unit1.pas");
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 2);
    EXPECT_EQ(Form->PgeCtrl->GetActivePageIndex(), 0);
    EXPECT_EQ(Form->GetActiveFileName(), lower);
    EXPECT_EQ(Form->PgeCtrl->GetPages(1)->GetCaption(), "Unit1.pas");
    EXPECT_TRUE(Form->ActiveSheet()->Bound);
    EXPECT_FALSE(Ed().GetModified());

    // A load that fails leaves its tab, empty and bound to nothing.
    EXPECT_THROW(Form->OpenFile(Dir / "missing.pas"), EFOpenError);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 3);
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "missing.pas");
    EXPECT_FALSE(Form->ActiveSheet()->Bound);
}

// A pipe, a device or a folder is no document: opening one is refused with
// the reason before a tab is made (a save into it would write into the pipe),
// without reading it (a pipe without a writer would never answer); the
// Open command still opens the other files chosen with it.
TEST_F(Documents, APipeADeviceOrAFolderIsRefusedWithoutATab) {
    const std::string pipe = Dir / "pipe.pas";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string a = Write("a.pas", "unit a;\n"), b = Write("b.txt", "b\n");
    const auto refusal = [](const std::string& name) {
        return "Cannot open file \"" + name + "\". It is a device, a pipe or a socket, not a file";
    };
    const std::string folder = Dir / "folder";
    ForceDirectories(folder);
    Form->OpenFile(a);
    const std::pair<std::string, std::string> cases[] = {
        {pipe, refusal(pipe)},
        {"/dev/null", refusal("/dev/null")},
        {folder, "Cannot open file \"" + folder + "\". " + std::strerror(EISDIR)},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        try {
            Form->OpenFile(name);
            ADD_FAILURE() << "opened";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), why);
        }
        ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 1);
        EXPECT_EQ(Form->GetActiveFileName(), a);
    }

    Script("Open => " + pipe + "|" + b + "|/dev/null");
    Form->Commands().File().FileOpenClick(nullptr);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 2);
    EXPECT_EQ(Form->GetActiveFileName(), b);
    for (const std::string& name : {pipe, std::string("/dev/null")})
        EXPECT_NE(Prompts().find(refusal(name)), std::string::npos) << Prompts();
}

// "ln/../u.pas", ln a link to a folder elsewhere, is the u.pas beside that
// folder, as the system opens it: the window opens, saves and saves as
// there, and the u.pas beside the link is never touched.
TEST_F(Documents, DotDotAfterALinkOpensAndSavesTheFileTheSystemOpens) {
    const std::string here = Write("u.pas", "unit here;\n");
    Write("other/dir/keep.txt", "");
    Write("other/u.pas", "unit there;\n");
    ASSERT_EQ(::symlink((Dir / "other/dir").c_str(), (Dir / "ln").c_str()), 0);
    char* real = ::realpath((Dir / "other").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string other = real;
    std::free(real);

    Form->OpenFile(Dir / "ln/../u.pas");
    EXPECT_EQ(Form->GetActiveFileName(), other + "/u.pas");
    EXPECT_EQ(Text(), "unit there;\n");
    Type("unit there; { saved }\n");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(other + "/u.pas"), "unit there; { saved }\n");
    Form->OpenFile(Dir / "ln/../u.pas");
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 1);

    Script("Save As => " + Dir / "ln/../v.pas");
    Form->Commands().File().FileSaveAsClick(nullptr);
    EXPECT_EQ(Form->GetActiveFileName(), other + "/v.pas");
    EXPECT_EQ(ReadFileBytes(other + "/v.pas"), "unit v;\n");
    EXPECT_FALSE(FileExists(Dir / "v.pas"));
    EXPECT_EQ(ReadFileBytes(here), "unit here;\n");
}

TEST_F(Documents, SavingAFileTheDocumentDidNotComeFromGoesThroughTheDialog) {
    // A new document: Save is Save As; cancelling it writes nothing.
    Type("unit fresh;\n");
    ASSERT_EQ(Text(), "unit fresh;\n");
    ASSERT_EQ(Ed().GetText(), "unit fresh;\r\n");
    Script("Save As => Cancel");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_TRUE(Ed().GetModified());
    EXPECT_EQ(Prompts(), "save: Save As => Cancel\n");

    // A document named after a file it never read: the file is not
    // replaced behind the user's back.
    const std::string other = Write("other.pas", "unit other;\n");
    Form->SetActiveFileName(other);
    Script("Save As => " + Dir / "fresh.pas");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(other), "unit other;\n");
    EXPECT_EQ(ReadFileBytes(Dir / "fresh.pas"), "unit fresh;\n");
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "fresh.pas");
    EXPECT_EQ(Form->LastFile, Dir / "fresh.pas");
    EXPECT_FALSE(Ed().GetModified());

    // Saved once, it is the file's document: Save asks nothing more.
    Type("unit fresh; { again }\n");
    Script("");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(Dir / "fresh.pas"), "unit fresh; { again }\n");
    EXPECT_EQ(Prompts().find("save:", Prompts().rfind("save: Save As => " + Dir / "fresh.pas") + 1), std::string::npos);
    EXPECT_EQ(Ed().GetFileAge(), FileAge(Dir / "fresh.pas"));

    // A hex view is read-only.
    Form->Commands().View().ViewAsHexClick(nullptr);
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "fresh.hex");
    try {
        Form->Commands().File().FileSaveClick(nullptr);
        ADD_FAILURE() << "saved a read-only document";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "File is read only");
    }
}

TEST_F(Documents, AWriteProtectedFileIsLeftAloneAndSaveAsIsOffered) {
    const std::string file = Write("locked.txt", "old text\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    Form->OpenFile(file);
    Type("new text\n");
    const std::string question =
        "Cannot save \"" + file + "\": the file is write-protected.\\rSave it under another name?";
    Script("write-protected => No");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(Prompts(), "message: " + question + " => No\n");
    EXPECT_EQ(ReadFileBytes(file), "old text\n");
    EXPECT_TRUE(Ed().GetModified());
    EXPECT_EQ(Form->GetActiveFileName(), file);

    // Closing the tab asks to save; declining the other name keeps the tab.
    Script("Save changes to => Yes\nwrite-protected => No");
    EXPECT_THROW(Form->Commands().File().FileCloseClick(nullptr), EAbort);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 1);
    EXPECT_EQ(ReadFileBytes(file), "old text\n");

    Script("write-protected => Yes\nSave As => " + Dir / "copy.txt");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(Dir / "copy.txt"), "new text\n");
    EXPECT_EQ(ReadFileBytes(file), "old text\n");
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "copy.txt");
    EXPECT_FALSE(Ed().GetModified());
}

TEST_F(Documents, AFileHoldingNulBytesOpensReadOnlySoThatNoSaveTurnsThemIntoBlanks) {
    const std::string bytes("MZ\0\0\x01text\0\r\nmore\r\n", 17);
    const std::string file = Write("data.bin", bytes);
    Script("NUL bytes => OK");
    Form->OpenFile(file);
    EXPECT_NE(Prompts().find("message: \"" + file + "\" holds NUL bytes, shown as blanks"), std::string::npos);
    EXPECT_EQ(Ed().GetParagraphText(0), "MZ  \x01text ");
    EXPECT_TRUE(Ed().GetReadOnly());
    EXPECT_EQ(Form->Stat->GetPanel(4).GetText(), "ReadOnly");
    EXPECT_THROW(Form->Commands().File().FileSaveClick(nullptr), Exception);
    EXPECT_EQ(ReadFileBytes(file), bytes);
    // A text file opens as before.
    Script("");
    Form->OpenFile(Write("plain.txt", "text\r\n"));
    EXPECT_FALSE(Ed().GetReadOnly());
    EXPECT_EQ(Prompts().find("plain.txt"), std::string::npos);
}

TEST_F(Documents, AProgramFileOpensAsItsDumpWithoutTheWarningForBlanks) {
    const std::string bytes("MZ\0\0\x01text\0\r\n", 11);
    const std::string file = Write("tool.exe", bytes);
    Script("");
    Form->OpenFile(file);
    EXPECT_EQ(Prompts(), "");
    EXPECT_TRUE(Ed().GetReadOnly());
    EXPECT_EQ(Form->Stat->GetPanel(4).GetText(), "ReadOnly");
    EXPECT_NE(Ed().GetParagraphText(0).find("4D 5A 00 00"), std::string::npos) << Ed().GetParagraphText(0);
}

TEST_F(Documents, ABinaryFormOpensAsItsTextAndSavesBackAsABinaryForm) {
    // A binary form holds NUL bytes by its nature, but the editor shows its
    // text form, which holds none: it is edited and saved back as binary.
    const std::string binary = ReadFileBytes(std::string(BRISKO_TEST_DATA) + "/forms/AllValues.dfm");
    ASSERT_NE(binary.find('\0'), std::string::npos);
    const std::string file = Write("Form1.dfm", binary);
    Script("");
    Form->OpenFile(file);
    EXPECT_EQ(Prompts().find("NUL"), std::string::npos) << Prompts();
    EXPECT_FALSE(Ed().GetReadOnly());
    EXPECT_EQ(Form->Stat->GetPanel(4).GetText(), "");
    Ed().SetModified(true);
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(file), binary);
}

TEST_F(Documents, SaveAsRenamesTheUnitOrProgramLine) {
    const TSaveAs cases[] = {
        {"unit1.pas", "{ head }\nunit Unit1; // the main unit\ninterface\n", "other/main.pas",
         "{ head }\nunit main;\ninterface\n"},
        {"U.PAS", "  UNIT U;\n", "v.pas", "unit v;\n"},
        {"proj.dpr", "program proj;\nuses x;\n", "tool.dpr", "program tool;\nuses x;\n"},
        {"lib.dpr", "library lib;\n", "tool.dpr", "library tool;\n"},
        // The real extension goes, whatever its length.
        {"unit1.pas", "unit unit1;\n", "x.p", "unit x;\n"},
        {"unit1.pas", "unit unit1;\n", "plain", "unit plain;\n"},
        {"notes.txt", "unit here;\n", "n.txt", "unit here;\n"},
    };
    for (const TSaveAs& c : cases) ExpectSaveAs(c);
}

// Only the keyword in code is the heading: a comment or a string that
// begins with the word, or a name that begins with it, is left as it is.
TEST_F(Documents, SaveAsRenamesTheHeadingInCodeOnly) {
    const TSaveAs cases[] = {
        {"Foo.pas", "{\n  Unit tests for Foo\n}\nunit Foo;\n", "Bar.pas", "{\n  Unit tests for Foo\n}\nunit Bar;\n"},
        {"Foo.pas", "(* unit x;\n   unit y; *)\n// unit z;\nunit Foo;\n", "Bar.pas",
         "(* unit x;\n   unit y; *)\n// unit z;\nunit Bar;\n"},
        {"Foo.pas", "{$mode delphi}\n{ a } unit Foo; // b\n", "Bar.pas", "{$mode delphi}\n{ a } unit Bar;\n"},
        {"Foo.pas", "{ it's a unit }\nUNIT Foo;\n", "Bar.pas", "{ it's a unit }\nunit Bar;\n"},
        {"Foo.pas", "const S = '(*';\nunit Foo;\n", "Bar.pas", "const S = '(*';\nunit Bar;\n"},
        // A program kept as a unit's file: a name beginning with the word
        // is no heading.
        {"P.pas", "program P;\nuses\n  UnitTests;\n", "Q.pas", "program P;\nuses\n  UnitTests;\n"},
        {"Conv.dpr", "{ Converts files.\n  Program written for tests }\nprogram Conv;\n", "tool.dpr",
         "{ Converts files.\n  Program written for tests }\nprogram tool;\n"},
        {"L.dpr", "(*\n  Library of helpers\n*)\n  Library L; // old\n", "tool.dpr",
         "(*\n  Library of helpers\n*)\nlibrary tool;\n"},
    };
    for (const TSaveAs& c : cases) ExpectSaveAs(c);
}

TEST_F(Documents, OpenCommandAndOpenFileAtCursor) {
    const std::string a = Write("src/a.pas", "unit a;\nuses helper, Deep, nowhere;\n");
    const std::string b = Write("src/b.txt", "b\n");
    Form->OpenFile(a);
    Form->OD->SetFilter("Text File|*.txt|Delphi Files|*.pas");
    Script("Open => " + a + "|" + b);
    Form->Commands().File().FileOpenClick(nullptr);
    EXPECT_EQ(Form->OD->GetFilterIndex(), 2);
    EXPECT_EQ(Form->OD->GetInitialDir(), Dir / "src/");
    EXPECT_NE(Form->OD->GetOptions() & ofHideReadOnly, 0u);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 2);  // a.pas was open already
    EXPECT_EQ(Form->GetActiveFileName(), b);

    // The unit at the caret: beside the active file, else in the IDE's
    // tree, else the open dialog.
    const std::string helper = Write("src/helper.pas", "unit helper;\n");
    const std::string deep = Write("ide/source/rtl/Deep.pas", "unit Deep;\n");
    {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", Dir / "ide");
    }
    struct Case {
        int Column;
        std::string Opened;  // '' when the dialog comes
    };
    const Case cases[] = {{6, helper}, {14, deep}, {20, ""}};
    for (const Case& c : cases) {
        Form->SelectTabByFileName(a);
        Form->GotoLine(1);
        Ed().SetSelCol(c.Column);
        Script("Open => Cancel");
        Form->Commands().File().OpenFileAtCursorClick(nullptr);
        EXPECT_EQ(Form->GetActiveFileName(), c.Opened.empty() ? a : c.Opened) << c.Column;
        EXPECT_EQ(Prompts().find("open: Open => Cancel") != std::string::npos, c.Opened.empty()) << Prompts();
    }
}

TEST_F(Documents, TheOpenDialogListsTheKnownKindsAndItsReadOnlyBoxCounts) {
    EXPECT_EQ(Form->OD->GetFilter(),
              "Delphi Files|*.pas;*.dpr;*.dfm;*.inc;*.int|Text File|*.txt|C Source|*.c;*.h;*.cpp;*.hpp|"
              "HTML|*.htm;*.html|Visual Basic Files|*.frm;*.bas|Informix|*.per;*.trg;*.4gl;*.4gh|SQL|*.sql|"
              "All Files|*");
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.txt", "b\n");
    struct Case {
        std::string Answer;
        std::string Opened;
        bool ReadOnly;
        int FilterIndex;  // chosen for the kind of the file opened before
    };
    const Case cases[] = {
        {"[ReadOnly] " + a, a, true, 1},
        {b, b, false, 1},
        {"Cancel", b, false, 2},
    };
    for (const Case& c : cases) {
        Script("Open => " + c.Answer);
        Form->Commands().File().FileOpenClick(nullptr);
        EXPECT_EQ(Form->OD->GetFilterIndex(), c.FilterIndex) << c.Answer;
        EXPECT_EQ(Form->GetActiveFileName(), c.Opened) << c.Answer;
        EXPECT_EQ(Ed().GetReadOnly(), c.ReadOnly) << c.Answer;
        EXPECT_NE(Form->OD->GetOptions() & ofHideReadOnly, 0u);  // hidden again for other uses
    }
    // The box counts for what the dialog opens: a file dropped after a
    // read-only open, and a reload of the read-only one, keep their own way.
    const std::string c = Write("c.pas", "unit c;\n");
    const std::string d = Write("d.pas", "unit d;\n");
    Script("Open => [ReadOnly] " + c);
    Form->Commands().File().FileOpenClick(nullptr);
    ASSERT_EQ(Form->GetActiveFileName(), c);
    EXPECT_TRUE(Ed().GetReadOnly());
    Form->OnDropFiles(Form.get(), {d});
    ASSERT_EQ(Form->GetActiveFileName(), d);
    EXPECT_FALSE(Ed().GetReadOnly());
    Form->SelectTabByFileName(c);
    Form->ReloadIntoEditor(c);
    EXPECT_TRUE(Ed().GetReadOnly());

    // A list of the user's own stands instead.
    Form.reset();
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Vorn\\Tadrix", true));
        r.WriteString("OpenDialog", "Units|*.pas");
    }
    Form = std::make_unique<TFrmFmt>(nullptr);
    EXPECT_EQ(Form->OD->GetFilter(), "Units|*.pas");
}

TEST_F(Documents, SearchResultLinksAndTheDeclarationKey) {
    std::string lines;
    for (int i = 1; i <= 20; ++i) lines += "line " + std::to_string(i) + "\n";
    const std::string target = Write("target.txt", lines);
    const std::string hit = "<<" + target + ">>";
    Form->NewTab(Dir / "hits.gsr");
    Type(hit + " 12 line 12\n" + hit + " 1 line 1\n");
    struct Case {
        int Line;
        int Caret;  // in the target afterwards
    };
    // The first line of a file opens it without moving the caret.
    for (const Case& c : {Case{0, 11}, Case{1, 11}}) {
        Form->SelectTabByFileName(Dir / "hits.gsr");
        Form->GotoLine(c.Line);
        TCodeEdit& hits = Ed();
        const int64_t start = hits.GetSelStart();
        hits.OnContext(&hits, 2, start, start + int64_t(hit.size()));
        EXPECT_EQ(Form->GetActiveFileName(), target);
        EXPECT_EQ(Ed().GetSelLine(), c.Caret);
    }

    // Ctrl+Shift+Down on a method's declaration goes into its body, to the
    // line after its "begin".
    Form->OpenFile(Write("u.pas",
                         "unit u;\ninterface\ntype\n  TA = class\n    procedure Run;\n  end;\nimplementation\n"
                         "procedure TA.Run;\nbegin\nend;\nend.\n"));
    Form->GotoLine(4);
    uint16_t key = VK_DOWN;
    Ed().OnKeyDown(&Ed(), key, ssCtrl | ssShift);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Ed().GetSelLine(), 9);
    EXPECT_EQ(Form->GetCaretLine(), 9);
}

TEST_F(Documents, SaveAllSavesEveryTabButTheReadOnlyOnes) {
    Form->OpenFile(Write("a.pas", "unit a;\n"));
    Type("unit a1;\n");
    Form->Commands().View().ViewAsHexClick(nullptr);
    Form->OpenFile(Write("b.pas", "unit b;\n"));
    Type("unit b1;\n");
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 3);
    Form->Commands().File().FileSaveAllClick(nullptr);
    EXPECT_EQ(ReadFileBytes(Dir / "a.pas"), "unit a1;\n");
    EXPECT_EQ(ReadFileBytes(Dir / "b.pas"), "unit b1;\n");
    EXPECT_FALSE(FileExists(Dir / "a.hex"));
    EXPECT_EQ(Prompts(), "");
}

// Save compares the file with what the document read or wrote (which file
// the name leads to, its size, its time) and asks before it writes over
// what another program put there, whether or not the window lost the focus
// meanwhile: Yes writes, No keeps both the file and the text.
TEST_F(Documents, SaveAsksBeforeWritingOverAFileChangedElsewhere) {
    // The file's modification time set to a second from a fixed moment.
    auto setTime = [](const std::string& file, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const time_t opened = 1700000000;
    struct Case {
        const char* Name;
        // What the other program does to the file (the editor read it at
        // the moment Opened).
        std::function<void(const std::string&)> Change;
        const char* OnDisk;
    };
    const Case cases[] = {
        {"rewritten, same size, later", [&](const std::string& f) {
             std::ofstream(f, std::ios::binary) << "unit o;\n";
             setTime(f, opened + 60);
         }, "unit o;\n"},
        {"grown, its time put back", [&](const std::string& f) {
             std::ofstream(f, std::ios::binary | std::ios::app) << "// more\n";
             setTime(f, opened);
         }, "unit a;\n// more\n"},
        {"replaced by another file, size and time alike", [&](const std::string& f) {
             const std::string other = f + ".new";
             std::ofstream(other, std::ios::binary) << "unit z;\n";
             setTime(other, opened);
             ASSERT_EQ(::rename(other.c_str(), f.c_str()), 0);
         }, "unit z;\n"},
    };
    for (const Case& c : cases)
        for (const char* answer : {"No", "Yes"}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + answer);
            const std::string file = Write("a.pas", "unit a;\n");
            setTime(file, opened);
            Form->OpenFile(file);
            Type("unit mine;\n");
            c.Change(file);
            Script(std::string("changed by another program => ") + answer);
            const size_t asked = Prompts().size();
            Form->Commands().File().FileSaveClick(nullptr);
            EXPECT_EQ(Prompts().substr(asked), "message: The file " + file +
                                     "\\rhas been changed by another program since it was opened or saved here. "
                                     "Overwrite it? => " + answer + "\n");
            const bool yes = std::string(answer) == "Yes";
            EXPECT_EQ(ReadFileBytes(file), yes ? "unit mine;\n" : c.OnDisk);
            EXPECT_EQ(Text(), "unit mine;\n");
            EXPECT_EQ(Ed().GetModified(), !yes);
            // Closing asks to save; Yes there asks about the file again.
            Script(std::string("Save changes to => Yes\nchanged by another program => No"));
            if (yes) Form->Commands().File().FileCloseClick(nullptr);
            else EXPECT_THROW(Form->Commands().File().FileCloseClick(nullptr), EAbort);
            if (!yes) {
                EXPECT_EQ(ReadFileBytes(file), c.OnDisk);
                Script("Save changes to => No");
                Form->Commands().File().FileCloseClick(nullptr);
            }
            EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 0);
        }

    // What the program wrote itself, or a file nobody touched, is written
    // without a question: saved twice, with a backup, after a reload.
    Form->Config().AutoBack = true;
    const std::string file = Write("b.pas", "unit b;\n");
    Form->OpenFile(file);
    Script("");
    const size_t asked = Prompts().size();
    for (const char* text : {"unit b1;\n", "unit b2;\n"}) {
        Type(text);
        Form->Commands().File().FileSaveClick(nullptr);
        EXPECT_EQ(ReadFileBytes(file), text);
    }
    std::ofstream(file, std::ios::binary) << "unit other;\n";
    Form->Commands().File().FileReloadClick(nullptr);
    Type("unit b3;\n");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(file), "unit b3;\n");
    EXPECT_EQ(Prompts().substr(asked), "");
}

TEST_F(Documents, UnixSavesKeepABackupAndAnEmptyTextStaysModified) {
    Form->Config().UnixSave = true;
    Form->Config().AutoBack = true;
    const std::string file = Write("x.pas", "a\r\nb\r\n");
    Form->OpenFile(file);
    Type("a\r\nc\r\n");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(file), "a\nc\n");
    EXPECT_EQ(ReadFileBytes(Dir / "x.~pa"), "a\r\nb\r\n");
    EXPECT_FALSE(Ed().GetModified());

    // Nothing is written for an empty text: the document is not saved.
    Type("");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(file), "a\nc\n");
    EXPECT_TRUE(Ed().GetModified());
    EXPECT_NE(Prompts().find("The document is empty. There is nothing to save."), std::string::npos) << Prompts();
}

TEST_F(Documents, DroppedFilesOpenAndAnythingElseIsSkipped) {
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.txt", "b\n");
    ForceDirectories(Dir / "folder");
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
    Form->OnDropFiles(Form.get(), {Dir / "folder", a, Dir / "pipe", Dir / "missing.pas", b});
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 2);
    EXPECT_EQ(Form->PgeCtrl->GetPages(0)->GetCaption(), "a.pas");
    EXPECT_EQ(Form->PgeCtrl->GetPages(1)->GetCaption(), "b.txt");
    EXPECT_EQ(Form->LastFile, b);
}

TEST_F(Documents, ClosingAsksAndACancelledSaveKeepsTheTab) {
    Type("begin end\n");
    // Yes, then the Save As dialog cancelled: the tab and its text stay.
    Script("Save changes to Untitled.txt? => Yes\nSave As => Cancel\nSave changes to Untitled.txt? => No");
    EXPECT_THROW(Form->Commands().File().FileCloseClick(nullptr), EAbort);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 1);
    EXPECT_EQ(Text(), "begin end\n");
    Form->Commands().File().FileCloseClick(nullptr);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 0);
    EXPECT_EQ(Form->GetActiveFileName(), "");
    // The next command that needs an editor makes one.
    EXPECT_EQ(Ed().GetFileName(), "Untitled.txt");
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 1);

    Form->OpenFile(Write("a.pas", "unit a;\n"));
    Form->OpenFile(Write("b.pas", "unit b;\n"));
    Form->Commands().File().FileCloseAllClick(nullptr);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 0);
}

TEST_F(Documents, MenusEnableByTheActiveFile) {
    struct Case {
        std::string File;  // '' for a new document
        bool Reload, Format;
    };
    const Case cases[] = {
        {"", false, false},
        {Write("a.pas", "unit a;\n"), true, true},
        {Write("p.DPR", "program p;\n"), true, true},
        {Write("n.txt", "n\n"), true, false},
    };
    for (const Case& c : cases) {
        if (c.File.empty()) Form->NewTab("");
        else Form->OpenFile(c.File);
        Form->MenuItem("mnuFile")->Click();
        Form->MenuItem("mnuFormat")->Click();
        EXPECT_EQ(Form->MenuItem("mnuReload")->GetEnabled(), c.Reload) << c.File;
        EXPECT_EQ(Form->MenuItem("mnuFormatCode")->GetEnabled(), c.Format) << c.File;
        EXPECT_EQ(Form->MenuItem("mnuSyntaxCheck")->GetEnabled(), c.Format) << c.File;
    }
}

TEST_F(Documents, StoredHighlightColoursOutliveTheSetUpByExtension) {
    {
        TRegistryEnhanced reg(nullptr);
        ReadHighlightSettings(reg);
        ResWordColor = 0x0000FF;
        ReservedStyle = fsUnderline;
        CommentColor = 0x00FF00;
        TextColor = 0x123456;
        SaveHighlightSettings(reg);
        ResetHighlightSettings();
    }
    // The file is read after the Pascal set-up was given the user's
    // colours: its extension picks the same set-up, colours and all.
    Form->OpenFile(Write("a.pas", "unit a; { c }\nbegin end.\n"));
    TCodeEdit& ed = Ed();
    EXPECT_EQ(ed.GetLanguage(), lsPascal);
    ASSERT_EQ(&ed.GetKeywords(), &ed.GetSetupKeywords(lsPascal));
    const int begin = ed.GetKeywords().IndexOf("begin");
    ASSERT_GE(begin, 0);
    EXPECT_EQ(ed.GetKeywords().GetKeyword(begin).TextColor, 0x0000FF);
    EXPECT_EQ(ed.GetKeywords().GetKeyword(begin).Style, stUnderline);
    EXPECT_EQ(ed.GetStartStopKeys().GetKey(0).TextColor, 0x00FF00);
    EXPECT_EQ(ed.GetFont().GetColor(), TColor(0x123456));
    EXPECT_TRUE(ed.GetApplyKeyWords());

    // Again after the extension set-up runs once more (a reload).
    Form->Commands().File().FileReloadClick(nullptr);
    EXPECT_EQ(ed.GetKeywords().GetKeyword(ed.GetKeywords().IndexOf("begin")).TextColor, 0x0000FF);

    // A package is coloured as Pascal, with the same colours.
    Form->OpenFile(Write("pk.dpk", "package pk;\nend.\n"));
    EXPECT_EQ(Ed().GetLanguage(), lsPascal);
    EXPECT_EQ(Ed().GetKeywords().GetKeyword(Ed().GetKeywords().IndexOf("end")).TextColor, 0x0000FF);

    // A sample takes the values as they stand, without the store.
    NumberColor = 0x00ABCD;
    TCodeEdit sample(nullptr);
    ApplyHighlightSample(sample, Form->ResWords());
    EXPECT_EQ(sample.GetKeywords().GetKeyword(sample.GetKeywords().IndexOf("7")).TextColor, 0x00ABCD);
    EXPECT_EQ(sample.GetKeywords().GetKeyword(sample.GetKeywords().IndexOf("begin")).TextColor, 0x0000FF);
}

TEST_F(Documents, CommentCommands) {
    // Two short lines, the caret's line unindented: a box 11 wide.
    Type("ab\n{cd}\nrest\n");
    Ed().SetSelStart(0);
    Ed().SetSelLength(10);  // "ab", break, "{cd}", break
    Form->Commands().Comments().CommentLinesClick(nullptr);
    EXPECT_EQ(Text(), "\n{-----------}\n{ab         }\n{cd         }\n{-----------}\nrest\n");
    // No selection: the caret's line becomes a line comment.
    Type("  x := 1;\ny;\n");
    Ed().SetSelStart(4);
    Form->Commands().Comments().CommentLinesClick(nullptr);
    EXPECT_EQ(Text(), "//  x := 1;\ny;\n");
    EXPECT_EQ(Ed().GetSelStart(), 6);

    Type("a { one } b // two\n");
    Script("strip the\rselected comments? => No\nstrip the\rselected comments? => Yes");
    Form->Commands().Comments().StripCommentsClick(nullptr);
    EXPECT_EQ(Text(), "a { one } b // two\n");
    Form->Commands().Comments().StripCommentsClick(nullptr);
    EXPECT_EQ(Text(), StringReplace(StripComments("a { one } b // two\r\n", false), "\r\n", "\n", rfReplaceAll));
    EXPECT_EQ(Text().find("one"), std::string::npos);

    Type("a { one } b\n");
    Form->Commands().Comments().UncommentClick(nullptr);
    EXPECT_EQ(Text(), "a  one  b\n");
}

TEST_F(Documents, MatchDelimiter) {
    struct Case {
        const char* Text;
        int Caret;
        int SelStart, SelLength;  // -1: no selection made
        const char* Message;
    };
    const Case cases[] = {
        {"a(b(c)d)e", 1, 7, 1, ""},
        {"a(b(c)d)e", 7, 1, 1, ""},
        {"x[1]", 1, 3, 1, ""},
        {"(x", 0, -1, 0, "Delimiter - ) - Not found."},
        {"a)b", 1, -1, 0, "Delimiter - ( - Not found."},
        {"'abc' x", 0, 4, 1, ""},
        {"begin if a then begin b end end;", 0, 28, 3, ""},
        {"Begin x", 2, -1, 0, "Matching end Not found."},
        {"try\r\n  x;\r\nend;", 11, 0, 3, ""},  // the "end" of a try selects the try
        {"case x of\r\n 1: ;\r\nend", 18, 0, 4, ""},
        {"x end", 3, -1, 0, "Matching Begin, Try, Type or Case Not found."},
        {"foo bar", 1, -1, 0, "Invalild delimiter - foo"},
    };
    for (const Case& c : cases) {
        Type(c.Text);
        Ed().SetSelStart(c.Caret);
        EXPECT_EQ(MatchDelimiter(Ed()), c.Message) << c.Text;
        if (c.SelStart >= 0) {
            EXPECT_EQ(Ed().GetSelText(), std::string(c.Text).substr(size_t(c.SelStart), size_t(c.SelLength))) << c.Text;
            EXPECT_EQ(Ed().SelStartPos().GetOffset(), c.SelStart) << c.Text;
        } else {
            EXPECT_EQ(Ed().GetSelLength(), 0) << c.Text;
        }
    }
    // The command shows its message in the first panel.
    Type("(x");
    Ed().SetSelStart(0);
    Form->Commands().Edit().MatchDelimiterClick(nullptr);
    EXPECT_EQ(Form->Stat->GetPanel(0).GetText(), "Delimiter - ) - Not found.");
}

TEST_F(Documents, FormatEdges) {
    // A new document is saved first; cancelling formats nothing.
    const std::string source = "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    Type(source);
    Script("Save As => Cancel");
    Form->Commands().Format().FormatCodeClick(nullptr);
    EXPECT_EQ(Text(), source);
    EXPECT_EQ(Prompts(), "save: Save As => Cancel\n");
    Script("Save As => " + Dir / "u.pas");
    Form->Commands().Format().FormatCodeClick(nullptr);
    EXPECT_EQ(ReadFileBytes(Dir / "u.pas"), source);
    EXPECT_NE(Text(), source);
    EXPECT_TRUE(Ed().GetModified());

    // A project whose extension is in capitals formats only itself.
    const std::string unit = Write("p/a.pas", source);
    Form->OpenFile(Write("p/P.DPR", "program P;\nuses a in 'a.pas';\nbegin\nx;\nend.\n"));
    ASSERT_EQ(Text(), "program P;\nuses a in 'a.pas';\nbegin\nx;\nend.\n");
    Form->Commands().Format().FormatCodeClick(nullptr);
    EXPECT_EQ(ReadFileBytes(unit), source);
    EXPECT_FALSE(FileExists(Dir / "p/a.~pa"));
    const std::string project = "program P;\nuses a in 'a.pas';\nbegin\nx;\nend.\n";
    EXPECT_EQ(Text(), FormatText(project, Form->Settings(), Form->ResWords().GetHolder(), false));
    EXPECT_NE(Text(), project);
}

TEST_F(Documents, FormatMessyCodeBreaksThenFormatsTheEditorsText) {
    const std::string messy = "unit m;interface implementation procedure P;begin x;if a then begin y;end;end;end.\n";
    const std::string file = Write("m.pas", messy);
    Form->OpenFile(file);
    Script("Save changes to => No");
    Form->Commands().Format().FormatMessyClick(nullptr);
    TMemoryStream broken;
    broken.SetDataString(messy);
    ASSERT_TRUE(BreakMessyCode(broken));
    const std::string expected = FormatText(broken.GetDataString(), Form->Settings(), Form->ResWords().GetHolder(), false);
    EXPECT_EQ(Text(), StringReplace(expected, "\r\n", "\n", rfReplaceAll));
    EXPECT_GT(Ed().GetParagraphCount(), 8);
    EXPECT_EQ(ReadFileBytes(file), messy);
    EXPECT_EQ(Prompts(), "message: Save changes to " + file + "? => No\n");

    // Cancel in the save prompt leaves the text as it was, not broken.
    Form->OpenFile(Write("n.pas", messy));
    Script("Save changes to => Cancel");
    EXPECT_THROW(Form->Commands().Format().FormatMessyClick(nullptr), EAbort);
    EXPECT_EQ(Text(), messy);
    EXPECT_FALSE(Ed().GetModified());
}

TEST_F(Documents, ABatchListNamingAMissingUnitFormatsTheRest) {
    const std::string source = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string unit = Write("p/a.pas", source);
    Write("p/list.BFL", "a.pas\r\ngone.pas\r\n");
    Form->OpenFile(Write("p/proj.dpr", " // BFM " + Dir / "p/list.BFL //\nprogram proj;\nbegin\nend.\n"));
    FormatAnsweringTheBatchList();
    EXPECT_EQ(FrmBFL, nullptr);
    EXPECT_FALSE(Form->Settings().BatchFormatting);
    EXPECT_NE(ReadFileBytes(unit), source);
    EXPECT_EQ(ReadFileBytes(Dir / "p/a.~pa"), source);
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{MissingUnitMessage("gone.pas"), unit + " completed",
                                                       Dir / "p/proj.dpr completed"}));
}

TEST_F(Documents, AUnitOfTheUsesClauseThatIsMissingIsReported) {
    const std::string source = "unit a;\ninterface\nimplementation\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string unit = Write("p/a.pas", source);
    const std::string project = Write("p/proj.dpr", "program proj;\nuses\n  a in 'a.pas',\n  Gone in 'Gone.pas';\nbegin\nend.\n");
    Form->OpenFile(project);
    FormatAnsweringTheBatchList();
    EXPECT_EQ(ReadFileBytes(Dir / "p/a.~pa"), source);
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{MissingUnitMessage("gone.pas"), unit + " completed",
                                                       project + " completed"}));
}

TEST_F(Documents, FormatOnAProjectFormatsItsPascalUnitsOnlyAndSaysWhatItLeaves) {
    // Its uses clause names a unit holding control codes (formatted, the
    // codes kept), one holding a NUL byte and a script (both left as they
    // are, without a backup, and said in their place).
    const std::string source =
        "unit a;\ninterface\nimplementation\n{\x01 P\x02}\nprocedure P;\nbegin\nx;\nend;\nend.\n";
    const std::string withNul = "unit n;\n{" + std::string("\0", 1) + "}\nend.\n";
    const std::string script = "#!/bin/sh\n  echo  Begin\n";
    const std::string unit = Write("p/a.pas", source);
    const std::string nul = Write("p/n.pas", withNul);
    const std::string run = Write("victim/RUN.SH", script);
    // A link named as a unit, to the script.
    const std::string link = Dir / "p/l.pas";
    ASSERT_EQ(::symlink("../victim/RUN.SH", link.c_str()), 0);
    const std::string project = Write(
        "p/proj.dpr",
        "program proj;\nuses a in 'a.pas', n in 'n.pas', r in '../victim/RUN.SH', l in 'l.pas';\nbegin\nend.\n");
    Form->OpenFile(project);
    FormatAnsweringTheBatchList();
    EXPECT_EQ(ReadFileBytes(unit), FormatText(source, Form->Settings(), Form->ResWords().GetHolder(), false));
    EXPECT_EQ(ReadFileBytes(Dir / "p/a.~pa"), source);
    EXPECT_EQ(ReadFileBytes(nul), withNul);
    EXPECT_EQ(ReadFileBytes(run), script);
    EXPECT_FALSE(FileExists(Dir / "p/n.~pa"));
    EXPECT_FALSE(FileExists(Dir / "p/l.~pa"));
    EXPECT_EQ(ListFolder(Dir / "victim", false), std::vector<std::string>{"RUN.SH"});
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{unit + " completed", NotTextMessage(nul), NotPascalMessage(run),
                                                       NotPascalMessage(link), project + " completed"}));

    // The unit with control codes, open in a tab, formats there too.
    Form->OpenFile(Write("c.pas", source));
    Form->Commands().Format().FormatCodeClick(nullptr);
    EXPECT_EQ(Text(), FormatText(source, Form->Settings(), Form->ResWords().GetHolder(), false));
}

TEST_F(Documents, AFileOpenedWhileTheBatchListWaitsIsLeftAlone) {
    // Another start hands a file over while the list is shown: it opens in
    // a tab of its own, and the project is still what gets formatted.
    const std::string project = "program proj;\nbegin\nif x then\nbegin\ny;\nend;\nend.\n";
    const std::string other = "unit o;\ninterface\nimplementation\nend.\n";
    const std::string dpr = Write("p/proj.dpr", project);
    const std::string handed = Write("o.pas", other);
    Form->OpenFile(dpr);
    TTimer ok(nullptr);
    ok.SetInterval(5);
    ok.OnTimer = [&](TObject*) {
        if (!FrmBFL || !FrmBFL->GetVisible()) return;
        Form->OpenFile(handed);
        FrmBFL->SetModalResult(mrOk);
    };
    ok.SetEnabled(true);
    Form->Commands().Format().FormatCodeClick(nullptr);
    ok.SetEnabled(false);
    EXPECT_EQ(Form->GetActiveFileName(), dpr);
    const std::string formatted = FormatText(project, Form->Settings(), Form->ResWords().GetHolder(), true);
    EXPECT_NE(formatted, project);
    EXPECT_EQ(Text(), formatted);
    ASSERT_TRUE(Form->SelectTabByFileName(handed));
    EXPECT_EQ(Text(), other);
    EXPECT_FALSE(Ed().GetModified());
}

TEST_F(Documents, AFileOpenedWhileTheSyntaxChecksSavePromptWaitsIsNotChecked) {
    const std::string compiler = Write("ide/Bin/DCC32.EXE", "#!/bin/sh\necho \"checked $1\"\n");
    ::chmod(compiler.c_str(), 0755);
    {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", Dir / "ide");
    }
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.pas", "unit b;\n");
    Form->OpenFile(a);
    Type("unit a;\n\n");
    // A real prompt, which runs its own loop: another start hands b.pas
    // over while it waits, then the user answers No.
    ClearDialogScript();
    InstallDialogs();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        answer.stop();
        Form->OpenFile(b);
        box->button(QMessageBox::No)->click();
    });
    answer.start(5);
    Form->Commands().Format().SyntaxCheckClick(nullptr);
    ASSERT_TRUE(Pump([&] { return !Form->Commands().Format().SyntaxCheckRunning(); }));
    EXPECT_EQ(Form->GetActiveFileName(), a);
    ASSERT_GT(Form->ResultList().Lines().GetCount(), 0);
    EXPECT_EQ(Form->ResultList().Lines()[0], "checked " + a);
}

TEST_F(Documents, ASyntaxCheckOfATabNotOnDiskOffersSaveAsFirst) {
    const std::string compiled = Dir / "compiled.log";
    const std::string compiler =
        Write("ide/Bin/DCC32.EXE", "#!/bin/sh\necho \"$1\" >> '" + compiled + "'\necho \"checked $1\"\n");
    ::chmod(compiler.c_str(), 0755);
    {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", Dir / "ide");
    }
    // A new unit, typed in: no save question about a file it never had,
    // the Save As dialog at once; cancelled, the results window says why
    // nothing was checked.
    Form->NewTab("unit1.pas");
    Type("unit unit1;\nx\n");
    Script("Save As => Cancel");
    EXPECT_NO_THROW(Form->Commands().Format().SyntaxCheckClick(nullptr));
    EXPECT_FALSE(Form->Commands().Format().SyntaxCheckRunning());
    EXPECT_EQ(Prompts(), "save: Save As => Cancel\n");
    EXPECT_EQ(ResultLines(), std::vector<std::string>{NotCheckedMessage("unit1.pas")});
    ASSERT_NE(FrmResults, nullptr);
    EXPECT_TRUE(FrmResults->GetVisible());
    EXPECT_TRUE(Ed().GetModified());
    EXPECT_FALSE(FileExists(compiled));

    // A read-only document whose file went away is not refused as read-only:
    // saved under another name, that file is the one checked.
    const std::string gone = Write("gone.pas", "unit gone;\n");
    Form->OpenFile(gone, true);
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    Form->ActiveSheet()->Unbind();  // as the window finds it when activated
    const std::string kept = Dir / "kept.pas";
    Script("Save As => " + kept);
    EXPECT_NO_THROW(Form->Commands().Format().SyntaxCheckClick(nullptr));
    ASSERT_TRUE(Pump([&] { return !Form->Commands().Format().SyntaxCheckRunning(); }));
    EXPECT_EQ(ReadFileBytes(compiled), kept + "\n");
    EXPECT_EQ(ResultLines(), std::vector<std::string>{"checked " + kept});
    EXPECT_EQ(Form->GetActiveFileName(), kept);
    EXPECT_FALSE(FileExists(gone));
}

TEST_F(Documents, ASyntaxCheckWhoseTabWasClosedMarksNothing) {
    const std::string go = Dir / "go";
    const std::string compiler = Write("ide/Bin/DCC32.EXE",
                                       "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.01; done\n"
                                       "echo 'a.pas(1) Error: x'\n");
    ::chmod(compiler.c_str(), 0755);
    {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        r.WriteString("RootDir", Dir / "ide");
    }
    Form->OpenFile(Write("b.pas", "unit b;\n"));
    Form->OpenFile(Write("a.pas", "unit a;\n"));
    Form->Commands().Format().SyntaxCheckClick(nullptr);
    ASSERT_TRUE(Form->Commands().Format().SyntaxCheckRunning());
    Form->Commands().File().FileCloseClick(nullptr);  // a.pas goes while the compiler runs
    Write("go", "");
    ASSERT_TRUE(Pump([&] { return !Form->Commands().Format().SyntaxCheckRunning(); }));
    EXPECT_EQ(Form->ResultList().Lines()[0], "a.pas(1) Error: x");
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "b.pas");
    for (int32_t i = 0; i < Ed().Paragraphs().AttrCount(0); ++i)
        EXPECT_NE(Ed().Paragraphs().Attr(0, i).Background, int32_t(clRed));
    EXPECT_TRUE(Form->MenuItem("mnuSyntaxCheck")->GetEnabled());
}

}  // namespace
