/*
 * Encodes a TVersionNode tree into the little-endian byte layout of a version block and decodes
 * such bytes back into a tree, checking each length against the node that holds it. Encode writes
 * each node's header with zero lengths, appends key, value and children recursively, then patches
 * both lengths once the children's size is known. BuildVersionBlock shapes TVersionBlockContents
 * into the usual tree (fixed part as the root's value, StringFileInfo with one node per table,
 * VarFileInfo with a Translation byte list) before encoding. VerQueryValue and IsVersionBlock
 * decode the whole block on every call and then work on the tree.
 */
#include "components/shell/verinfo/VersionBlock.h"

#include "platform/core/SysUtils.h"

namespace {

// Deeper than any real block (root, StringFileInfo, table, string), so a
// crafted chain of nested nodes ends here and not on the stack's end.
constexpr int MaxDepth = 8;

// Low byte first; only the low 16 bits of V are written.
void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// No bounds check here: the caller must know that At and At+1 lie inside S.
uint32_t Get16(std::string_view s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8;
}

uint32_t Get32(std::string_view s, size_t at) { return Get16(s, at) | Get16(s, at + 2) << 16; }

void Align4(std::string& out) {
    while (out.size() % 4) out += '\0';
}

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8. Offsets count from the start of the
// block, so the block itself is taken to start on a boundary.
size_t Aligned4(size_t at) { return (at + 3) & ~size_t(3); }

// UTF-8 to UTF-16 (little-endian bytes); a byte that starts no valid
// sequence stands for itself as a Windows-1252 character would in Latin-1.
void PutUtf16(std::string& out, std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = uint8_t(s[i]);
        uint32_t code = c;
        size_t len = 1;
        // Only 0xC2 to 0xF4 can lead a sequence; the lead decides its length, and the sequence
        // counts only when all its bytes are present and valid.
        if (c >= 0xC2 && c <= 0xF4) {
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (i + need <= s.size() && IsValidUtf8(s.substr(i, need))) {
                // Keeps the lead's payload bits, 0x1F for two bytes, 0x0F for three, 0x07 for
                // four: "é" (C3 A9) gives 3 << 6 | 0x29 = 0xE9.
                code = c & (0xFF >> (need + 1));
                for (size_t k = 1; k < need; ++k) code = code << 6 | (uint8_t(s[i + k]) & 0x3F);
                len = need;
            }
        }
        // Beyond 16 bits a surrogate pair is written: U+1F600 leaves 0xF600, giving 0xD83D then
        // 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            Put16(out, 0xD800 | (code >> 10));
            Put16(out, 0xDC00 | (code & 0x3FF));
        } else {
            Put16(out, code);
        }
        i += len;
    }
}


// The UTF-16 text of Units 16-bit units at At, up to its first zero; a lone
// surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view s, size_t at, size_t units) {
    std::string out;
    for (size_t k = 0; k < units; ++k) {
        uint32_t u = Get16(s, at + 2 * k);
        if (u == 0) break;
        // A high surrogate pairs only with a low one that lies inside Units; D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const uint32_t low = Get16(s, at + 2 * k + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

void Encode(const TVersionNode& node, std::string& out) {
    // The padding before a node counts in neither of its lengths.
    Align4(out);
    const size_t start = out.size();
    // Placeholders for the total and the value length, patched at the end once the children are
    // written.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, node.Text ? 1 : 0);
    PutUtf16(out, node.Key);
    Put16(out, 0);
    Align4(out);
    // Byte values count bytes; for a text value this count is replaced below by its 16-bit units
    // with the ending zero, so "1.0" gives 4.
    size_t valueLength = node.Value.size();
    // A text node that only groups others (StringFileInfo, a table) has no
    // value at all, not even an empty text.
    if (node.Text && (!node.Value.empty() || node.Children.empty())) {
        const size_t before = out.size();
        PutUtf16(out, node.Value);
        Put16(out, 0);
        valueLength = (out.size() - before) / 2;
    } else {
        // A grouping text node arrives here with an empty Value, so nothing is added and its value
        // length stays 0.
        out += node.Value;
    }
    for (const TVersionNode& child : node.Children) Encode(child, out);
    // The length runs from the header to the end of the last child, without trailing padding.
    const size_t length = out.size() - start;
    if (length > 0xFFFF || valueLength > 0xFFFF) throw EConvertError("Version block too long");
    out[start] = char(length & 0xFF);
    out[start + 1] = char(length >> 8);
    out[start + 2] = char(valueLength & 0xFF);
    out[start + 3] = char(valueLength >> 8);
}

// The node at At, which must end by End. Lengths that run past their
// parent, a key without its ending zero, a byte value past its node or an
// unknown type make the block malformed. A text value longer than its node
// is cut at the node's end, since some writers count its length in bytes.
bool Decode(std::string_view s, size_t at, size_t end, int depth, TVersionNode& node, size_t& length) {
    // End never lies past the data: the top call passes the block's size and each child its
    // parent's end, so every read below stays inside once checked against it.
    if (depth > MaxDepth || end - at < 6) return false;
    length = Get16(s, at);
    const size_t valueLength = Get16(s, at + 2);
    const uint32_t type = Get16(s, at + 4);
    if (length < 6 || length > end - at || type > 1) return false;
    const size_t nodeEnd = at + length;
    size_t p = at + 6;
    size_t keyUnits = 0;
    while (true) {
        // A key whose ending zero is not found before the node's end makes the block malformed.
        if (nodeEnd - p < 2) return false;
        if (Get16(s, p) == 0) break;
        p += 2;
        ++keyUnits;
    }
    node.Key = Utf16ToUtf8(s, at + 6, keyUnits);
    node.Text = type == 1;
    // Skips the key's zero and pads to the value's boundary; the result may lie past NodeEnd,
    // which the checks below catch.
    p = Aligned4(p + 2);
    size_t valueBytes = node.Text ? valueLength * 2 : valueLength;
    if (valueBytes > 0) {
        if (p >= nodeEnd) return false;
        if (valueBytes > nodeEnd - p) {
            if (!node.Text) return false;
            // An overlong text keeps the whole units up to the node's end: with 20 bytes claimed
            // and 13 left, 12 bytes, 6 units, are read.
            valueBytes = (nodeEnd - p) & ~size_t(1);
        }
        node.Value = node.Text ? Utf16ToUtf8(s, p, valueBytes / 2) : std::string(s.substr(p, valueBytes));
    }
    p = Aligned4(p + valueBytes);
    // Fewer than six bytes left cannot hold a header and are passed over as trailing padding.
    while (p < nodeEnd && nodeEnd - p >= 6) {
        // A zero length is padding some writers count into their parent.
        if (Get16(s, p) == 0) break;
        TVersionNode child;
        size_t childLength = 0;
        // Each child must fit inside this node; a malformed child fails the whole tree.
        if (!Decode(s, p, nodeEnd, depth + 1, child, childLength)) return false;
        node.Children.push_back(std::move(child));
        p = Aligned4(p + childLength);
    }
    return true;
}

TVersionNode TextNode(const std::string& key, const std::string& value) {
    TVersionNode n;
    n.Key = key;
    n.Text = true;
    n.Value = value;
    return n;
}

}  // namespace

std::string TFixedFileInfo::Bytes() const {
    std::string out;
    // Thirteen words of four bytes, signature first, make the 52 bytes of Size; FromBytes reads
    // them back in the same order.
    for (uint32_t v : {Signature, StrucVersion, FileVersionMS, FileVersionLS, ProductVersionMS, ProductVersionLS,
                       FileFlagsMask, FileFlags, FileOS, FileType, FileSubtype, FileDateMS, FileDateLS})
        Put32(out, v);
    return out;
}

bool TFixedFileInfo::FromBytes(std::string_view b, TFixedFileInfo& info) {
    // Both the size and the leading signature must match; the signature is not stored in Info, as
    // it never varies.
    if (b.size() != Size || Get32(b, 0) != Signature) return false;
    uint32_t* fields[] = {&info.StrucVersion,     &info.FileVersionMS, &info.FileVersionLS, &info.ProductVersionMS,
                          &info.ProductVersionLS, &info.FileFlagsMask, &info.FileFlags,     &info.FileOS,
                          &info.FileType,         &info.FileSubtype,   &info.FileDateMS,    &info.FileDateLS};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = Get32(b, 4 + 4 * i);
    return true;
}

std::string EncodeVersionNode(const TVersionNode& node) {
    std::string out;
    Encode(node, out);
    return out;
}

bool DecodeVersionNode(std::string_view block, TVersionNode& node) {
    // Starts from an empty node so children from an earlier use of Node do not stay.
    node = TVersionNode();
    size_t length = 0;
    return Decode(block, 0, block.size(), 0, node, length);
}

std::string BuildVersionBlock(const TVersionBlockContents& contents) {
    TVersionNode root;
    root.Key = "VS_VERSION_INFO";
    // The root is a byte node whose value is the 52-byte fixed part.
    root.Value = contents.Fixed.Bytes();
    // StringFileInfo and VarFileInfo appear only when there is something to put in them.
    if (!contents.Tables.empty()) {
        TVersionNode strings;
        strings.Key = "StringFileInfo";
        strings.Text = true;
        for (const auto& table : contents.Tables) {
            TVersionNode t;
            t.Key = table.Name;
            t.Text = true;
            for (const auto& [key, value] : table.Values) t.Children.push_back(TextNode(key, value));
            strings.Children.push_back(std::move(t));
        }
        root.Children.push_back(std::move(strings));
    }
    if (!contents.Translations.empty()) {
        TVersionNode translation;
        translation.Key = "Translation";
        // Each translation becomes four bytes, low half first, so the language comes before the
        // code page.
        for (uint32_t t : contents.Translations) Put32(translation.Value, t);
        TVersionNode vars;
        vars.Key = "VarFileInfo";
        vars.Text = true;
        vars.Children.push_back(std::move(translation));
        root.Children.push_back(std::move(vars));
    }
    return EncodeVersionNode(root);
}

bool IsVersionBlock(std::string_view block) {
    TVersionNode root;
    if (!DecodeVersionNode(block, root) || root.Key != "VS_VERSION_INFO") return false;
    TFixedFileInfo fixed;
    // A root without a value counts; one with a value must hold a fixed part.
    return root.Value.empty() || TFixedFileInfo::FromBytes(root.Value, fixed);
}

bool VerQueryValue(std::string_view block, std::string_view path, std::string& value) {
    // Cleared first, so a false result leaves Value empty.
    value.clear();
    TVersionNode root;
    if (!DecodeVersionNode(block, root)) return false;
    const TVersionNode* node = &root;
    size_t i = 0;
    while (i < path.size()) {
        size_t next = path.find('\\', i);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view part = path.substr(i, next - i);
        i = next + 1;
        // Leading, trailing and doubled separators give empty parts; "\" alone leaves Node at the
        // root, whose value is the fixed part.
        if (part.empty()) continue;
        const TVersionNode* found = nullptr;
        // Among keys that repeat or differ only in case, the first match wins.
        for (const TVersionNode& child : node->Children)
            if (SameText(child.Key, part)) {
                found = &child;
                break;
            }
        if (!found) return false;
        node = found;
    }
    value = node->Value;
    return true;
}
