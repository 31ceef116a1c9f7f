/*
 * Tests the registry emulation, which keeps keys and values in one REGEDIT4-style text file under
 * the config folder. That file is loaded into a per-process cache, and RegistryStore::Reset drops
 * the cache so that the next access reads the file as a new process would. The fixture points the
 * home at a temporary folder and resets the cache around each test; its helpers read the raw file,
 * write a hand-made one, list names and run code in a forked child. The tests cover value types
 * and their file form, name case rules and key opening. They also cover recovery from a damaged
 * store, with .bad copies and a report taken once through TakeDamageReport, as well as locking,
 * saving through a temporary file and a rename, several processes writing at once, and the
 * TRegIniFile and ReadReg* wrappers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "support/Child.h"
#include "support/TempDir.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        FTemp.UseAsHome();
        // Reset comes after the new home, so no cached store from an earlier test leaks into this
        // one.
        RegistryStore::Reset();
    }
    void TearDown() override {
        // The hook is cleared even when a test fails midway, so a hook that refuses the rename
        // cannot stay set for later tests.
        RegistryStore::SetBeforeRenameHook(nullptr);
        RegistryStore::Reset();
    }

    static std::string StoreText() {
        // A missing store reads as empty text, so callers can search it before anything is
        // written.
        return FileExists(RegistryStore::FileName()) ? ReadFileBytes(RegistryStore::FileName()) : std::string();
    }
    static void WriteStore(const std::string& text) {
        // The config folder may not exist yet in a fresh home, so it is created before the file is
        // written.
        ForceDirectories(ConfigFolder());
        ReplaceFileContents(RegistryStore::FileName(), text);
    }
    static std::vector<std::string> Items(const TStrings& s) {
        std::vector<std::string> r;
        for (int i = 0; i < s.GetCount(); ++i) r.push_back(s[i]);
        return r;
    }
    static std::vector<std::string> ValueNames(const std::string& key) {
        TRegistry reg;
        TStringList names;
        // A key that does not open gives an empty list rather than an error; KeyNames below works
        // the same way.
        if (reg.OpenKey(key, false)) reg.GetValueNames(names);
        return Items(names);
    }
    static std::vector<std::string> KeyNames(const std::string& key) {
        TRegistry reg;
        TStringList names;
        if (reg.OpenKey(key, false)) reg.GetKeyNames(names);
        return Items(names);
    }
    // Runs Body in a child process that starts from the file, as a second
    // instance of the program would; true when it ended well.
    static bool InOtherProcess(const std::function<void()>& body) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // The _exit below ends the child without running the atexit handlers and static
            // destructors copied from the parent, so the exit code is the only thing the child
            // reports.
            int code = 0;
            try {
                // The forked child inherits the parent's cache; Reset drops it, so the body works
                // from what the file holds.
                RegistryStore::Reset();
                body();
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        int status = 0;
        // The child counts as passing only if it was reaped and exited normally with code 0; a
        // crash or a failed fork gives false.
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    TTempDir FTemp;
};

// The leading backslash makes the path absolute from the root, whatever key is open.
const std::string Key = "\\Software\\Vorn\\Tadrix";

TEST_F(RegistryTest, EveryValueTypeRoundTripsThroughTheFile) {
    std::string bytes200;
    // bytes200 holds every byte value from 0 to 199, long enough to be folded over several lines
    // in the file.
    for (int i = 0; i < 200; ++i) bytes200.push_back(char(i));
    struct Case {
        std::string Name;
        std::function<void(TRegistry&)> Write;
        TRegDataType Type;
        std::string Line;  // as the file holds it ("" when not checked)
        std::function<void(TRegistry&)> Check;
    } cases[] = {
        {"Quotes", [](TRegistry& r) { r.WriteString("Quotes", "say \"hi\" to C:\\dir\\"); }, rdString,
         "\"Quotes\"=\"say \\\"hi\\\" to C:\\\\dir\\\\\"",
         [](TRegistry& r) { EXPECT_EQ(r.ReadString("Quotes"), "say \"hi\" to C:\\dir\\"); }},
        {"Utf8", [](TRegistry& r) { r.WriteString("Utf8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"); }, rdString,
         "\"Utf8\"=\"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\"",
         [](TRegistry& r) { EXPECT_EQ(r.ReadString("Utf8"), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"); }},
        {"Lines", [](TRegistry& r) { r.WriteString("Lines", "one\r\ntwo\nthree"); }, rdString, "",
         [](TRegistry& r) { EXPECT_EQ(r.ReadString("Lines"), "one\r\ntwo\nthree"); }},
        {"Latin1", [](TRegistry& r) { r.WriteString("Latin1", "caf\xE9"); }, rdString,
         "\"Latin1\"=hex(1):63,61,66,e9,00",
         [](TRegistry& r) { EXPECT_EQ(r.ReadString("Latin1"), "caf\xE9"); }},
        {"Empty", [](TRegistry& r) { r.WriteString("Empty", ""); }, rdString, "\"Empty\"=\"\"",
         [](TRegistry& r) {
             EXPECT_EQ(r.ReadString("Empty"), "");
             EXPECT_EQ(r.GetDataSize("Empty"), 1);  // the closing NUL, as the registry counts it
         }},
        {"Expand", [](TRegistry& r) { r.WriteExpandString("Expand", "%HOME%"); }, rdExpandString,
         "\"Expand\"=hex(2):25,48,4f,4d,45,25,00",
         [](TRegistry& r) { EXPECT_EQ(r.ReadString("Expand"), "%HOME%"); }},
        {"Ten", [](TRegistry& r) { r.WriteInteger("Ten", 10); }, rdInteger, "\"Ten\"=dword:0000000a",
         [](TRegistry& r) { EXPECT_EQ(r.ReadInteger("Ten"), 10); }},
        {"Minus", [](TRegistry& r) { r.WriteInteger("Minus", -2); }, rdInteger, "\"Minus\"=dword:fffffffe",
         [](TRegistry& r) { EXPECT_EQ(r.ReadInteger("Minus"), -2); }},
        {"Lowest", [](TRegistry& r) { r.WriteInteger("Lowest", INT_MIN); }, rdInteger,
         "\"Lowest\"=dword:80000000", [](TRegistry& r) { EXPECT_EQ(r.ReadInteger("Lowest"), INT_MIN); }},
        {"Flag", [](TRegistry& r) { r.WriteBool("Flag", true); }, rdInteger, "\"Flag\"=dword:00000001",
         [](TRegistry& r) {
             EXPECT_TRUE(r.ReadBool("Flag"));
             EXPECT_EQ(r.ReadInteger("Flag"), 1);
         }},
        {"NoBytes", [](TRegistry& r) { r.WriteBinaryData("NoBytes", ""); }, rdBinary, "\"NoBytes\"=hex:",
         [](TRegistry& r) {
             EXPECT_EQ(r.ReadBinaryData("NoBytes"), "");
             EXPECT_EQ(r.GetDataSize("NoBytes"), 0);
         }},
        {"Nuls", [](TRegistry& r) { r.WriteBinaryData("Nuls", std::string("\0\x01\xff\0", 4)); }, rdBinary,
         "\"Nuls\"=hex:00,01,ff,00",
         [](TRegistry& r) { EXPECT_EQ(r.ReadBinaryData("Nuls"), std::string("\0\x01\xff\0", 4)); }},
        {"Long", [&](TRegistry& r) { r.WriteBinaryData("Long", bytes200); }, rdBinary, "",
         [&](TRegistry& r) { EXPECT_EQ(r.ReadBinaryData("Long"), bytes200); }},
        {"", [](TRegistry& r) { r.WriteString("", "the default"); }, rdString, "@=\"the default\"",
         [](TRegistry& r) { EXPECT_EQ(r.ReadString(""), "the default"); }},
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        // All the writes go through one open key, and the file is inspected only after this
        // registry object is gone.
        for (auto& c : cases) c.Write(reg);
    }
    const std::string text = StoreText();
    EXPECT_EQ(text.substr(0, 10), "REGEDIT4\n\n");
    // Although the key was opened with a leading backslash, it appears in the file as a full path
    // under HKEY_CURRENT_USER.
    EXPECT_NE(text.find("\n[HKEY_CURRENT_USER\\Software\\Vorn\\Tadrix]\n"), std::string::npos);
    for (const auto& c : cases)
        if (!c.Line.empty()) {
            // Each expected line is searched with a newline on both sides, so it must stand as a
            // whole line, not as part of a longer one; cases with an empty Line are checked only
            // by reading back.
            EXPECT_NE(text.find("\n" + c.Line + "\n"), std::string::npos) << c.Line;
        }
    // Long data is folded into lines of export-file width.
    for (const auto& line : [&] { std::vector<std::string> l; SplitLines(text, l); return l; }())
        EXPECT_LE(line.size(), 80u) << line;

    RegistryStore::Reset();  // what a new process sees
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Types come back from the file as written. A bool is stored as the integer 1, so its type
        // is rdInteger. Dword lines hold 32-bit two's complement, so -2 is fffffffe and INT_MIN is
        // 80000000.
        EXPECT_EQ(reg.GetDataType(c.Name), c.Type);
        c.Check(reg);
    }
    reg.CloseKey();
    // Written again unchanged, the file is the same byte for byte.
    {
        TRegistry again;
        ASSERT_TRUE(again.OpenKey(Key, false));
        // Writing the value the key already holds must leave the text byte-identical, so what was
        // loaded from the file saves back exactly as it was.
        again.WriteString("Utf8", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    }
    EXPECT_EQ(StoreText(), text);
}

TEST_F(RegistryTest, TypesWithoutAWriterAndExportFileVariantsAreReadAndKept) {
    // As another tool would write it: CR LF, a byte-order mark, comments,
    // upper-case hex, folded lines, a multi-string, a qword, a none value.
    const std::string file =
        "\xEF\xBB\xBFREGEDIT4\r\n\r\n; exported\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Borland\\Delphi\\3.0]\r\n"
        "\"RootDir\"=\"C:\\\\Program Files\\\\Borland\\\\Delphi 3\"\r\n"
        "\"Multi\"=hex(7):61,00,62,63,00,\\\r\n  00\r\n"
        "\"Wide\"=hex(b):01,02,03,04,05,06,07,08\r\n"
        "\"Nothing\"=hex(0):\r\n"
        "\"Mixed\"=HEX:0A,Ff\r\n"
        "@=dword:0000002A\r\n";
    // Nothing is cached yet, so the first access below loads this hand-made file.
    WriteStore(file);
    // The folded Multi line continues with the 00 on the next line, six bytes in all; the length
    // argument keeps the embedded NUL bytes in the string.
    const std::string multi("a\0bc\0\0", 6);
    auto check = [&] {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Borland\\Delphi\\3.0"));
        EXPECT_EQ(reg.ReadString("RootDir"), "C:\\Program Files\\Borland\\Delphi 3");
        EXPECT_EQ(reg.GetDataType("Multi"), rdMultiString);
        EXPECT_EQ(reg.ReadBinaryData("Multi"), multi);
        // A type with no reader of its own reports rdUnknown but keeps its size, 8 bytes here.
        EXPECT_EQ(reg.GetDataType("Wide"), rdUnknown);
        EXPECT_EQ(reg.GetDataSize("Wide"), 8);
        EXPECT_EQ(reg.GetDataType("Nothing"), rdNone);
        EXPECT_EQ(reg.ReadBinaryData("Mixed"), "\x0a\xff");
        // The @ line is the key's default value, read with the empty name; 0000002A is 42.
        EXPECT_EQ(reg.ReadInteger(""), 42);
    };
    check();
    // None of these variants counts as damage, so no report is made.
    EXPECT_EQ(RegistryStore::TakeDamageReport(), "");
    {
        TRegistry reg;
        // A write under another key makes the store save again, which shows below that the types
        // without a writer survive a rewrite.
        reg.OpenKey("Other", true);
        reg.WriteString("x", "y");
    }
    const std::string text = StoreText();
    // The saved form drops the fold and the carriage return: the multi-string stands on one line
    // ending in a plain newline.
    EXPECT_NE(text.find("\n\"Multi\"=hex(7):61,00,62,63,00,00\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"Wide\"=hex(b):01,02,03,04,05,06,07,08\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"Nothing\"=hex(0):\n"), std::string::npos);
    RegistryStore::Reset();
    // Loading the rewritten file in a fresh cache gives the same values as the original did.
    check();
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirSpellingAndOrder) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Vorn\\Tadrix", true));
        for (const char* name : {"Zeta", "alpha", "Mid", "F10", "F2"}) reg.WriteString(name, name);
        // ZETA matches Zeta without regard to case, so this overwrites it; the name keeps its
        // first spelling and its first place in the list.
        reg.WriteString("ZETA", "again");  // the same value: spelling and place kept
        // ALPHA matches the alpha created just before it, so only four subkeys result.
        for (const char* sub : {"gamma", "Beta", "alpha", "_x", "ALPHA"}) reg.CreateKey(sub);
    }
    auto check = [&] {
        // Value names keep their creation order, while key names come sorted. Upper-cased they
        // read ALPHA, BETA, GAMMA, _X, because '_' (0x5F) sorts after 'Z' (0x5A).
        EXPECT_EQ(ValueNames(Key), (std::vector<std::string>{"Zeta", "alpha", "Mid", "F10", "F2"}));
        // Upper-cased comparison, as the registry sorts: "_" follows the letters.
        EXPECT_EQ(KeyNames(Key), (std::vector<std::string>{"alpha", "Beta", "gamma", "_x"}));
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\vorn\\TADRIX", false));
        EXPECT_EQ(reg.ReadString("zeta"), "again");
        EXPECT_TRUE(reg.ValueExists("MID"));
        EXPECT_TRUE(reg.KeyExists("Alpha"));
        // The current path keeps the spelling passed to OpenKey, minus the leading backslash, not
        // the spelling stored.
        EXPECT_EQ(reg.GetCurrentPath(), "SOFTWARE\\vorn\\TADRIX");
    };
    check();
    // The subkey line in the file keeps the spelling of its first creation, alpha, not ALPHA.
    EXPECT_NE(StoreText().find("[HKEY_CURRENT_USER\\Software\\Vorn\\Tadrix\\alpha]"), std::string::npos);
    RegistryStore::Reset();
    // Running the same checks after Reset shows that the file keeps spelling and order just as the
    // cache did.
    check();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, false));
        EXPECT_TRUE(reg.DeleteValue("alpha"));
        reg.WriteString("New", "n");
        EXPECT_TRUE(reg.RenameValue("mid", "Middle"));
        // Renaming onto an existing name fails and leaves both values. Middle keeps Mid's place,
        // and New is added at the end, as the next check shows.
        EXPECT_FALSE(reg.RenameValue("Middle", "F2"));  // never overwrites another value
    }
    RegistryStore::Reset();
    EXPECT_EQ(ValueNames(Key), (std::vector<std::string>{"Zeta", "Middle", "F10", "F2", "New"}));
}

TEST_F(RegistryTest, KeysOpenAsTheClassLibraryOpenedThem) {
    TRegistry reg;
    // A fresh registry object starts at HKEY_CURRENT_USER with no key open.
    EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
    // OpenKey without create fails on a missing key and leaves no key open.
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    EXPECT_FALSE(reg.HasOpenKey());
    EXPECT_FALSE(reg.KeyExists("Software\\Missing"));

    ASSERT_TRUE(reg.OpenKey("Software", true));
    // The trailing backslash is accepted, and the name counts from Software, so the path becomes
    // Software\Vorn.
    ASSERT_TRUE(reg.OpenKey("Vorn\\", true));  // relative to the open key
    EXPECT_EQ(reg.GetCurrentPath(), "Software\\Vorn");
    ASSERT_TRUE(reg.OpenKey("\\Other\\Place", true));  // absolute
    EXPECT_EQ(reg.GetCurrentPath(), "Other\\Place");
    EXPECT_TRUE(reg.KeyExists("\\Software\\Vorn"));
    EXPECT_FALSE(reg.KeyExists("Software\\Vorn"));  // relative to Other\Place
    reg.CloseKey();
    EXPECT_FALSE(reg.HasOpenKey());
    EXPECT_EQ(reg.GetCurrentPath(), "");
    // After CloseKey, relative names count from the root again.
    EXPECT_TRUE(reg.KeyExists("Software\\Vorn"));

    // A key name with a line break would break the file: refused.
    EXPECT_FALSE(reg.OpenKey("Bad\nName", true));
    // CreateKey raises instead of returning false; such a name would otherwise start a new key
    // line of its own in the file.
    EXPECT_THROW(reg.CreateKey("Bad\n[HKEY_LOCAL_MACHINE]"), ERegistryException);
    EXPECT_FALSE(reg.KeyExists("Bad\nName"));

    // Without an open key values live in the root key itself.
    reg.WriteInteger("AtRoot", 5);
    reg.CloseKey();
    // The root key's own values sit under a bare [HKEY_CURRENT_USER] line.
    EXPECT_NE(StoreText().find("[HKEY_CURRENT_USER]\n\"AtRoot\"=dword:00000005\n"), std::string::npos);
    // A lone backslash opens the root itself, where AtRoot lives.
    EXPECT_TRUE(reg.OpenKey("\\", false));
    EXPECT_EQ(reg.ReadInteger("AtRoot"), 5);

    // The roots are separate.
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // SetRootKey closes the open key, and nothing written under HKEY_CURRENT_USER is visible from
    // HKEY_CLASSES_ROOT.
    EXPECT_FALSE(reg.HasOpenKey());
    EXPECT_FALSE(reg.KeyExists("Software"));
    EXPECT_FALSE(reg.ValueExists("AtRoot"));
    ASSERT_TRUE(reg.OpenKey(".pas\\ShellNew", true));
    reg.CloseKey();
    // With no key open, HasSubKeys asks about the root itself, which now holds .pas.
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_NE(StoreText().find("[HKEY_CLASSES_ROOT\\.pas\\ShellNew]"), std::string::npos);
}

TEST_F(RegistryTest, ReadersRaiseForMissingValuesAndOtherTypes) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 2);
    reg.WriteBinaryData("Bytes", "\x01");
    reg.WriteString("Blank", "");

    // ReadString of a missing value gives an empty string, while the typed readers in the table
    // below raise.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.GetDataSize("Missing"), -1);
    // A string's size counts its closing NUL, so "12" gives 3.
    EXPECT_EQ(reg.GetDataSize("Text"), 3);
    EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
    EXPECT_TRUE(reg.ReadBool("Number"));  // any integer but 0
    TRegDataInfo info;
    EXPECT_FALSE(reg.GetDataInfo("Missing", info));
    ASSERT_TRUE(reg.GetDataInfo("Number", info));
    EXPECT_EQ(info.RegData, rdInteger);
    // An integer reports a size of 4 bytes, one 32-bit dword.
    EXPECT_EQ(info.DataSize, 4);

    struct Case {
        const char* What;
        std::function<void()> Read;
        const char* Message;
    } cases[] = {
        {"integer of a missing value", [&] { reg.ReadInteger("Missing"); }, "Invalid data type for 'Missing'"},
        {"integer of a string", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
        {"integer of an empty string", [&] { reg.ReadInteger("Blank"); }, "Invalid data type for 'Blank'"},
        {"bool of a string", [&] { reg.ReadBool("Text"); }, "Invalid data type for 'Text'"},
        {"bool of binary data", [&] { reg.ReadBool("Bytes"); }, "Invalid data type for 'Bytes'"},
        {"binary of a missing value", [&] { reg.ReadBinaryData("Missing"); }, "Invalid data type for 'Missing'"},
        {"binary of an integer", [&] { reg.ReadBinaryData("Number"); }, "Invalid data type for 'Number'"},
        {"binary of a string", [&] { reg.ReadBinaryData("Text"); }, "Invalid data type for 'Text'"},
        {"string of an integer", [&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
    };
    // Each read must raise ERegistryException with a message naming the value; a read that returns
    // counts as a failure. Even an empty string cannot be read as an integer.
    for (const auto& c : cases) {
        try {
            c.Read();
            ADD_FAILURE() << c.What << " raised nothing";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.What;
        }
    }

    TRegistry readOnly;
    ASSERT_TRUE(readOnly.OpenKeyReadOnly(Key));
    try {
        // A key opened read-only refuses writes with an exception, and the stored text stays as it
        // was.
        readOnly.WriteString("Text", "changed");
        ADD_FAILURE() << "a read-only key took a write";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to set data for 'Text'");
    }
    EXPECT_EQ(readOnly.ReadString("Text"), "12");
}

TEST_F(RegistryTest, DeleteKeyRemovesTheSubtreeButNeverAKeyWithoutAName) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key + "\\Grep\\History\\Deep", true));
        reg.WriteString("0", "pattern");
        ASSERT_TRUE(reg.OpenKey(Key + "\\Find", true));
        reg.WriteString("0", "text");
    }
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, false));
        // Neither an empty name nor a lone backslash names a key to delete, so both return false
        // rather than removing the open key or the root.
        EXPECT_FALSE(reg.DeleteKey(""));
        EXPECT_FALSE(reg.DeleteKey("\\"));
        EXPECT_FALSE(reg.DeleteKey("Missing"));
        // The name matches without regard to case, and the whole Grep subtree goes with it, down
        // to Deep and its value.
        EXPECT_TRUE(reg.DeleteKey("grep"));
        EXPECT_FALSE(reg.KeyExists("Grep"));
        EXPECT_TRUE(reg.KeyExists("Find"));
        EXPECT_TRUE(reg.DeleteKey("\\Software\\Vorn\\Tadrix\\Find"));  // from the root
    }
    RegistryStore::Reset();
    TRegistry reg;
    // After Reset, the file confirms the deletions, and the deleted value's text is gone from it
    // entirely.
    EXPECT_TRUE(reg.KeyExists(Key));
    EXPECT_FALSE(reg.KeyExists(Key + "\\Grep\\History"));
    EXPECT_FALSE(reg.KeyExists(Key + "\\Find"));
    EXPECT_EQ(StoreText().find("pattern"), std::string::npos);
}

// What a damaged line held is never read: no key keeps a value from one. A
// file that is no store at all (text without the REGEDIT4 line, binary
// data even with store text inside) gives nothing.
TEST_F(RegistryTest, ADamagedStoreIsMovedAsideReportedAndNothingDamagedIsRead) {
    const std::string cases[] = {
        "this is no registry file\n",
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0\nREGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"V\"=dword:1\n", 62),
        "REGEDIT4\n\n\"Orphan\"=\"value outside any key\"\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Cut\"=\"a string that never ends\n",
        "REGEDIT4\n\n[HKEY_NOWHERE\\Software]\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"N\"=dword:xyz\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"B\"=hex:01,\\\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"B\"=hex:01,02 garbage\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\n",
        std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Bin\"=\0\0\0\n", 49),
    };
    // The first copy of a damaged store takes this name; deleting it each round keeps the name
    // free, so every case expects exactly this path.
    const std::string bad = RegistryStore::FileName() + ".bad";
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged);
        RegistryStore::Reset();
        DeleteFile(bad);
        WriteStore(damaged);
        {
            // Nothing from the damaged file is readable, yet a new key and value can be written at
            // once.
            EXPECT_TRUE(ValueNames("\\Software").empty());
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("Software\\Fresh", true));
            reg.WriteInteger("Works", 1);
        }
        const std::string report = RegistryStore::TakeDamageReport();
        EXPECT_NE(report.find("The settings file " + RegistryStore::FileName() + " was damaged"), std::string::npos)
            << report;
        EXPECT_NE(report.find("has been moved to " + bad), std::string::npos) << report;
        // The report is handed out once: taking it again gives an empty string.
        EXPECT_EQ(RegistryStore::TakeDamageReport(), "");
        ASSERT_TRUE(FileExists(bad));
        // The copy holds the damaged bytes exactly, including the NUL bytes in the last case.
        EXPECT_EQ(ReadFileBytes(bad), damaged);
        RegistryStore::Reset();
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Fresh", false));
        EXPECT_EQ(reg.ReadInteger("Works"), 1);
        // The store written after the damage loads cleanly in a fresh cache, with the new value
        // and no new report.
        EXPECT_EQ(RegistryStore::TakeDamageReport(), "");
    }
}

// A store damaged at a few lines loses only those: a damaged value line,
// or a damaged key line with the values under it. Every value that parses
// is read and written back at once, so nothing depends on a later change;
// the whole damaged file is kept aside and the report names the lines.
TEST_F(RegistryTest, AStoreDamagedAtALineKeepsEveryValueThatParses) {
    // head fills the first four lines of the store, so every Damage text starts at the fifth line
    // of the file.
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vorn\\Tadrix]\n\"Indent\"=dword:00000005\n";
    const std::string after = "\"After\"=\"kept\"\n";
    const std::string tail = "\n[HKEY_CURRENT_USER\\Software\\Vorn\\Tadrix\\MRU Items]\n\"F0\"=\"/src/a.pas\"\n";
    const struct {
        std::string Damage;  // from line 5
        std::string Lines;   // as the report names them
        bool AfterKept;      // the value on the line after it, in the same key
    } cases[] = {
        {"\"Width\"=dword:xyz\n", "line 5: bad dword data", true},
        {"\"Cut\"=\"never closed\n", "line 5: text after a value", true},
        {std::string("\"Bin\"=\0\0\n", 9), "line 5: bad value data", true},
        {"\"B\"=hex:01,\\\n  zz\n", "line 5: bad hex data; line 6: unexpected text", true},
        {"[HKEY_NOWHERE\\Software]\n\"Lost\"=dword:00000001\n", "line 5: unknown root \"HKEY_NOWHERE\"", false},
        {"[HKEY_CURRENT_USER\\Software\\Lost\n\"Lost\"=\"x\"\n", "line 5: a key without its closing \"]\"", false},
        {"x\nx\nx\nx\nx\nx\nx\nx\n",
         "line 5: unexpected text; line 6: unexpected text; line 7: unexpected text; line 8: unexpected text; "
         "line 9: unexpected text; and 3 more lines",
         true},
    };
    // Eight bad lines, the fifth to the twelfth, make the report name the first five and count the
    // other three.
    const std::string bad = RegistryStore::FileName() + ".bad";
    // A damaged key line loses its key and the values beneath it, so After, which follows in that
    // key, is gone; MRU Items, after the blank line, stays.
    const auto expectKept = [&](bool afterKept) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
        EXPECT_EQ(reg.ReadInteger("Indent"), 5);
        EXPECT_EQ(reg.ValueExists("After"), afterKept);
        EXPECT_FALSE(reg.ValueExists("Lost"));
        EXPECT_FALSE(reg.KeyExists("\\Software\\Lost"));
        ASSERT_TRUE(reg.OpenKeyReadOnly(Key + "\\MRU Items"));
        EXPECT_EQ(reg.ReadString("F0"), "/src/a.pas");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        RegistryStore::Reset();
        DeleteFile(bad);
        // The damage sits between Indent and After in the same key, and tail adds a second key
        // after it.
        const std::string damaged = head + c.Damage + after + tail;
        WriteStore(damaged);
        expectKept(c.AfterKept);
        const std::string report = RegistryStore::TakeDamageReport();
        EXPECT_NE(report.find("was damaged (" + c.Lines + ") and has been moved to " + bad), std::string::npos)
            << report;
        EXPECT_EQ(ReadFileBytes(bad), damaged);

        // Read only, and already back in the store.
        RegistryStore::Reset();
        // After a Reset with no write made, the values still read and no report appears, so the
        // load had already replaced the damaged file with a clean store.
        expectKept(c.AfterKept);
        EXPECT_EQ(RegistryStore::TakeDamageReport(), "");
        // A change at exit goes with them.
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(Key, false));
            // Width is the value that the first case damaged; writing it now adds it to the store
            // beside the recovered values.
            reg.WriteInteger("Width", 700);
        }
        RegistryStore::Reset();
        expectKept(c.AfterKept);
        // ReadRegInteger reads Width back from the file through its own lookup, confirming it was
        // saved.
        EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, Key, "Width", 0), 700);
        EXPECT_EQ(RegistryStore::TakeDamageReport(), "");
    }
}

// Each damaged store found keeps its own saved copy: a later one never
// replaces an earlier one's, whatever stands under the first name, and the
// report names the copy actually written.
TEST_F(RegistryTest, EachDamagedStoreKeepsASavedCopyOfItsOwn) {
    const std::string store = RegistryStore::FileName();
    ForceDirectories(ConfigFolder());
    // A folder already under the second name: the copy goes to the next.
    ASSERT_TRUE(ForceDirectories(store + ".bad.2"));
    const struct {
        std::string Text;
        std::string Copy;
    } cases[] = {
        {"first damaged store\n", store + ".bad"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\Second\n", store + ".bad.3"},
        {"REGEDIT4\n\n\"third\"=\"outside any key\"\n", store + ".bad.4"},
    };
    // The copies are not deleted between cases. The first takes .bad, the second finds .bad and
    // .bad.2 in use and takes .bad.3, and the third takes .bad.4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Copy);
        RegistryStore::Reset();
        WriteStore(c.Text);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("Software", true));
            reg.WriteString("After", c.Copy);
        }
        const std::string report = RegistryStore::TakeDamageReport();
        EXPECT_NE(report.find("has been moved to " + c.Copy), std::string::npos) << report;
        // It names no other copy.
        EXPECT_EQ(report.find(".bad", report.find(c.Copy) + c.Copy.size()), std::string::npos) << report;
    }
    // Every copy still holds its own store's text, so no later move overwrote an earlier copy.
    for (const auto& c : cases) EXPECT_EQ(ReadFileBytes(c.Copy), c.Text) << c.Copy;
    EXPECT_TRUE(DirectoryExists(store + ".bad.2"));
    RegistryStore::Reset();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software", false));
    // The value written after the last damaged store is the one that survives.
    EXPECT_EQ(reg.ReadString("After"), cases[2].Copy);
}

// Keys nest as deep as the registry lets them (512 levels) and no deeper: a
// store nested deeper than any real one is damaged, moved aside and
// reported, never a crash; each case runs in a child so that a crash shows
// as one.
TEST_F(RegistryTest, KeysNestNoDeeperThanTheRegistryAllows) {
    // nested(3) gives "HKEY_CURRENT_USER\k\k\k"; substr(17) strips the 17-character root name and
    // leaves "\k\k\k", an absolute path from the root.
    const auto nested = [](int depth) {
        std::string key = "HKEY_CURRENT_USER";
        for (int i = 0; i < depth; ++i) key += "\\k";
        return key;
    };
    const struct {
        int Depth;
        bool Damaged;
    } cases[] = {{512, false}, {60000, true}, {513, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Depth);
        RegistryStore::Reset();
        DeleteFile(RegistryStore::FileName() + ".bad");
        const std::string text = "REGEDIT4\n\n[" + nested(c.Depth) + "]\n\"Deep\"=dword:00000001\n";
        WriteStore(text);
        // The body's return value reaches code; each nonzero value below marks the step that
        // failed.
        const int code = InChild([&] {
            {
                // What a start does: read the settings, then write some.
                TRegistry reg;
                if (!reg.OpenKey("\\Software\\Vorn", true)) return 1;
                reg.WriteInteger("Started", 1);
                reg.CloseKey();
                // The deep key must exist exactly when the store was not damaged.
                if (reg.KeyExists(nested(c.Depth).substr(17)) == c.Damaged) return 2;
            }
            const std::string report = RegistryStore::TakeDamageReport();
            // The nested key sits on the third line of the file, after the header and the blank
            // line.
            if (c.Damaged != (report.find("was damaged (line 3: a key nested deeper than 512 levels) and has been "
                                          "moved to " + RegistryStore::FileName() + ".bad") != std::string::npos))
                return 3;
            // The store as written reads back the same.
            RegistryStore::Reset();
            TRegistry reg;
            if (!reg.OpenKey("\\Software\\Vorn", false) || reg.ReadInteger("Started") != 1) return 4;
            if (reg.KeyExists(nested(c.Depth).substr(17)) == c.Damaged) return 5;
            return RegistryStore::TakeDamageReport().empty() ? 0 : 6;
        });
        EXPECT_EQ(code, 0);
        // A copy is moved aside only for the damaged depths.
        ASSERT_EQ(FileExists(RegistryStore::FileName() + ".bad"), c.Damaged);
        if (c.Damaged) {
            EXPECT_EQ(ReadFileBytes(RegistryStore::FileName() + ".bad"), text);
        }
    }

    // Through the registry object too, a key goes no deeper.
    RegistryStore::Reset();
    TRegistry reg;
    const std::string limit = nested(512).substr(17), beyond = limit + "\\k";
    // Opening at 512 levels succeeds, while one level more fails: OpenKey returns false and
    // CreateKey raises.
    EXPECT_TRUE(reg.OpenKey(limit, true));
    EXPECT_FALSE(reg.OpenKey(beyond, true));
    EXPECT_THROW(reg.CreateKey(beyond), ERegistryException);
    EXPECT_FALSE(reg.KeyExists(beyond));
}

TEST_F(RegistryTest, AStoreThatCannotBeReadOrMovedAsideIsNeverOverwritten) {
    // The damaged file cannot be moved: its folder takes no new names (for
    // an ordinary user; root's powers would ignore the folder's mode).
    const std::string damaged = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\n";
    WriteStore(damaged);
    // With the folder closed to new names, no lock file could be created there, so an empty one is
    // made beforehand.
    ReplaceFileContents(RegistryStore::FileName() + ".lock", "");
    const std::string bad = RegistryStore::FileName() + ".bad";
    ASSERT_TRUE(GiveAway(FTemp.Path()));
    // The body runs as an ordinary user and returns an empty string on success, or else the step
    // that failed; an empty optional means the child itself failed.
    const std::optional<std::string> failure = TextAsOrdinaryUser([&]() -> std::string {
        // Mode 0500 lets the user read and enter the folder, but not create or rename entries in
        // it.
        if (::chmod(ConfigFolder().c_str(), 0500) != 0) return "cannot close the folder";
        RegistryStore::Reset();
        {
            TRegistry reg;
            if (!reg.OpenKey("Software", true)) return "cannot open the key";
            // The value is kept in memory and reads back, although it cannot be saved.
            reg.WriteString("Kept", "in memory");
            if (reg.ReadString("Kept") != "in memory") return "the value is not kept in memory";
        }
        const std::string report = RegistryStore::TakeDamageReport();
        if (report.find("could not be moved") == std::string::npos ||
            report.find("could not be saved") == std::string::npos)
            return "report: " + report;
        // The damaged file that could not be moved must stay exactly as it was, not be replaced by
        // the new store.
        if (ReadFileBytes(RegistryStore::FileName()) != damaged) return "the damaged store was overwritten";

        // Once the way is clear the damaged file goes aside and the changes
        // kept in memory are written with the next write.
        if (::chmod(ConfigFolder().c_str(), 0700) != 0) return "cannot open the folder";
        {
            TRegistry reg;
            if (!reg.OpenKey("Software", true)) return "cannot open the key again";
            reg.WriteString("Later", "too");
        }
        // The next write first moves the damaged file to .bad, then saves both Kept and Later.
        if (!FileExists(bad) || ReadFileBytes(bad) != damaged) return "the damaged store was not moved aside";
        RegistryStore::Reset();
        TRegistry reg;
        if (!reg.OpenKey("Software", false)) return "the key was not written";
        if (reg.ReadString("Kept") != "in memory") return "Kept: " + reg.ReadString("Kept");
        if (reg.ReadString("Later") != "too") return "Later: " + reg.ReadString("Later");
        return "";
    });
    EXPECT_EQ(failure.value_or("(the child failed)"), "");

    // A store that cannot be read at all (here a folder) stays as it is.
    RegistryStore::Reset();
    DeleteFile(RegistryStore::FileName());
    // The store's name now belongs to a folder, which cannot be read as a file.
    ASSERT_TRUE(ForceDirectories(RegistryStore::FileName() + "/inside"));
    {
        TRegistry w;
        ASSERT_TRUE(w.OpenKey("Software", true));
        w.WriteString("Lost", "not");
    }
    const std::string report = RegistryStore::TakeDamageReport();
    EXPECT_NE(report.find("cannot be read"), std::string::npos) << report;
    // The folder and its contents stay in place, and the write does not replace them.
    EXPECT_TRUE(DirectoryExists(RegistryStore::FileName() + "/inside"));
}

TEST_F(RegistryTest, ALockFileThatMayNotBeOpenedIsReportedAsSuch) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteString("Old", "1");
    }
    // The store's folder is open to an ordinary user; the lock file another
    // user made is not.
    const std::string lock = RegistryStore::FileName() + ".lock";
    // The first write left a lock file beside the store.
    ASSERT_TRUE(FileExists(lock));
    ::chmod(FTemp.Path().c_str(), 0755);
    ::chmod(ConfigFolder().c_str(), 0777);
    ::chmod(RegistryStore::FileName().c_str(), 0666);
    ::chmod(lock.c_str(), 0);
    // What an ordinary user's write reports.
    auto reportOfWrite = [&](const std::string& value, const std::string& expected) {
        // The body's result comes back from the child; an empty expected text means that the write
        // must produce no report at all.
        return AsOrdinaryUser([&] {
            RegistryStore::Reset();
            {
                TRegistry reg;
                reg.OpenKey(Key, true);
                reg.WriteString("Old", value);
            }
            const std::string report = RegistryStore::TakeDamageReport();
            return expected.empty() ? report.empty() : report.find(expected) != std::string::npos;
        });
    };
    // With mode 0, the ordinary user cannot open the lock, and the report names the lock file and
    // the reason.
    EXPECT_TRUE(reportOfWrite("2", "cannot lock " + lock + ": no permission to open or create the lock file"));
    // A lock file the user may read serves: taking the lock needs no writing.
    ::chmod(lock.c_str(), 0444);
    EXPECT_TRUE(reportOfWrite("3", ""));
    RegistryStore::Reset();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    // The read-only lock was enough for the value 3 to be saved.
    EXPECT_EQ(reg.ReadString("Old"), "3");
}

TEST_F(RegistryTest, AWriteInterruptedBeforeTheRenameLeavesTheOldStoreWhole) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteString("Old", "1");
    }
    const std::string before = StoreText();
    std::string tempFile, tempText;
    // The hook gets the temporary file's path before the rename; returning false stops the save
    // there, as if the process had died.
    RegistryStore::SetBeforeRenameHook([&](const std::string& tmp) {
        tempFile = tmp;
        tempText = ReadFileBytes(tmp);
        return false;  // the process dies here
    });
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteString("Old", "2");
        reg.WriteString("New", "3");
    }
    // The temporary file lies in the config folder, beside the store, so the rename replaces the
    // store within one file system.
    EXPECT_EQ(ExtractFilePath(tempFile), ConfigFolder());
    EXPECT_NE(tempText.find("\"New\"=\"3\""), std::string::npos);  // the complete new store
    EXPECT_TRUE(FileExists(tempFile));                            // left behind, as by a crash
    // The store still holds the text it had before the interrupted write.
    EXPECT_EQ(StoreText(), before);
    EXPECT_NE(RegistryStore::TakeDamageReport().find("could not be saved"), std::string::npos);

    // This process still has the changes and writes them with its next write;
    // the remnant of the interrupted write is cleared away.
    RegistryStore::SetBeforeRenameHook(nullptr);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, false));
        EXPECT_EQ(reg.ReadString("Old"), "2");
        reg.WriteString("Third", "4");
    }
    // The next successful write removes the leftover temporary file.
    EXPECT_FALSE(FileExists(tempFile));
    RegistryStore::Reset();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadString("Old"), "2");
    EXPECT_EQ(reg.ReadString("New"), "3");
    EXPECT_EQ(reg.ReadString("Third"), "4");
    // In the end, the config folder holds only the store and its lock file.
    EXPECT_EQ(ListFolder(ConfigFolder(), false), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryTest, TwoProcessesWritingKeepEachOthersValues) {
    TRegistry mine;
    ASSERT_TRUE(mine.OpenKey(Key, true));
    mine.WriteString("Parent", "p");
    mine.CloseKey();
    ASSERT_TRUE(mine.OpenKey(Key, true));
    // Writes made after reopening are not in the file while mine keeps the key open; the child's
    // checks below rely on that.
    mine.WriteString("Pending", "not yet written");  // while the other process writes
    mine.DeleteValue("Parent");

    ASSERT_TRUE(InOtherProcess([] {
        TRegistry reg;
        // The child sees the file as saved so far: Parent present, Pending absent.
        if (!reg.OpenKey(Key, false) || reg.ValueExists("Pending") || reg.ReadString("Parent") != "p")
            throw Exception("the child saw the wrong store");
        reg.WriteString("Child", "c");
        if (!reg.OpenKey("\\Software\\Elsewhere", true)) throw Exception("cannot create");
        reg.WriteInteger("N", 7);
    }));

    // The cache notices the other process's file on the next access.
    {
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKey(Key, false));
        EXPECT_EQ(reader.ReadString("Child"), "c");
        // The reader gets the child's value from the file, with this process's own unsaved changes
        // on top of it.
        EXPECT_EQ(reader.ReadString("Pending"), "not yet written");
        EXPECT_FALSE(reader.ValueExists("Parent"));
    }
    mine.CloseKey();
    RegistryStore::Reset();
    // After CloseKey and Reset, the file holds both sides: the child's value and Pending, with
    // Parent deleted.
    EXPECT_EQ(ValueNames(Key), (std::vector<std::string>{"Child", "Pending"}));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Elsewhere", false));
    EXPECT_EQ(reg.ReadInteger("N"), 7);
}

TEST_F(RegistryTest, ManyProcessesWritingAtOnceLoseNothing) {
    // Four processes each write 15 values into their own subkey and a counter into the shared key,
    // so their saves interleave.
    const int processes = 4, values = 15;
    std::vector<pid_t> pids;
    for (int p = 0; p < processes; ++p) {
        pid_t pid = ::fork();
        if (pid == 0) {
            RegistryStore::Reset();
            for (int i = 0; i < values; ++i) {
                TRegistry reg;
                reg.OpenKey(Key + "\\P" + std::to_string(p), true);
                // Each value encodes its process and index: process 2 at index 7 writes 207.
                reg.WriteInteger("V" + std::to_string(i), p * 100 + i);
                TRegistry shared;
                shared.OpenKey(Key, true);
                shared.WriteInteger("Last" + std::to_string(p), i);
            }
            ::_exit(RegistryStore::TakeDamageReport().empty() ? 0 : 1);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child fails if it exited abnormally or took a non-empty damage report.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryStore::Reset();
    TRegistry reg;
    for (int p = 0; p < processes; ++p) {
        ASSERT_TRUE(reg.OpenKey(Key + "\\P" + std::to_string(p), false)) << p;
        for (int i = 0; i < values; ++i) EXPECT_EQ(reg.ReadInteger("V" + std::to_string(i)), p * 100 + i);
        ASSERT_TRUE(reg.OpenKey(Key, false));
        // The last counter each process wrote is 14, the final index.
        EXPECT_EQ(reg.ReadInteger("Last" + std::to_string(p)), values - 1);
    }
    EXPECT_EQ(RegistryStore::TakeDamageReport(), "");
}

TEST_F(RegistryTest, RegIniFileSectionsAreSubkeysAndEachCallStandsAlone) {
    // Each section is a subkey of this path, and each ident is a value within it.
    TRegIniFile ini("\\Software\\My Application");
    EXPECT_EQ(ini.ReadString("MRU", "F0", "none"), "none");
    // ReadString with a default does not create the key.
    EXPECT_FALSE(TRegistry().KeyExists("Software\\My Application"));  // reading creates nothing

    ini.WriteString("MRU", "F1", "/src/b.pas");
    ini.WriteString("MRU", "F0", "/src/a.pas");
    ini.WriteInteger("Options", "Count", 3);
    ini.WriteBool("Options", "Save", true);
    // Each write is in the file when the call returns.
    RegistryStore::Reset();
    // Section and ident names match without regard to case.
    EXPECT_EQ(ini.ReadString("mru", "f0", ""), "/src/a.pas");

    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\My Application\\Options", false));
        EXPECT_EQ(reg.GetDataType("Count"), rdInteger);
        // WriteBool stores an integer, so Save reads as 1.
        EXPECT_EQ(reg.ReadInteger("Save"), 1);
        reg.WriteString("AsText", "42");
        reg.WriteString("NotANumber", "x");
        reg.WriteBinaryData("Bytes", "\x05");
        reg.WriteString("Hex", "$10");
    }
    struct Case {
        const char* Ident;
        int Int;
        std::string Str;
    } cases[] = {
        {"Count", 3, "3"}, {"Save", 1, "1"}, {"AsText", 42, "42"}, {"NotANumber", -1, "x"},
        {"Bytes", -1, "def"}, {"Hex", 16, "$10"}, {"Missing", -1, "def"},
    };
    // ReadInteger parses text values, reading "$10" as hexadecimal 16, and falls back to the
    // default for text that is not a number and for binary data. ReadString gives integers as
    // decimal text and the default for binary data.
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger("Options", c.Ident, -1), c.Int) << c.Ident;
        EXPECT_EQ(ini.ReadString("Options", c.Ident, "def"), c.Str) << c.Ident;
    }
    EXPECT_TRUE(ini.ReadBool("Options", "Save", false));
    EXPECT_TRUE(ini.ReadBool("Options", "Missing", true));
    // A text value that is not a number reads as the default in ReadBool too.
    EXPECT_FALSE(ini.ReadBool("Options", "NotANumber", false));

    ini.WriteInteger("Options", "AsText", 43);  // a number kept as text stays text
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\My Application\\Options", false));
    EXPECT_EQ(reg.ReadString("AsText"), "43");
    reg.CloseKey();

    // The list starts with a stale entry, to show that ReadSectionValues replaces its contents
    // rather than adding to them.
    TStringList list{"stale"};
    ini.ReadSectionValues("MRU", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"F1=/src/b.pas", "F0=/src/a.pas"}));  // creation order
    ini.ReadSection("Options", list);
    // Options holds six values: Count, Save, AsText, NotANumber, Bytes and Hex.
    EXPECT_EQ(list.GetCount(), 6);
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"MRU", "Options"}));
    // DeleteKey here removes one value from a section, not a registry key.
    ini.DeleteKey("MRU", "F1");
    ini.EraseSection("Options");
    ini.EraseSection("");  // names no section: nothing happens
    RegistryStore::Reset();
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"MRU"}));
    ini.ReadSection("mru", list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"F0"}));
    ini.ReadSection("Missing", list);
    EXPECT_EQ(list.GetCount(), 0);

    // A relative key counts from the root too, and other roots work alike.
    TRegIniFile classes("Software\\My Application\\", HKEY_LOCAL_MACHINE);
    // An empty section name reads and writes values on the key itself.
    classes.WriteString("", "AtKey", "v");
    EXPECT_EQ(classes.ReadString("", "atkey", ""), "v");
    // The same path under HKEY_CURRENT_USER has no such value, so the default comes back.
    EXPECT_EQ(TRegIniFile("Software\\My Application").ReadString("", "AtKey", "cu"), "cu");
}

TEST(Registry, ReadsWithDefaults) {
    TTempDir dir;
    dir.UseAsHome();
    RegistryStore::Reset();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vorn\\ShowFocus", true));
        reg.WriteString("OnOff", "N");
        reg.WriteInteger("FColour", 255);
    }
    // ReadRegString gives an empty string both for a missing value and for a missing key.
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "OnOff"), "N");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "Missing"), "");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "\\Software\\Nothing", "OnOff"), "");
    EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "FColour", 7), 255);
    EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "Missing", 7), 7);
    EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "OnOff", 7), 7);  // a string
    // The same path under another root does not see the value, so the default 7 comes back.
    EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, "\\Software\\Vorn\\ShowFocus", "FColour", 7), 7);
    // Reading never creates the key.
    TRegistry check;
    EXPECT_FALSE(check.KeyExists("\\Software\\Nothing"));
    RegistryStore::Reset();
}

}  // namespace
