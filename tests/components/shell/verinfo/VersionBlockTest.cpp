// The version block's byte layout: what is written reads back, and blocks
// that do not hold together read as none.
#include <gtest/gtest.h>

#include <functional>

#include "components/shell/verinfo/VersionBlock.h"

namespace {

// Little-endian write used to damage length and type fields in place.
void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}

// Reads the little-endian 16-bit fields at a node's start: its total length at +0 and its value
// length at +2.
uint32_t Get16(const std::string& s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }

TVersionNode Node(std::string key, bool text, std::string value, std::vector<TVersionNode> children = {}) {
    TVersionNode n;
    n.Key = std::move(key);
    n.Text = text;
    n.Value = std::move(value);
    n.Children = std::move(children);
    return n;
}

// Recursive comparison. The ASSERT on the child count ends this call before the loop could index
// past the shorter list.
void ExpectSame(const TVersionNode& a, const TVersionNode& b) {
    EXPECT_EQ(a.Key, b.Key);
    EXPECT_EQ(a.Text, b.Text) << a.Key;
    EXPECT_EQ(a.Value, b.Value) << a.Key;
    ASSERT_EQ(a.Children.size(), b.Children.size()) << a.Key;
    for (size_t i = 0; i < a.Children.size(); ++i) ExpectSame(a.Children[i], b.Children[i]);
}

// The table includes an empty value. The translation packs the language in the low 16 bits and
// 1252 in the high 16, which reads back as the bytes 09 04 E4 04.
TVersionBlockContents Sample() {
    TVersionBlockContents c;
    c.Fixed.FileVersionMS = 0x00010003;
    c.Fixed.FileVersionLS = 0x00000007;
    c.Tables.push_back({"040904E4", {{"CompanyName", "Vorn"}, {"FileDescription", "Editor"}, {"Empty", ""}}});
    c.Translations = {0x0409 | 1252u << 16};
    return c;
}

TEST(VersionBlock, WhatIsWrittenReadsBack) {
    // Keys and texts beyond ASCII, a character outside the basic plane,
    // and values of every length modulo 4 (the padding).
    const TVersionNode tree = Node(
        "VS_VERSION_INFO", false, TFixedFileInfo().Bytes(),
        {Node("StringFileInfo", true, "",
              {Node("040904B0", true, "",
                    {Node("CompanyName", true, "Müller & Söhne"), Node("Comments", true, "€ 😀"), Node("A", true, ""),
                     Node("AB", true, "x"), Node("ABC", true, "xy"), Node("ABCD", true, "xyz")})}),
         Node("VarFileInfo", true, "", {Node("Translation", false, std::string("\x09\x04\xb0\x04", 4))})});
    const std::string bytes = EncodeVersionNode(tree);
    // A node's first 16 bits hold its whole length, so the root's equal the block's size.
    EXPECT_EQ(Get16(bytes, 0), bytes.size());
    TVersionNode back;
    ASSERT_TRUE(DecodeVersionNode(bytes, back));
    ExpectSame(back, tree);
    EXPECT_TRUE(IsVersionBlock(bytes));
}

TEST(VersionBlock, ValuesFoundByPathWithoutRegardToCase) {
    const std::string block = BuildVersionBlock(Sample());
    // The leading backslash is optional, doubled and trailing backslashes are passed over, and
    // case is ignored. A missing key or table gives false.
    struct {
        const char* Path;
        bool Found;
        const char* Value;
    } cases[] = {
        {"\\StringFileInfo\\040904E4\\CompanyName", true, "Vorn"},
        {"\\stringfileinfo\\040904e4\\COMPANYNAME", true, "Vorn"},
        {"StringFileInfo\\\\040904E4\\FileDescription\\", true, "Editor"},
        {"\\StringFileInfo\\040904E4\\Empty", true, ""},
        {"\\StringFileInfo\\040904E4\\ProductName", false, ""},
        {"\\StringFileInfo\\040704E4\\CompanyName", false, ""},
        {"\\VarFileInfo\\Translation", true, "\x09\x04\xe4\x04"},
    };
    for (const auto& c : cases) {
        // Preset so that a failed query is seen to clear it to "".
        std::string value = "stale";
        EXPECT_EQ(VerQueryValue(block, c.Path, value), c.Found) << c.Path;
        EXPECT_EQ(value, c.Value) << c.Path;
    }
    std::string fixed;
    // The path "\" alone yields the fixed part's bytes.
    ASSERT_TRUE(VerQueryValue(block, "\\", fixed));
    TFixedFileInfo info;
    ASSERT_TRUE(TFixedFileInfo::FromBytes(fixed, info));
    EXPECT_EQ(info.FileVersionMS, 0x00010003u);
    EXPECT_EQ(info.FileVersionLS, 7u);
}

TEST(VersionBlock, TextLengthCountedInBytesIsCutAtItsNode) {
    // Some writers count a text's length in bytes; the text still ends at
    // its node.
    std::string block = BuildVersionBlock(Sample());
    // The UTF-16LE bytes of the value "Vorn".
    const size_t at = block.find(std::string("V\0o\0r\0n\0", 8));
    ASSERT_NE(at, std::string::npos);
    // The value's node starts before its key "CompanyName" (11 characters
    // and a zero), the 6-byte header and 2 bytes of padding.
    const size_t node = at - 24 - 6 - 2;
    // 5 counts the four characters and their zero. 10 is the same length in bytes, which reaches
    // past the node's end.
    ASSERT_EQ(Get16(block, node + 2), 5u);
    Put16(block, node + 2, 10);
    std::string value;
    ASSERT_TRUE(VerQueryValue(block, "\\StringFileInfo\\040904E4\\CompanyName", value));
    EXPECT_EQ(value, "Vorn");
    // The next sibling still reads, so the overlong length neither shifts nor ends the walk.
    EXPECT_TRUE(VerQueryValue(block, "\\StringFileInfo\\040904E4\\FileDescription", value));
    EXPECT_EQ(value, "Editor");
}

TEST(VersionBlock, MalformedBlocksReadAsNone) {
    const std::string good = BuildVersionBlock(Sample());
    ASSERT_TRUE(IsVersionBlock(good));
    // The first table entry after the root's key and fixed part: the
    // StringFileInfo node.
    const size_t strings = 40 + TFixedFileInfo::Size;
    // Offset 6 past a node's start is the first character of its key.
    ASSERT_EQ(Get16(good, strings + 6), 'S');
    struct {
        const char* What;
        std::function<void(std::string&)> Damage;
    } cases[] = {
        {"root longer than the block", [](std::string& b) { Put16(b, 0, uint32_t(b.size() + 1)); }},
        {"root shorter than its header", [](std::string& b) { Put16(b, 0, 4); }},
        {"cut short", [](std::string& b) { b.resize(b.size() - 2); }},
        {"unknown node type", [](std::string& b) { Put16(b, 4, 2); }},
        {"another root key", [](std::string& b) { b[6] = 'X'; }},
        {"fixed part without its signature", [](std::string& b) { b[40] = 0; }},
        {"fixed part of another size", [](std::string& b) { Put16(b, 2, 48); }},
        {"child past its parent", [=](std::string& b) { Put16(b, strings, Get16(b, strings) + 0x100); }},
        {"key without its zero", [](std::string& b) { Put16(b, 0, 6 + 2 * 15); }},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        c.Damage(bad);
        EXPECT_FALSE(IsVersionBlock(bad)) << c.What;
    }
    // An empty input, and a header whose length is zero.
    EXPECT_FALSE(IsVersionBlock(""));
    EXPECT_FALSE(IsVersionBlock(std::string(6, '\0')));
}

TEST(VersionBlock, NestingIsCapped) {
    // Builds a chain depth nodes deep, counting the leaf. Because 9 is accepted and 10 rejected,
    // the limit lies between them.
    auto nested = [](int depth) {
        TVersionNode n = Node("leaf", true, "x");
        for (int i = 1; i < depth; ++i) n = Node("level", true, "", {n});
        n.Key = "VS_VERSION_INFO";
        n.Text = false;
        return EncodeVersionNode(n);
    };
    EXPECT_TRUE(IsVersionBlock(nested(9)));
    EXPECT_FALSE(IsVersionBlock(nested(10)));
    EXPECT_FALSE(IsVersionBlock(nested(1000)));
}

}  // namespace
