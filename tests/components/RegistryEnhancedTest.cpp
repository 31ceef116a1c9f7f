/*
 * Checks a registry wrapper that addresses values by backslash paths: the last part names the
 * value, and the rest names a key below a base key under a chosen root. Each test runs with a
 * temporary home and an empty store, which is reset again afterwards. TypeAt opens the key with a
 * plain TRegistry and reports the stored data type, or rdUnknown when the key or the value is
 * missing, so every write is checked apart from the wrapper's own reads. The cases cover path
 * forms, the type each variant kind is stored as, an empty base key and deleting subkeys.
 */
#include <gtest/gtest.h>

#include "components/shell/RegistryEnhanced.h"
#include "support/TempDir.h"

namespace {

class RegistryEnhanced : public ::testing::Test {
protected:
    void SetUp() override {
        dir.UseAsHome();
        RegistryStore::Reset();
    }
    void TearDown() override { RegistryStore::Reset(); }

    // What the store holds at Key\Name, read directly.
    TRegDataType TypeAt(HKEY root, const std::string& key, const std::string& name) {
        TRegistry r;
        r.SetRootKey(root);
        if (!r.OpenKeyReadOnly(key)) return rdUnknown;
        return r.ValueExists(name) ? r.GetDataType(name) : rdUnknown;
    }
    TTempDir dir;
};

TEST_F(RegistryEnhanced, PathForms) {
    TRegistryEnhanced reg;
    // With the default base "\" the path's last part, x, is the value name and Software\Vorn is
    // the key.
    reg.WriteValue("Software\\Vorn\\x", TVariant("one"));  // default key "\"
    EXPECT_EQ(TypeAt(HKEY_CURRENT_USER, "\\Software\\Vorn", "x"), rdString);

    // A base with both leading and trailing backslashes is accepted; the value name "3" is a
    // number written as text.
    reg.SetKey("\\Software\\Vorn\\Tadrix\\");
    reg.WriteValue("Grep\\StartDir\\3", TVariant(3));
    EXPECT_EQ(TypeAt(HKEY_CURRENT_USER, "\\Software\\Vorn\\Tadrix\\Grep\\StartDir", "3"), rdInteger);
    // Empty parts are skipped: the three forms address one value.
    for (const char* path : {"\\Grep\\pattern", "Grep\\\\pattern", "Grep\\pattern"}) {
        // A leading backslash, a doubled one and none at all all land on Grep\pattern.
        reg.WriteValue(path, TVariant(std::string("p")));
        EXPECT_EQ(reg.ReadValue("Grep\\pattern").AsString(), "p") << path;
    }
    reg.WriteValue("Indent", TVariant(3));
    EXPECT_EQ(TypeAt(HKEY_CURRENT_USER, "\\Software\\Vorn\\Tadrix", "Indent"), rdInteger);

    TRegistryEnhanced machine;
    // With the local-machine root the value goes there only, not under the current user.
    machine.SetRootKey(hkLocalMachine);
    machine.WriteValue("SOFTWARE\\x\\v", TVariant(1));
    EXPECT_EQ(TypeAt(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\x", "v"), rdInteger);
    EXPECT_EQ(TypeAt(HKEY_CURRENT_USER, "\\SOFTWARE\\x", "v"), rdUnknown);
}

TEST_F(RegistryEnhanced, TypeTable) {
    TRegistryEnhanced reg;
    reg.SetKey("\\Software\\T\\");
    struct {
        const char* Name;
        TVariant Written;
        TRegDataType Stored;
        TVariant Read;
    } cases[] = {
        {"b", TVariant(true), rdInteger, TVariant(1)},
        {"s", TVariant(std::string("text")), rdString, TVariant(std::string("text"))},
        {"i", TVariant(-42), rdInteger, TVariant(-42)},
        {"d", TVariant(2.5), rdString, TVariant(std::string("2.5"))},
        {"date", TVariant::Date(36526.5), rdBinary, TVariant(std::string("def"))},
        {"cur", TVariant::Currency(12345), rdBinary, TVariant(std::string("def"))},
        {"small", TVariant::Smallint(7), rdUnknown, TVariant(std::string("def"))},
        {"empty", TVariant(), rdUnknown, TVariant(std::string("def"))},
    };
    // Each case writes, checks the stored type and reads back with "def" as default: a Boolean is
    // stored as integer 1, a double as the string "2.5", a date and a currency as binary, which
    // reads back as the default; Smallint and empty write nothing.
    for (const auto& c : cases) {
        reg.WriteValue(c.Name, c.Written);
        EXPECT_EQ(TypeAt(HKEY_CURRENT_USER, "\\Software\\T", c.Name), c.Stored) << c.Name;
        EXPECT_EQ(reg.ReadValueDef(c.Name, TVariant(std::string("def"))), c.Read) << c.Name;
    }
    // Without a default, the binary value, a missing value and a missing key all give an empty
    // variant.
    EXPECT_TRUE(reg.ReadValue("date").IsEmpty());
    EXPECT_TRUE(reg.ReadValue("missing").IsEmpty());
    EXPECT_TRUE(reg.ReadValue("nokey\\x").IsEmpty());
    EXPECT_EQ(reg.ReadValueDef("nokey\\x", TVariant(5)), TVariant(5));
}

TEST_F(RegistryEnhanced, EmptyKeyDoesNothing) {
    TRegistryEnhanced reg;
    // y is written under the default base so that it exists when the empty base later fails to
    // read it.
    reg.WriteValue("Software\\y", TVariant(7));  // there, but not for an empty key
    reg.SetKey("");
    reg.WriteValue("Software\\x", TVariant(1));
    EXPECT_EQ(TypeAt(HKEY_CURRENT_USER, "\\Software", "x"), rdUnknown);
    // Nothing usable is read: the caller's default, or empty without one.
    EXPECT_EQ(reg.ReadValueDef("Software\\x", TVariant(5)), TVariant(5));
    EXPECT_EQ(reg.ReadValueDef("Software\\y", TVariant(std::string("def"))), TVariant(std::string("def")));
    EXPECT_TRUE(reg.ReadValue("Software\\y").IsEmpty());
}

TEST_F(RegistryEnhanced, DeleteSubKey) {
    TRegistryEnhanced reg;
    reg.SetKey("\\Software\\Vorn\\Tadrix\\");
    reg.WriteValue("Grep\\pattern\\0", TVariant(std::string("a")));
    reg.WriteValue("Keep", TVariant(1));
    // An absolute path with a leading backslash removes Grep\pattern with its value and leaves
    // Keep in the parent key.
    reg.DeleteSubKey("\\Software\\Vorn\\Tadrix\\Grep\\pattern\\");
    EXPECT_TRUE(reg.ReadValue("Grep\\pattern\\0").IsEmpty());
    EXPECT_EQ(reg.ReadValue("Keep"), TVariant(1));
    reg.WriteValue("Sub\\v", TVariant(1));
    reg.DeleteSubKey("Sub");  // relative to the base key
    EXPECT_TRUE(reg.ReadValue("Sub\\v").IsEmpty());
    // No name may wipe a whole root.
    TRegistryEnhanced root;
    // "", "\" and "\\" would all name the root; Keep still being there shows each call left it
    // alone.
    for (const char* name : {"", "\\", "\\\\"}) root.DeleteSubKey(name);
    EXPECT_EQ(reg.ReadValue("Keep"), TVariant(1));
}

}  // namespace
