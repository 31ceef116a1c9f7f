/*
 * A list box that keeps its horizontal scroll extent at its widest line. It takes over the items'
 * OnChange, chains the earlier handler and puts it back on destruction. Parallel vectors of the
 * lines last seen and their widths let an added or deleted line be handled by measuring one line.
 * Optional type-ahead picks the first line starting with the keys typed.
 */
#include "components/controls/scrlist.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

namespace {

constexpr size_t kMaxSearch = 32;
// Milliseconds, as GetTickCount counts.
constexpr uint32_t kSearchPause = 1000;

}  // namespace

TScrollListBox::TScrollListBox(TComponent* owner) : TWideListBox(owner) {
    TStringList& items = GetItems();
    FListChanged = items.OnChange;
    items.OnChange = [this](TObject* sender) {
        // The earlier handler runs first, then the widths are brought up to date.
        if (FListChanged) FListChanged(sender);
        ItemsChanged();
    };
}

TScrollListBox::~TScrollListBox() { GetItems().OnChange = FListChanged; }

int TScrollListBox::ItemWidth(const std::string& text) {
    FCanvas.SetFont(FFont);
    const std::string s = text + "x";
    const int stop = TabStopPixels();
    if (stop <= 0) return FCanvas.TextWidth(s);
    // Tabbed text: each tab moves on to the next stop.
    int x = 0;
    size_t start = 0;
    for (;;) {
        size_t tab = s.find('\t', start);
        x += FCanvas.TextWidth(std::string_view(s).substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return x;
        // Tabs jump to the next multiple of the stop: with a stop of 32, text 14 wide moves to 32,
        // and text ending exactly at 32 moves to 64.
        x = (x / stop + 1) * stop;
        start = tab + 1;
    }
}

void TScrollListBox::ScrollLeft() { Perform(WM_HSCROLL, MakeWParam(SB_TOP, 0), 0); }

void TScrollListBox::MeasureAll() {
    const TStringList& items = GetItems();
    FKnown.clear();
    FWidths.clear();
    FWidest = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        FKnown.push_back(items[i]);
        FWidths.push_back(ItemWidth(items[i]));
        FWidest = std::max(FWidest, FWidths.back());
    }
}

// Works out from the lines last seen what changed: a line added, one
// deleted, the list cleared, or something else, which measures all again.
void TScrollListBox::ItemsChanged() {
    const TStringList& items = GetItems();
    const int n = items.GetCount(), m = int(FKnown.size());
    const int oldWidest = FWidest;
    if (n == 0) {
        FKnown.clear();
        FWidths.clear();
        FWidest = 0;
        ScrollLeft();
        SetHorizontalExtent(0);
        return;
    }
    int first = 0;
    while (first < std::min(n, m) && items[first] == FKnown[size_t(first)]) ++first;
    auto restMatches = [&](int fromItems, int fromKnown) {
        for (int i = fromItems, k = fromKnown; i < n && k < m; ++i, ++k)
            if (items[i] != FKnown[size_t(k)]) return false;
        return true;
    };
    // One line added: known [a,b,c] and items [a,x,b,c] give first 1 and a matching tail, so only
    // "x" is measured.
    if (n == m + 1 && restMatches(first + 1, first)) {
        int w = ItemWidth(items[first]);
        FKnown.insert(FKnown.begin() + first, items[first]);
        FWidths.insert(FWidths.begin() + first, w);
        FWidest = std::max(FWidest, w);
    } else if (n == m - 1 && restMatches(first, first + 1)) {
        int w = FWidths[size_t(first)];
        FKnown.erase(FKnown.begin() + first);
        FWidths.erase(FWidths.begin() + first);
        // Only when the deleted line was the widest is the rest scanned. n is at least 1, so
        // FWidths still holds a width.
        if (w >= FWidest) {
            ScrollLeft();
            FWidest = *std::max_element(FWidths.begin(), FWidths.end());
        }
    } else if (n == m && first == n) {
        // Nothing changed, so the extent stays.
        return;
    } else {
        MeasureAll();
        // A narrower list scrolls back to the left edge.
        if (FWidest < oldWidest) ScrollLeft();
    }
    SetHorizontalExtent(FWidest);
}

void TScrollListBox::WndProc(TMessage& m) {
    TWideListBox::WndProc(m);
    if (m.Msg == CM_FONTCHANGED) {
        // A new font changes every width, so all lines are measured again.
        MeasureAll();
        SetHorizontalExtent(FWidest);
    }
}

void TScrollListBox::KeyPress(char& key) {
    TWideListBox::KeyPress(key);
    if (!FAutoSearch) return;
    unsigned char c = static_cast<unsigned char>(key);
    // Backspace and Escape start the search anew.
    if (key == 8 || key == 27) {
        FSearch.clear();
        return;
    }
    if (c < 32) return;
    uint32_t now = GetTickCount();
    // The unsigned subtraction still gives the gap when the tick count wraps.
    if (now - FLastKeyTime > kSearchPause) FSearch.clear();
    FLastKeyTime = now;
    if (FSearch.size() < kMaxSearch) FSearch += key;
    const std::string wanted = UpperCase(FSearch);
    const TStringList& items = GetItems();
    // The scan runs from the top each time, so the first matching line wins.
    for (int i = 0; i < items.GetCount(); ++i)
        if (StartsStr(wanted, UpperCase(items[i]))) {
            SetItemIndex(i);
            break;
        }
    key = 0;
}
