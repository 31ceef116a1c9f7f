/*
 * Component ownership with free notifications, a pointer list, string lists and memory and file
 * streams, built on the C++ library and POSIX file calls. TStrings does all its work through its
 * virtual accessors, so a subclass that supplies storage gets text, comma and Name=Value forms and
 * loading and saving. TStringList brackets each change in Changing and Changed. Changed issues a
 * process-wide stamp and fires OnChange only outside BeginUpdate/EndUpdate. TStream builds its
 * whole-buffer and string helpers on Read, Write and Seek, which the memory and file streams
 * supply. File streams turn POSIX failures into exceptions that carry the strerror text.
 */
#include "platform/core/Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/FileInternal.h"
#include "platform/core/FileUtils.h"
#include "platform/core/ScopeExit.h"

// ---------------------------------------------------------------- TPersistent

void TPersistent::Assign(const TPersistent& /*source*/) {
    // The base class knows no kind it can copy, so it always throws; TStrings overrides this for
    // string lists.
    throw EConvertError("Cannot assign this object to another of its kind");
}

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // While this is set, RemoveComponent skips the Notification call on this component.
    FDestroying = true;
    // Tell those who asked; they may remove themselves from the list meanwhile.
    while (!FFreeNotifies.empty()) {
        // Pop first and remove this from the other side's list before notifying, so the link is
        // gone on both sides; the loop re-reads the vector because Notification may call
        // RemoveFreeNotification.
        TComponent* c = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = c->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        c->Notification(this, opRemove);
    }
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // The child is popped and its owner cleared before delete, so its destructor does not call
        // back into RemoveComponent on this half-destroyed owner.
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
    // The owner drops this child and, unless the owner is itself being destroyed, hears of it
    // through Notification.
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponents(int index) const {
    if (index < 0 || index >= int(FComponents.size())) throw EListError(SListIndexError);
    return FComponents[size_t(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // An empty name never matches, not even unnamed children.
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // The link is kept symmetric: both sides are added together, so checking only this side
    // prevents duplicates on both.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
    auto& theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* /*component*/, TOperation /*operation*/) {}

// No check for an existing owner or a duplicate entry; the constructor is the only caller shown.
void TComponent::InsertComponent(TComponent* c) {
    FComponents.push_back(c);
    c->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* c) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), c), FComponents.end());
    c->FOwner = nullptr;
    if (!FDestroying) Notification(c, opRemove);
}

// ---------------------------------------------------------------- TList

void TList::Check(int index) const {
    if (index < 0 || index >= int(FItems.size())) throw EListError(SListIndexError);
}

void* TList::GetItems(int index) const {
    Check(index);
    return FItems[size_t(index)];
}

void TList::SetItems(int index, void* item) {
    Check(index);
    FItems[size_t(index)] = item;
}

int TList::Add(void* item) {
    FItems.push_back(item);
    return int(FItems.size()) - 1;
}

void TList::Insert(int index, void* item) {
    // Unlike Check, this accepts index equal to the count, which appends.
    if (index < 0 || index > int(FItems.size())) throw EListError(SListIndexError);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index) {
    Check(index);
    FItems.erase(FItems.begin() + index);
}

int TList::IndexOf(const void* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

int TList::Remove(const void* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

void TList::Exchange(int a, int b) {
    Check(a);
    Check(b);
    std::swap(FItems[size_t(a)], FItems[size_t(b)]);
}

// Both indexes must be existing positions. For example, [a,b,c] with Move(0,2) erases a to give
// [b,c], then inserts at 2, giving [b,c,a].
void TList::Move(int from, int to) {
    if (from == to) return;
    void* item = GetItems(from);
    Check(to);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, item);
}

void TList::Clear() { FItems.clear(); }

void TList::Sort(const std::function<int(void*, void*)>& compare) {
    // Compare returns a negative value for less; stable_sort keeps equal items in their present
    // order.
    std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

// ---------------------------------------------------------------- TStrings

void SplitLines(std::string_view data, std::vector<std::string>& lines, std::string* lineBreak,
                bool* trailingBreak) {
    bool seenBreak = false;
    const size_t n = data.size();
    const char* d = data.data();
    // Positions of the next CR and LF at or after the scan; each is searched
    // again only once the scan has passed it, so the split stays linear.
    auto find = [&](char c, size_t from) {
        const void* p = from < n ? std::memchr(d + from, c, n - from) : nullptr;
        return p ? size_t(static_cast<const char*>(p) - d) : n;
    };
    size_t nextCR = find('\r', 0), nextLF = find('\n', 0);
    size_t start = 0;
    while (start < n) {
        if (nextCR < start) nextCR = find('\r', start);
        if (nextLF < start) nextLF = find('\n', start);
        size_t p = std::min(nextCR, nextLF);
        if (p >= n) break;
        lines.emplace_back(d + start, p - start);
        // A CR directly followed by LF is one break of two bytes; a lone CR or LF is one byte.
        size_t len = (d[p] == '\r' && p + 1 < n && d[p + 1] == '\n') ? 2 : 1;
        if (!seenBreak) {
            seenBreak = true;
            // Only the first break is reported, and lineBreak is left untouched when the data
            // holds no break at all.
            if (lineBreak) *lineBreak = std::string(d + p, len);
        }
        start = p + len;
    }
    if (start < n) lines.emplace_back(d + start, n - start);
    // Empty data counts as ending in a break, so an empty text reloads with TrailingLineBreak
    // true.
    if (trailingBreak) *trailingBreak = n == 0 || start == n;
}

int TStrings::AddObject(std::string s, TObject* object) {
    int index = GetCount();
    // The base version appends through InsertObject; TStringList overrides this to keep sorted
    // order.
    InsertObject(index, std::move(s), object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    TUpdateLock update(*this);
    for (int i = 0; i < strings.GetCount(); ++i) AddObject(strings.GetStrings(i), strings.GetObjects(i));
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0, n = GetCount(); i < n; ++i)
        if (SameText(GetStrings(i), s)) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0, n = GetCount(); i < n; ++i)
        if (GetObjects(i) == object) return i;
    return -1;
}

void TStrings::Error(int /*index*/) const { throw EListError(SListIndexError); }

void TStrings::Exchange(int a, int b) {
    if (a < 0 || a >= GetCount()) Error(a);
    if (b < 0 || b >= GetCount()) Error(b);
    // A's string and object are copied out first because SetStrings(a, ...) overwrites them before
    // b receives them.
    std::string sa = GetStrings(a);
    TObject* oa = GetObjects(a);
    SetStrings(a, GetStrings(b));
    SetObjects(a, GetObjects(b));
    SetStrings(b, std::move(sa));
    SetObjects(b, oa);
}

void TStrings::Move(int from, int to) {
    if (from == to) return;
    if (from < 0 || from >= GetCount()) Error(from);
    // To is checked against the count before the delete, so it must name an existing position.
    if (to < 0 || to >= GetCount()) Error(to);
    std::string s = GetStrings(from);
    TObject* o = GetObjects(from);
    Delete(from);
    InsertObject(to, std::move(s), o);
}

std::string TStrings::GetNames(int index) const {
    const std::string& s = GetStrings(index);
    // The name ends at the first '=': "x=1=2" has name "x" and value "1=2"; an item without '='
    // has an empty name.
    size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const std::string& s = GetStrings(i);
        size_t p = s.find('=');
        // Items without '=' never match, whatever the name.
        if (p != std::string::npos && SameText(std::string_view(s).substr(0, p), name)) return i;
    }
    return -1;
}

std::string TStrings::GetValues(std::string_view name) const {
    int i = IndexOfName(name);
    if (i < 0) return std::string();
    const std::string& s = GetStrings(i);
    // IndexOfName only matches items containing '=', so find cannot miss here.
    return s.substr(s.find('=') + 1);
}

void TStrings::SetValues(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    // An empty value removes the item rather than storing "Name=".
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string item = std::string(name) + "=" + std::string(value);
    if (i >= 0) SetStrings(i, std::move(item));
    else Add(std::move(item));
}

std::string TStrings::GetText() const {
    std::string r;
    const int n = GetCount();
    size_t total = 0;
    // The reserve counts a break after every line, one more than needed when there is no trailing
    // break.
    for (int i = 0; i < n; ++i) total += GetStrings(i).size() + FLineBreak.size();
    r.reserve(total);
    for (int i = 0; i < n; ++i) {
        r += GetStrings(i);
        // The last line gets a break only when TrailingLineBreak is set, which keeps a loaded
        // file's ending byte for byte.
        if (i + 1 < n || FTrailingLineBreak) r += FLineBreak;
    }
    return r;
}

void TStrings::SetText(std::string_view text) {
    std::vector<std::string> lines;
    // The current break is passed in as the default, because SplitLines leaves it unchanged when
    // the text has no break, such as a single line.
    std::string lb = FLineBreak;
    bool trailing = true;
    SplitLines(text, lines, &lb, &trailing);
    TUpdateLock update(*this);
    Clear();
    for (auto& l : lines) Add(std::move(l));
    FLineBreak = lb;
    FTrailingLineBreak = trailing;
}

std::string TStrings::GetCommaText() const {
    std::string r;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const std::string& s = GetStrings(i);
        // Empty items and those containing a space, comma or double quote are quoted, with inner
        // quotes doubled: say"x" becomes "say""x""".
        bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
        if (i) r += ',';
        if (quote) {
            r += '"';
            for (char c : s) {
                if (c == '"') r += '"';
                r += c;
            }
            r += '"';
        } else {
            r += s;
        }
    }
    return r;
}

void TStrings::SetCommaText(std::string_view text) {
    BeginUpdate();
    Clear();
    size_t i = 0;
    // Any byte up to and including space, control bytes among them, counts as a blank.
    auto skipBlanks = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        // Inside quotes, a doubled quote yields one quote and a single quote closes the item; an
        // unclosed quote takes the rest of the text.
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') ++i;
        } else {
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
        }
        Add(std::move(item));
        skipBlanks();
        // Two commas in a row give an empty item, and a comma at the very end adds one: "a," gives
        // a and "".
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            if (i >= text.size()) Add(std::string());
        }
    }
    EndUpdate();
}

// Loading goes through SetText, so the file's break style and final break are remembered.
void TStrings::LoadFromFile(const std::string& fileName) { SetText(ReadFileBytes(fileName)); }

void TStrings::LoadFromStream(TStream& stream) { SetText(stream.ReadString()); }

void TStrings::SaveToFile(const std::string& fileName) const { ReplaceFileContents(fileName, GetText()); }

void TStrings::SaveToStream(TStream& stream) const { stream.WriteString(GetText()); }

void TStrings::BeginUpdate() {
    // Only the outermost BeginUpdate calls SetUpdateState, so nested brackets cost nothing extra.
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, since the count never drops below
    // zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(const TPersistent& source) {
    const auto* src = dynamic_cast<const TStrings*>(&source);
    if (!src) {
        // A source that is not a string list falls to the base version, which throws
        // EConvertError.
        TPersistent::Assign(source);
        return;
    }
    // Assigning a list to itself returns early; otherwise Clear would empty the source before it
    // is copied.
    if (src == this) return;
    TUpdateLock update(*this);
    Clear();
    AddStrings(*src);
    // The break style and trailing flag are copied too, so the copy saves the same bytes as its
    // source.
    FLineBreak = src->FLineBreak;
    FTrailingLineBreak = src->FTrailingLineBreak;
}

bool TStrings::Equals(const TStrings& other) const {
    // Comparison is case-sensitive and looks at the strings only, not at objects or break style.
    if (GetCount() != other.GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (GetStrings(i) != other.GetStrings(i)) return false;
    return true;
}

// ---------------------------------------------------------------- TStringList

TStringList::TStringList(std::initializer_list<std::string> items) {
    for (const auto& s : items) FItems.push_back({s, nullptr});
    // The list starts with its own change stamp, as the default constructor does.
    Changed();
}

// Assign copies strings, objects and break style only; Sorted, CaseSensitive, Duplicates and the
// event handlers are not copied.
TStringList::TStringList(const TStringList& other) : TStrings() { Assign(other); }

TStringList& TStringList::operator=(const TStringList& other) {
    Assign(other);
    return *this;
}

const std::string& TStringList::GetStrings(int index) const {
    if (index < 0 || index >= int(FItems.size())) Error(index);
    return FItems[size_t(index)].Text;
}

void TStringList::SetStrings(int index, std::string s) {
    if (index < 0 || index >= int(FItems.size())) Error(index);
    // A sorted list refuses direct replacement and insertion, since either could break its order;
    // AddObject places strings in order.
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    Changing();
    FItems[size_t(index)].Text = std::move(s);
    Changed();
}

TObject* TStringList::GetObjects(int index) const {
    if (index < 0 || index >= int(FItems.size())) Error(index);
    return FItems[size_t(index)].Object;
}

void TStringList::SetObjects(int index, TObject* object) {
    if (index < 0 || index >= int(FItems.size())) Error(index);
    Changing();
    FItems[size_t(index)].Object = object;
    Changed();
}

void TStringList::InsertObject(int index, std::string s, TObject* object) {
    if (index < 0 || index > int(FItems.size())) Error(index);
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    Changing();
    FItems.insert(FItems.begin() + index, Item{std::move(s), object});
    Changed();
}

int TStringList::AddObject(std::string s, TObject* object) {
    int index = int(FItems.size());
    if (FSorted) {
        // On a sorted list, Find gives the insertion point. dupIgnore returns the existing index
        // without adding, dupError throws, and dupAccept inserts at the first equal item.
        if (Find(s, index)) {
            if (FDuplicates == dupIgnore) return index;
            if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
        }
    }
    Changing();
    const bool atEnd = index == int(FItems.size());
    FItems.insert(FItems.begin() + index, Item{std::move(s), object});
    // A plain append outside an update records the stamp from before the change; Changed then
    // turns it into AppendedAfter. Example: at stamp 7, Add sets FAppending to 7, and after
    // Changed AppendedAfter is 7 under a new stamp.
    if (atEnd && GetUpdateCount() == 0) FAppending = FChangeStamp;
    Changed();
    return index;
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= int(FItems.size())) Error(index);
    Changing();
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list is no change: no events and no new stamp.
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    // Case-sensitive comparison is by bytes, reduced to -1, 0 or 1.
    if (FCaseSensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

int TStringList::IndexOf(std::string_view s) const {
    // A sorted list is searched by halves; an unsorted one is scanned either exactly or with
    // SameText, as CaseSensitive says.
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    if (FCaseSensitive) {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].Text == s) return int(i);
        return -1;
    }
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i].Text, s)) return int(i);
    return -1;
}

// The list must already be in CompareStrings order. For [a,b,c], searching "bb" tries b (less, so
// lo=2), then c (greater, so hi=1), ending at index 2 and returning false.
bool TStringList::Find(std::string_view s, int& index) const {
    int lo = 0, hi = int(FItems.size()) - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(FItems[size_t(mid)].Text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept, the search stops at the first equal item it hits, which may
                // be any of several duplicates. With dupAccept it keeps going left to the first of
                // them.
                if (FDuplicates != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == FSorted) return;
    // Turning sorting on sorts the list now; turning it off leaves the present order.
    if (sorted) Sort();
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool cs) {
    if (cs == FCaseSensitive) return;
    FCaseSensitive = cs;
    // The order depends on case sensitivity, so a sorted list is sorted again.
    if (FSorted) Sort();
}

void TStringList::Sort() {
    CustomSort([](const TStringList& l, int a, int b) {
        return l.CompareStrings(l.FItems[size_t(a)].Text, l.FItems[size_t(b)].Text);
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // Fewer than two items cannot change order, so no events fire and the stamp stays.
    if (FItems.size() < 2) return;
    Changing();
    // Sort an index permutation so the comparison sees the list as it stands.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(std::move(FItems[size_t(i)]));
    FItems.swap(sorted);
    Changed();
}

std::vector<std::string> TStringList::TakeStrings() {
    std::vector<std::string> r;
    r.reserve(FItems.size());
    Changing();
    // The attached objects are dropped along with the items, and the whole hand-over counts as one
    // change.
    for (auto& it : FItems) r.push_back(std::move(it.Text));
    FItems.clear();
    Changed();
    return r;
}

void TStringList::SetUpdateState(bool updating) {
    // The outermost EndUpdate ends in Changed, which runs with the count back at zero, so OnChange
    // fires once for the whole bracket.
    if (updating) Changing();
    else Changed();
}

void TStringList::Changing() {
    // Change events are held back while an update bracket is open.
    if (GetUpdateCount() == 0 && OnChanging) OnChanging(this);
}

namespace {
uint64_t NextChangeStamp() {
    // The counter is shared by every list and is atomic, so stamps stay unique across lists and
    // threads. The first stamp is 1, so 0 is never issued.
    static std::atomic<uint64_t> stamp{0};
    return ++stamp;
}
}  // namespace

void TStringList::Changed() {
    // A pending append stamp moves to AppendedAfter and is reset, so any later change reports 0
    // there.
    FAppendedAfter = FAppending;
    FAppending = 0;
    FChangeStamp = NextChangeStamp();
    if (GetUpdateCount() == 0 && OnChange) OnChange(this);
}

// ---------------------------------------------------------------- TStream

int64_t TStream::GetSize() {
    // The position is saved and restored around the seek to the end.
    int64_t pos = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A zero count never calls Read; any shorter result throws EReadError.
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::string TStream::ReadString(int64_t count) {
    // A negative count reads the rest; a position past the end gives 0 rather than a negative
    // size.
    if (count < 0) count = std::max<int64_t>(0, GetSize() - GetPosition());
    std::string s(size_t(count), '\0');
    int64_t n = count ? Read(s.data(), count) : 0;
    // The string is cut to what Read actually returned; a negative result leaves it empty.
    s.resize(size_t(std::max<int64_t>(0, n)));
    return s;
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        // Count 0 rewinds the source and copies all of it; otherwise copying starts at the
        // source's current position.
        source.SetPosition(0);
        count = source.GetSize();
    }
    int64_t done = 0;
    char buf[65536];
    while (done < count) {
        // Data moves in chunks of up to 64 KiB through a stack buffer; a source shorter than count
        // makes ReadBuffer throw.
        int64_t n = std::min<int64_t>(count - done, int64_t(sizeof buf));
        source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        done += n;
    }
    return done;
}

// ---------------------------------------------------------------- TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // Reading at or past the end returns 0 and leaves the position as is.
    if (count <= 0 || FPosition >= int64_t(FData.size())) return 0;
    int64_t n = std::min<int64_t>(count, int64_t(FData.size()) - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, size_t(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    size_t end = size_t(FPosition + count);
    // Writing past the end grows the data, zero-filling any gap: with size 10 and position 20,
    // writing 5 bytes gives size 25 with bytes 10 to 19 zero. Capacity at least doubles, so
    // repeated small writes stay cheap.
    if (end > FData.size()) {
        if (end > FData.capacity()) FData.reserve(std::max(end, FData.capacity() * 2));
        FData.resize(end);
    }
    std::memcpy(FData.data() + FPosition, buffer, size_t(count));
    FPosition += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : int64_t(FData.size());
    int64_t pos = base + offset;
    // Seeking before the start clamps to 0; seeking past the end is allowed and takes effect on
    // the next Write.
    if (pos < 0) pos = 0;
    FPosition = pos;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t size) {
    // A negative size empties the data, and a position past the new end is pulled back to it.
    FData.resize(size_t(std::max<int64_t>(0, size)));
    if (FPosition > int64_t(FData.size())) FPosition = int64_t(FData.size());
}

void TMemoryStream::Clear() {
    FData.clear();
    // shrink_to_fit also gives back the memory the data held.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::SetDataString(std::string data) {
    FData = std::move(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // The source is rewound first, so all of it is loaded whatever its position.
    stream.SetPosition(0);
    SetDataString(stream.ReadString());
}

void TMemoryStream::LoadFromFile(const std::string& fileName) { SetDataString(ReadFileBytes(fileName)); }

void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteString(FData); }

void TMemoryStream::SaveToFile(const std::string& fileName) { ReplaceFileContents(fileName, FData); }

// ---------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : FFileName(fileName) {
    if (mode == fmCreate) {
        // fmCreate is matched exactly and truncates an existing file in place; the 0666
        // permissions are reduced by the process umask.
        FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) {
            int err = errno;
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(err));
        }
        return;
    }
    int flags = O_CLOEXEC;
    // Only the low two bits choose the access, so share flags such as fmShareDenyNone change
    // nothing; fmOpenRead and the value 3 take the read branch.
    switch (mode & 3) {
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: {
        // Read to its end: only a regular file (see OpenToRead).
        struct stat st;
        FHandle = file_internal::OpenToRead(fileName, st);
        return;
    }
    }
    FHandle = ::open(fileName.c_str(), flags);
    struct stat st;
    // A directory is refused with EISDIR, so it is reported through the same EFOpenError as other
    // failures.
    if (FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        errno = EISDIR;
    }
    if (FHandle < 0) {
        int err = errno;
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(err));
    }
}

TFileStream::~TFileStream() {
    // The handle is closed only if an open succeeded.
    if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::read(FHandle, static_cast<char*>(buffer) + done, size_t(count - done));
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A failing disk is no end of file: a short read would pass for
            // the whole text.
            int err = errno;
            throw EReadError("Cannot read file \"" + FFileName + "\". " + std::strerror(err));
        }
        // Zero bytes means end of file, so the count returned may be short.
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::write(FHandle, static_cast<const char*>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        // An error or zero-byte write stops the loop with a short count; WriteBuffer turns that
        // into EWriteError.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(FHandle, off_t(offset), whence);
    // An lseek failure comes back as -1 rather than as an exception.
    return r < 0 ? -1 : int64_t(r);
}

void TFileStream::SetSize(int64_t size) {
    // ftruncate both shrinks and extends the file; a failure throws EStreamError.
    if (::ftruncate(FHandle, off_t(size)) != 0) throw EStreamError("Stream size error");
}
