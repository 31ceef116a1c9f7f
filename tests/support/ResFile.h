// Reads the resources of a compiled ".res" file: a sequence of entries,
// each a header (data size, header size, type, name, data version, flags,
// language, version, characteristics) and its data, each on a 4-byte
// boundary. Only numbered types are returned; the rest is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace res_file {

struct TResource {
    uint32_t Type;
    uint32_t Language;
    std::string Data;
};

// False when the file does not hold together.
inline bool Read(const std::string& bytes, std::vector<TResource>& out) {
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t dataSize = u32(at), headerSize = u32(at + 4);
        if (headerSize < 32 || at + headerSize + dataSize > bytes.size()) return false;
        // The type: 0xFFFF and a number, or a name (skipped). The language
        // lies 10 bytes before the header's end.
        const bool numbered = u16(at + 8) == 0xFFFF;
        const uint32_t type = numbered ? u16(at + 10) : 0;
        const uint32_t language = u16(at + headerSize - 10);
        if (numbered && dataSize > 0) out.push_back({type, language, bytes.substr(at + headerSize, dataSize)});
        at = (at + headerSize + dataSize + 3) & ~size_t(3);
    }
    return true;
}

}  // namespace res_file
