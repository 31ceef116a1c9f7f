// Makes small Windows executables (32- or 64-bit) whose resources hold a
// given version block, laid out as linkers lay them out: headers, a code
// section, and the resource section last, ending the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pe_image {

// One language's leaf of a resource: Language becomes the ID of its entry in the language
// directory, and Data is copied unchanged into the section, 8-byte aligned.
struct TLeaf {
    uint32_t Language;
    std::string Data;
};

// A non-empty Named makes this a named entry that points at a length-prefixed string; otherwise Id
// is written as the entry's ID. Languages, in order, become this name's language directory.
struct TName {
    std::string Named;  // a name, or '' for the number Id
    uint32_t Id = 0;
    std::vector<TLeaf> Languages;
};

// Same scheme one level up: Names, in order, become this type's directory, and the named ones must
// come first because ResourceSection writes entries in list order without sorting.
struct TType {
    std::string Named;
    uint32_t Id = 0;
    std::vector<TName> Names;
};

// Writes little-endian over bytes that already exist (indexing, not appending), so at + 1 must lie
// inside s.
inline void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}

// Low half first, so 0x12345678 lands as 78 56 34 12.
inline void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// Rounds up to a multiple of a, which must not be zero: Align(13, 4) = 16 and Align(16, 4) = 16.
inline size_t Align(size_t v, size_t a) { return (v + a - 1) / a * a; }

// The resource section's bytes for a tree of types, names and languages
// (named entries first in each directory, as the format wants), placed at
// the virtual address Rva.
inline std::string ResourceSection(const std::vector<TType>& types, uint32_t rva) {
    // Directories first, then name strings, then data entries, then data.
    size_t size = 16 + 8 * types.size();
    // Every directory is a 16-byte header plus 8 bytes per child. The root comes first, then each
    // type's directory, then each name's. With three types of 1, 1 and 2 names, the root takes 40
    // bytes, the type directories sit at 40, 64 and 88, and the name directories start at 120.
    std::vector<size_t> typeDirs, nameDirs;
    for (const TType& t : types) {
        typeDirs.push_back(size);
        size += 16 + 8 * t.Names.size();
    }
    // nameDirs is flat across all types, in the same order in which the writing loop below
    // advances nameIndex.
    for (const TType& t : types)
        for (const TName& n : t.Names) {
            nameDirs.push_back(size);
            size += 16 + 8 * n.Languages.size();
        }
    std::vector<std::string> strings;
    // Appends a name and returns its index; unnamed entries store SIZE_MAX instead, which is never
    // looked up because nameWord tests the name first.
    auto named = [&](const std::string& name) {
        strings.push_back(name);
        return strings.size() - 1;
    };
    std::vector<size_t> typeStrings, nameStrings;
    for (const TType& t : types) {
        typeStrings.push_back(t.Named.empty() ? SIZE_MAX : named(t.Named));
        for (const TName& n : t.Names) nameStrings.push_back(n.Named.empty() ? SIZE_MAX : named(n.Named));
    }
    // Each string takes a 16-bit length and 2 bytes per character, with no terminating zero, so
    // "MYDATA" takes 2 + 12 = 14 bytes.
    std::vector<size_t> stringAt;
    for (const std::string& s : strings) {
        stringAt.push_back(size);
        size += 2 + 2 * s.size();
    }
    // The 16-byte data entries, one per leaf in tree order, start on a 4-byte boundary after the
    // strings.
    size = Align(size, 4);
    const size_t entriesAt = size;
    size_t leaves = 0;
    for (const TType& t : types)
        for (const TName& n : t.Names) leaves += n.Languages.size();
    size += 16 * leaves;
    std::vector<size_t> dataAt;
    for (const TType& t : types)
        for (const TName& n : t.Names)
            for (const TLeaf& l : n.Languages) {
                // Every leaf's data starts on an 8-byte boundary, and the gap bytes stay zero from
                // the fill below.
                size = Align(size, 8);
                dataAt.push_back(size);
                size += l.Data.size();
            }
    // Zero-filled, so every field not written below (the first 12 bytes of each directory header,
    // the last 4 of each data entry, all padding) reads as zero.
    std::string out(size, '\0');

    auto directory = [&](size_t at, size_t namedCount, size_t idCount) {
        Put16(out, at + 12, uint32_t(namedCount));
        Put16(out, at + 14, uint32_t(idCount));
    };
    auto countNamed = [](const auto& list) {
        size_t c = 0;
        for (const auto& e : list) c += !e.Named.empty();
        return c;
    };
    // ID entries carry the number itself. Named entries carry the string's offset from the section
    // start with the top bit set.
    auto nameWord = [&](const std::string& name, size_t stringIndex, uint32_t id) {
        return name.empty() ? id : uint32_t(0x80000000u | stringAt[stringIndex]);
    };
    directory(0, countNamed(types), types.size() - countNamed(types));
    size_t nameIndex = 0, leafIndex = 0;
    for (size_t ti = 0; ti < types.size(); ++ti) {
        const TType& t = types[ti];
        Put32(out, 16 + 8 * ti, nameWord(t.Named, typeStrings[ti], t.Id));
        // The top bit marks the offset as a subdirectory. Like all offsets here except one, it
        // counts from the section start, not from an RVA.
        Put32(out, 16 + 8 * ti + 4, uint32_t(0x80000000u | typeDirs[ti]));
        directory(typeDirs[ti], countNamed(t.Names), t.Names.size() - countNamed(t.Names));
        for (size_t ni = 0; ni < t.Names.size(); ++ni, ++nameIndex) {
            const TName& n = t.Names[ni];
            const size_t entry = typeDirs[ti] + 16 + 8 * ni;
            Put32(out, entry, nameWord(n.Named, nameStrings[nameIndex], n.Id));
            Put32(out, entry + 4, uint32_t(0x80000000u | nameDirs[nameIndex]));
            // Language directories hold only ID entries.
            directory(nameDirs[nameIndex], 0, n.Languages.size());
            for (size_t li = 0; li < n.Languages.size(); ++li, ++leafIndex) {
                const size_t langEntry = nameDirs[nameIndex] + 16 + 8 * li;
                const size_t dataEntry = entriesAt + 16 * leafIndex;
                Put32(out, langEntry, n.Languages[li].Language);
                // Without the top bit, this offset points at a data entry, which ends the tree.
                Put32(out, langEntry + 4, uint32_t(dataEntry));
                // The data entry's first field is the only address here that is an RVA (section
                // RVA plus offset), so a reader must subtract the section's address to find the
                // bytes.
                Put32(out, dataEntry, uint32_t(rva + dataAt[leafIndex]));
                Put32(out, dataEntry + 4, uint32_t(n.Languages[li].Data.size()));
                Put32(out, dataEntry + 8, 1252);
                // A replacement of the same length overwrites the data in place and leaves the
                // section's size unchanged.
                out.replace(dataAt[leafIndex], n.Languages[li].Data.size(), n.Languages[li].Data);
            }
        }
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        Put16(out, stringAt[i], uint32_t(strings[i].size()));
        // Each byte is widened through uint8_t, so bytes of 0x80 and above become units 0x0080 to
        // 0x00FF instead of being sign-extended.
        for (size_t k = 0; k < strings[i].size(); ++k) Put16(out, stringAt[i] + 2 + 2 * k, uint8_t(strings[i][k]));
    }
    return out;
}

// The types an executable usually holds around its version resource: a
// named type first, an icon, and the version resource (when Version is not
// empty) with a second language and a second name that must not be taken.
inline std::vector<TType> TypicalResources(const std::string& version, const std::string& otherVersion) {
    std::vector<TType> types;
    // Named type first, then IDs in rising order (3, then 16), as the directory counts assume.
    types.push_back({"MYDATA", 0, {{"", 7, {{0x0409, "payload"}}}}});
    types.push_back({"", 3, {{"", 1, {{0x0409, std::string(40, '\x11')}}}}});
    if (!version.empty())
        types.push_back({"", 16, {{"", 1, {{0x0409, version}, {0x0407, otherVersion}}}, {"", 2, {{0x0409, otherVersion}}}}});
    return types;
}

// A whole executable: 64-bit (PE32+) when Wide is set.
inline std::string MakeExecutable(bool wide, const std::vector<TType>& resources) {
    const uint32_t fileAlign = 0x200, sectionAlign = 0x1000;
    // The code section occupies the page at 0x1000, so the resources take the next page, at
    // 0x2000.
    const uint32_t rsrcRva = 0x2000;
    // Built first because its size feeds the image size, the data directory and the section table.
    const std::string rsrc = ResourceSection(resources, rsrcRva);
    const size_t optionalSize = wide ? 240 : 224;
    // The first file-alignment block (0x200 bytes) holds every header, zero-filled.
    std::string out(fileAlign, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    // The field at 0x3C points at the signature at 0x40, and the 20-byte file header follows the
    // 4-byte signature at 0x44.
    Put32(out, 0x3C, 0x40);
    out.replace(0x40, 4, std::string("PE\0\0", 4));
    const size_t coff = 0x44;
    Put16(out, coff, wide ? 0x8664 : 0x14C);
    // Two sections.
    Put16(out, coff + 2, 2);
    Put16(out, coff + 16, uint32_t(optionalSize));
    Put16(out, coff + 18, wide ? 0x0022 : 0x0102);
    // The optional header follows the 20-byte file header.
    const size_t opt = coff + 20;
    Put16(out, opt, wide ? 0x20B : 0x10B);
    Put32(out, opt + 16, 0x1000);  // entry point
    Put32(out, opt + 20, 0x1000);  // code base
    if (wide) {
        Put32(out, opt + 28, 0x00000001);  // image base 0x140000000
    } else {
        Put32(out, opt + 24, 0x2000);
        Put32(out, opt + 28, 0x00400000);
    }
    Put32(out, opt + 32, sectionAlign);
    Put32(out, opt + 36, fileAlign);
    Put16(out, opt + 40, 6);
    Put16(out, opt + 48, 6);
    // Image size is the resource RVA plus its size rounded to a page, so a 0x300-byte section
    // gives 0x2000 + 0x1000 = 0x3000.
    Put32(out, opt + 56, uint32_t(rsrcRva + Align(rsrc.size(), sectionAlign)));
    Put32(out, opt + 60, fileAlign);
    Put16(out, opt + 68, 2);  // a windowed program
    // The 64-bit optional header is 16 bytes longer (240 against 224), all of it before the
    // directory count, so countAt and dirsAt move by 16.
    const size_t countAt = wide ? 108 : 92, dirsAt = wide ? 112 : 96;
    Put32(out, opt + countAt, 16);
    // The third 8-byte data directory (offset 16) gets the resource section's RVA and size.
    Put32(out, opt + dirsAt + 16, rsrcRva);
    Put32(out, opt + dirsAt + 20, uint32_t(rsrc.size()));

    // The section table follows the optional header directly, at 40 bytes per entry.
    const size_t sections = opt + optionalSize;
    auto section = [&](size_t at, const char* name, uint32_t va, uint32_t virtualSize, uint32_t rawSize,
                       uint32_t rawPointer, uint32_t flags) {
        // The name is padded with zeros to its 8-byte field.
        out.replace(at, 8, std::string(name).append(8 - std::string(name).size(), '\0'));
        Put32(out, at + 8, virtualSize);
        Put32(out, at + 12, va);
        Put32(out, at + 16, rawSize);
        Put32(out, at + 20, rawPointer);
        Put32(out, at + 36, flags);
    };
    const uint32_t rsrcRaw = uint32_t(Align(rsrc.size(), fileAlign));
    // The code section's one raw block sits at file offset 0x200 with a virtual size of 0x10.
    section(sections, ".text", 0x1000, 0x10, fileAlign, fileAlign, 0x60000020);
    // The resource section's raw data starts at 0x400, right after the code block, and is the last
    // thing in the file.
    section(sections + 40, ".rsrc", rsrcRva, uint32_t(rsrc.size()), rsrcRaw, 2 * fileAlign, 0x40000040);
    // Filler for the code section's raw block.
    out += std::string(fileAlign, '\xC3');
    out += rsrc;
    // Pads to the declared raw size, so the file ends exactly where the resource section does. For
    // example, a 0x2A0-byte section gives a file of 0x400 + 0x200 = 0x600 bytes.
    out.resize(2 * fileAlign + rsrcRaw, '\0');
    return out;
}

}  // namespace pe_image
