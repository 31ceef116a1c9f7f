#include "app/synglb.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "app/WinFileNames.h"
#include "app/brcc32/Brcc32.h"
#include "components/shell/RegistryEnhanced.h"
#include "editor/CodeEdit.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"

// ---------------------------------------------------------------- the IDE

namespace {

// The IDE keys, newest first; C++Builder last.
const char* const DelphiKeys[] = {
    "\\Software\\Borland\\Delphi\\5.0",
    "\\Software\\Borland\\Delphi\\4.0",
    "\\Software\\Borland\\Delphi\\3.0",
    "\\Software\\Borland\\Delphi\\2.0",
};
// Tried only after every key above.
const char* const BuilderKey = "\\Software\\Borland\\C++Builder\\1.0";

// A string value of a key that opens without being created; '' when the
// key, the value or a string is missing (a value of another type counts as
// missing).
std::string ReadStoreString(HKEY root, const std::string& key, const std::string& name) {
    // Any exception from the registry access also yields '', so callers see one result for every
    // kind of failure.
    try {
        TRegistry r;
        r.SetRootKey(root);
        if (!r.OpenKeyReadOnly(key) || !r.ValueExists(name)) return std::string();
        TRegDataType t = r.GetDataType(name);
        if (t != rdString && t != rdExpandString) return std::string();
        return r.ReadString(name);
    } catch (const Exception&) {
        return std::string();
    }
}

std::string RootDirOf(const char* key) { return ReadStoreString(HKEY_LOCAL_MACHINE, key, "RootDir"); }

// RootDir + Tool as a name of this system: the existing file it stands for,
// or the name as written (with "/") when there is none.
std::string ToolName(const std::string& rootDir, const char* tool, bool& exists) {
    // RootDir and Tool are joined as written, backslashes and all, before FindWindowsName looks
    // for the file they name.
    const std::string written = rootDir + tool;
    std::string found = FindWindowsName(written);
    exists = !found.empty();
    return exists ? found : SlashedName(written);
}

std::string ToolPath(const char* tool) {
    std::string result;
    bool exists = false;
    // The walk stops at the first key whose tool exists; when none exists, the result is the
    // written name from the last key that had a RootDir.
    for (const char* key : DelphiKeys) {
        if (exists) break;
        std::string root = RootDirOf(key);
        if (!root.empty()) result = ToolName(root, tool, exists);
    }
    if (exists) return result;
    // BuilderKey is read only when no key above gave an existing tool, and its written name
    // replaces theirs when its RootDir is set; so '' comes back only when no key records a
    // RootDir.
    std::string root = RootDirOf(BuilderKey);
    if (!root.empty()) result = ToolName(root, tool, exists);
    return result;
}

}  // namespace

// The first recorded RootDir, in the order DelphiKeys then BuilderKey; '' when none is recorded.
std::string GetIdeRootDir() {
    for (const char* key : DelphiKeys) {
        std::string root = RootDirOf(key);
        if (!root.empty()) return root;
    }
    return RootDirOf(BuilderKey);
}

std::string CompilerStandIn() { return ProgramFolder() + "brisko-dcc32"; }

std::string FreePascalCompiler() {
    // When BRISKO_FPC is set, only the program it names is looked up; "fpc" is not tried as well.
    std::string named = GetEnvironmentVariable("BRISKO_FPC");
    if (!named.empty()) return FindOnPath(named);
    return FindOnPath("fpc");
}

std::string GetCompilerPath() {
    std::string path = ToolPath("\\Bin\\DCC32.EXE");
    // No IDE recorded: the stand-in runs Free Pascal in its place.
    if (path.empty() && GetIdeRootDir().empty() && !FreePascalCompiler().empty()) return CompilerStandIn();
    return path;
}

std::string ResourceCompilerStandIn() { return ProgramFolder() + "brisko-brcc32"; }

std::string GetResourceCompilerPath() {
    std::string path = ToolPath("\\Bin\\BRCC32.EXE");
    // No IDE recorded: the stand-in runs MinGW's windres in its place.
    if (path.empty() && GetIdeRootDir().empty() && !WindresProgram().empty()) return ResourceCompilerStandIn();
    return path;
}

std::string GetIdeLibraryPath() {
    auto library = [](const char* key, const char* name) {
        return ReadStoreString(HKEY_CURRENT_USER, std::string(key) + "\\Library", name);
    };
    // The newest key's "Search Path" is used alone when it is set.
    std::string path = library(DelphiKeys[0], "Search Path");
    if (!path.empty()) return path;
    path = library(DelphiKeys[1], "Search Path");
    if (!path.empty()) {
        // For the second key its "Browsing Path" goes in front of the search path, joined by ';'.
        std::string browsing = library(DelphiKeys[1], "Browsing Path");
        return browsing.empty() ? path : browsing + ";" + path;
    }
    for (const char* key : {DelphiKeys[2], DelphiKeys[3], BuilderKey}) {
        // The older keys spell the value "SearchPath", without the blank.
        path = library(key, "SearchPath");
        if (!path.empty()) return path;
    }
    return std::string();
}

// On success FileName becomes the found name; when it is empty or nothing is found it stays as it
// was.
void FindOnLibraryPath(std::string& fileName, const std::string& baseFolder) {
    if (fileName.empty()) return;
    std::string name = fileName;
    // Only a name with no dot anywhere gets ".pas"; a dot in a folder part counts, so "lib.d/unit"
    // gets none.
    if (name.find('.') == std::string::npos) name += ".pas";
    // The base folder is tried before any library entry.
    std::string found = FindWindowsName(name, baseFolder);
    if (!found.empty()) {
        fileName = found;
        return;
    }
    std::vector<std::string> entries;
    const std::string path = GetIdeLibraryPath();
    size_t start = 0;
    // Empty entries are kept: an empty path gives one, and "a;;b;" gives "a", "", "b" and "",
    // which the loop below skips.
    while (start <= path.size()) {
        size_t semi = path.find(';', start);
        if (semi == std::string::npos) semi = path.size();
        entries.push_back(path.substr(start, semi - start));
        start = semi + 1;
    }
    bool rootRead = false;
    std::string root;
    // Entries are tried last to first, so a match in a later entry wins over one in an earlier
    // entry.
    for (size_t i = entries.size(); i-- > 0;) {
        std::string entry = entries[i];
        if (entry.empty()) continue;
        if (ContainsText(entry, "$(DELPHI)")) {
            // The IDE root is read at most once, on the first entry naming $(DELPHI); the
            // replacement ignores case.
            if (!rootRead) root = GetIdeRootDir();
            rootRead = true;
            entry = StringReplace(entry, "$(DELPHI)", root, rfReplaceAll | rfIgnoreCase);
        }
        // Each entry gets a trailing separator before the name is added: "C:\\Lib" becomes
        // "C:\\Lib\\".
        if (entry.back() != '\\' && entry.back() != '/') entry += '\\';
        found = FindWindowsName(entry + name, baseFolder);
        if (!found.empty()) {
            fileName = found;
            return;
        }
    }
}

namespace {

// State of one depth-first search for a file name: Device is the start's file system, and Seen
// holds the (device, inode) pairs of folders already entered, so no folder is walked twice.
struct TTreeWalk {
    std::string Name;
    // Points at the caller's callback, which must outlive the walk; an empty function is never
    // called.
    const std::function<void()>* Idle;
    dev_t Device = 0;
    std::set<std::pair<dev_t, ino_t>> Seen;
    std::string Result;
    int Folders = 0;

    void Visit(const std::string& folder) {
        // Idle runs on every 256th folder visited, and again after each folder that holds a match.
        if (Idle && *Idle && ++Folders % 256 == 0) (*Idle)();
        DIR* d = ::opendir(folder.c_str());
        if (!d) return;  // unreadable: nothing to find there
        std::string exact, other;
        std::vector<std::string> subfolders;
        while (struct dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            const std::string full = folder + n;
            struct stat st;
            // lstat does not follow links, so a link to a folder is never taken as a subfolder and
            // is not walked.
            if (::lstat(full.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                // Another file system (a mount below the start) is not walked.
                if (st.st_dev == Device) subfolders.push_back(n);
                continue;
            }
            // Names compare without regard to case; all of a folder's entries are read before any
            // subfolder is entered.
            if (!SameText(n, Name)) continue;
            // A link to a regular file counts as the file.
            if (S_ISLNK(st.st_mode) && (::stat(full.c_str(), &st) != 0)) continue;
            if (!S_ISREG(st.st_mode)) continue;
            // Within one folder a name of exactly the wanted case wins; among the others the
            // bytewise smallest, so for "unit.pas" the name "Unit.PAS" beats "unit.Pas".
            if (n == Name) exact = n;
            else if (other.empty() || n < other) other = n;
        }
        ::closedir(d);
        if (!exact.empty() || !other.empty()) {
            // Every later match overwrites Result, so the walk returns the last match it meets:
            // one in a subfolder beats one in its parent.
            Result = folder + (exact.empty() ? other : exact);
            if (Idle && *Idle) (*Idle)();
        }
        // Sorted order makes the walk, and so its result, the same from run to run.
        std::sort(subfolders.begin(), subfolders.end());
        for (const std::string& s : subfolders) {
            const std::string sub = folder + s + "/";
            struct stat st;
            // A folder already in Seen is skipped, as is one lstat cannot reach.
            if (::lstat(sub.c_str(), &st) != 0 || !Seen.insert({st.st_dev, st.st_ino}).second) continue;
            Visit(sub);
        }
    }
};

}  // namespace

std::string SearchFileInTree(const std::string& startFolder, const std::string& fileName,
                             const std::function<void()>& idle) {
    // '' for an empty start or name, and when the start is no existing folder (a link to one is
    // followed).
    if (startFolder.empty() || fileName.empty()) return std::string();
    // The start is made absolute and ends in a separator, so each name below is formed by plain
    // joining.
    const std::string start = IncludeTrailingPathDelimiter(ExpandFileName(startFolder));
    struct stat st;
    if (::stat(start.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    TTreeWalk walk;
    walk.Name = fileName;
    walk.Idle = &idle;
    walk.Device = st.st_dev;
    // The start is marked seen, so nothing below can lead back into it.
    walk.Seen.insert({st.st_dev, st.st_ino});
    walk.Visit(start);
    return walk.Result;
}

std::string SearchTreeStartFolder() {
    const std::string root = GetIdeRootDir();
    if (!root.empty()) {
        // The IDE root is used only when FindWindowsName finds it; otherwise the home folder.
        std::string folder = FindWindowsName(root, std::string(), true);
        if (!folder.empty()) return folder;
    }
    return HomeFolder();
}

// ---------------------------------------------------------------- highlighting

TColor CommentColor = 0x800000;
TColor ResWordColor = 0;
TColor NumberColor = 255;
TColor StringColor = 32768;
TColor TextColor = 0;
TFontStyles CommentStyle = fsItalic;
TFontStyles ReservedStyle = fsBold;
TFontStyles IntegerStyle = 0;
TFontStyles StringStyle = 0;
TFontStyles TextStyle = 0;

namespace {

const char* const SettingsKey = "\\Software\\Vorn\\Tadrix\\";

// One setting: the registry names of a colour and a style and the globals they fill. ReadDefault
// and ReadDefaultLetters apply when a stored value is missing or unreadable; ResetDefault and
// ResetStyle are what ResetHighlightSettings puts back.
struct THighlightValue {
    const char* ColorName;
    TColor* Color;
    TColor ReadDefault;
    TColor ResetDefault;
    const char* StyleName;
    TFontStyles* Style;
    const char* ReadDefaultLetters;
    TFontStyles ResetStyle;
};

// The read, save and reset loops all walk these rows.
const THighlightValue HighlightValues[] = {
    {"CommentColor", &CommentColor, 0x800000, 0x800000, "CommentStyle", &CommentStyle, "I", fsItalic},
    {"ResWordColor", &ResWordColor, 0, 0, "ReservedStyle", &ReservedStyle, "B", fsBold},
    {"NumberColor", &NumberColor, 255, 0, "IntegerStyle", &IntegerStyle, "", 0},
    {"StringColor", &StringColor, 32768, 32768, "StringStyle", &StringStyle, "", 0},
    {"TextColor", &TextColor, 0, 0, "TextStyle", &TextStyle, "", 0},
};

}  // namespace

// Letters always come in the order U, I, B and other style bits are dropped, so bold with italic
// gives "IB".
std::string StyleToLetters(TFontStyles style) {
    std::string s;
    if (style & fsUnderline) s += 'U';
    if (style & fsItalic) s += 'I';
    if (style & fsBold) s += 'B';
    return s;
}

// Letters may stand in any order and other characters are ignored, but case matters: "bi" gives no
// style.
TFontStyles LettersToStyle(const std::string& letters) {
    TFontStyles style = 0;
    if (letters.find('U') != std::string::npos) style |= fsUnderline;
    if (letters.find('I') != std::string::npos) style |= fsItalic;
    if (letters.find('B') != std::string::npos) style |= fsBold;
    return style;
}

void ReadHighlightSettings(TRegistryEnhanced& reg) {
    reg.SetKey(SettingsKey);
    reg.SetRootKey(hkCurrentUser);
    for (const THighlightValue& v : HighlightValues) {
        // A stored integer is used as it is; a string is trimmed and parsed, and one that is no
        // number, or a value of any other type, leaves ReadDefault.
        TVariant c = reg.ReadValueDef(v.ColorName, TVariant(int(v.ReadDefault)));
        int n = int(v.ReadDefault);
        if (c.VarType() == varInteger) n = c.AsInteger();
        else if (c.VarType() == varString && !TryStrToInt(Trim(c.AsString()), n)) n = int(v.ReadDefault);
        *v.Color = TColor(n);
        TVariant s = reg.ReadValueDef(v.StyleName, TVariant(v.ReadDefaultLetters));
        *v.Style = LettersToStyle(s.VarType() == varString ? s.AsString() : std::string(v.ReadDefaultLetters));
    }
}

void SaveHighlightSettings(TRegistryEnhanced& reg) {
    reg.SetKey(SettingsKey);
    reg.SetRootKey(hkCurrentUser);
    // All colours are written before all styles.
    for (const THighlightValue& v : HighlightValues) reg.WriteValue(v.ColorName, TVariant(int(*v.Color)));
    for (const THighlightValue& v : HighlightValues) reg.WriteValue(v.StyleName, TVariant(StyleToLetters(*v.Style)));
}

// Only the globals change; nothing is stored until SaveHighlightSettings runs.
void ResetHighlightSettings() {
    for (const THighlightValue& v : HighlightValues) {
        *v.Color = v.ResetDefault;
        *v.Style = v.ResetStyle;
    }
}

namespace {

// Word separators of the Object Pascal highlighting; TAB separates words as
// a blank does.
const char* const PascalSeparators = "\t ()*+-./:;=^{}";

void ApplyHighlight(TCodeEdit& editor, TKeywordList& words, TStartStopKeyList& keys, const TStrings& resWords) {
    // Every keyword and start-stop key is added in this one context.
    constexpr uint16_t context = 1;
    // Both lists are cleared first, so applying again does not add each word twice.
    words.Clear();
    editor.SetSeparators(PascalSeparators);
    words.BeginUpdate();
    for (int i = 0; i < resWords.GetCount(); ++i)
        words.AddKeyword(resWords[i], koWholeWord, ReservedStyle, context, 0, -1, ResWordColor);
    // Each digit is a keyword of its own, added without the whole-word option the reserved words
    // get.
    for (char d = '0'; d <= '9'; ++d) words.AddKeyword(std::string(1, d), 0, IntegerStyle, context, 0, -1, NumberColor);
    words.EndUpdate();
    keys.Clear();
    keys.AddStartStopKey("{", "}", koMatchCase, CommentStyle, context, 0, -1, CommentColor, false);
    keys.AddStartStopKey("(*", "*)", koMatchCase, CommentStyle, context, 0, -1, CommentColor, false);
    keys.AddStartStopKey("'", "'", koMatchCase, StringStyle, context, 0, -1, StringColor, true);
    // An empty stop string for "//".
    keys.AddStartStopKey("//", "", koMatchCase, CommentStyle, context, 0, -1, CommentColor, true);
    editor.GetFont().SetStyle(TextStyle);
    editor.GetFont().SetColor(TextColor);
    // The editor is given pointers to the lists, so they must outlive its use of them.
    editor.SetKeywords(&words);
    editor.SetStartStopKeys(&keys);
    editor.SetApplyKeyWords(true);
    editor.SetApplyStartStopKeys(true);
    // Reapplying once the lists and flags are set colours the text already in the editor.
    editor.ReApplyKeywords();
}

}  // namespace

void LoadHighlightSettings(TCodeEdit& editor, TRegistryEnhanced& reg, THold& resWords) {
    // Keyword applying is off while the settings are read; ApplyHighlight turns it back on.
    editor.SetApplyKeyWords(false);
    ReadHighlightSettings(reg);
    ApplyHighlight(editor, editor.GetSetupKeywords(lsPascal), editor.GetSetupStartStopKeys(lsPascal),
                   resWords.GetHolder());
}

void ApplyHighlightSample(TCodeEdit& editor, THold& resWords) {
    // Static, because the editor keeps pointers to them; every sample editor shares this one pair,
    // refilled on each call.
    static TKeywordList sampleWords;
    static TStartStopKeyList sampleKeys;
    ApplyHighlight(editor, sampleWords, sampleKeys, resWords.GetHolder());
}

// ---------------------------------------------------------------- delimiters

namespace {

// ASCII letters and digits only: an underscore or any other byte ends a word.
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsOpener(const std::string& word) {
    return word == "begin" || word == "try" || word == "case" || word == "type";
}

struct TWord {
    int64_t Start;
    std::string Text;  // lower-cased
};

// The words of Text[From, To), lower-cased; only letters and digits make
// words.
std::vector<TWord> WordsOf(const std::string& text, int64_t from, int64_t to) {
    std::vector<TWord> out;
    // From and To are clamped to the text, so out-of-range bounds just give fewer words.
    int64_t i = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, int64_t(text.size()));
    while (i < to) {
        if (!IsWordChar(text[size_t(i)])) {
            ++i;
            continue;
        }
        int64_t j = i;
        while (j < to && IsWordChar(text[size_t(j)])) ++j;
        out.push_back({i, LowerCase(text.substr(size_t(i), size_t(j - i)))});
        i = j;
    }
    return out;
}

void SelectRange(TCodeEdit& editor, int64_t start, int64_t length) {
    editor.SetSelStart(start);
    editor.SetSelLength(length);
}

}  // namespace

std::string MatchDelimiter(TCodeEdit& editor) {
    const std::string text = editor.GetText();
    const int64_t caret = editor.GetSelStart();
    // '\0' when the caret is at or past the end.
    const char c = caret >= 0 && caret < int64_t(text.size()) ? text[size_t(caret)] : '\0';
    std::string key;
    int64_t at = caret;
    if (c != '\0' && std::string_view("[{]})('\"").find(c) != std::string_view::npos) {
        key = std::string(1, c);
    } else {
        // Otherwise the word at the caret is the key, and the caret moves to that word's start so
        // the search begins there.
        key = editor.WordAtCaret();
        editor.SetSelCol(editor.GetWordStart());
        at = editor.GetSelStart();
    }
    key = LowerCase(key);

    // The caret's line ends at CR or LF; '' comes back whether or not a partner was found.
    if (key == "'" || key == "\"") {
        // The same quote further on the caret's line.
        for (int64_t i = at + 1; i < int64_t(text.size()) && text[size_t(i)] != '\r' && text[size_t(i)] != '\n'; ++i)
            if (text[size_t(i)] == key[0]) {
                SelectRange(editor, i, 1);
                break;
            }
        return std::string();
    }

    static const std::pair<char, char> brackets[] = {{'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}};
    for (const auto& [open, close] : brackets) {
        // A pair is used only for a one-character key equal to one of its two characters.
        if (key.size() != 1 || (key[0] != open && key[0] != close)) continue;
        const bool forward = key[0] == open;
        const char partner = forward ? close : open;
        // Depth counts nested brackets of the same kind, strings and comments included: in
        // "(a(b)c)" with the caret at 0, the "(" at 2 raises it to 2, the ")" at 4 lowers it to 1,
        // and the ")" at 6 is selected.
        int depth = 1;
        for (int64_t i = forward ? at + 1 : at - 1; i >= 0 && i < int64_t(text.size()); i += forward ? 1 : -1) {
            if (text[size_t(i)] == key[0]) ++depth;
            else if (text[size_t(i)] == partner && --depth == 0) {
                SelectRange(editor, i, 1);
                editor.ScrollInView();
                return std::string();
            }
        }
        editor.ScrollInView();
        // For example "Delimiter - ) - Not found." when an open bracket has no partner.
        return std::string("Delimiter - ") + partner + " - Not found.";
    }

    // All openers count alike: from "begin" in "begin try x end end", the second "end" is matched.
    if (IsOpener(key)) {
        int depth = 1;
        for (const TWord& w : WordsOf(text, at + int64_t(key.size()), int64_t(text.size()))) {
            if (IsOpener(w.Text)) ++depth;
            else if (w.Text == "end" && --depth == 0) {
                SelectRange(editor, w.Start, 3);
                editor.ScrollInView();
                return std::string();
            }
        }
        editor.ScrollInView();
        return "Matching end Not found.";
    }

    if (key == "end") {
        // The words before the key are read backwards; each "end" raises the depth and each opener
        // lowers it.
        const std::vector<TWord> words = WordsOf(text, 0, at - 1);
        int depth = 1;
        for (auto w = words.rbegin(); w != words.rend(); ++w) {
            if (w->Text == "end") ++depth;
            else if (IsOpener(w->Text) && --depth == 0) {
                SelectRange(editor, w->Start, int64_t(w->Text.size()));
                editor.ScrollInView();
                return std::string();
            }
        }
        editor.ScrollInView();
        return "Matching Begin, Try, Type or Case Not found.";
    }

    // Reached for any other word, an empty one included.
    return "Invalild delimiter - " + key;
}

// ---------------------------------------------------------------- small helpers

namespace {

// One step of dropping folders from the front of a folder part ("/a/b/"
// gives "/.../b/", ".../b/" gives ".../", ".../" gives '').
std::string ShortenFolderOnce(std::string folder) {
    // The root alone has no folder to drop.
    if (folder == "/") return std::string();
    const bool rooted = !folder.empty() && folder[0] == '/';
    if (rooted) folder.erase(0, 1);
    // A ".../" left by an earlier step is removed first, so the marks never stack.
    if (StartsStr(".../", folder)) folder.erase(0, 4);
    size_t slash = folder.find('/');
    // A folder part with no further '/' has nothing left to keep: ''.
    if (slash == std::string::npos) return std::string();
    folder = ".../" + folder.substr(slash + 1);
    return rooted ? "/" + folder : folder;
}

}  // namespace

// Drops folders from the front, one per step, until the result fits MaxLength or only the file
// name is left, so a long file name can still exceed it. For example, "/usr/lib/src/a.pas" with 14
// becomes "/.../lib/src/a.pas" (18 characters), then "/.../src/a.pas" (14), which fits.
std::string ShortenPath(const std::string& path, int maxLength) {
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string result = path;
    while (int64_t(result.size()) > maxLength && !folder.empty()) {
        // "/.../" steps to ".../" and then to '', leaving the file name alone.
        folder = folder == "/.../" ? ".../" : ShortenFolderOnce(folder);
        result = folder + file;
    }
    return result;
}

// The filter alternates names and patterns split by '|'; only names are counted, 1-based and
// compared without case, so "Pascal|*.pas|All|*.*" gives 2 for "all". -1 when the filter is empty
// or no name matches.
int FilterIndexOf(const std::string& filterName, const std::string& filter) {
    if (filter.empty()) return -1;
    int count = 0;
    size_t start = 0;
    // Running while start is at most the size lets a trailing '|' make one last, empty item.
    for (int item = 1; start <= filter.size(); ++item) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos) bar = filter.size();
        if (item % 2 == 1) {
            ++count;
            if (SameText(filter.substr(start, bar - start), filterName)) return count;
        }
        start = bar + 1;
    }
    return -1;
}
