// brisko-mkversion OUT.cpp VERSION DEBUG NAME=VALUE...: writes the source
// of the program's own version block, run by the build. VERSION is up to
// four numbers ("1.2.0" is 1.2.0.0), DEBUG is 1 for a debug build, and each
// NAME=VALUE is a string value of the block's one table (U.S. English,
// Unicode).
#include <cstdio>
#include <string>

#include "components/shell/verinfo/VersionBlock.h"
#include "platform/core/SysUtils.h"

namespace {

// Splits Text at dots into at most four numbers, each 0 to 65535, and packs them two to a 32-bit
// word with the first of each pair in the high half: "1.2.0" gives MS 0x00010002 and LS 0. An
// empty part, as in "", "1..2" or "1.2.", fails TryStrToInt and with it the whole parse.
bool ParseVersion(const std::string& text, uint32_t& ms, uint32_t& ls) {
    uint32_t parts[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (int n = 0; n < 4 && i <= text.size(); ++n) {
        size_t dot = text.find('.', i);
        if (dot == std::string::npos) dot = text.size();
        int v = 0;
        if (!TryStrToInt(text.substr(i, dot - i), v) || v < 0 || v > 0xFFFF) return false;
        parts[n] = uint32_t(v);
        i = dot + 1;
    }
    if (i <= text.size()) return false;  // more than four numbers
    ms = parts[0] << 16 | parts[1];
    ls = parts[2] << 16 | parts[3];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Only OUT, VERSION and DEBUG are required; with no NAME=VALUE the block still gets its one
    // table, left empty.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.cpp VERSION DEBUG NAME=VALUE...\n", argv[0]);
        return 2;
    }
    TVersionBlockContents contents;
    if (!ParseVersion(argv[2], contents.Fixed.FileVersionMS, contents.Fixed.FileVersionLS)) {
        std::fprintf(stderr, "%s: not a version: %s\n", argv[0], argv[2]);
        return 2;
    }
    // The product version is always the file version.
    contents.Fixed.ProductVersionMS = contents.Fixed.FileVersionMS;
    contents.Fixed.ProductVersionLS = contents.Fixed.FileVersionLS;
    // Any DEBUG other than exactly "1" leaves the flags clear.
    if (std::string(argv[3]) == "1") contents.Fixed.FileFlags |= VS_FF_DEBUG;
    TVersionBlockContents::TTable table{"040904B0", {}};
    for (int i = 4; i < argc; ++i) {
        const std::string pair = argv[i];
        const size_t eq = pair.find('=');
        // A pair needs a name before its first "="; the value, taken after that first "=", may be
        // empty or hold more "=".
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "%s: not NAME=VALUE: %s\n", argv[0], argv[i]);
            return 2;
        }
        table.Values.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    contents.Tables.push_back(table);
    contents.Translations.push_back(0x0409 | 1200u << 16);
    const std::string block = BuildVersionBlock(contents);

    std::string out =
        "// The program's own version block, made by brisko-mkversion at build time.\n"
        "#include <cstddef>\n\nnamespace own_version {\nextern const unsigned char Block[] = {";
    // Each byte is written as a decimal number with a comma, sixteen to a line; the comma after
    // the last one is allowed in an initializer list.
    for (size_t i = 0; i < block.size(); ++i) {
        if (i % 16 == 0) out += "\n   ";
        out += " " + IntToStr(uint8_t(block[i])) + ",";
    }
    out += "\n};\nextern const size_t BlockSize = sizeof(Block);\n}  // namespace own_version\n";

    FILE* f = std::fopen(argv[1], "wb");
    // The close is checked too, as buffered data may fail to reach the file only then. A write
    // failure exits with 1, bad arguments with 2.
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
