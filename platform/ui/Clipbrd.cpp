// The clipboard on the toolkit's clipboard (text only).
#include "platform/ui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

namespace {

// Code points of the Windows-1252 bytes 128..159 (the unassigned ones map
// to the C1 control of the same number).
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a code point, or -1.
int Win1252Byte(char32_t c) {
    // ASCII and 0xA0..0xFF map to the byte of the same value, so U+0041 gives 0x41. Only
    // 0x80..0x9F need the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

std::string ToWin1252(const QString& s, bool* lossless) {
    std::string out;
    out.reserve(size_t(s.size()));
    if (lossless) *lossless = true;
    // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one '?' and not two.
    for (char32_t c : s.toUcs4()) {
        int b = Win1252Byte(c);
        if (b < 0) {
            if (lossless) *lossless = false;
            // A character with no byte becomes '?' and clears *lossless. The output always has one
            // byte per character.
            b = '?';
        }
        out += char(b);
    }
    return out;
}

}  // namespace

bool ClipboardHasText() {
    ui_internal::EnsureToolkit();
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    return d && d->hasText();
}

std::string ClipboardGetText(TTextEncoding encoding) {
    ui_internal::EnsureToolkit();
    QString s = QGuiApplication::clipboard()->text();
    if (encoding == teUtf8) return ui_internal::FromQ(s);
    // The Windows-1252 path drops the lossless flag, so lost characters show only as '?'.
    return ToWin1252(s, nullptr);
}

void ClipboardSetText(std::string_view text, TTextEncoding encoding) {
    ui_internal::EnsureToolkit();
    QGuiApplication::clipboard()->setText(ui_internal::DecodeText(text, encoding));
}

bool Utf8ToWin1252(std::string_view utf8, std::string& out) {
    bool lossless = false;
    // Out holds the whole text, with '?' in place of each lost character. The return value only
    // says whether any was lost.
    out = ToWin1252(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), &lossless);
    return lossless;
}

std::string Win1252ToUtf8(std::string_view text) { return ui_internal::FromQ(ui_internal::DecodeText(text, teWin1252)); }
