/*
 * Checks the registry helpers against a per-test HKEY_CLASSES_ROOT. Two table tests cover the
 * command-line trimming and comma splitting with no registry at all. The RegWork fixture points
 * home at a temporary directory, resets the registry store and seeds a small tree under HKCR. The
 * fixture's tests then read default values, enumerate subkeys, test whether keys exist and delete
 * keys, including attempts on the root itself.
 */
#include <gtest/gtest.h>

#include "components/shell/assoc/RegWork.h"
#include "RegistryDump.h"
#include "support/TempDir.h"

namespace {

// A command is cut after ".exe" (in any case) when at least two characters follow it; otherwise it
// is cut before " %", so "/opt/ed /p %1" keeps "/opt/ed /p".
TEST(StripAfterExe, Table) {
    struct {
        const char* Command;
        const char* Program;
    } cases[] = {
        {"C:\\Prog\\Ed.exe %1", "C:\\Prog\\Ed.exe"},
        {"C:\\ED.EXE /p %1", "C:\\ED.EXE"},
        {"\"C:\\Ed.exe\" \"%1\"", "\"C:\\Ed.exe"},  // a leading quote stays, as the shell's own reader kept it
        {"ed.exe %", "ed.exe"},
        // ".exe" needs two characters after it to count.
        {"ed.exe ", "ed.exe "},
        {"ed.exe", "ed.exe"},
        // A program without ".exe" ends before its " %1".
        {"/usr/bin/brisko %1", "/usr/bin/brisko"},
        {"/opt/my editor/brisko %1 /p", "/opt/my editor/brisko"},
        {"/opt/ed /p %1", "/opt/ed /p"},
        {"/usr/bin/brisko", "/usr/bin/brisko"},
        {"", ""},
    };
    // Streaming the command names the failing row, since the loop runs all rows in one test.
    for (const auto& c : cases) EXPECT_EQ(StripAfterExe(c.Command), c.Program) << c.Command;
}

// Each comma ends a piece and empty pieces are kept, but text after the last comma is dropped, so
// "a,b" yields only "a".
TEST(SplitCommaList, Table) {
    struct {
        const char* Text;
        std::vector<std::string> Pieces;
    } cases[] = {
        {"print|,view|,", {"print|", "view|"}},
        {"print|/p,", {"print|/p"}},
        {"a,,b,", {"a", "", "b"}},
        {"a,b", {"a"}},  // an unended piece is no entry
        {"tail", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto list = SplitCommaList(c.Text);
        std::vector<std::string> pieces;
        // Copying into a vector lets one EXPECT_EQ compare and print the whole list.
        for (int i = 0; i < list->GetCount(); ++i) pieces.push_back((*list)[i]);
        EXPECT_EQ(pieces, c.Pieces) << c.Text;
    }
}

class RegWork : public ::testing::Test {
protected:
    // Home moves to the temporary directory before Reset, so the reset store is set up with that
    // home in place.
    void SetUp() override {
        dir.UseAsHome();
        RegistryStore::Reset();
        // HKCR: .pas -> ZEVPROG with a branch below, a key without a default
        // value, and a default value that is no string.
        Put(".pas", "", "ZEVPROG");
        Put("ZEVPROG\\shell\\open\\command", "", "/usr/bin/brisko %1");
        Put("ZEVPROG\\shell\\print\\command", "", "/usr/bin/brisko %1 /p");
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        // OpenKey with true creates the key; the leading backslash makes both paths start at the
        // root, so "number" is a sibling of "empty" rather than a child.
        reg.OpenKey("\\empty", true);
        reg.OpenKey("\\number", true);
        reg.WriteInteger("", 7);
    }
    // Resetting again keeps one test's keys from reaching the next.
    void TearDown() override { RegistryStore::Reset(); }

    // Opens with create set, so any missing keys along the path are made before the value is
    // written.
    static void Put(const std::string& key, const std::string& name, const std::string& value) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        reg.OpenKey("\\" + key, true);
        reg.WriteString(name, value);
    }
    TTempDir dir;
};

// Lookup ignores case and accepts a leading backslash; a missing key or a non-string default gives
// the fallback, while a key with no default value gives "".
TEST_F(RegWork, ReadDefaultValue) {
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, ".pas", "def"), "ZEVPROG");
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "\\.PAS", "def"), "ZEVPROG");
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "empty", "def"), "");
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "missing", "def"), "def");
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "number", "def"), "def");
    EXPECT_EQ(RegReadDefaultValue(HKEY_CURRENT_USER, ".pas", "def"), "def");
    // The shell's query buffer holds 999 characters and the closing NUL.
    Put("long", "", std::string(999, 'x'));
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "long", "def"), std::string(999, 'x'));
    // At 1000 characters the value no longer fits the buffer, so the fallback comes back.
    Put("long", "", std::string(1000, 'x'));
    EXPECT_EQ(RegReadDefaultValue(HKEY_CLASSES_ROOT, "long", "def"), "def");
}

// A null list fails; results are appended after existing entries and sorted ignoring case; a key
// with no subkeys fails just like a missing one.
TEST_F(RegWork, EnumSubKeys) {
    EXPECT_FALSE(RegEnumSubKeys(HKEY_CLASSES_ROOT, "ZEVPROG", nullptr));
    TStringList list;
    list.Add("kept");
    EXPECT_TRUE(RegEnumSubKeys(HKEY_CLASSES_ROOT, "ZEVPROG\\shell", &list));
    EXPECT_EQ(list.GetText(), "kept\nopen\nprint\n");
    list.Clear();
    EXPECT_TRUE(RegEnumSubKeys(HKEY_CLASSES_ROOT, "", &list));  // the root
    EXPECT_EQ(list.GetText(), ".pas\nempty\nnumber\nZEVPROG\n");
    list.Clear();
    EXPECT_FALSE(RegEnumSubKeys(HKEY_CLASSES_ROOT, "empty", &list));
    EXPECT_FALSE(RegEnumSubKeys(HKEY_CLASSES_ROOT, "missing", &list));
    // The two failed calls added nothing to the list.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(RegWork, KeyExistsCreatesNothing) {
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "zevprog\\SHELL"));
    // Asking about "missing\\below" first, then "missing", shows the first check created no parent
    // key.
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "missing\\below"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "missing"));
}

// A simple delete refuses a key that has subkeys, while a tree delete of an absent key still
// reports success and leaves sibling keys alone.
TEST_F(RegWork, Deletions) {
    EXPECT_FALSE(RegDeleteKeySimple(HKEY_CLASSES_ROOT, "ZEVPROG\\shell"));  // it has subkeys
    EXPECT_TRUE(RegDeleteKeySimple(HKEY_CLASSES_ROOT, "ZEVPROG\\shell\\print\\command"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "ZEVPROG\\shell\\print\\command"));
    EXPECT_FALSE(RegDeleteKeySimple(HKEY_CLASSES_ROOT, "missing"));

    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CLASSES_ROOT, "ZEVPROG"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, "ZEVPROG"));
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_CLASSES_ROOT, "missing"));  // it no longer exists
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, ".pas"));
}

TEST_F(RegWork, RootIsNeverDeleted) {
    const auto before = DumpClassesRoot();
    // The empty path, a single backslash and a double backslash all name the root, and both delete
    // calls must refuse each of them.
    for (const char* key : {"", "\\", "\\\\"}) {
        EXPECT_FALSE(RegDeleteKeyTree(HKEY_CLASSES_ROOT, key)) << key;
        EXPECT_FALSE(RegDeleteKeySimple(HKEY_CLASSES_ROOT, key)) << key;
    }
    RegistryStore::Reset();  // what the file holds
    EXPECT_EQ(DumpClassesRoot(), before);
}

}  // namespace
