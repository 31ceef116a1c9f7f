// The batch format list on a project held by a fake document: the uses
// clause scan, the marker line and its list file, saving (twice), the
// pop-up commands, and what a batch run gets.
#include <gtest/gtest.h>

#include <fstream>

#include "app/bfl.h"
#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

// Stands in for the project document: it keeps the file name and lines in plain fields and records
// each call the list window makes, so a test can check what the window did. SetFirstLine marks it
// modified, AskSave only counts, and SetLastFile keeps the name.
class TFakeProject : public TBatchProject {
public:
    std::string FileName;
    TStringList Lines;
    bool Modified = false;
    int Asked = 0;
    std::string LastFile;

    std::string GetFileName() override { return FileName; }
    void GetLines(TStrings& lines) override { lines.Assign(Lines); }
    void SetFirstLine(const std::string& text, bool insert) override {
        if (insert) Lines.Insert(0, text);
        else Lines.SetStrings(0, text);
        Modified = true;
    }
    bool GetModified() override { return Modified; }
    // No saving happens here: Asked only counts the prompts, so a test sees how often the window
    // asked.
    void AskSave() override { ++Asked; }
    void SetLastFile(const std::string& fileName) override { LastFile = fileName; }
};

class BatchList : public ::testing::Test {
protected:
    // Each test runs with its own temp folder as home, so templates, lists and logs never leak
    // between tests.
    void SetUp() override {
        Dir.UseAsHome();
        // No answers are scripted until a test sets its own; prompts are logged to prompts.log in
        // the temp folder.
        SetDialogScript("", Dir / "prompts.log");
    }
    // Clears the script so the next test starts with no answers left over.
    void TearDown() override { ClearDialogScript(); }

    // Parent folders are made first, and the file is written in binary so CRLF list files keep
    // their exact bytes for ReadFileBytes comparisons. Returns the full path.
    std::string Write(const std::string& name, const std::string& text = "unit x;\n") {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Writes the text to proj/Proj.dpr and loads the same text into the fake's lines, so disk and
    // document agree and the window's base folder is proj/.
    void Project(const std::string& text) {
        P.FileName = Write("proj/Proj.dpr", text);
        P.Lines.SetText(text);
    }
    // Copies a TStrings into a vector so EXPECT_EQ can compare whole lists and print them on
    // failure.
    static std::vector<std::string> Of(const TStrings& s) {
        std::vector<std::string> out;
        for (int i = 0; i < s.GetCount(); ++i) out.push_back(s[i]);
        return out;
    }

    TTempDir Dir;
    TFakeProject P;
};

TEST_F(BatchList, UsesClauseScanKeepsExistingFilesFoundAsWindowsFoundThem) {
    const std::string unit1 = Write("proj/Unit1.pas");
    const std::string sub = Write("proj/units/Sub.pas");
    const std::string shared = Write("Shared/Common.PAS");
    Write("proj/other.pas");
    // The temp path is rewritten with backslashes to look like a project saved on Windows; the
    // scan must still find the file.
    std::string sharedWritten = shared;  // an absolute name as Windows wrote it
    for (char& c : sharedWritten)
        if (c == '/') c = '\\';
    Project("program Proj;\n"
            "uses\n"
            "  Forms,\n"
            "  Unit1 in 'Unit1.pas' {Form1},\n"
            "  Sub in 'Units\\Sub.PAS',\n"
            "  Gone in 'gone.pas',\n"
            "  Common in '" + sharedWritten + "',\n"
            "  // other.pas is named without quotes\n"
            "  Form2 in 'Form2.dfm';\n"
            "begin\nend.\n");
    // Recorded so the test can check that building the window leaves the current directory as it
    // was.
    const std::string cwd = GetCurrentDir();
    TFrmBFL bfl(nullptr, P);
    EXPECT_EQ(P.LastFile, P.FileName);
    EXPECT_EQ(GetCurrentDir(), cwd);
    EXPECT_EQ(bfl.GetBaseFolder(), Dir / "proj/");
    EXPECT_EQ(bfl.GetListFile(), "");
    // For example, "Units\\Sub.PAS" is shown as "units\\sub.pas", although the file on disk is
    // units/Sub.pas.
    EXPECT_EQ(Of(bfl.LstFiles->GetItems()),
              (std::vector<std::string>{"unit1.pas", "units\\sub.pas", LowerCase(sharedWritten)}));
    TStringList files, missing;
    // Each listed name is resolved against the base folder to the name on disk, with its real
    // case. Nothing is missing, because names without files never reach the list.
    bfl.GetBatchFiles(files, missing);
    EXPECT_EQ(Of(files), (std::vector<std::string>{unit1, sub, shared}));
    EXPECT_EQ(missing.GetCount(), 0);
    // The names of no file are not listed, but the run reports them.
    EXPECT_EQ(Of(bfl.GetUnfoundUnits()), (std::vector<std::string>{"gone.pas", "form2.dfm"}));
}

TEST_F(BatchList, EveryNameAfterInOfTheUsesClauseInCodeIsAUnit) {
    // None of the files exists: every unit named is reported, in order.
    const struct {
        const char* Name;
        const char* Text;
        std::vector<std::string> Units;
    } cases[] = {
        {"two on a line", "program p;\nuses a in 'units\\a.pas', b in 'units\\B.pas';\nbegin\nend.\n",
         {"units\\a.pas", "units\\b.pas"}},
        {"breaks anywhere", "uses\n  a\n  in\n  'a.pas'\n  ,b in\n'b.pas'\n  ;\n", {"a.pas", "b.pas"}},
        {"comments name nothing",
         "{ uses x in 'x.pas'; }\nuses a { in 'c.pas' } in (* 'd.pas' *) 'a.pas', // e in 'e.pas'\n"
         "  {$IFDEF X} b in 'b.pas', {$ENDIF} f in 'f.pas';\n",
         {"a.pas", "b.pas", "f.pas"}},
        {"strings are no code", "uses a in 'it''s.pas';\nconst s = 'uses y in ''y.pas''';\n", {"it's.pas"}},
        {"only the uses clause", "program p;\nuses a;\nbegin\n  if c in ['z.pas'] then s := 'w.pas';\nend.\n", {}},
        {"any kind of file", "uses r in '../victim/RUN.SH', f in 'Form2.dfm';\n", {"../victim/run.sh", "form2.dfm"}},
        {"a string left open ends on its line", "uses a in 'a.pas, b in\n  'b.pas', c in 'c.pas';\n",
         {"b.pas", "c.pas"}},
    };
    // No unit file exists under proj yet, so every case lists nothing and reports all its names as
    // unfound.
    for (const auto& c : cases) {
        TStringList lines;
        lines.SetText(c.Text);
        TBatchList list(Dir / "proj/Proj.dpr", lines);
        EXPECT_EQ(Of(list.Names()), std::vector<std::string>{}) << c.Name;
        EXPECT_EQ(Of(list.Unfound()), c.Units) << c.Name;
    }
    // Those that exist are listed, in the same order.
    const std::string a = Write("proj/units/a.pas"), b = Write("proj/units/b.pas");
    TStringList lines;
    lines.SetText(cases[0].Text);
    TBatchList list(Dir / "proj/Proj.dpr", lines);
    EXPECT_EQ(Of(list.Names()), cases[0].Units);
    TStringList files, missing;
    list.GetBatchFiles(list.Names(), files, missing);
    EXPECT_EQ(Of(files), (std::vector<std::string>{a, b}));
}

TEST_F(BatchList, MarkerLineNamesTheListFile) {
    const std::string a = Write("proj/A.pas");
    const std::string b = Write("lib/b.pas");
    Write("proj/c.pas");
    // Holds a blank line and two names for the same file: "a.pas" and "./A.PAS" both resolve to
    // proj/A.pas.
    const std::string list = Write("proj/Proj.BFL", "a.pas\r\n\r\n../lib/b.pas\r\nmissing.pas\r\n./A.PAS\r\n");
    Project(BatchMarkerLine(list) + "\nprogram Proj;\nuses c in 'c.pas';\nbegin\nend.\n");
    TFrmBFL bfl(nullptr, P);
    EXPECT_EQ(bfl.GetListFile(), list);
    // As the file has them, without the blank line; no scan of the uses clause.
    EXPECT_EQ(Of(bfl.LstFiles->GetItems()),
              (std::vector<std::string>{"a.pas", "../lib/b.pas", "missing.pas", "./A.PAS"}));
    // The second name for A.pas adds nothing; missing.pas goes to the missing list rather than
    // failing the run.
    TStringList files, missing;
    bfl.GetBatchFiles(files, missing);
    EXPECT_EQ(Of(files), (std::vector<std::string>{a, b}));  // each file once
    EXPECT_EQ(Of(missing), std::vector<std::string>{"missing.pas"});
    EXPECT_EQ(MissingUnitMessage("missing.pas"), "missing.pas not found, skipped");

    // A marker naming a list that is gone: the uses clause instead.
    Project(BatchMarkerLine(Dir / "proj/gone.BFL") + "\nprogram Proj;\nuses c in 'c.pas';\nbegin\nend.\n");
    // The marker names a list that is not on disk, so the uses clause is scanned instead and the
    // list file stays empty.
    TFrmBFL scanned(nullptr, P);
    EXPECT_EQ(scanned.GetListFile(), "");
    EXPECT_EQ(Of(scanned.LstFiles->GetItems()), std::vector<std::string>{"c.pas"});
}

TEST_F(BatchList, TheMarkerLineStillNamesTheListOnceTheProjectIsFormatted) {
    const std::string a = Write("proj/a.pas");
    Write("proj/c.pas");
    const std::string list = Write("proj/Proj.BFL", "a.pas\r\n");
    const std::string project = BatchMarkerLine(list) + "\nprogram Proj;\nuses c in 'c.pas';\nbegin\nend.\n";
    // Format takes the marker line's leading blank away (and may re-indent
    // it): the next run still formats the listed units.
    TFormatSettings settings;
    TStringList words;
    LoadBuiltInReservedWords(words);
    // Runs the real formatter with the built-in reserved words, so the marker line gets whatever
    // layout formatting gives it.
    const std::string formatted = FormatText(project, settings, words, true);
    // Guards the test: if formatting left the marker line alone, the loop below would prove
    // nothing.
    ASSERT_NE(formatted.substr(0, formatted.find('\n')), BatchMarkerLine(list));
    // The second text adds extra indentation and trailing blanks around the marker; both forms
    // must still name the list.
    for (const std::string& text : {formatted, "   // BFM " + list + " //  \nprogram Proj;\n"}) {
        Project(text);
        TFrmBFL bfl(nullptr, P);
        EXPECT_EQ(bfl.GetListFile(), list) << text;
        EXPECT_EQ(Of(bfl.LstFiles->GetItems()), std::vector<std::string>{"a.pas"}) << text;
    }
}

TEST_F(BatchList, SavingTwiceReplacesTheMarkerLine) {
    Write("proj/a.pas");
    Write("proj/b.pas");
    Project("program Proj;\nuses\n  a in 'a.pas',\n  b in 'b.pas';\nbegin\nend.\n");
    const std::string first = Dir / "lists/first.BFL";
    const std::string second = Dir / "lists/second.BFL";
    ForceDirectories(Dir / "lists");
    // The two Save As answers are used in order, one per save.
    SetDialogScript("Save As => " + first + "\nSave As => " + second + "\n", Dir / "prompts.log");
    TFrmBFL bfl(nullptr, P);
    // The first save writes the items as CRLF lines, remembers the list, and inserts the marker
    // above the project's six lines, making 7.
    bfl.SaveBatchCompileList1Click(nullptr);
    EXPECT_EQ(ReadFileBytes(first), "a.pas\r\nb.pas\r\n");
    EXPECT_EQ(bfl.GetListFile(), first);
    ASSERT_EQ(P.Lines.GetCount(), 7);
    EXPECT_EQ(P.Lines[0], " // BFM " + first + " //");
    EXPECT_EQ(P.Lines[1], "program Proj;");
    EXPECT_EQ(P.Asked, 1);  // the project changed: the window asks to save it

    bfl.LstFiles->SetItemIndex(0);
    bfl.DeleteUnit1Click(nullptr);
    bfl.SaveBatchCompileList1Click(nullptr);
    EXPECT_EQ(ReadFileBytes(second), "b.pas\r\n");
    // Still 7: the second save overwrites the marker instead of adding another one above it.
    ASSERT_EQ(P.Lines.GetCount(), 7);
    EXPECT_EQ(P.Lines[0], " // BFM " + second + " //");
    EXPECT_EQ(P.Lines[1], "program Proj;");
    EXPECT_EQ(P.Asked, 2);

    // A new dialog on the saved project shows the saved list.
    TFrmBFL again(nullptr, P);
    EXPECT_EQ(again.GetListFile(), second);
    EXPECT_EQ(Of(again.LstFiles->GetItems()), std::vector<std::string>{"b.pas"});

    // Cancelled: nothing written, nothing changed.
    SetDialogScript("Save As => Cancel\n", Dir / "prompts.log");
    again.SaveBatchCompileList1Click(nullptr);
    EXPECT_EQ(P.Lines[0], " // BFM " + second + " //");
    EXPECT_EQ(P.Asked, 2);
}

TEST_F(BatchList, PopupCommands) {
    Write("proj/a.pas");
    const std::string added = Write("elsewhere/Added.pas");
    const std::string other = Write("other.BFL", "x.pas\r\ny.pas\r\n");
    Project("program Proj;\nuses a in 'a.pas';\nbegin\nend.\n");
    // The answers are used in order: the unit to add, a cancel, then the list to open.
    SetDialogScript("Open => " + added + "\nOpen => Cancel\nOpen => " + other + "\n", Dir / "prompts.log");
    TFrmBFL bfl(nullptr, P);
    EXPECT_EQ(bfl.PopupMenu1->GetItems()->GetCount(), 4);
    EXPECT_EQ(bfl.AddUnit1->GetShortCut(), TextToShortCut("Ctrl+Ins"));
    EXPECT_EQ(bfl.DeleteUnit1->GetShortCut(), TextToShortCut("Del"));

    // The chosen unit is added as its full path, not relative to the project folder.
    bfl.AddUnit1->Click();
    EXPECT_EQ(Of(bfl.LstFiles->GetItems()), (std::vector<std::string>{"a.pas", added}));
    EXPECT_EQ(bfl.OpenDialog1->GetFilter(), "Delphi Units|*.pas");
    bfl.AddUnit1->Click();  // cancelled
    EXPECT_EQ(bfl.LstFiles->GetItems().GetCount(), 2);

    bfl.LstFiles->SetItemIndex(-1);
    bfl.DeleteUnit1->Click();  // nothing selected
    EXPECT_EQ(bfl.LstFiles->GetItems().GetCount(), 2);

    // Opening a list replaces the current items with the file's lines and switches the open
    // dialog's filter.
    bfl.OpenBatchCompileList1->Click();
    EXPECT_EQ(bfl.OpenDialog1->GetFilter(), "Batch Format Lists|*.BFL");
    EXPECT_EQ(Of(bfl.LstFiles->GetItems()), (std::vector<std::string>{"x.pas", "y.pas"}));
    EXPECT_EQ(bfl.SaveDialog1->GetFilter(), "Batch Format List (*.BFL)|*.BFL");
}

}  // namespace
