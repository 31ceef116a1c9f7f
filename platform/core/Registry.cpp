#include "platform/core/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/SysUtils.h"

namespace {

// Value types as the registry numbers them.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;

const char* const SInvalidRegType = "Invalid data type for '%s'";
const char* const SRegSetDataFailed = "Failed to set data for '%s'";
const char* const SRegCreateFailed = "Failed to create key %s";

// ---------------------------------------------------------------- the tree

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

struct RegValue {
    std::string Name;
    uint32_t Type = REG_NONE;
    // The bytes as the registry keeps them: strings with their closing NUL,
    // a dword as four bytes, least significant first.
    std::string Data;
};

struct RegKey {
    std::string Name;
    std::vector<RegValue> Values;  // in the order they were created
    std::unordered_map<std::string, size_t> ValueIndex;  // upper-cased name -> position
    std::map<std::string, std::unique_ptr<RegKey>, NoCaseLess> SubKeys;

    RegKey() = default;
    RegKey(RegKey&&) = default;
    RegKey& operator=(RegKey&&) = default;
    // The keys below go one by one, not each inside its parent's
    // destruction: the depth of a tree never decides the stack it takes.
    ~RegKey() {
        std::vector<std::unique_ptr<RegKey>> doomed;
        const auto take = [&doomed](RegKey& k) {
            for (auto& [name, sub] : k.SubKeys) doomed.push_back(std::move(sub));
            k.SubKeys.clear();
        };
        take(*this);
        while (!doomed.empty()) {
            std::unique_ptr<RegKey> k = std::move(doomed.back());
            doomed.pop_back();
            take(*k);
        }
    }

    RegValue* FindValue(const std::string& name) {
        auto it = ValueIndex.find(UpperCase(name));
        return it == ValueIndex.end() ? nullptr : &Values[it->second];
    }
    // A value of the same name (in any case) keeps its spelling and place.
    void SetValue(const std::string& name, uint32_t type, std::string data) {
        if (RegValue* v = FindValue(name)) {
            v->Type = type;
            v->Data = std::move(data);
            return;
        }
        ValueIndex.emplace(UpperCase(name), Values.size());
        Values.push_back(RegValue{name, type, std::move(data)});
    }
    bool DeleteValue(const std::string& name) {
        auto it = ValueIndex.find(UpperCase(name));
        if (it == ValueIndex.end()) return false;
        Values.erase(Values.begin() + ptrdiff_t(it->second));
        RebuildIndex();
        return true;
    }
    void RebuildIndex() {
        ValueIndex.clear();
        for (size_t i = 0; i < Values.size(); ++i) ValueIndex.emplace(UpperCase(Values[i].Name), i);
    }
    RegKey* FindSubKey(const std::string& name) {
        auto it = SubKeys.find(name);
        return it == SubKeys.end() ? nullptr : it->second.get();
    }
    RegKey* CreateSubKey(const std::string& name) {
        auto it = SubKeys.find(name);
        if (it != SubKeys.end()) return it->second.get();
        auto key = std::make_unique<RegKey>();
        key->Name = name;
        RegKey* r = key.get();
        SubKeys.emplace(name, std::move(key));
        return r;
    }
};

struct RootInfo {
    HKEY Handle;
    const char* Name;
};

// In the order they are written to the file.
const RootInfo Roots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

using KeyPath = std::vector<std::string>;

// Keys nest at most this deep below a root, as in the registry itself. A
// store nested deeper was not written by us: it is taken as damaged, so
// nothing that walks the tree meets an unbounded depth.
constexpr size_t MaxKeyDepth = 512;

// A key name holds no control character: a line break or NUL in one would
// break the file's "[key]" lines (the registry takes printable names only).
bool ValidKeyPath(const KeyPath& path) {
    if (path.size() > MaxKeyDepth) return false;
    for (const auto& part : path)
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

struct Tree {
    std::map<HKEY, RegKey> RootKeys;

    Tree() {
        for (const auto& r : Roots) RootKeys[r.Handle].Name = r.Name;
    }
    RegKey* Root(HKEY root) {
        auto it = RootKeys.find(root);
        return it == RootKeys.end() ? nullptr : &it->second;
    }
    RegKey* Find(HKEY root, const KeyPath& path) {
        RegKey* k = Root(root);
        for (size_t i = 0; k && i < path.size(); ++i) k = k->FindSubKey(path[i]);
        return k;
    }
    RegKey* Create(HKEY root, const KeyPath& path) {
        RegKey* k = Root(root);
        for (size_t i = 0; k && i < path.size(); ++i) k = k->CreateSubKey(path[i]);
        return k;
    }
};

// Splits a key path at "\" into its parts; empty parts (a leading, trailing
// or doubled "\") are skipped.
KeyPath SplitKeyPath(std::string_view path) {
    KeyPath parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('\\', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) parts.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// ---------------------------------------------------------------- changes

// One change made through a registry object. Changes not yet in the file are
// kept in order, so they can be replayed onto a store another process has
// written meanwhile.
struct Change {
    enum TKind { CreateKey, DeleteKey, SetValue, DeleteValue, RenameValue } Kind;
    HKEY Root;
    KeyPath Path;
    std::string Name;
    std::string NewName;
    uint32_t Type = REG_NONE;
    std::string Data;
};

// Applies C to T. Replayed onto a fresh store, a value write recreates a key
// another process deleted: the value this process wrote is not thrown away.
bool Apply(Tree& t, const Change& c) {
    switch (c.Kind) {
    case Change::CreateKey:
        return t.Create(c.Root, c.Path) != nullptr;
    case Change::DeleteKey: {
        if (c.Path.empty()) return false;
        KeyPath parentPath(c.Path.begin(), c.Path.end() - 1);
        RegKey* parent = t.Find(c.Root, parentPath);
        return parent && parent->SubKeys.erase(c.Path.back()) > 0;
    }
    case Change::SetValue: {
        RegKey* k = t.Create(c.Root, c.Path);
        if (!k) return false;
        k->SetValue(c.Name, c.Type, c.Data);
        return true;
    }
    case Change::DeleteValue: {
        RegKey* k = t.Find(c.Root, c.Path);
        return k && k->DeleteValue(c.Name);
    }
    case Change::RenameValue: {
        RegKey* k = t.Find(c.Root, c.Path);
        if (!k) return false;
        RegValue* v = k->FindValue(c.Name);
        if (!v) return false;
        RegValue* other = k->FindValue(c.NewName);
        if (other && other != v) {
            RegValue moved = *v;
            moved.Name = c.NewName;
            k->DeleteValue(c.Name);
            k->SetValue(c.NewName, moved.Type, moved.Data);
            return true;
        }
        v->Name = c.NewName;
        k->RebuildIndex();
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------- the file format

const char* const Header = "REGEDIT4";

bool HexDigitValue(char ch, unsigned& d) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (IsAsciiDigit(c)) d = c - '0';
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
    else return false;
    return true;
}

std::string EscapeString(std::string_view s) {
    std::string r;
    r.reserve(s.size() + 2);
    r.push_back('"');
    for (char c : s) {
        if (c == '\\' || c == '"') r.push_back('\\');
        r.push_back(c);
    }
    r.push_back('"');
    return r;
}

// A string value is written as quoted text when that text gives back exactly
// its bytes: one closing NUL, no other NUL or control character (a line break
// inside would not survive an editor's line-break conversion) and valid
// UTF-8, so the file stays UTF-8. Anything else is written as hex bytes.
bool IsPlainString(const std::string& data) {
    if (data.empty() || data.back() != '\0') return false;
    std::string_view text(data.data(), data.size() - 1);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    return IsValidUtf8(text);
}

// Hex bytes, folded after a comma with "\" and a line break once a line
// grows past 76 columns, as registry export files are.
void AppendHexBytes(std::string& out, size_t lineStart, const std::string& data) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(data[i]);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
        if (i + 1 < data.size()) {
            out.push_back(',');
            if (out.size() - lineStart > 76) {
                out += "\\\n  ";
                lineStart = out.size() - 2;
            }
        }
    }
}

void WriteValueLine(std::string& out, const RegValue& v) {
    const size_t lineStart = out.size();
    out += v.Name.empty() ? std::string("@") : EscapeString(v.Name);
    out.push_back('=');
    if (v.Type == REG_SZ && IsPlainString(v.Data)) {
        out += EscapeString(std::string_view(v.Data.data(), v.Data.size() - 1));
    } else if (v.Type == REG_DWORD && v.Data.size() == 4) {
        uint32_t d = 0;
        for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.Data[size_t(i)]);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(d));
        out += buf;
    } else {
        if (v.Type == REG_BINARY) {
            out += "hex:";
        } else {
            char buf[24];
            std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.Type));
            out += buf;
        }
        AppendHexBytes(out, lineStart, v.Data);
    }
    out.push_back('\n');
}

// Every key is written, so an empty key keeps existing; a root only when it
// holds values of its own. The tree is walked with a stack of its own and
// one path that grows and shrinks by a name, never a copy per level.
void WriteRoot(std::string& out, const char* rootName, const RegKey& root) {
    using SubIter = decltype(root.SubKeys)::const_iterator;
    struct Level {
        SubIter Next, End;
        size_t PathLength;  // of the path up to this key
    };
    std::string path = rootName;
    const auto writeKey = [&out, &path](const RegKey& k) {
        out += "[";
        out += path;
        out += "]\n";
        for (const auto& v : k.Values) WriteValueLine(out, v);
        out.push_back('\n');
    };
    if (!root.Values.empty()) writeKey(root);
    std::vector<Level> stack{{root.SubKeys.begin(), root.SubKeys.end(), path.size()}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.Next == level.End) {
            stack.pop_back();
            continue;
        }
        const RegKey& k = *(level.Next++)->second;
        path.resize(level.PathLength);
        path += "\\";
        path += k.Name;
        writeKey(k);
        stack.push_back({k.SubKeys.begin(), k.SubKeys.end(), path.size()});
    }
}

bool IsEmpty(const Tree& t) {
    for (const auto& [handle, root] : t.RootKeys)
        if (!root.Values.empty() || !root.SubKeys.empty()) return false;
    return true;
}

std::string Serialize(const Tree& t) {
    std::string out = std::string(Header) + "\n\n";
    for (const auto& r : Roots) WriteRoot(out, r.Name, t.RootKeys.at(r.Handle));
    return out;
}

// Reads a store's text into a tree. A file without the REGEDIT4 line is no
// store at all and nothing of it is read; in one with it, a line that does
// not parse is skipped, and so is a key line that does not parse together
// with the values under it: every other value is read.
class Parser {
public:
    Parser(std::string_view text, Tree& tree) : FText(text), FTree(tree) {}

    // False when the text is no store at all (Problems then names why).
    bool Run() {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
        SkipSpaceAndBreaks();
        if (AtEnd()) return true;  // an empty file is an empty store
        FItemLine = FLine;
        bool header = FText.substr(FPos, std::strlen(Header)) == Header;
        if (header) {
            FPos += std::strlen(Header);
            header = EndOfLine();
        }
        if (!header) return Fail("the first line is not REGEDIT4");
        RegKey* key = nullptr;
        bool keySkipped = false;  // the values under a damaged key line go with it
        for (;;) {
            SkipSpaceAndBreaks();
            if (AtEnd()) return true;
            const size_t itemPos = FPos;
            const int64_t itemLine = FItemLine = FLine;
            const char c = FText[FPos];
            bool ok = true;
            if (c == ';') {
                SkipToLineEnd();
            } else if (c == '[') {
                ok = Section(key);
                keySkipped = !ok;
            } else if ((c == '"' || c == '@') && keySkipped) {
                RegKey dropped;
                ok = Value(dropped);
            } else if (c == '"' || c == '@') {
                ok = key ? Value(*key) : Fail("a value outside any key");
            } else {
                ok = Fail("unexpected text");
            }
            if (!ok) {
                // Only the line the damage starts on is dropped: the next
                // line is read afresh, whatever the damage swallowed.
                FPos = itemPos;
                FLine = itemLine;
                SkipLine();
                if (c == '[') key = nullptr;
            }
        }
    }

    // The damaged lines, for a report: the first few with what is wrong.
    std::string Problems() const {
        std::string r;
        for (const auto& p : FProblems) r += (r.empty() ? "" : "; ") + p;
        if (FProblemCount > FProblems.size())
            r += "; and " + IntToStr(int64_t(FProblemCount - FProblems.size())) + " more lines";
        return r;
    }
    bool Damaged() const { return FProblemCount > 0; }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    static constexpr size_t ProblemsNamed = 5;
    // Notes the damage of the item being read, by the line it starts on.
    bool Fail(const std::string& why) {
        if (FProblems.size() < ProblemsNamed) FProblems.push_back("line " + IntToStr(FItemLine) + ": " + why);
        ++FProblemCount;
        return false;
    }
    void SkipLine() {
        SkipToLineEnd();
        LineBreak();
    }
    void SkipBlanks() {
        while (!AtEnd() && (FText[FPos] == ' ' || FText[FPos] == '\t')) ++FPos;
    }
    // Consumes one line break (CR, LF or CR LF); false when there is none.
    bool LineBreak() {
        if (AtEnd()) return false;
        if (FText[FPos] == '\r') {
            ++FPos;
            if (!AtEnd() && FText[FPos] == '\n') ++FPos;
        } else if (FText[FPos] == '\n') {
            ++FPos;
        } else {
            return false;
        }
        ++FLine;
        return true;
    }
    void SkipSpaceAndBreaks() {
        for (;;) {
            SkipBlanks();
            if (!LineBreak()) return;
        }
    }
    void SkipToLineEnd() {
        while (!AtEnd() && FText[FPos] != '\r' && FText[FPos] != '\n') ++FPos;
    }
    // Only blanks up to the end of the line (or of the text).
    bool EndOfLine() {
        SkipBlanks();
        return AtEnd() || LineBreak();
    }

    bool Section(RegKey*& key) {
        size_t start = FPos + 1;
        SkipToLineEnd();
        std::string_view line = FText.substr(start, FPos - start);
        size_t close = line.rfind(']');
        if (close == std::string_view::npos) return Fail("a key without its closing \"]\"");
        if (!TrimView(line.substr(close + 1)).empty()) return Fail("text after a key");
        std::string_view path = line.substr(0, close);
        if (!path.empty() && path[0] == '-') return Fail("a key deletion is not kept in a store");
        KeyPath parts = SplitKeyPath(path);
        if (parts.empty()) return Fail("a key without a name");
        HKEY root = 0;
        for (const auto& r : Roots)
            if (SameText(parts[0], r.Name)) root = r.Handle;
        if (!root) return Fail("unknown root \"" + parts[0] + "\"");
        if (parts.size() - 1 > MaxKeyDepth)
            return Fail("a key nested deeper than " + IntToStr(int(MaxKeyDepth)) + " levels");
        key = FTree.Create(root, KeyPath(parts.begin() + 1, parts.end()));
        LineBreak();
        return true;
    }

    // A quoted string; a backslash takes the next character as it is.
    bool Quoted(std::string& s) {
        ++FPos;  // the opening quote
        for (;;) {
            if (AtEnd()) return Fail("a string without its closing quote");
            char c = FText[FPos++];
            if (c == '"') return true;
            if (c == '\\') {
                if (AtEnd()) return Fail("a string without its closing quote");
                c = FText[FPos++];
            }
            if (c == '\n') ++FLine;
            else if (c == '\r' && (AtEnd() || FText[FPos] != '\n')) ++FLine;
            s.push_back(c);
        }
    }

    bool StartsWithText(std::string_view prefix) const {
        return FText.size() - FPos >= prefix.size() && SameText(FText.substr(FPos, prefix.size()), prefix);
    }

    bool HexBytes(std::string& data) {
        SkipBlanks();
        if (AtEnd() || FText[FPos] == '\r' || FText[FPos] == '\n' || FText[FPos] == ';') return true;  // no bytes
        for (;;) {
            unsigned hi, lo;
            if (AtEnd() || !HexDigitValue(FText[FPos], hi)) return Fail("bad hex data");
            ++FPos;
            if (!AtEnd() && HexDigitValue(FText[FPos], lo)) {
                ++FPos;
                hi = hi * 16 + lo;
            }
            data.push_back(char(hi));
            SkipBlanks();
            if (AtEnd() || FText[FPos] != ',') return true;
            ++FPos;
            SkipBlanks();
            // A folded line: "\" and a line break after the comma.
            if (!AtEnd() && FText[FPos] == '\\') {
                ++FPos;
                SkipBlanks();
                if (!LineBreak()) return Fail("bad hex data");
                SkipBlanks();
            }
        }
    }

    bool Value(RegKey& key) {
        std::string name;
        if (FText[FPos] == '@') {
            ++FPos;
        } else if (!Quoted(name)) {
            return false;
        }
        SkipBlanks();
        if (AtEnd() || FText[FPos] != '=') return Fail("\"=\" expected after a value name");
        ++FPos;
        SkipBlanks();
        uint32_t type;
        std::string data;
        if (!AtEnd() && FText[FPos] == '"') {
            if (!Quoted(data)) return false;
            data.push_back('\0');
            type = REG_SZ;
        } else if (StartsWithText("dword:")) {
            FPos += 6;
            uint32_t d = 0;
            int n = 0;
            unsigned digit;
            for (; n < 9 && !AtEnd() && HexDigitValue(FText[FPos], digit); ++n, ++FPos) d = (d << 4) | digit;
            if (n == 0 || n > 8) return Fail("bad dword data");
            for (int i = 0; i < 4; ++i) data.push_back(char((d >> (8 * i)) & 0xff));
            type = REG_DWORD;
        } else if (StartsWithText("hex:")) {
            FPos += 4;
            type = REG_BINARY;
            if (!HexBytes(data)) return false;
        } else if (StartsWithText("hex(")) {
            FPos += 4;
            uint64_t t = 0;
            int n = 0;
            unsigned digit;
            for (; n < 9 && !AtEnd() && HexDigitValue(FText[FPos], digit); ++n, ++FPos) t = (t << 4) | digit;
            if (n == 0 || n > 8 || !StartsWithText("):")) return Fail("bad value type");
            FPos += 2;
            type = uint32_t(t);
            if (!HexBytes(data)) return false;
        } else {
            return Fail("bad value data");
        }
        SkipBlanks();
        if (!AtEnd() && FText[FPos] == ';') SkipToLineEnd();
        if (!EndOfLine()) return Fail("text after a value");
        key.SetValue(name, type, std::move(data));
        return true;
    }

    std::string_view FText;
    Tree& FTree;
    size_t FPos = 0;
    int64_t FLine = 1;
    std::vector<std::string> FProblems;
    size_t FProblemCount = 0;
    int64_t FItemLine = 1;  // where the item being read starts
};

// ---------------------------------------------------------------- the store

struct FileId {
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    struct timespec MTime {};
    struct timespec CTime {};

    static FileId Of(const struct stat& st) {
        FileId id;
        id.Exists = true;
        id.Dev = st.st_dev;
        id.Ino = st.st_ino;
        id.Size = st.st_size;
        id.MTime = st.st_mtim;
        id.CTime = st.st_ctim;
        return id;
    }
    bool operator==(const FileId& o) const {
        if (Exists != o.Exists) return false;
        if (!Exists) return true;
        return Dev == o.Dev && Ino == o.Ino && Size == o.Size && MTime.tv_sec == o.MTime.tv_sec &&
               MTime.tv_nsec == o.MTime.tv_nsec && CTime.tv_sec == o.CTime.tv_sec &&
               CTime.tv_nsec == o.CTime.tv_nsec;
    }
};

FileId StatId(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 ? FileId::Of(st) : FileId();
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Holds an exclusive flock on the lock file beside the store while it lives.
// Another process holds it only for the moment of a write; one that stays
// stopped in the middle of a write must not hang this one for good, so the
// wait ends after some seconds and the write is retried later.
class StoreLock {
public:
    explicit StoreLock(const std::string& lockName) {
        FFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        int err = errno;
        // The lock needs no writing: a lock file that another user made
        // serves as long as this one may read it.
        if (FFd < 0 && err == EACCES) {
            FFd = ::open(lockName.c_str(), O_RDONLY | O_CLOEXEC);
            if (FFd < 0 && errno != ENOENT) err = errno;
        }
        if (FFd < 0) {
            FError = err == EACCES || err == EPERM || err == EROFS
                         ? "no permission to open or create the lock file (" + ErrnoText(err) + ")"
                         : ErrnoText(err);
            return;
        }
        for (int waited = 0;; ++waited) {
            if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) return;
            const int err = errno;
            if (err == EINTR) continue;
            if (err != EWOULDBLOCK || waited >= 5000) {
                FError = err == EWOULDBLOCK ? std::string("another process keeps it locked") : ErrnoText(err);
                ::close(FFd);
                FFd = -1;
                return;
            }
            ::usleep(2000);
        }
    }
    ~StoreLock() {
        if (FFd >= 0) ::close(FFd);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool Held() const { return FFd >= 0; }
    const std::string& Error() const { return FError; }

private:
    int FFd = -1;
    std::string FError;
};

class Store {
public:
    std::recursive_mutex Mutex;

    // Brings the tree up to date with the file: read again when another
    // process replaced it, with this process's unwritten changes on top.
    Tree& Validate() {
        const std::string name = RegistryStore::FileName();
        if (name != FFileName) {
            ResetState();
            FFileName = name;
        }
        if (!FLoaded || StatId(FFileName) != FId) Load(false);
        return FTree;
    }

    void Record(Change c) {
        Apply(FTree, c);
        FLog.push_back(std::move(c));
    }

    // Writes the store with every unwritten change. False (with a report)
    // when it could not; the changes stay and go with the next write.
    bool Commit() {
        if (FLog.empty() && !FUnsaved) return true;
        const std::string folder = ExtractFilePath(FFileName);
        if (!ForceDirectories(folder)) return WriteFailed("cannot create the folder " + folder);
        StoreLock lock(FFileName + ".lock");
        if (!lock.Held()) return WriteFailed("cannot lock " + FFileName + ".lock: " + lock.Error());
        if (FState != sOk || StatId(FFileName) != FId) Load(true);
        if (FState != sOk) return WriteFailed("the settings file cannot be read or repaired");
        std::string error;
        if (!WriteTree(error)) return WriteFailed(error);
        FLog.clear();
        FWriteFailing = false;
        return true;
    }

    void Reset() {
        ResetState();
        FFileName.clear();
        FReport.clear();
    }

    std::string TakeReport() { return std::exchange(FReport, std::string()); }

    void SetBeforeRenameHook(std::function<bool(const std::string&)> hook) { FBeforeRename = std::move(hook); }

private:
    enum TState { sOk, sUnreadable, sDamagedInPlace };

    // Writes the tree over the store, under the lock the caller holds.
    bool WriteTree(std::string& error) {
        const std::string target = ResolveSymlinks(FFileName);
        RemoveStrayTemps(target);
        struct stat st;
        const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
        std::string tmp;
        if (!WriteTemp(target, Serialize(FTree), mode, tmp, error)) return false;
        if (FBeforeRename && !FBeforeRename(tmp)) {
            error = "the write was interrupted";
            return false;
        }
        if (::rename(tmp.c_str(), target.c_str()) != 0) {
            int err = errno;
            ::unlink(tmp.c_str());
            error = "cannot rename " + tmp + ": " + ErrnoText(err);
            return false;
        }
        FId = StatId(FFileName);
        FUnsaved = false;
        return true;
    }

    void ResetState() {
        FTree = Tree();
        FLog.clear();
        FId = FileId();
        FLoaded = false;
        FState = sOk;
        FWriteFailing = false;
        FUnsaved = false;
    }

    void Report(const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        if (!FReport.empty()) FReport += "\n";
        FReport += message;
    }

    bool WriteFailed(const std::string& why) {
        if (!FWriteFailing) Report("The settings could not be saved to " + FFileName + ": " + why);
        FWriteFailing = true;
        return false;
    }

    // Reads the file into a fresh tree and replays the unwritten changes. A
    // file damaged in places keeps every value that parses; it is moved
    // aside (under the lock, and only when it is still the file that was
    // read) and what was read of it is written back at once. A file that is
    // no store at all is moved aside and the store starts empty.
    void Load(bool locked) {
        const TState oldState = FState;
        FLoaded = true;
        for (int attempt = 0;; ++attempt) {
            FTree = Tree();
            FState = sOk;
            std::string text;
            int err = 0;
            if (!ReadStore(text, err)) {
                if (err != ENOENT) {
                    FState = sUnreadable;
                    if (oldState != sUnreadable)
                        Report("The settings file " + FFileName + " cannot be read: " + ErrnoText(err));
                }
                break;
            }
            Parser parser(text, FTree);
            const bool isStore = parser.Run();
            if (isStore && !parser.Damaged()) break;
            // When another process replaced the damaged file meanwhile, read
            // what is there now.
            if (!MoveAside(parser.Problems(), isStore, locked, oldState) || attempt >= 3) break;
        }
        for (const auto& c : FLog) Apply(FTree, c);
    }

    // The whole file and its identity in FId; false with Err when it cannot
    // be read (ENOENT: there is none).
    bool ReadStore(std::string& text, int& err) {
        int fd = ::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            FId = err == ENOENT ? FileId() : StatId(FFileName);
            return false;
        }
        struct stat st;
        const bool statOk = ::fstat(fd, &st) == 0;
        if (!statOk || S_ISDIR(st.st_mode)) {
            err = statOk ? EISDIR : errno;
            ::close(fd);
            FId = StatId(FFileName);
            return false;
        }
        FId = FileId::Of(st);
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                ::close(fd);
                return false;
            }
            if (n == 0) break;
            text.append(buf, size_t(n));
        }
        ::close(fd);
        return true;
    }

    // Moves the damaged file that was read aside and reports it; what was
    // read of it (the tree) then takes its place. True when the file had
    // been replaced meanwhile, so it is to be read again.
    bool MoveAside(const std::string& why, bool partlyRead, bool locked, TState oldState) {
        std::unique_ptr<StoreLock> lock;
        if (!locked) lock = std::make_unique<StoreLock>(FFileName + ".lock");
        if (StatId(FFileName) != FId) return true;
        std::string bad;
        const int err = MoveToFreeName(FFileName, bad);
        if (err != 0) {
            FState = sDamagedInPlace;
            if (oldState != sDamagedInPlace)
                Report("The settings file " + FFileName + " is damaged (" + why + ") and could not be moved to " +
                       bad + ": " + ErrnoText(err) + ". Settings are not saved until it is repaired.");
            return false;
        }
        FId = FileId();
        const bool kept = partlyRead && !IsEmpty(FTree);
        Report("The settings file " + FFileName + " was damaged (" + why + ") and has been moved to " + bad +
               (kept ? "; everything else in it that could be read is kept" : ""));
        if (!kept) return false;
        // Written now, not with the next change: a run that changes nothing
        // must not leave the store without them.
        FUnsaved = true;
        std::string error;
        if (lock && !lock->Held()) return false;  // the next write takes the lock and writes them
        if (!WriteTree(error)) WriteFailed(error);
        return false;
    }

    // Renames Name to the first of Name.bad, Name.bad.2, Name.bad.3, ...
    // that does not exist: each damaged store keeps a copy of its own, and
    // no earlier copy is ever replaced. 0 with the name in Moved, or the
    // error (Moved then names the copy that could not be made).
    static int MoveToFreeName(const std::string& name, std::string& moved) {
        constexpr int MostCopies = 10000;
        for (int n = 1; n <= MostCopies; ++n) {
            moved = name + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
            const int err = RenameNoReplace(name, moved);
            if (err != EEXIST) return err;
        }
        return EEXIST;
    }

    // rename() that fails with EEXIST instead of replacing an existing To.
    static int RenameNoReplace(const std::string& from, const std::string& to) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        int err = errno;
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
        // A file system without the no-replace rename: a second link fails
        // when the name exists; where links are not supported either, a
        // look at the name must do (the store's lock keeps our own
        // processes from racing here).
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return 0;
        }
        err = errno;
        if (err == EEXIST) return err;
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) return EEXIST;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    // ".<name>." of the temporary files beside Target, short enough for the
    // file system's limit on a name with the ".xxxxxx.tmp" that follows.
    static std::string TempPrefix(const std::string& target) {
        std::string base = ExtractFileName(target);
        if (base.size() > NAME_MAX - 13) base.resize(NAME_MAX - 13);
        return "." + base + ".";
    }

    // Under the lock no other writer has a temporary file open, so any left
    // in the folder is a remnant of a crash.
    static void RemoveStrayTemps(const std::string& target) {
        const std::string dir = ExtractFilePath(target);
        const std::string prefix = TempPrefix(target);
        for (const auto& n : ListFolder(dir.empty() ? "." : dir, false))
            if (StartsStr(prefix, n) && EndsStr(".tmp", n) && n.size() == prefix.size() + 10)
                ::unlink((dir + n).c_str());
    }

    static bool WriteTemp(const std::string& target, const std::string& data, mode_t mode, std::string& tmp,
                          std::string& error) {
        static std::mt19937_64 rng{std::random_device{}() ^ uint64_t(::getpid())};
        static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            std::string suffix;
            for (int i = 0; i < 6; ++i) suffix.push_back(chars[rng() % 36]);
            tmp = ExtractFilePath(target) + TempPrefix(target) + suffix + ".tmp";
            fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            error = "cannot create a temporary file: " + ErrnoText(errno);
            return false;
        }
        const char* p = data.data();
        size_t left = data.size();
        int err = 0;
        while (left > 0 && !err) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno != EINTR) err = errno;
                continue;
            }
            p += n;
            left -= size_t(n);
        }
        (void)::fchmod(fd, mode);
        if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
        if (err) {
            ::unlink(tmp.c_str());
            error = "cannot write " + tmp + ": " + ErrnoText(err);
            return false;
        }
        return true;
    }

    std::string FFileName;
    Tree FTree;
    std::vector<Change> FLog;  // changes not yet in the file, in order
    FileId FId;                // the file the tree was read from or written to
    bool FLoaded = false;
    TState FState = sOk;
    bool FWriteFailing = false;
    bool FUnsaved = false;  // the tree holds values the file has lost (a damaged file's)
    std::string FReport;
    std::function<bool(const std::string&)> FBeforeRename;
};

Store& TheStore() {
    static Store store;
    return store;
}

uint32_t ToUInt32(const std::string& data) {
    uint32_t d = 0;
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(data[size_t(i)]);
    return d;
}

std::string DwordBytes(uint32_t d) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char((d >> (8 * i)) & 0xff);
    return s;
}

TRegDataType DataTypeOf(uint32_t type) {
    switch (type) {
    case REG_NONE: return rdNone;
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_BINARY: return rdBinary;
    case REG_DWORD: return rdInteger;
    case REG_MULTI_SZ: return rdMultiString;
    default: return rdUnknown;
    }
}

}  // namespace

// ---------------------------------------------------------------- RegistryStore

namespace RegistryStore {

std::string FileName() { return ConfigFolder() + "registry.reg"; }

void Reset() {
    std::lock_guard<std::recursive_mutex> guard(TheStore().Mutex);
    TheStore().Reset();
}

std::string TakeDamageReport() {
    std::lock_guard<std::recursive_mutex> guard(TheStore().Mutex);
    return TheStore().TakeReport();
}

void SetBeforeRenameHook(std::function<bool(const std::string& tempFile)> hook) {
    std::lock_guard<std::recursive_mutex> guard(TheStore().Mutex);
    TheStore().SetBeforeRenameHook(std::move(hook));
}

}  // namespace RegistryStore

// ---------------------------------------------------------------- TRegistry

struct TRegistry::Impl {
    HKEY Root = HKEY_CURRENT_USER;
    bool HasKey = false;
    KeyPath Path;  // of the open key
    std::string CurrentPath;
    bool ReadOnly = false;
    bool Dirty = false;  // changes made since the key was opened

    // The parts of Key: from the root when it begins with "\", else below the
    // open key (or the root when none is open).
    KeyPath Resolve(const std::string& key) const {
        KeyPath parts = (!key.empty() && key[0] == '\\') || !HasKey ? KeyPath() : Path;
        for (auto& p : SplitKeyPath(key)) parts.push_back(std::move(p));
        return parts;
    }
    const KeyPath& CurrentParts() const {
        static const KeyPath none;
        return HasKey ? Path : none;
    }
    RegKey* CurrentKey(Tree& t) const { return t.Find(Root, CurrentParts()); }
    RegValue* FindValue(Tree& t, const std::string& name) const {
        RegKey* k = CurrentKey(t);
        return k ? k->FindValue(name) : nullptr;
    }
    void Close() {
        if (Dirty) TheStore().Commit();
        Dirty = false;
        HasKey = false;
        ReadOnly = false;
        Path.clear();
        CurrentPath.clear();
    }
    void Put(const std::string& name, uint32_t type, std::string data) {
        Store& s = TheStore();
        Tree& t = s.Validate();
        if (ReadOnly || !CurrentKey(t)) throw ERegistryException(Format(SRegSetDataFailed, {name}));
        s.Record(Change{Change::SetValue, Root, CurrentParts(), name, {}, type, std::move(data)});
        Dirty = true;
    }
    // The value's bytes when it has one of Types; raises the class library's
    // error for a missing value or another type.
    const std::string& Get(const std::string& name, std::initializer_list<uint32_t> types, bool allowOthers) {
        RegValue* v = FindValue(TheStore().Validate(), name);
        bool ok = false;
        if (v) {
            for (uint32_t t : types) ok = ok || v->Type == t;
            if (allowOthers) ok = ok || (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ && v->Type != REG_DWORD);
        }
        if (!ok) throw ERegistryException(Format(SInvalidRegType, {name}));
        return v->Data;
    }
};

#define REG_GUARD std::lock_guard<std::recursive_mutex> guard(TheStore().Mutex)

TRegistry::TRegistry() : FImpl(new Impl) {}

TRegistry::~TRegistry() {
    try {
        REG_GUARD;
        FImpl->Close();
    } catch (...) {
        // Closing only reports; nothing may leave a destructor.
    }
    delete FImpl;
}

HKEY TRegistry::GetRootKey() const { return FImpl->Root; }

void TRegistry::SetRootKey(HKEY root) {
    REG_GUARD;
    if (root == FImpl->Root) return;
    FImpl->Close();
    FImpl->Root = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    REG_GUARD;
    Store& s = TheStore();
    Tree& t = s.Validate();
    KeyPath parts = FImpl->Resolve(key);
    if (!t.Find(FImpl->Root, parts)) {
        if (!canCreate || !t.Root(FImpl->Root) || !ValidKeyPath(parts)) return false;
    }
    // The path as the caller spelt it, without empty parts.
    std::string path;
    for (const auto& part : SplitKeyPath(key)) path += (path.empty() ? "" : "\\") + part;
    const bool relative = key.empty() || key[0] != '\\';
    if (relative && FImpl->HasKey && !FImpl->CurrentPath.empty())
        path = path.empty() ? FImpl->CurrentPath : FImpl->CurrentPath + "\\" + path;
    FImpl->Close();
    if (!t.Find(FImpl->Root, parts)) {
        // Closing may have written and re-read the store; create on the tree
        // as it is now.
        s.Validate();
        s.Record(Change{Change::CreateKey, FImpl->Root, parts, {}, {}, REG_NONE, {}});
        FImpl->Dirty = true;
    }
    FImpl->HasKey = true;
    FImpl->Path = std::move(parts);
    FImpl->CurrentPath = std::move(path);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    REG_GUARD;
    if (!OpenKey(key, false)) return false;
    FImpl->ReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    REG_GUARD;
    FImpl->Close();
}

const std::string& TRegistry::GetCurrentPath() const { return FImpl->CurrentPath; }

bool TRegistry::HasOpenKey() const { return FImpl->HasKey; }

bool TRegistry::KeyExists(const std::string& key) {
    REG_GUARD;
    return TheStore().Validate().Find(FImpl->Root, FImpl->Resolve(key)) != nullptr;
}

bool TRegistry::CreateKey(const std::string& key) {
    REG_GUARD;
    Store& s = TheStore();
    Tree& t = s.Validate();
    KeyPath parts = FImpl->Resolve(key);
    if (t.Find(FImpl->Root, parts)) return true;
    if (FImpl->ReadOnly || !t.Root(FImpl->Root) || !ValidKeyPath(parts))
        throw ERegistryException(Format(SRegCreateFailed, {key}));
    s.Record(Change{Change::CreateKey, FImpl->Root, std::move(parts), {}, {}, REG_NONE, {}});
    FImpl->Dirty = true;
    return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
    REG_GUARD;
    // A key argument naming no key at all never deletes the open key or a
    // root with everything below it.
    if (SplitKeyPath(key).empty() || FImpl->ReadOnly) return false;
    Store& s = TheStore();
    KeyPath parts = FImpl->Resolve(key);
    if (!s.Validate().Find(FImpl->Root, parts)) return false;
    s.Record(Change{Change::DeleteKey, FImpl->Root, std::move(parts), {}, {}, REG_NONE, {}});
    FImpl->Dirty = true;
    return true;
}

bool TRegistry::ValueExists(const std::string& name) {
    REG_GUARD;
    return FImpl->FindValue(TheStore().Validate(), name) != nullptr;
}

bool TRegistry::DeleteValue(const std::string& name) {
    REG_GUARD;
    Store& s = TheStore();
    if (FImpl->ReadOnly || !FImpl->FindValue(s.Validate(), name)) return false;
    s.Record(Change{Change::DeleteValue, FImpl->Root, FImpl->CurrentParts(), name, {}, REG_NONE, {}});
    FImpl->Dirty = true;
    return true;
}

bool TRegistry::RenameValue(const std::string& oldName, const std::string& newName) {
    REG_GUARD;
    Store& s = TheStore();
    Tree& t = s.Validate();
    RegValue* v = FImpl->FindValue(t, oldName);
    if (FImpl->ReadOnly || !v) return false;
    RegValue* other = FImpl->FindValue(t, newName);
    if (other && other != v) return false;  // never overwrites another value
    s.Record(Change{Change::RenameValue, FImpl->Root, FImpl->CurrentParts(), oldName, newName, REG_NONE, {}});
    FImpl->Dirty = true;
    return true;
}

void TRegistry::GetKeyNames(TStrings& strings) {
    REG_GUARD;
    strings.Clear();
    if (RegKey* k = FImpl->CurrentKey(TheStore().Validate()))
        for (const auto& [name, sub] : k->SubKeys) strings.Add(sub->Name);
}

void TRegistry::GetValueNames(TStrings& strings) {
    REG_GUARD;
    strings.Clear();
    if (RegKey* k = FImpl->CurrentKey(TheStore().Validate()))
        for (const auto& v : k->Values) strings.Add(v.Name);
}

bool TRegistry::HasSubKeys() {
    REG_GUARD;
    RegKey* k = FImpl->CurrentKey(TheStore().Validate());
    return k && !k->SubKeys.empty();
}

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) {
    REG_GUARD;
    info = TRegDataInfo();
    RegValue* v = FImpl->FindValue(TheStore().Validate(), name);
    if (!v) return false;
    info.RegData = DataTypeOf(v->Type);
    info.DataSize = int(v->Data.size());
    return true;
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

int TRegistry::GetDataSize(const std::string& name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.DataSize : -1;
}

std::string TRegistry::ReadString(const std::string& name) {
    REG_GUARD;
    RegValue* v = FImpl->FindValue(TheStore().Validate(), name);
    if (!v || v->Data.empty()) return std::string();
    if (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ) throw ERegistryException(Format(SInvalidRegType, {name}));
    // The text ends at its NUL, as the registry hands it out.
    size_t end = v->Data.find('\0');
    return end == std::string::npos ? v->Data : v->Data.substr(0, end);
}

int TRegistry::ReadInteger(const std::string& name) {
    REG_GUARD;
    const std::string& data = FImpl->Get(name, {REG_DWORD}, false);
    if (data.size() != 4) throw ERegistryException(Format(SInvalidRegType, {name}));
    return int(ToUInt32(data));
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

std::string TRegistry::ReadBinaryData(const std::string& name) {
    REG_GUARD;
    return FImpl->Get(name, {REG_BINARY}, true);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    REG_GUARD;
    FImpl->Put(name, REG_SZ, value + '\0');
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
    REG_GUARD;
    FImpl->Put(name, REG_EXPAND_SZ, value + '\0');
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    REG_GUARD;
    FImpl->Put(name, REG_DWORD, DwordBytes(uint32_t(value)));
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const std::string& name, const std::string& data) {
    REG_GUARD;
    FImpl->Put(name, REG_BINARY, data);
}

void TRegistry::WriteDate(const std::string& name, double value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    WriteBinaryData(name, bytes);
}

void TRegistry::WriteCurrency(const std::string& name, int64_t scaledValue) {
    std::string bytes(sizeof scaledValue, '\0');
    std::memcpy(bytes.data(), &scaledValue, sizeof scaledValue);
    WriteBinaryData(name, bytes);
}

// ---------------------------------------------------------------- TRegIniFile

TRegIniFile::TRegIniFile(const std::string& key, HKEY root) : FKey(key), FRoot(root) {}

TRegIniFile::~TRegIniFile() = default;

std::string TRegIniFile::SectionKey(const std::string& section) const {
    std::string key = "\\" + FKey;
    if (!section.empty()) key += "\\" + section;
    return key;
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
    TRegistry reg;
    reg.SetRootKey(FRoot);
    if (!reg.OpenKeyReadOnly(SectionKey(section))) return def;
    switch (reg.GetDataType(ident)) {
    case rdString:
    case rdExpandString: return reg.ReadString(ident);
    // A number written by WriteInteger reads as its text, not as an error.
    case rdInteger: return reg.GetDataSize(ident) == 4 ? IntToStr(reg.ReadInteger(ident)) : def;
    default: return def;
    }
}

int TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
    TRegistry reg;
    reg.SetRootKey(FRoot);
    if (!reg.OpenKeyReadOnly(SectionKey(section))) return def;
    switch (reg.GetDataType(ident)) {
    case rdInteger: return reg.GetDataSize(ident) == 4 ? reg.ReadInteger(ident) : def;
    case rdString:
    case rdExpandString: return StrToIntDef(reg.ReadString(ident), def);
    default: return def;
    }
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

// Opens the section's key for a write, creating it; raises when it cannot.
static void OpenForWrite(TRegistry& reg, HKEY root, const std::string& key) {
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, true)) throw ERegistryException(Format(SRegCreateFailed, {key}));
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    TRegistry reg;
    OpenForWrite(reg, FRoot, SectionKey(section));
    reg.WriteString(ident, value);
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    TRegistry reg;
    OpenForWrite(reg, FRoot, SectionKey(section));
    // A number kept as text stays text, so a reader of the text still finds it.
    if (reg.GetDataType(ident) == rdString) reg.WriteString(ident, IntToStr(value));
    else reg.WriteInteger(ident, value);
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteInteger(section, ident, value ? 1 : 0);
}

void TRegIniFile::ReadSection(const std::string& section, TStrings& strings) {
    strings.Clear();
    TRegistry reg;
    reg.SetRootKey(FRoot);
    if (reg.OpenKeyReadOnly(SectionKey(section))) reg.GetValueNames(strings);
}

void TRegIniFile::ReadSections(TStrings& strings) {
    strings.Clear();
    TRegistry reg;
    reg.SetRootKey(FRoot);
    if (reg.OpenKeyReadOnly(SectionKey(std::string()))) reg.GetKeyNames(strings);
}

void TRegIniFile::ReadSectionValues(const std::string& section, TStrings& strings) {
    TStringList names;
    ReadSection(section, names);
    strings.Clear();
    for (int i = 0; i < names.GetCount(); ++i) strings.Add(names[i] + "=" + ReadString(section, names[i], ""));
}

void TRegIniFile::EraseSection(const std::string& section) {
    TRegistry reg;
    reg.SetRootKey(FRoot);
    if (reg.OpenKey(SectionKey(std::string()), false)) reg.DeleteKey(section);
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    TRegistry reg;
    reg.SetRootKey(FRoot);
    if (reg.OpenKey(SectionKey(section), false)) reg.DeleteValue(ident);
}
