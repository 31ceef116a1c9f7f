/*
 * Tests the four form converters (resource, binary and text, each way round), the form-stream
 * detector and the general binary-stream check. Helpers prepare the inputs. FromHex and ToHex move
 * between readable hex and bytes, and Convert runs one converter over memory streams. FormText and
 * FormBinary wrap a single property value in a minimal form in both encodings, so value cases can
 * be compared exactly. Whole-file cases read fixtures from the folder named by BRISKO_TEST_DATA.
 * Damage cases go through Refusal, which expects a given exception type and checks that neither
 * stream moved or changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FormFiles.h"
#include "platform/core/SysUtils.h"

namespace {

using TConverter = void (*)(TStream&, TStream&);

// Turns pairs of hex digits into bytes and skips every character that is not 0-9 or uppercase A-F.
// Spaces can therefore group bytes, lowercase digits are ignored, and an unpaired last digit is
// dropped. For example "0A FF" gives the two bytes 0x0A and 0xFF.
std::string FromHex(std::string_view hex) {
    std::string r;
    // The first digit of a pair that is still waiting for its second digit, or -1 when no pair is
    // open.
    int high = -1;
    for (char c : hex) {
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;  // blanks between bytes
        if (high < 0) {
            high = v;
        } else {
            // For "7F": high is 7 and v is 15, so the byte is 7*16+15 = 127.
            r += char(high * 16 + v);
            high = -1;
        }
    }
    return r;
}

// Writes two uppercase digits per byte with no separators. Comparing ToHex strings makes a failure
// message show which bytes differ, and it is the same shape FromHex reads back.
std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string r;
    // unsigned char keeps bytes above 0x7F in 0..255, so 0xC3 gives "C3" and not a negative index.
    for (unsigned char c : bytes) {
        r += digits[c >> 4];
        r += digits[c & 15];
    }
    return r;
}

// Converts the whole of input and returns the complete contents of a fresh output stream.
std::string Convert(TConverter convert, const std::string& input) {
    TMemoryStream in, out;
    in.SetDataString(input);
    convert(in, out);
    return out.GetDataString();
}

// Reads a fixture's raw bytes from the forms folder under the test-data directory.
std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(BRISKO_TEST_DATA) + "/forms/" + name); }

// A form "A: T" with one property P whose value is given in text and as the
// bytes that follow the property name.
std::string FormText(const std::string& valueText) { return "object A: T\r\n  P = " + valueText + "\r\nend\r\n"; }
// The value bytes start at offset 10 (4 bytes of signature, then three names of 2 bytes each).
// This is why the value errors in DamagedBinaryIsRefused report offset 10 or 11. The two closing
// zero bytes end the property list and then the child list, as in the empty object of
// ObjectHeadersKeepFlagsPositionsAndNames.
std::string FormBinary(const std::string& valueBytes) {
    // The length 2 is needed because a plain "\0\0" literal would build an empty string at its
    // first NUL.
    return std::string("TPF0\x01T\x01" "A\x01P") + valueBytes + std::string("\0\0", 2);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// ---------------------------------------------------------------- whole files

TEST(FormFiles, FixtureConvertsBothWaysWithTheResourceHeader) {
    const std::string text = Fixture("AllValues.txt");
    const std::string dfm = Fixture("AllValues.dfm");

    // The header form files carry: 0xFF, RT_RCDATA, the class name in capitals,
    // the memory flags and the size of the object stream that follows.
    const std::string header = std::string("\xFF\x0A\x00TMAINFORM\x00\x30\x10", 15);
    // The header, a 4-byte size and at least one data byte must all be present before the
    // substrings below are taken.
    ASSERT_GT(dfm.size(), header.size() + 4);
    EXPECT_EQ(dfm.substr(0, header.size()), header);
    // The object stream starts after the 15-byte header and the 4-byte size, at offset 19. Later
    // tests reuse that offset as substr(19).
    const std::string data = dfm.substr(header.size() + 4);
    // The size field is little-endian in bytes 15..18 and must equal the number of bytes that
    // follow it.
    EXPECT_EQ(uint32_t(uint8_t(dfm[15]) | uint8_t(dfm[16]) << 8 | uint8_t(dfm[17]) << 16 | uint8_t(dfm[18]) << 24),
              data.size());
    EXPECT_EQ(data.substr(0, 4), "TPF0");

    // All four directions are checked against the fixtures, so the resource form and the bare
    // stream carry the same object data.
    EXPECT_EQ(Convert(ObjectResourceToText, dfm), text);
    EXPECT_EQ(Convert(ObjectTextToResource, text), dfm);
    EXPECT_EQ(Convert(ObjectBinaryToText, data), text);
    EXPECT_EQ(Convert(ObjectTextToBinary, text), data);

    // The same text with LF breaks, a byte-order mark and no indentation
    // reads to the same bytes.
    std::string loose = "\xEF\xBB\xBF";
    // Dropping every CR turns the CR LF breaks into LF.
    for (char c : text)
        if (c != '\r') loose += c;
    // Each pass removes one leading blank from one line and searches again from the start. Deeper
    // indentation is therefore stripped one blank at a time until no line starts with a blank.
    for (size_t p; (p = loose.find("\n ")) != std::string::npos;) loose.erase(p + 1, 1);
    EXPECT_EQ(Convert(ObjectTextToResource, loose), dfm);
}

// The converter must start at the input's current position and append at the output's current
// position.
TEST(FormFiles, ConvertsFromThePositionAndLeavesTheInputAfterWhatItRead) {
    const std::string dfm = Fixture("AllValues.dfm");
    TMemoryStream in, out;
    // The junk before and the bytes after show that reading neither starts at 0 nor runs past the
    // resource.
    in.SetDataString("junk" + dfm + "trailing");
    in.SetPosition(4);
    // Positioned at the end, the output must keep "head:" and have the text appended after it.
    out.SetDataString("head:");
    out.Seek(0, soEnd);
    ObjectResourceToText(in, out);
    // The input stops just after the resource, before "trailing".
    EXPECT_EQ(in.GetPosition(), int64_t(4 + dfm.size()));
    EXPECT_EQ(out.GetDataString(), "head:" + Fixture("AllValues.txt"));
}

// Builds a 32-bit resource file by hand. A leading entry with zero sizes comes first. Then comes
// one entry whose header gives the data size and the header size as little-endian 32-bit values,
// followed by its type and name fields and the bare object stream from the fixture.
TEST(FormFiles, ReadsTheFormFromA32BitResourceFile) {
    const std::string dfm = Fixture("AllValues.dfm");
    const std::string data = dfm.substr(19);
    std::string res = FromHex("00000000 20000000 FFFF0000 FFFF0000") + std::string(16, '\0');
    std::string name;
    // The name is written as UTF-16LE by pairing each character with a zero byte.
    for (char c : std::string("TMAINFORM")) name += std::string{c, '\0'};
    name += std::string(2, '\0');  // 9 characters and the end: 20 bytes, already aligned
    std::string entry = FromHex("FFFF0A00") + name + std::string(16, '\0');
    // The header size counts the two 4-byte size fields plus the entry: 4 + 20 + 16 = 40 entry
    // bytes, so 48.
    const uint32_t size = uint32_t(data.size()), headerSize = uint32_t(8 + entry.size());
    // The data size goes first and the header size second, each little-endian.
    for (uint32_t v : {size, headerSize})
        for (int k = 0; k < 4; ++k) res += char((v >> (8 * k)) & 0xFF);
    res += entry + data;
    EXPECT_EQ(Convert(ObjectResourceToText, res), Fixture("AllValues.txt"));
}

// The resource form, the bare stream and a 32-bit resource start count as binary forms; fixture
// text, empty input and a lone 0xFF do not.
TEST(FormFiles, TellsBinaryFormStreamsFromText) {
    struct Case {
        std::string Data;
        bool Binary;
    } cases[] = {
        {Fixture("AllValues.dfm"), true},
        {Fixture("AllValues.dfm").substr(19), true},
        {FromHex("00000000 20000000 FFFF0000 FFFF0000"), true},
        {Fixture("AllValues.txt"), false},
        {"", false},
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        // The "x" prefix and position 1 show that detection starts at the current position and
        // does not look at byte 0.
        s.SetDataString("x" + c.Data);
        s.SetPosition(1);
        // The first 8 bytes in hex name the failing case.
        EXPECT_EQ(IsBinaryFormStream(s), c.Binary) << ToHex(c.Data.substr(0, 8));
        // Detection must leave the stream where it found it.
        EXPECT_EQ(s.GetPosition(), 1);
    }
}

// ---------------------------------------------------------------- values

// Each value in its text form and its bytes: text -> binary gives the bytes,
// and binary -> text gives the canonical text (the text itself when empty).
TEST(FormFiles, ValuesTakeTheTypesAndTextTheClassLibraryUsed) {
    // An empty Canonical means the text must come back from binary unchanged.
    struct Case {
        std::string Text;
        std::string Hex;
        std::string Canonical;
    } cases[] = {
        // Integers take the smallest type that holds them.
        {"127", "02 7F", ""},
        {"-128", "02 80", ""},
        {"128", "03 8000", ""},
        {"-32769", "04 FF7FFFFF", ""},
        {"2147483648", "13 0000008000000000", ""},
        {"$FF", "03 FF00", "255"},
        {"-$10", "02 F0", "-16"},
        // Floats: 10-byte extended, single, currency (stored times 10,000), date.
        {"1.500000000000000000", "05 000000000000 00C0 FF3F", ""},
        {"1.5", "05 000000000000 00C0 FF3F", "1.500000000000000000"},
        {"1E2", "05 000000000000 00C8 0540", "100.000000000000000000"},
        {"0.100000000000000000", "05 CDCCCCCCCCCCCCCC FB3F", ""},
        {"123456789012345678.000000000000000000", "05 00A77918D3A54DDB 3740", ""},
        {"1E18", "05 000040763A6B0BDE 3A40", ""},
        {"0.000010000000000000", "05 2384471B47ACC5A7 EE3F", ""},
        {"1.5s", "0F 0000C03F", ""},
        {"1.5S", "0F 0000C03F", "1.5s"},
        {"-0s", "0F 00000080", ""},
        {"1E20s", "0F EC78AD60", ""},
        {"15000c", "10 983A000000000000", ""},
        {"1.5c", "10 0200000000000000", "2c"},
        {"-9223372036854775808c", "10 0000000000000080", ""},
        {"45000.5d", "11 0000000010F9E540", ""},
        // Strings: bytes up to 255, long bytes, UTF-16 for codes above 255,
        // UTF-8 for characters written as they are.
        {"'abc'", "06 03 616263", ""},
        {"''", "06 00", ""},
        {"'It''s'", "06 04 49742773", ""},
        {"'a' + 'b'", "06 02 6162", "'ab'"},
        {"'a'#$41", "06 02 6141", "'aA'"},
        {"#252", "06 01 FC", ""},
        {"'\xF6'", "06 01 F6", "#246"},
        {"#1055", "12 01000000 1F04", ""},
        {"'a'#1055'b'", "12 03000000 6100 1F04 6200", ""},
        {"'\xC3\xBC'", "14 02000000 C3BC", ""},
        {"'Gr'#252'\xC3\x9F" "e'", "14 07000000 4772C3BCC39F65", "'Gr\xC3\xBC\xC3\x9F" "e'"},
        // Words, identifiers and sets.
        {"True", "09", ""},
        {"false", "08", "False"},
        {"nil", "0D", ""},
        {"Null", "00", ""},
        {"clRed", "07 05 636C526564", ""},
        {"Form2.Table1", "07 0C 466F726D322E5461626C6531", ""},
        {"[fsBold, fsItalic]", "0B 06 6673426F6C64 08 66734974616C6963 00", ""},
        {"[]", "0B 00", ""},
        // Binary data, lists and collections.
        {"{\r\n    0102FF}", "0A 03000000 0102FF", ""},
        {"{ 01 02\r\n ff }", "0A 03000000 0102FF", "{\r\n    0102FF}"},
        {"{}", "0A 00000000", ""},
        {"(\r\n    1\r\n    'a'\r\n    (\r\n      x))", "01 0201 060161 01 070178 00 00", ""},
        {"()", "01 00", ""},
        {"<\r\n    item\r\n      X = 1\r\n    end\r\n    item [3]\r\n    end>", "0E 01 0158 0201 00 0203 01 00 00", ""},
        {"<>", "0E 00", ""},
    };
    // Each case is checked both ways: text to bytes, compared in hex for readable differences, and
    // bytes back to the canonical text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string binary = FormBinary(FromHex(c.Hex));
        EXPECT_EQ(ToHex(Convert(ObjectTextToBinary, FormText(c.Text))), ToHex(binary));
        EXPECT_EQ(Convert(ObjectBinaryToText, binary), FormText(c.Canonical.empty() ? c.Text : c.Canonical));
    }
}

// Strings longer than 64 characters come back as 64-character pieces joined by " +", each piece on
// its own indented line. Exactly 64 characters stay on one line. Four pieces make 256 characters,
// which no longer fits a one-byte length, so the bytes use a 4-byte length of 0x100.
TEST(FormFiles, LongStringsSplitIntoLinesOf64Characters) {
    const std::string a64 = Repeat('a', 64), b64 = Repeat('b', 64);
    struct Case {
        std::string Text;
        std::string Bytes;
    } cases[] = {
        {"'" + a64 + "'", std::string("\x06\x40", 2) + a64},
        {"\r\n    '" + a64 + "' +\r\n    'a'", std::string("\x06\x41", 2) + a64 + "a"},
        {"\r\n    '" + b64 + "' +\r\n    '" + b64 + "' +\r\n    '" + b64 + "' +\r\n    '" + b64 + "'",
         std::string("\x0C\x00\x01\x00\x00", 5) + b64 + b64 + b64 + b64},
        // In a list the continuation lines stay at the item's indentation.
        {"(\r\n    '" + a64 + "' +\r\n    #13#10)",
         std::string("\x01\x06\x42", 3) + a64 + "\r\n" + std::string(1, '\0')},
    };
    // Both directions compare exact text, so this splitting is the only text the converter writes
    // for these strings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Convert(ObjectTextToBinary, FormText(c.Text)), FormBinary(c.Bytes));
        EXPECT_EQ(Convert(ObjectBinaryToText, FormBinary(c.Bytes)), FormText(c.Text));
    }
}

TEST(FormFiles, ObjectHeadersKeepFlagsPositionsAndNames) {
    struct Case {
        std::string Text;
        // The signature is added in front of each hex string in the loop below.
        std::string Hex;  // after "TPF0"
    } cases[] = {
        {"object T\r\nend\r\n", "01 54 00 00 00"},
        {"inherited A: T [2]\r\nend\r\n", "F3 0202 0154 0141 00 00"},
        {"inline A: T\r\nend\r\n", "F4 0154 0141 00 00"},
        {"object A: T [300]\r\nend\r\n", "F2 032C01 0154 0141 00 00"},
        // A property may be called like the object keywords.
        {"object A: T\r\n  inline = 1\r\nend\r\n", "0154 0141 06696E6C696E65 0201 00 00"},
        // An inline frame in an inherited form keeps both flags.
        {"inherited inline A: T\r\nend\r\n", "F5 0154 0141 00 00"},
        {"inherited inline A: T [2]\r\nend\r\n", "F7 0202 0154 0141 00 00"},
        {"inherited inline inline: T\r\nend\r\n", "F5 0154 06696E6C696E65 00 00"},
        {"inherited inline T\r\nend\r\n", "F5 0154 00 00 00"},
        // "inline" after "inherited" may also be a name or a class.
        {"inherited inline: T\r\nend\r\n", "F1 0154 06696E6C696E65 00 00"},
        {"inherited inline\r\n  P = 1\r\nend\r\n", "F1 06696E6C696E65 00 0150 0201 00 00"},
        {"inherited inline [2]\r\nend\r\n", "F3 0202 06696E6C696E65 00 00 00"},
        {"object A: T\r\n  object B: T\r\n    object C: T\r\n    end\r\n  end\r\nend\r\n",
         "0154 0141 00 0154 0142 00 0154 0143 00 00 00 00"},
    };
    // Checking both ways makes each text the exact output for its bytes, including the keyword
    // order and the bracketed number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string binary = "TPF0" + FromHex(c.Hex);
        EXPECT_EQ(Convert(ObjectBinaryToText, binary), c.Text);
        EXPECT_EQ(ToHex(Convert(ObjectTextToBinary, c.Text)), ToHex(binary));
    }
}

// Floats of every kind read back to the same bits, denormals and the
// largest values included.
TEST(FormFiles, FloatsRoundTripBitForBit) {
    // A xorshift generator with a fixed seed, so the same 3000 rounds of values are tried on every
    // run.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // The low n bytes of v, least significant first.
    auto bytes = [](uint64_t v, int n) {
        std::string r;
        for (int k = 0; k < n; ++k) r += char((v >> (8 * k)) & 0xFF);
        return r;
    };
    // Fixed edge cases first; the loop then adds random extended, single and date values.
    std::vector<std::string> values = {
        "05" + ToHex(bytes(1, 8)) + "0000",                    // smallest denormal
        "05" + ToHex(bytes(~0ull, 8)) + "FE7F",                // largest
        "05" + ToHex(bytes(0x8000000000000000ull, 8)) + "0100",  // smallest normal
        "0F" + ToHex(bytes(1, 4)),  "11" + ToHex(bytes(1, 8)),
    };
    for (int i = 0; i < 3000; ++i) {
        const uint64_t r = next();
        const uint64_t mantissa = next();
        const int exponent = int(r % 0x7FFF);  // 0 .. 0x7FFE
        // With exponent 0 the top mantissa bit is cleared, giving a denormal. Otherwise it is set,
        // as in the smallest normal above.
        const uint64_t m = exponent == 0 ? mantissa >> 1 : mantissa | (1ull << 63);
        // Bit 15 of r supplies the sign in the top bit of the 2-byte exponent field.
        values.push_back("05" + ToHex(bytes(m, 8)) + ToHex(bytes(uint64_t(exponent) | (r & 0x8000), 2)));
        const uint32_t single = uint32_t(next());
        if (((single >> 23) & 0xFF) != 0xFF) values.push_back("0F" + ToHex(bytes(single, 4)));
        const uint64_t dbl = next();
        if (((dbl >> 52) & 0x7FF) != 0x7FF) values.push_back("11" + ToHex(bytes(dbl, 8)));
    }
    // A thrown Exception's message takes the place of the result, so it counts as a mismatch and
    // the loop goes on. Only the first 5 failures are reported, to keep the output readable.
    int failures = 0;
    for (const std::string& v : values) {
        const std::string binary = FormBinary(FromHex(v));
        std::string back;
        try {
            back = Convert(ObjectTextToBinary, Convert(ObjectBinaryToText, binary));
        } catch (const Exception& e) {
            back = e.Message();
        }
        // The report shows the hex bytes and the text they converted to.
        if (back != binary && ++failures <= 5) ADD_FAILURE() << v << " -> " << Convert(ObjectBinaryToText, binary);
    }
}

// ---------------------------------------------------------------- damage

// The converter throws and leaves the output as it was and the input where
// it started.
template <class E>
std::string Refusal(TConverter convert, const std::string& input) {
    // The "@" prefix with start position 1 would show any rewind to 0 or any movement. "KEEP" with
    // position 2 would show any write or truncation. Returns the exception message, or "(no
    // error)" when nothing was thrown; an exception of another type escapes and fails the test.
    TMemoryStream in, out;
    in.SetDataString("@" + input);
    in.SetPosition(1);
    out.SetDataString("KEEP");
    out.SetPosition(2);
    std::string message = "(no error)";
    try {
        convert(in, out);
    } catch (const E& e) {
        message = e.Message();
    }
    EXPECT_EQ(out.GetDataString(), "KEEP");
    EXPECT_EQ(out.GetPosition(), 2);
    EXPECT_EQ(in.GetPosition(), 1);
    return message;
}

// Offsets in the messages count from the first byte of the given data, not from the "@" that
// Refusal adds.
TEST(FormFiles, DamagedBinaryIsRefused) {
    // 300 bytes of 0x01, one nested inside the next, to reach the nesting limit.
    const std::string deep = Repeat('\x01', 300);
    struct Case {
        std::string Data;
        std::string Message;
    } cases[] = {
        {"", "Invalid stream format (the form data does not start with \"TPF0\")"},
        {FromHex("54504631 0154 0141 00 00"), "Invalid stream format (the form data does not start with \"TPF0\")"},
        {FromHex("54504630 0154 01"), "Invalid stream format (the data ends early at offset 7)"},
        {FormBinary(FromHex("15")), "Invalid stream format (an unknown value type 21 at offset 10)"},
        {FormBinary(FromHex("0C FFFFFF7F 41")),
         "Invalid stream format (a length of 2147483647 that runs past the end of the data at offset 11)"},
        {FormBinary(FromHex("0A FFFFFFFF")),
         "Invalid stream format (a length of -1 that runs past the end of the data at offset 11)"},
        {FormBinary(FromHex("12 03000000 4100")),
         "Invalid stream format (a length of 3 that runs past the end of the data at offset 11)"},
        {FromHex("54504630 F8 0154 0141 00 00"), "Invalid stream format (unknown object flags at offset 4)"},
        {FromHex("54504630 F2 0654 0141 00 00"), "Invalid stream format (an integer expected at offset 5)"},
        {FromHex("54504630 0131 0141 00 00"), "Invalid stream format (an invalid class name at offset 4)"},
        {FromHex("54504630 0154 0141 0220 0201 00 00"), "Invalid stream format (an invalid property name at offset 8)"},
        {FormBinary(FromHex("07 03 612062")), "Invalid stream format (an invalid identifier at offset 10)"},
        {FormBinary(FromHex("05 0000000000000080 FF7F")),
         "Invalid stream format (an invalid floating point value at offset 10)"},
        {FormBinary(FromHex("05 0000000000000000 0140")),
         "Invalid stream format (an invalid floating point value at offset 10)"},
        {FormBinary(FromHex("0F 0000C07F")), "Invalid stream format (an invalid floating point value at offset 10)"},
        {FormBinary(FromHex("14 01000000 FF")), "Invalid stream format (invalid UTF-8 text at offset 10)"},
        {FormBinary(FromHex("0E 06 00")), "Invalid stream format (a collection item expected at offset 11)"},
        {FormBinary(deep), "Invalid stream format (objects or values nested too deep at offset 266)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToHex(c.Data.substr(0, 24)));
        EXPECT_EQ(Refusal<EReadError>(ObjectBinaryToText, c.Data), c.Message);
    }

    // The resource header is checked before the data.
    const std::string data = Fixture("AllValues.dfm").substr(19);
    struct ResourceCase {
        std::string Data;
        std::string Message;
    } resourceCases[] = {
        {data, "Invalid stream format (not a binary form file)"},
        {FromHex("FF 0B00 5400 3010 04000000") + "TPF0", "Invalid stream format (not a form resource at offset 0)"},
        {FromHex("FF 0A00 5400 3010 FFFF0000") + "TPF0",
         "Invalid stream format (a length of 65535 that runs past the end of the data at offset 7)"},
        {FromHex("FF 0A00 54464F524D"), "Invalid stream format (the data ends early at offset 8)"},
        {FromHex("FF 0A00 5400 3010 04000000") + "TPF0", "Invalid stream format (the data ends early at offset 15)"},
    };
    // Each resource case must also leave both streams untouched.
    for (const ResourceCase& c : resourceCases) {
        SCOPED_TRACE(ToHex(c.Data.substr(0, 24)));
        EXPECT_EQ(Refusal<EReadError>(ObjectResourceToText, c.Data), c.Message);
    }
}

// Each text case is run through both text converters, and both must report the same line.
TEST(FormFiles, DamagedTextIsRefusedWithItsLine) {
    std::string deep = "object A: T\r\n  X = ";
    for (int i = 0; i < 300; ++i) deep += "(";
    struct Case {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"", "Line 1: 'object' expected"},
        {"form A: T\r\nend\r\n", "Line 1: 'object' expected"},
        {"object A: T\r\n  Caption = 'abc\r\nend\r\n", "Line 2: Unterminated string"},
        {"object A: T\r\n  Left = 1\r\n", "Line 3: 'end' expected"},
        {"object A: T\r\n  object B: T\r\n  end\r\n", "Line 4: 'end' expected"},
        {"object A: T\r\n  X = 1\r\n  object B: T\r\n  end\r\n  Y = 2\r\nend\r\n", "Line 5: 'end' expected"},
        {"object A: T\r\nend\r\nobject B: T\r\nend\r\n", "Line 3: Text after the final 'end'"},
        {"object A: T\r\n  N 5\r\nend\r\n", "Line 2: '=' expected"},
        {"object A: T\r\n  = 5\r\nend\r\n", "Line 2: Identifier expected"},
        {"object A: 5\r\nend\r\n", "Line 1: Identifier expected"},
        {"object A: T [x]\r\nend\r\n", "Line 1: Integer expected"},
        {"object A: T\r\n  D = {\r\n    012}\r\nend\r\n", "Line 3: Invalid binary value (odd number of hex digits)"},
        {"object A: T\r\n  D = {\r\n    0G}\r\nend\r\n", "Line 3: Invalid binary value"},
        {"object A: T\r\n  D = {\r\n    01\r\n", "Line 4: '}' expected"},
        {"object A: T\r\n  N = 9223372036854775808\r\nend\r\n", "Line 2: Integer out of range"},
        {"object A: T\r\n  N = 12ab\r\nend\r\n", "Line 2: Invalid number"},
        {"object A: T\r\n  N = 1E5000\r\nend\r\n", "Line 2: Floating point value out of range"},
        {"object A: T\r\n  N = 1E40s\r\nend\r\n", "Line 2: Floating point value out of range"},
        {"object A: T\r\n  S = 'a' + 5\r\nend\r\n", "Line 2: String expected"},
        {"object A: T\r\n  S = #70000\r\nend\r\n", "Line 2: Invalid character code"},
        {"object A: T\r\n  S = ?\r\nend\r\n", "Line 2: Invalid character #63"},
        {"object A: T\r\n  S = [a b]\r\nend\r\n", "Line 2: ']' expected"},
        {"object A: T\r\n  L = (1\r\n", "Line 3: ')' expected"},
        {"object A: T\r\n  C = <\r\n    thing\r\n  >\r\nend\r\n", "Line 3: 'item' expected"},
        {"object A: T\r\n  " + Repeat('N', 256) + " = 1\r\nend\r\n", "Line 2: Identifier too long"},
        {deep, "Line 2: Objects or values nested too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 60));
        EXPECT_EQ(Refusal<EParserError>(ObjectTextToBinary, c.Text), c.Message);
        EXPECT_EQ(Refusal<EParserError>(ObjectTextToResource, c.Text), c.Message);
    }
}

// Every cut and many bit flips of the fixture either convert or raise the
// converter's error; whatever converts gives text that converts back to the
// same text. Damaged texts likewise.
TEST(FormFiles, CutsAndBitFlipsNeverCrash) {
    const std::string data = Fixture("AllValues.dfm").substr(19);
    // Returns true when the bytes convert. Text that converts must come back unchanged after going
    // to binary and back again.
    auto check = [](const std::string& binary) {
        std::string text;
        try {
            text = Convert(ObjectBinaryToText, binary);
        } catch (const EReadError&) {
            return false;
        }
        EXPECT_EQ(Convert(ObjectBinaryToText, Convert(ObjectTextToBinary, text)), text);
        return true;
    };
    int converted = 0;
    // Every proper prefix is cut short, so each must be refused and converted stays 0.
    for (size_t n = 0; n < data.size(); ++n) converted += check(data.substr(0, n));
    EXPECT_EQ(converted, 0);
    // Each byte is flipped with five masks: single bits at four places, and all bits.
    for (size_t i = 0; i < data.size(); ++i)
        for (unsigned mask : {0x01u, 0x04u, 0x10u, 0x80u, 0xFFu}) {
            std::string damaged = data;
            damaged[i] = char(uint8_t(damaged[i]) ^ mask);
            converted += check(damaged);
        }
    EXPECT_GT(converted, 0);  // flips inside strings and numbers still make forms

    const std::string text = Fixture("AllValues.txt");
    // Damaged texts that still parse must give bytes that survive a trip through text unchanged;
    // texts that fail to parse are only required not to crash.
    auto checkText = [](const std::string& t) {
        std::string binary;
        try {
            binary = Convert(ObjectTextToBinary, t);
        } catch (const EParserError&) {
            return;
        }
        EXPECT_EQ(Convert(ObjectTextToBinary, Convert(ObjectBinaryToText, binary)), binary);
    };
    for (size_t n = 0; n < text.size(); ++n) checkText(text.substr(0, n));
    // Each character in turn is replaced by a quote, hash, brace, bracket or UTF-8 lead byte, to
    // open strings, codes, binary blocks and lists midway.
    for (size_t i = 0; i < text.size(); ++i)
        for (char c : std::string("'#{(\xC3")) {
            std::string damaged = text;
            damaged[i] = c;
            checkText(damaged);
        }
}

// IsBinaryStream looks from the start whatever the position (set to the end here) and leaves the
// position at 0. Control bytes other than CR, LF and tab count as binary; DEL and 0xFF do not. A
// control byte at index 8191 is seen, but one at index 8192 is not.
TEST(FormFiles, TheBinaryTestLooksAtTheFirst8192Bytes) {
    struct {
        std::string bytes;
        bool binary;
    } cases[] = {
        {"", false},
        {"plain text\r\n\t\x7F\xFF", false},
        {std::string("a\x05", 2), true},
        {std::string("\0", 1), true},
        {std::string(8191, 'a') + "\x01", true},
        {std::string(8192, 'a') + "\x01", false},
    };
    for (const auto& c : cases) {
        TMemoryStream s;
        s.SetDataString(c.bytes);
        s.SetPosition(s.GetSize());
        // The input size labels the failing case.
        EXPECT_EQ(IsBinaryStream(s), c.binary) << c.bytes.size();
        EXPECT_EQ(s.GetPosition(), 0);
    }
}

}  // namespace
