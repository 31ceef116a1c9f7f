// The desktop's trash in a data folder of the test's own: each entry is a
// file in files/ and its record in info/, and the record's Path= leads a
// file manager back to the very name the file had (blanks, "%", line
// breaks, names that are not UTF-8); a name already in the trash is never
// replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "platform/core/FileUtils.h"
#include "platform/ui/Trash.h"
#include "support/TempDir.h"

namespace {

// A record's Path= as a file manager reads it back.
std::string Decoded(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            out.push_back(char(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

class Trash : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        ForceDirectories(Dir / "work");
    }
    std::string Make(const std::string& name, const std::string& text) {
        const std::string path = Dir / ("work/" + name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Trashed(const std::string& entry) { return Dir / ("data/Trash/files/" + entry); }
    std::string Record(const std::string& entry) {
        const std::string info = Dir / ("data/Trash/info/" + entry + ".trashinfo");
        return FileExists(info) ? ReadFileBytes(info) : "(none)";
    }
    // The Path= of a record whose form is the trash's own.
    static std::string PathOf(const std::string& record) {
        std::smatch m;
        static const std::regex form("\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
        return std::regex_match(record, m, form) ? m[1].str() : "(not a record: " + record + ")";
    }
    TTempDir Dir;
};

TEST_F(Trash, EveryNameComesBackAsItWas) {
    const struct {
        const char* Name;
        const char* Encoded;  // the name's part of Path=
    } cases[] = {
        {"plain.pas", "plain.pas"},
        {"a b.pas", "a%20b.pas"},
        {"100%20.pas", "100%2520.pas"},
        {"line\nbreak.pas", "line%0Abreak.pas"},
        {"semi;hash#q?.pas", "semi%3Bhash%23q%3F.pas"},
        {"\xC3\xBC.pas", "%C3%BC.pas"},       // UTF-8
        {"\xFF\xFE latin.pas", "%FF%FE%20latin.pas"},  // not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoded);
        const std::string file = Make(c.Name, c.Encoded);
        std::string why;
        ASSERT_TRUE(MoveToTrash(file, why)) << why;
        EXPECT_FALSE(FileExists(file));
        ASSERT_TRUE(FileExists(Trashed(c.Name)));
        EXPECT_EQ(ReadFileBytes(Trashed(c.Name)), c.Encoded);
        const std::string path = PathOf(Record(c.Name));
        // The test's folder holds only letters, digits, "-" and "/".
        EXPECT_EQ(path, Dir / "work/" + c.Encoded);
        EXPECT_EQ(Decoded(path), file);
    }
}

TEST_F(Trash, ANameInTheTrashAlreadyIsKept) {
    std::string why;
    ASSERT_TRUE(MoveToTrash(Make("x.pas", "first"), why)) << why;
    ASSERT_TRUE(MoveToTrash(Make("x.pas", "second"), why)) << why;
    ASSERT_TRUE(MoveToTrash(Make("x.pas", "third"), why)) << why;
    EXPECT_EQ(ReadFileBytes(Trashed("x.pas")), "first");
    EXPECT_EQ(ReadFileBytes(Trashed("x (2).pas")), "second");
    EXPECT_EQ(ReadFileBytes(Trashed("x (3).pas")), "third");
    for (const char* entry : {"x.pas", "x (2).pas", "x (3).pas"})
        EXPECT_EQ(PathOf(Record(entry)), Dir / "work/x.pas") << entry;
    // A file in files/ without a record (another program's half-done
    // work) is left alone too.
    std::ofstream(Trashed("y.txt")) << "stray";
    ASSERT_TRUE(MoveToTrash(Make("y.txt", "mine"), why)) << why;
    EXPECT_EQ(ReadFileBytes(Trashed("y.txt")), "stray");
    EXPECT_EQ(ReadFileBytes(Trashed("y (2).txt")), "mine");
    EXPECT_EQ(Record("y.txt"), "(none)");
}

TEST_F(Trash, FoldersLongNamesAndWhatCannotGo) {
    ForceDirectories(Dir / "work/folder/sub");
    std::ofstream(Dir / "work/folder/sub/f.pas") << "F";
    std::string why;
    ASSERT_TRUE(MoveToTrash(Dir / "work/folder/", why)) << why;
    EXPECT_EQ(ReadFileBytes(Trashed("folder/sub/f.pas")), "F");
    EXPECT_EQ(PathOf(Record("folder")), Dir / "work/folder");

    // A name the file system takes whole, but too long for its record's
    // name: shortened in the trash, whole in the record.
    const std::string longName = std::string(240, 'n') + ".pas";
    ASSERT_TRUE(MoveToTrash(Make(longName, "L"), why)) << why;
    std::vector<std::string> entries = ListFolder(Dir / "data/Trash/files", false);
    std::string entry;
    for (const std::string& e : entries)
        if (e[0] == 'n') entry = e;
    ASSERT_FALSE(entry.empty());
    EXPECT_LE(entry.size() + 10, 255u);
    EXPECT_EQ(ReadFileBytes(Trashed(entry)), "L");
    EXPECT_EQ(Decoded(PathOf(Record(entry))), Dir / "work/" + longName);

    // A missing file: an error, and no record left behind.
    const std::vector<std::string> before = ListFolder(Dir / "data/Trash/info", false);
    EXPECT_FALSE(MoveToTrash(Dir / "work/missing.pas", why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(ListFolder(Dir / "data/Trash/info", false), before);
}

}  // namespace
