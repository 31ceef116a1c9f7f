/*
 * Implements the method navigator's window-free logic. A placement round-trips through
 * PlacementText and ParsePlacement, is stored under HKEY_CURRENT_USER by ReadPlacement and
 * WritePlacement, and is fitted to the screen by ClampPlacement. String lists are kept as numbered
 * registry values ended by an empty one. The remaining helpers are pure calculations the window
 * calls for key edits, history, selection and caret positions.
 */
#include "app/tools/method_navigator/core/mnavexp_core.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

std::string PlacementText(const TFormPlacement& p) {
    return IntToStr(p.Top) + " " + IntToStr(p.Left) + " " + IntToStr(p.Height) + " " + IntToStr(p.Width);
}

// Words are split on runs of blanks. "10 20 300 400" gives Top 10, Left 20, Height 300 and Width
// 400; a fifth word, a non-number or a height of 0 fails. On failure p is left unchanged.
bool ParsePlacement(std::string_view text, TFormPlacement& p) {
    int values[4];
    int n = 0;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        const size_t end = std::min(text.find(' ', at), text.size());
        // The n == 4 test comes before values[n] is written, so a fifth number fails instead of
        // writing past the array.
        if (n == 4 || !TryStrToInt(text.substr(at, end - at), values[n])) return false;
        ++n;
        at = end;
    }
    if (n != 4 || values[2] <= 0 || values[3] <= 0) return false;
    p = {values[0], values[1], values[2], values[3]};
    return true;
}

TFormPlacement ClampPlacement(const TFormPlacement& p, const TRect& area) {
    TFormPlacement out = p;
    // The size is cut to the area first, then the position is clamped using the cut size. For an
    // area 0..1000 wide, Width 1200 and Left 50 give Width 1000 and Left 0.
    out.Width = std::min(p.Width, std::max(area.Right - area.Left, 1));
    out.Height = std::min(p.Height, std::max(area.Bottom - area.Top, 1));
    out.Left = std::clamp(p.Left, area.Left, area.Right - out.Width);
    out.Top = std::clamp(p.Top, area.Top, area.Bottom - out.Height);
    return out;
}

namespace {

std::string PlacementValue(const std::string& formName) { return formName + "FormPlacement"; }

}  // namespace

bool ReadPlacement(const std::string& key, const std::string& formName, TFormPlacement& p) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(key)) return false;
    const std::string name = PlacementValue(formName);
    // A missing value, or one that is not a string, reports no placement.
    if (reg.GetDataType(name) != rdString) return false;
    return ParsePlacement(reg.ReadString(name), p);
}

void WritePlacement(const std::string& key, const std::string& formName, const TFormPlacement& p) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(key, true)) reg.WriteString(PlacementValue(formName), PlacementText(p));
}

void ReadRegStrings(TRegistry& reg, const std::string& prefix, TStrings& list) {
    list.Clear();
    for (int n = 0;; ++n) {
        const std::string name = prefix + IntToStr(n);
        // Reading stops at the first missing, non-text or empty value, so a gap in the numbering
        // ends the list.
        if (reg.GetDataType(name) != rdString) break;
        std::string value = reg.ReadString(name);
        if (value.empty()) break;
        list.Add(std::move(value));
    }
}

void WriteRegStrings(TRegistry& reg, const std::string& prefix, const TStrings& list) {
    int n = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        if (!list[i].empty()) reg.WriteString(prefix + IntToStr(n++), list[i]);
    // The empty terminator ends the list for ReadRegStrings, so higher-numbered values left over
    // from a longer earlier list are never read back.
    reg.WriteString(prefix + IntToStr(n), "");
}

void EditKeyInsert(std::string_view typed, std::string& text, int& selStart, int& selLength) {
    const int size = int(text.size());
    // Offsets are clamped into the text and a reversed range is swapped, so a negative length
    // works: selStart 5 with selLength -2 covers 3..5.
    int start = std::clamp(selStart, 0, size);
    int end = std::clamp(selStart + selLength, 0, size);
    if (end < start) std::swap(start, end);
    if (typed == "\b" && start == end) {
        // The character before the caret, with the rest of its UTF-8 sequence.
        while (start > 0 && (static_cast<unsigned char>(text[size_t(start - 1)]) & 0xC0) == 0x80) --start;
        if (start > 0) --start;
        typed = {};
    } else if (typed == "\b") {
        typed = {};
    }
    text.replace(size_t(start), size_t(end - start), typed);
    selStart = start + int(typed.size());
    selLength = 0;
}

void PutOnTop(TStrings& history, const std::string& text, int max) {
    if (text.empty()) return;
    // The list is walked from the end, so a deletion never shifts an entry still to be checked,
    // and every equal entry is removed.
    for (int i = history.GetCount() - 1; i >= 0; --i)
        if (history[i] == text) history.Delete(i);
    history.Insert(0, text);
    while (history.GetCount() > max) history.Delete(history.GetCount() - 1);
}

// For example, previous 3 with count 5 stays 3, previous 7 with count 5 becomes 0, and any
// previous with count 0 gives -1.
int KeptIndex(int previous, int count) {
    if (previous >= 0 && previous < count) return previous;
    return count > 0 ? 0 : -1;
}

void NavigatorCaret(int line, int column, int& caretLine, int& caretColumn) {
    caretLine = std::max(line - 2, 0);
    caretColumn = std::max(column + 4, 0);
}

void ToolbarCaret(int line, int column, int& caretLine, int& caretColumn) {
    caretLine = std::max(line - 1, 0);
    caretColumn = std::max(column - 1, 0);
}
