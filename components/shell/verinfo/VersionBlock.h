// Version blocks: the tree of a Windows version resource (VS_VERSIONINFO)
// and its byte layout. Each node is a 16-bit total length, a 16-bit value
// length, a type (1 text, 0 bytes), a UTF-16 key ended by a zero, then the
// value and the child nodes, each on a 4-byte boundary. A text value's
// length counts 16-bit characters (its ending zero included), a byte
// value's counts bytes.
//
// Reading never trusts the bytes: every length and offset is checked, the
// depth is capped, and anything that does not hold together reads as no
// block at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TVersionNode {
    std::string Key;  // UTF-8
    bool Text = false;
    // UTF-8 text up to its first zero, or the raw bytes.
    std::string Value;
    std::vector<TVersionNode> Children;
};

// The fixed part of a version block: the value of its root node.
struct TFixedFileInfo {
    static constexpr uint32_t Signature = 0xFEEF04BD;
    static constexpr size_t Size = 52;
    uint32_t StrucVersion = 0x00010000;
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    uint32_t ProductVersionMS = 0;
    uint32_t ProductVersionLS = 0;
    uint32_t FileFlagsMask = 0x3F;
    uint32_t FileFlags = 0;
    uint32_t FileOS = 0x00040004;  // NT, 32-bit Windows
    uint32_t FileType = 1;         // an application
    uint32_t FileSubtype = 0;
    uint32_t FileDateMS = 0;
    uint32_t FileDateLS = 0;

    std::string Bytes() const;
    // False when Bytes is not a fixed part (size or signature).
    static bool FromBytes(std::string_view bytes, TFixedFileInfo& info);
};

// The file flags of the fixed part.
inline constexpr uint32_t VS_FF_DEBUG = 0x01;
inline constexpr uint32_t VS_FF_PRERELEASE = 0x02;
inline constexpr uint32_t VS_FF_PATCHED = 0x04;
inline constexpr uint32_t VS_FF_PRIVATEBUILD = 0x08;
inline constexpr uint32_t VS_FF_INFOINFERRED = 0x10;
inline constexpr uint32_t VS_FF_SPECIALBUILD = 0x20;

// A node tree as bytes. Raises EConvertError when a node does not fit the
// 16-bit lengths.
std::string EncodeVersionNode(const TVersionNode& node);
// Reads the node tree of Block; false when it is malformed.
bool DecodeVersionNode(std::string_view block, TVersionNode& node);

// A whole version block as the resource compilers write one: the fixed
// part, one string table per translation text ("040904E4"), and the list
// of translations (language in the low 16 bits, code page in the high).
struct TVersionBlockContents {
    TFixedFileInfo Fixed;
    struct TTable {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Values;
    };
    std::vector<TTable> Tables;
    std::vector<uint32_t> Translations;
};
std::string BuildVersionBlock(const TVersionBlockContents& contents);

// A version block that holds together: a root named "VS_VERSION_INFO"
// whose value, when it has one, is a fixed part.
bool IsVersionBlock(std::string_view block);

// The value at Path in Block ("\" the fixed part, "\VarFileInfo\Translation",
// "\StringFileInfo\040904E4\CompanyName"). Keys compare without regard to
// case; empty parts of the path are skipped. False when the block is
// malformed or holds no such node.
bool VerQueryValue(std::string_view block, std::string_view path, std::string& value);
