// The code editor's files: byte-for-byte round trips in every line-break
// kind and encoding, backups, saves that fail without harming the file,
// loads that fail without changing the editor, binary forms, hex dumps,
// Unix line ends, the line-list hand-over and progress.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FormFiles.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Screen.h"
#include "support/Child.h"
#include "support/TempDir.h"

namespace {

// Joins the fixture name onto the BRISKO_TEST_DATA folder with "/" and returns the file's raw
// bytes, so expected outputs can be compared byte for byte.
std::string Data(const std::string& name) { return ReadFileBytes(std::string(BRISKO_TEST_DATA) + "/" + name); }

// Message boxes answered with OK and written down.
struct TBoxes {
    // Each request in the order it arrived, so a test can count the boxes a call raised and check
    // their text, caption and type.
    std::vector<TMessageBoxRequest> Seen;
    // The provider that was in place before construction; the destructor puts it back so boxes
    // after this object's lifetime are no longer captured.
    TMessageBoxProvider Old;
    TBoxes() {
        // The handler captures this, so requests land in this object's Seen for as long as it
        // stays installed.
        Old = SetMessageBoxProvider([this](const TMessageBoxRequest& r) {
            Seen.push_back(r);
            return int(mrOk);
        });
    }
    ~TBoxes() { SetMessageBoxProvider(Old); }
};

}  // namespace

TEST(CodeEditFiles, TextFilesRoundTripByteForByte) {
    struct {
        const char* name;
        std::string bytes;
        TParaLineBreak kind;
        TTextEncoding encoding;
        const char* added;  // the bytes a new first line adds
    } cases[] = {
        {"crlf.pas", "unit A;\r\n\r\nbegin\r\nend.\r\n", pbCRLF, teUtf8, "// new\r\n"},
        {"lf.pas", "unit A;\n\nbegin\nend.", pbLF, teUtf8, "// new\n"},
        {"cr.txt", "a\rb\r", pbCR, teUtf8, "// new\r"},
        {"lfcr.txt", "a\n\rb\n\r", pbLFCR, teUtf8, "// new\n\r"},
        {"win1252.pas", "unit Gr\xFC\xDF" "e;\r\n// caf\xE9\r\nend.\r\n", pbCRLF, teWin1252, "// new\r\n"},
        {"utf8.pas", "// Gr\xC3\xBC\xC3\x9F" "e\nend.\n", pbLF, teUtf8, "// new\n"},
        // Bytes that a rich-text memo would take for style codes.
        {"codes.txt", "x\x02\x02y\x01\x15z\x03\x04\x02\n", pbLF, teUtf8, "// new\n"},
        {"nul.txt", std::string("a\0b\r\n\0", 6), pbCRLF, teUtf8, "// new\r\n"},
        // One line without a break: a new document's kind.
        {"one.txt", "no break", pbLF, teUtf8, "// new\n"},
        {"empty.txt", "", pbLF, teUtf8, "// new\n"},
    };
    // One temporary folder serves every case; each case writes its own file and copy names, so no
    // case reads another's output.
    TTempDir dir;
    for (const auto& c : cases) {
        // The copy has a different name, so the save must write a new file, and the editor's file
        // name has to follow it.
        const std::string file = dir / c.name, copy = dir / (std::string("copy-") + c.name);
        ReplaceFileContents(file, c.bytes);
        // A fresh editor per case, so no line-break kind or encoding carries over from the case
        // before.
        TCodeEdit m(nullptr);
        m.LoadFromFile(file);
        EXPECT_EQ(m.GetFileName(), file);
        EXPECT_EQ(m.GetFileAge(), FileAge(file));
        EXPECT_FALSE(m.GetModified()) << c.name;
        EXPECT_FALSE(m.GetReadOnly()) << c.name;
        // The one-line and empty files have no break to detect, so they expect pbLF, the kind a
        // new document gets.
        EXPECT_EQ(m.GetLineBreak(), c.kind) << c.name;
        EXPECT_EQ(m.GetEncoding(), c.encoding) << c.name;
        m.SaveToFile(copy);
        EXPECT_EQ(ReadFileBytes(copy), c.bytes) << c.name;
        EXPECT_EQ(m.GetFileName(), copy);
        // A line typed in gets the file's own break.
        m.SetSelStart(0);
        // The typed line always ends in CRLF; the expected bytes in added show the editor rewrites
        // it in the file's kind, e.g. for cr.txt the file becomes "// new\r" followed by "a\rb\r".
        m.SetSelText("// new\r\n");
        EXPECT_TRUE(m.GetModified());
        m.SaveToFile(copy);
        EXPECT_FALSE(m.GetModified());
        // c.added is a const char*, so this concatenation goes through std::string's operator+
        // with the original bytes after it.
        EXPECT_EQ(ReadFileBytes(copy), c.added + c.bytes) << c.name;
    }
}

TEST(CodeEditFiles, BackupsKeepThePreviousFile) {
    TTempDir dir;
    // The backup name keeps the base name and puts a tilde before the extension's first two
    // letters, so ".pas" becomes ".~pa".
    const std::string file = dir / "Unit1.pas", backup = dir / "Unit1.~pa";
    ReplaceFileContents(file, "first\n");
    TCodeEdit m(nullptr);
    m.LoadFromFile(file);
    m.SetSelStart(0);
    m.SetSelText("second ");
    m.SaveToFile(file);
    // Automatic backup starts switched off, so the first save leaves no backup.
    EXPECT_FALSE(FileExists(backup));
    m.SetAutoBackUp(true);
    m.SetSelStart(0);
    m.SetSelText("third ");
    m.SaveToFile(file);
    // The backup holds the file as it was on disk before this save, not the text first loaded.
    EXPECT_EQ(ReadFileBytes(backup), "second first\n");
    EXPECT_EQ(ReadFileBytes(file), "third second first\n");
    // The Unix save keeps the rule too.
    m.SetSelStart(0);
    m.SetSelText("fourth ");
    m.SaveToFileUnix(file);
    // The Unix save overwrote the same backup with the previous contents, so there is still a
    // single backup file.
    EXPECT_EQ(ReadFileBytes(backup), "third second first\n");
    EXPECT_EQ(ReadFileBytes(file), "fourth third second first\n");
    // A file without an extension, and a new file (no backup to keep).
    m.SaveToFile(dir / "Makefile");
    m.SaveToFile(dir / "Makefile");
    EXPECT_TRUE(FileExists(dir / "Makefile~"));
    // The exact listing proves the first Makefile save made no backup and that Unit1 has only one.
    EXPECT_EQ(ListFolder(dir.Path(), false),
              (std::vector<std::string>{"Makefile", "Makefile~", "Unit1.pas", "Unit1.~pa"}));
}

TEST(CodeEditFiles, SavingThroughALinkKeepsTheLinkAndTheMode) {
    TTempDir dir;
    const std::string target = dir / "real.pas", link = dir / "link.pas";
    ReplaceFileContents(target, "old\n");
    // An uncommon mode, checked after the save to show the target kept it.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // The link target is relative, so it resolves against the link's own folder.
    ASSERT_EQ(::symlink("real.pas", link.c_str()), 0);
    TCodeEdit m(nullptr);
    m.LoadFromFile(link);
    m.SetSelStart(0);
    m.SetSelText("new ");
    m.SetAutoBackUp(true);
    m.SaveToFile(link);
    struct stat st {};
    // lstat does not follow the link, so this proves the save left link.pas a link rather than
    // putting a plain file in its place.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // stat follows the link to the target, whose permission bits are compared.
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFileBytes(target), "new old\n");
    // The backup is named after the link the editor opened, yet holds the target's old text.
    EXPECT_EQ(ReadFileBytes(dir / "link.~pa"), "old\n");
    EXPECT_EQ(m.GetFileName(), link);
}

TEST(CodeEditFiles, AFailedSaveLeavesTheFileAsItWas) {
    TTempDir dir;
    const std::string file = dir / "Unit1.pas";
    const std::string original = "unit Unit1;\ninterface\nend.\n";
    ReplaceFileContents(file, original);
    TCodeEdit m(nullptr);
    m.LoadFromFile(file);
    m.SetSelStart(m.GetCharCount());
    // Appending 5000 characters pushes the file past the 1000-byte limit set below, so the write
    // fails part way.
    m.SetSelText(std::string(5000, 'x'));

    // The disk refuses the write part way.
    EXPECT_EQ(WithFileSizeLimit(1000,
                                [&] {
                                    try {
                                        // Returning 3 only when the save throws lets the outer
                                        // check tell a refused save apart from one that finished.
                                        m.SaveToFile(file);
                                    } catch (const Exception&) {
                                        return 3;
                                    }
                                    return 0;
                                }),
              3);
    EXPECT_EQ(ReadFileBytes(file), original);
    // No temporary or backup file is left behind beside the untouched original.
    EXPECT_EQ(ListFolder(dir.Path(), false), std::vector<std::string>{"Unit1.pas"});

    // A folder that is a file.
    ReplaceFileContents(dir / "plain", "a file");
    // A path under a plain file cannot be created; both save forms must throw and leave the file
    // name and modified flag unchanged.
    EXPECT_THROW(m.SaveToFile(dir / "plain/Unit1.pas"), Exception);
    EXPECT_THROW(m.SaveToFileUnix(dir / "plain/Unit1.pas"), Exception);
    EXPECT_EQ(m.GetFileName(), file);
    EXPECT_TRUE(m.GetModified());

    // A form whose text no longer reads: the binary file stays.
    const std::string form = dir / "Main.dfm";
    ReplaceFileContents(form, Data("forms/AllValues.dfm"));
    m.LoadFromFile(form);
    m.SetSelStart(0);
    // The first six characters are replaced with a word the form parser refuses, so turning the
    // text back into binary fails.
    m.SetSelLength(6);
    m.SetSelText("objekt");
    EXPECT_THROW(m.SaveToFile(form), EParserError);
    // The binary form on disk is unchanged after the parse error.
    EXPECT_EQ(ReadFileBytes(form), Data("forms/AllValues.dfm"));
    EXPECT_EQ(m.GetFileName(), form);
    EXPECT_TRUE(m.GetModified());
}

TEST(CodeEditFiles, BinaryFormsShowAsTextAndSaveBackAsBinary) {
    TTempDir dir;
    const std::string binary = Data("forms/AllValues.dfm"), text = Data("forms/AllValues.txt");
    ReplaceFileContents(dir / "Main.dfm", binary);
    TCodeEdit m(nullptr);
    m.LoadFromFile(dir / "Main.dfm");
    // A binary form is shown as its text form, which must match the text fixture exactly.
    EXPECT_EQ(m.GetText(), text);
    EXPECT_FALSE(m.GetFormLoadedAsText());
    EXPECT_FALSE(m.GetModified());
    EXPECT_EQ(m.GetLanguage(), lsPascal);
    m.SaveToFile(dir / "Copy.dfm");
    // An unedited binary form saved under another name reproduces the original bytes.
    EXPECT_EQ(ReadFileBytes(dir / "Copy.dfm"), binary);

    // An edit goes into the binary form.
    m.SetSelStart(0);
    ASSERT_TRUE(m.FindNext("Left = 192", true, false, true));
    m.SetSelText("Left = 193");
    m.SaveToFile(dir / "Main.dfm");
    // The stream is a temporary held by unique_ptr, so the file is closed again when this
    // statement ends.
    EXPECT_TRUE(IsBinaryStream(*std::make_unique<TFileStream>(dir / "Main.dfm", fmOpenRead)));
    TCodeEdit again(nullptr);
    again.LoadFromFile(dir / "Main.dfm");
    // Reloading the binary form shows the edit, with the shown text using CRLF breaks.
    EXPECT_NE(again.GetText().find("Left = 193\r\n"), std::string::npos);

    // A form stored as text is saved as text.
    ReplaceFileContents(dir / "Text.dfm", text);
    m.LoadFromFile(dir / "Text.dfm");
    EXPECT_TRUE(m.GetFormLoadedAsText());
    m.SaveToFile(dir / "Text.dfm");
    EXPECT_EQ(ReadFileBytes(dir / "Text.dfm"), text);

    // A new document saved as a form becomes a binary form.
    TCodeEdit fresh(nullptr);
    // A document that came from no file, so it holds no binary flag of its own; the .dfm name
    // decides the form.
    fresh.LoadFromStrings(TStringList{"object A: TA", "end"});
    fresh.SaveToFile(dir / "A.dfm");
    // Built with an explicit length because the expected header contains NUL bytes.
    EXPECT_EQ(ReadFileBytes(dir / "A.dfm").substr(0, 6), std::string("\xFF\x0A\x00" "TA\x00", 6));
}

TEST(CodeEditFiles, AFailedLoadLeavesTheEditorAsItWas) {
    TTempDir dir;
    ReplaceFileContents(dir / "main.cpp", "int main() {}\r\n");
    // Only the first 120 bytes of a valid binary form, so reading it must fail part way.
    ReplaceFileContents(dir / "Bad.dfm", Data("forms/AllValues.dfm").substr(0, 120));
    ReplaceFileContents(dir / "Long.pas", "begin\nx := 'a rather long line';\nend.\n");
    TProgressBar bar(nullptr);
    // Hidden first, so the checks can tell whether a failed load leaves it shown.
    bar.Hide();
    TCodeEdit m(nullptr);
    m.SetProgressBar(&bar);
    int formatting = 0, loading = 0;
    // The counters show which progress handler is installed: formatting for the idle one, loading
    // during a file read.
    m.OnFormatting = [&](TObject*, int64_t, int) { ++formatting; };
    m.OnFileLoad = [&](TObject*, int64_t, int) { ++loading; };
    m.LoadFromFile(dir / "main.cpp");
    const int64_t age = m.GetFileAge();
    // A non-zero caret position that a failed load would reset.
    m.SetSelStart(4);
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(m.GetText(), "int main() {}\r\n") << what;
        EXPECT_EQ(m.GetFileName(), dir / "main.cpp") << what;
        EXPECT_EQ(m.GetFileAge(), age) << what;
        EXPECT_EQ(m.GetSelStart(), 4) << what;
        EXPECT_FALSE(m.GetModified()) << what;
        EXPECT_FALSE(m.GetReadOnly()) << what;
        EXPECT_EQ(m.GetLanguage(), lsCpp) << what;
        // Compared by address: the keyword list must be the very object set up for lsCpp.
        EXPECT_EQ(&m.GetKeywords(), &m.GetSetupKeywords(lsCpp)) << what;
        EXPECT_TRUE(m.GetApplyKeyWords()) << what;
        EXPECT_EQ(m.GetLineBreak(), pbCRLF) << what;
        EXPECT_EQ(GetScreenCursor(), crDefault) << what;
        EXPECT_FALSE(bar.GetVisible()) << what;
        // The progress handler is the idle one again.
        formatting = loading = 0;
        // Calling the progress handler directly shows it was put back: it reaches formatting,
        // never the load event.
        m.OnProgress(&m);
        EXPECT_EQ(formatting, 1) << what;
        EXPECT_EQ(loading, 0) << what;
    };
    EXPECT_THROW(m.LoadFromFile(dir / "missing.pas"), EFOpenError);
    unchanged("missing file");
    EXPECT_THROW(m.LoadHexView(dir / "missing.pas"), EFOpenError);
    unchanged("missing file as hex");
    EXPECT_THROW(m.LoadFromFile(dir / "Bad.dfm"), EReadError);
    unchanged("damaged form");
    // A text the control cannot hold, refused while it is read.
    SetParagraphLengthLimit(16);
    EXPECT_THROW(m.LoadFromFile(dir / "Long.pas"), Exception);
    // Restored before the checks run; a failed EXPECT does not abort, so later tests always get
    // the normal limit back.
    SetParagraphLengthLimit(MaxParagraphLength);
    unchanged("too long a line");
}

TEST(CodeEditFiles, HexDumpsOfFilesOfAnyLength) {
    TTempDir dir;
    const std::string dll = dir / "small.dll";
    ReplaceFileContents(dll, Data("codeedit/small.dll"));
    TCodeEdit m(nullptr);
    // Earlier text that the dump must replace completely.
    m.SetTextBuf("previous text");
    m.LoadFromFile(dll);
    EXPECT_EQ(m.GetText(), Data("codeedit/small.hex.txt"));
    EXPECT_EQ(m.GetFileName(), dll);
    EXPECT_TRUE(m.GetReadOnly());
    EXPECT_FALSE(m.GetModified());
    EXPECT_EQ(m.GetLanguage(), lsNone);

    TCodeEdit view(nullptr);
    view.LoadHexView(dll);
    EXPECT_EQ(view.GetText(), Data("codeedit/small.hex.txt"));
    // The view takes a .hex name beside the file, yet keeps the age of the file it was made from.
    EXPECT_EQ(view.GetFileName(), dir / "small.hex");
    EXPECT_EQ(view.GetFileAge(), FileAge(dll));
    EXPECT_TRUE(view.GetReadOnly());

    // Short and empty files: a dump all the same, read-only.
    struct {
        size_t size;
        std::string text;
    } small[] = {
        {0, ""},
        {1, "00000  41 " + std::string(52, ' ') + "A\r\n"},
        {17,
         "00000  41 42 43 44  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50     ABCDEFGHIJKLMNOP\r\n"
         "00010  51 " + std::string(52, ' ') + "Q\r\n"},
    };
    for (const auto& c : small) {
        std::string bytes;
        // Bytes 'A', 'B', 'C'… so the character column shows readable letters.
        for (size_t i = 0; i < c.size; ++i) bytes += char('A' + i);
        ReplaceFileContents(dir / "short.exe", bytes);
        TCodeEdit e(nullptr);
        e.SetTextBuf("previous text");
        e.LoadFromFile(dir / "short.exe");
        EXPECT_EQ(e.GetText(), c.text) << c.size;
        EXPECT_TRUE(e.GetReadOnly()) << c.size;
    }

    // Offsets past five digits take more.
    TMemoryStream big;
    // 0x100003 bytes: 0x10000 full 16-byte lines plus 3 bytes at offset 0x100000.
    big.SetDataString(std::string(0x100000 + 3, 'z'));
    const std::string dump = HexDump(big);
    const std::string last = "100000  7A 7A 7A " + std::string(45, ' ') + "zzz\r\n";
    // Every offset below 0x100000 fits in five digits, giving 0x10000 lines of 80 characters each;
    // only the last line needs six.
    EXPECT_EQ(dump.size(), size_t(0x10000) * 80 + last.size());
    EXPECT_EQ(dump.substr(dump.size() - last.size()), last);
}

TEST(CodeEditFiles, UnixSaveWritesParagraphsEndedByLineFeeds) {
    TTempDir dir;
    // Installed before any save, so the empty-document box below is captured rather than shown.
    TBoxes boxes;
    struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"a\r\nb", "a\nb\n"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\n", "\n"},
        {"a\r\n\r\nb", "a\n\nb\n"},
    };
    for (const auto& c : cases) {
        TCodeEdit m(nullptr);
        m.SetTextBuf(c.text);
        m.SaveToFileUnix(dir / "u.txt");
        EXPECT_EQ(ReadFileBytes(dir / "u.txt"), c.written) << c.text;
    }
    // Word wrap splits lines on the screen, never on disk.
    TCodeEdit wrapped(nullptr);
    wrapped.SetWordWrap(true);
    // A narrow window, so the long line must wrap on screen.
    wrapped.SetBounds(0, 0, 120, 100);
    wrapped.Show();
    const std::string longLine = "one two three four five six seven eight nine ten eleven twelve";
    wrapped.SetTextBuf(longLine);
    // Applies the wrap now, so the line count checked next reflects it.
    wrapped.ReformatAll();
    ASSERT_GT(wrapped.GetLineCount(), 1);
    wrapped.SaveToFileUnix(dir / "w.txt");
    EXPECT_EQ(ReadFileBytes(dir / "w.txt"), longLine + "\n");
    EXPECT_TRUE(boxes.Seen.empty());

    TCodeEdit empty(nullptr);
    empty.SaveToFileUnix(dir / "e.txt");
    // An empty document writes no file and raises exactly one information box instead.
    EXPECT_FALSE(FileExists(dir / "e.txt"));
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Text, "The document is empty. There is nothing to save.");
    EXPECT_EQ(boxes.Seen[0].Caption, "Information");
    EXPECT_EQ(boxes.Seen[0].Type, mtInformation);
}

TEST(CodeEditFiles, RtfAndNewDocuments) {
    TTempDir dir;
    TCodeEdit m(nullptr);
    m.SetSelText("a\r\nb");
    m.SaveToFile(dir / "new.txt");
    // A new document uses LF breaks, and unlike the Unix save, this save adds no break after the
    // last line.
    EXPECT_EQ(ReadFileBytes(dir / "new.txt"), "a\nb");
    m.SaveToFile(dir / "new.rtf");
    const std::string rtf = ReadFileBytes(dir / "new.rtf");
    EXPECT_EQ(rtf.substr(0, 6), "{\\rtf1");
    // In RTF each paragraph ends with a \par control word.
    EXPECT_NE(rtf.find("a\r\n\\par b\r\n\\par }"), std::string::npos) << rtf;
    EXPECT_EQ(m.GetFileName(), dir / "new.rtf");
}

TEST(CodeEditFiles, ALineListReplacesTheWholeText) {
    TTempDir dir;
    ReplaceFileContents(dir / "crlf.pas", "old\r\ntext\r\n");
    ReplaceFileContents(dir / "lf.pas", "old\ntext\n");
    struct {
        const char* file;
        TStringList lines;
        bool trailing;
        const char* text;
        const char* saved;
    } cases[] = {
        {"crlf.pas", {"begin", "", "end."}, true, "begin\r\n\r\nend.\r\n", "begin\r\n\r\nend.\r\n"},
        {"lf.pas", {"begin", "", "end."}, true, "begin\r\n\r\nend.\r\n", "begin\n\nend.\n"},
        {"lf.pas", {"begin", "end."}, false, "begin\r\nend.", "begin\nend."},
        {"lf.pas", {}, true, "", ""},
    };
    for (auto& c : cases) {
        TCodeEdit m(nullptr);
        m.LoadFromFile(dir / c.file);
        // The trailing flag decides whether the last line gets a break of its own.
        c.lines.SetTrailingLineBreak(c.trailing);
        m.LoadFromStrings(c.lines);
        // The shown text always uses CRLF, while the saved bytes keep the break kind of the file
        // loaded before.
        EXPECT_EQ(m.GetText(), c.text);
        EXPECT_EQ(m.GetTextLength(), int64_t(std::string(c.text).size()));
        EXPECT_TRUE(m.GetModified());
        m.SaveToFile(dir / "out.pas");
        EXPECT_EQ(ReadFileBytes(dir / "out.pas"), c.saved);
    }
}

TEST(CodeEditFiles, ProgressGoesToTheBarAndTheEvents) {
    TTempDir dir;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\r\n";
    ReplaceFileContents(dir / "t.txt", text);
    // Created on the heap so it can be deleted while the editor still refers to it.
    auto* bar = new TProgressBar(nullptr);
    bar->Hide();
    TCodeEdit m(nullptr);
    m.SetProgressBar(bar);
    std::vector<std::pair<int64_t, int>> load, save, layout;
    m.OnFileLoad = [&](TObject*, int64_t size, int percent) { load.emplace_back(size, percent); };
    m.OnFileSave = [&](TObject*, int64_t size, int percent) {
        save.emplace_back(size, percent);
        // The bar stays visible for as long as saving reports progress.
        EXPECT_TRUE(bar->GetVisible());
    };
    m.OnFormatting = [&](TObject*, int64_t total, int percent) { layout.emplace_back(total, percent); };
    m.LoadFromFile(dir / "t.txt");
    ASSERT_FALSE(load.empty());
    // The last load report gives the file's size at 99 percent.
    EXPECT_EQ(load.back(), std::make_pair(int64_t(text.size()), 99));
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_EQ(bar->GetPosition(), 0);

    m.SaveToFile(dir / "copy.txt");
    ASSERT_FALSE(save.empty());
    // The last save report gives the character count at 100 percent.
    EXPECT_EQ(save.back(), std::make_pair(m.GetCharCount(), 100));
    EXPECT_FALSE(bar->GetVisible());

    // Between file operations the bar follows the layout: shown only while
    // it is under way.
    layout.clear();
    m.OnProgress(&m);
    // Between file operations the idle handler reports a total of 100 with the editor's current
    // progress.
    EXPECT_EQ(layout, (std::vector<std::pair<int64_t, int>>{{100, m.GetProgress()}}));
    EXPECT_FALSE(bar->GetVisible());

    delete bar;
    // Deleting the bar clears the editor's pointer to it.
    EXPECT_EQ(m.GetProgressBar(), nullptr);
    // A load after the bar is gone must not touch it.
    m.LoadFromFile(dir / "t.txt");
}
