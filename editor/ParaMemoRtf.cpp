// The text as RTF: the in-text styles, and on request the colours of the
// attribute records. Bytes of 128 and above are written as escapes of the
// characters they encode, so a UTF-8 text comes out right under \ansi.
#include <algorithm>
#include <cstdlib>

#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"

namespace {

// Writes one byte as an RTF hex escape with lowercase digits, e.g. 0xE9 gives \'e9.
void AppendHex(std::string& out, unsigned char b) {
    static const char* hex = "0123456789abcdef";
    out += "\\'";
    out += hex[b >> 4];
    out += hex[b & 15];
}

// One UTF-16 unit as RTF writes it: a signed decimal and a fallback.
void AppendUnicode(std::string& out, uint32_t unit) {
    out += "\\u";
    out += std::to_string(int(int16_t(uint16_t(unit))));
    out += '?';
}

// The code point of a whole UTF-8 sequence of N bytes.
uint32_t DecodeUtf8(std::string_view s) {
    // s must hold the whole sequence, 2 to 4 bytes; its size picks the lead-byte mask. Example: C3
    // A9 gives (0x03 << 6) | 0x29 = 0xE9.
    unsigned char c = static_cast<unsigned char>(s[0]);
    uint32_t cp = s.size() == 2 ? (c & 0x1F) : s.size() == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t i = 1; i < s.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

}  // namespace

void TParaMemo::SaveRtfToStream(TStream& stream, bool withAttributes) {
    std::string out;
    // The buffer is sized to the 64 KiB flush threshold used below.
    out.reserve(1 << 16);
    auto flush = [&] {
        if (!out.empty()) stream.WriteBuffer(out.data(), int64_t(out.size()));
        out.clear();
    };
    // Font f0 is the control's font and f1 the alternate font, used by stAltFont runs.
    out += "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil " + GetFont().GetName() + ";}{\\f1\\fnil " +
           FProps.AltFont.GetName() + ";}}\r\n";

    // The colour table: the control's four colours, then each colour the
    // records use. "None" (-1) is no colour and never enters it.
    std::vector<TColor> colours{GetFont().GetColor(), FProps.HighlightColor, GetColor(), FProps.HighlightBackgnd};
    // Duplicates are skipped, so the four fixed colours keep indices 0 to 3, which the \cf0\cb2
    // and \cf1\cb3 pairs below rely on.
    auto add = [&](TColor c) {
        if (c == -1 || std::find(colours.begin(), colours.end(), c) != colours.end()) return;
        colours.push_back(c);
    };
    const int64_t n = FStore.Count();
    if (withAttributes) {
        auto addRecord = [&](const TAttributeRecord& r) {
            // A record whose two colours are both 0 adds nothing to the table.
            if (r.Background == 0 && r.TextColor == 0) return;
            add(r.Background);
            add(r.TextColor);
        };
        for (int64_t p = 0; p < n; ++p) {
            // Each paragraph's start state and each of its records are collected.
            addRecord(*FStore.StartState(p));
            for (int32_t i = 0; i < FStore.AttrCount(p); ++i) addRecord(FStore.Attr(p, i));
        }
    }
    out += "{\\colortbl";
    for (TColor c : colours) {
        TColor rgb = ColorToRGB(c);
        out += "\\red" + std::to_string(GetRValue(rgb)) + "\\green" + std::to_string(GetGValue(rgb)) + "\\blue" +
               std::to_string(GetBValue(rgb)) + ";";
    }
    out += "}";
    // -1 maps to the given default: 0 (font colour) for text, 2 (control colour) for background.
    auto index = [&](TColor c, int none) {
        if (c == -1) return none;
        return int(std::find(colours.begin(), colours.end(), c) - colours.begin());
    };

    // Justified takes precedence over Alignment.
    if (FProps.Justified) out += "\\pard\\qj";
    else if (FProps.Alignment == taRightJustify) out += "\\pard\\qr";
    else if (FProps.Alignment == taCenter) out += "\\pard\\qc";
    else out += "\\pard\\ql";

    const uint8_t fontStyle = uint8_t(GetFont().GetStyle() & 0x0F);
    // A dynamic record supplies its own style and colours; otherwise the font style is XORed with
    // the in-text toggles, so a bold font plus a bold code gives plain text. Sizes are doubled
    // into half-points, e.g. 10 gives \fs20.
    auto format = [&](uint8_t staticStyle, const TAttributeRecord* attr) {
        const bool dynamic =
            withAttributes && attr && (attr->Style & stDynamic) && !(attr->Background == 0 && attr->TextColor == 0);
        const uint8_t st = dynamic ? uint8_t(attr->Style & 0x3F) : uint8_t(fontStyle ^ staticStyle);
        std::string f = "\\plain";
        if (st & stAltFont) f += "\\f1\\fs" + std::to_string(std::abs(FProps.AltFont.GetSize()) * 2);
        else f += "\\f0\\fs" + std::to_string(std::abs(GetFont().GetSize()) * 2);
        if (st & stBold) f += "\\b";
        if (st & stItalic) f += "\\i";
        if (st & stUnderline) f += "\\ul";
        if (dynamic)
            f += "\\cf" + std::to_string(index(attr->TextColor, 0)) + "\\cb" +
                 std::to_string(index(attr->Background, 2));
        else if (st & stHighlight) f += "\\cf1\\cb3";
        else f += "\\cf0\\cb2";
        f += ' ';
        return f;
    };
    // The opening format has no record and no toggles; later runs are written only when their
    // format differs from the last one written.
    std::string last = format(0, nullptr);
    out += last;
    out += "\r\n";

    const bool utf8 = FEncoding == teUtf8;
    uint64_t lastReport = GetTickCount64();
    for (int64_t p = 0; p < n; ++p) {
        // \par separates paragraphs; the last one gets its \par at the end of the file.
        if (p > 0) out += "\\par ";
        const std::string_view t = FStore.Text(p);
        const int32_t len = int32_t(t.size());
        // In-text styles start from the style of the paragraph's first line.
        uint8_t st = FText.StaticFormat ? FLayout.Line(p, 0).Style : 0;
        const int32_t attrCount = FStore.AttrCount(p);
        int32_t ai = 0;
        TAttributeRecord attr = *FStore.StartState(p);
        bool changed = true;
        for (int32_t i = 0; i < len;) {
            // Every record starting at or before i is applied in turn, so the last of them wins.
            while (ai < attrCount && FStore.AttrOffset(p, ai) <= i) {
                attr = FStore.Attr(p, ai++);
                changed = true;
            }
            const char c = t[size_t(i)];
            // Format codes change the style and are not written out.
            if (FText.StaticFormat && IsFormatCode(c)) {
                st = ToggleStaticStyle(st, c);
                changed = true;
                ++i;
                continue;
            }
            if (changed) {
                std::string f = format(st, &attr);
                if (f != last) {
                    out += f;
                    last = std::move(f);
                }
                changed = false;
            }
            const unsigned char b = static_cast<unsigned char>(c);
            // RTF's three special characters are escaped with a backslash.
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += c;
                ++i;
            } else if (b < 0x80) {
                out += c;
                ++i;
            } else {
                const int32_t end = int32_t(NextCharEnd(t, size_t(i), utf8));
                if (utf8 && end - i > 1) {
                    uint32_t cp = DecodeUtf8(t.substr(size_t(i), size_t(end - i)));
                    // Characters above U+FFFF become a surrogate pair, e.g. U+1F600: 0xF600 >> 10
                    // = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
                    if (cp > 0xFFFF) {
                        cp -= 0x10000;
                        AppendUnicode(out, 0xD800 + (cp >> 10));
                        AppendUnicode(out, 0xDC00 + (cp & 0x3FF));
                    } else {
                        AppendUnicode(out, cp);
                    }
                } else {
                    // A Windows-1252 byte: \ansi reads it as it is meant.
                    AppendHex(out, b);
                }
                i = end;
            }
        }
        out += "\r\n";
        // Flushes once the buffer reaches 64 KiB, after a whole paragraph.
        if (out.size() >= (1 << 16)) flush();
        // Progress is reported at most every 300 ms and capped at 99, e.g. p = 50, n = 200 gives
        // 25; 100 is reported only after the final flush.
        if (OnProgress && GetTickCount64() - lastReport > 300) {
            FBackground.SetProgress(int(std::min<int64_t>(99, p * 100 / n)));
            OnProgress(this);
            lastReport = GetTickCount64();
        }
    }
    // The file ends with the closing brace: no terminating NUL.
    out += "\\par }";
    flush();
    FBackground.SetProgress(100);
    if (OnProgress) OnProgress(this);
}
