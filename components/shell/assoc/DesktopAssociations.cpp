#include "components/shell/assoc/DesktopAssociations.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SysUtils.h"

namespace {

const char* const OwnTypePrefix = "text/x-brisko-";
// A line only the entries we write carry: an entry without it is someone
// else's and is never changed or removed.
const char* const OwnEntryMark = "X-Brisko-Associations=true";
const char* const DefaultSection = "[Default Applications]";
const char* const AddedSection = "[Added Associations]";
const char* const RemovedSection = "[Removed Associations]";
// What only the icon we drew carries.
const char* const OwnIconMark = "id=\"brisko-icon\"";

bool HasControlCharacter(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return true;
    return false;
}

// The extension's name for our own type and package: lower-case letters,
// digits, "+", "." and "-" as they are; any other byte as "_" and two hex
// digits, so two extensions never share a name.
std::string TypeNamePart(const std::string& ext) {
    std::string name;
    for (char ch : ext.substr(1)) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || IsAsciiDigit(c) || c == '+' || c == '.' || c == '-') name.push_back(ch);
        else name += "_" + LowerCase(IntToHex(c, 2));
    }
    return name;
}

// Text for an XML or desktop file, which must be UTF-8: bytes that are not
// become "?".
std::string AsUtf8(const std::string& text) {
    if (IsValidUtf8(text)) return text;
    std::string r = text;
    for (char& ch : r)
        if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
    return r;
}

// Text for XML. Tab and the line breaks go in as references (a parser
// would fold them into blanks otherwise); the other control characters
// cannot stand in XML 1.0 at all and become "?", as bytes that are not
// UTF-8 do.
std::string XmlEscaped(const std::string& text) {
    std::string r;
    for (char ch : AsUtf8(text)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\t': case '\n': case '\r': case 0x7f: r += "&#" + IntToStr(c) + ";"; break;
        default: r.push_back(c < 0x20 ? '?' : ch);
        }
    }
    return r;
}

// The program as the first argument of an Exec line: quoted when it holds a
// character the desktop entry rules reserve, "%" doubled, and then escaped
// as every desktop file string is.
std::string ExecArgument(const std::string& program) {
    const std::string reserved = " \t\"'\\><~|&;$*?#()`";
    std::string arg;
    const bool quote = program.find_first_of(reserved) != std::string::npos;
    if (quote) arg.push_back('"');
    for (char ch : AsUtf8(program)) {
        if (quote && (ch == '"' || ch == '`' || ch == '$' || ch == '\\')) arg.push_back('\\');
        if (ch == '%') arg.push_back('%');
        arg.push_back(ch);
    }
    if (quote) arg.push_back('"');
    return StringReplace(arg, "\\", "\\\\", rfReplaceAll);
}

// The program's desktop entry. Types: the MIME types it offers to edit
// (file managers list it under "Open With" for them); it never makes
// itself their default by that.
std::string DesktopEntryText(const std::string& program, const std::vector<std::string>& types) {
    std::string mimeTypes;
    for (const auto& type : types) mimeTypes += type + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + AsUtf8(ExtractFileName(program)) + "\n"
           "Icon=" + TDesktopAssociations::IconName() + "\n"
           "Exec=" + ExecArgument(program) + " %f\n"
           "Terminal=false\n" +
           (mimeTypes.empty() ? std::string() : "MimeType=" + mimeTypes + "\n") +
           OwnEntryMark + "\n";
}

bool IsOwnEntry(const std::string& file) {
    try {
        return FileExists(file) && ReadFileBytes(file).find(OwnEntryMark) != std::string::npos;
    } catch (const Exception&) {
        return false;
    }
}

// Rebuilds the user's MIME database from its packages. Without the tool the
// packages still serve the next time any program rebuilds it; a rebuild
// that fails is told, since the desktop then does not see the change.
void UpdateMimeDatabase() {
    const std::string tool = FindOnPath("update-mime-database");
    if (tool.empty()) return;
    std::string output;
    const int code = TProcess::Run({tool, ExcludeTrailingPathDelimiter(UserDataHome() + "mime")}, output);
    if (code == 0) return;
    MessageDlg("The desktop's file types could not be brought up to date: update-mime-database ended with exit code " +
                   IntToStr(code) + "." + (Trim(output).empty() ? std::string() : "\r" + Trim(output)),
               mtError, mbOK);
}

// The pieces of Text between the separators, empty ones included.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// The lines of a file, whatever its line breaks.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines = SplitAt(text, '\n');
    if (lines.back().empty()) lines.pop_back();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

// A line of a file with the break that ended it ('' for a last line
// without one).
struct TLine {
    std::string Text;
    std::string Break;
};

std::vector<TLine> SplitLinesKeepingBreaks(const std::string& text) {
    std::vector<TLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf;
        TLine line{text.substr(start, end - start), lf == std::string::npos ? "" : "\n"};
        if (!line.Break.empty() && !line.Text.empty() && line.Text.back() == '\r') {
            line.Text.pop_back();
            line.Break = "\r\n";
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The desktop ids of a mimeapps.list value ("a.desktop;b.desktop;").
std::vector<std::string> SplitIds(std::string_view value) {
    std::vector<std::string> ids;
    for (const auto& piece : SplitAt(value, ';'))
        if (std::string id = Trim(piece); !id.empty()) ids.push_back(std::move(id));
    return ids;
}

bool IsSectionLine(const std::string& line) {
    std::string_view t = TrimView(line);
    return !t.empty() && t.front() == '[' && t.back() == ']';
}

// The key of a "key=value" line; '' for any other line.
std::string KeyOf(const std::string& line) {
    if (IsSectionLine(line)) return std::string();
    std::string_view t = TrimView(line);
    if (t.empty() || t.front() == '#') return std::string();
    size_t eq = t.find('=');
    return eq == std::string_view::npos ? std::string() : Trim(t.substr(0, eq));
}

// The MIME types an entry of ours offers to edit.
std::vector<std::string> EntryTypes(const std::string& file) {
    std::vector<std::string> types;
    if (!IsOwnEntry(file)) return types;
    std::string text;
    try {
        text = ReadFileBytes(file);
    } catch (const Exception&) {
        return types;
    }
    const size_t at = text.find("\nMimeType=");
    if (at == std::string::npos) return types;
    const size_t start = at + 10, end = text.find('\n', start);
    for (std::string piece : SplitIds(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)))
        types.push_back(std::move(piece));
    return types;
}

// Our entries in the user's applications folder (one per program name).
std::vector<std::string> OwnEntries() {
    std::vector<std::string> entries;
    const std::string folder = UserDataHome() + "applications/";
    if (!DirectoryExists(folder)) return entries;
    for (const auto& name : ListFolder(folder, false))
        if (StartsStr("brisko", name) && EndsStr(".desktop", name) && IsOwnEntry(folder + name))
            entries.push_back(folder + name);
    return entries;
}

// Whether an entry of ours offers to edit Type: its MIME package must stay.
bool EditorType(const std::string& type) {
    for (const auto& entry : OwnEntries())
        for (const auto& each : EntryTypes(entry))
            if (each == type) return true;
    return false;
}

// Writes the program's entry when it is missing, or ours and out of date;
// an entry of the same name that someone else wrote is left as it is.
void WriteEntry(const std::string& program, const std::vector<std::string>& types) {
    const std::string entry = TDesktopAssociations::DesktopFilePath(program);
    const std::string text = DesktopEntryText(program, types);
    if (FileExists(entry) && (!IsOwnEntry(entry) || ReadFileBytes(entry) == text)) return;
    ForceDirectories(ExtractFileDir(entry));
    ReplaceFileContents(entry, text);
}

// mimeapps.list as lines, edited one type's list of desktop ids at a time.
// Every line keeps its own break; a new line takes the file's (CR LF in a
// file written on Windows or by a tool that writes so).
class TMimeApps {
public:
    explicit TMimeApps(std::string fileName) : FFileName(std::move(fileName)) {
        if (!FileExists(FFileName)) return;
        const std::string text = ReadFileBytes(FFileName);
        FLines = SplitLinesKeepingBreaks(text);
        for (const auto& line : FLines)
            if (!line.Break.empty()) {
                FBreak = line.Break;
                break;
            }
        FFinalBreak = text.empty() || text.back() == '\n';
    }

    // The ids of Type in Section (the first such line).
    std::vector<std::string> Ids(const std::string& section, const std::string& type) const {
        bool in = false;
        for (const auto& line : FLines) {
            if (IsSectionLine(line.Text)) in = Trim(line.Text) == section;
            else if (in && SameText(KeyOf(line.Text), type)) return SplitIds(ValueOf(line.Text));
        }
        return {};
    }

    // Runs Edit on the ids of Type in Section; a list left empty loses its
    // line, a new list goes at the end of its section (made when missing).
    void Edit(const std::string& section, const std::string& type,
              const std::function<void(std::vector<std::string>&)>& edit) {
        bool in = false, found = false;
        size_t insertAt = std::string::npos;
        for (size_t i = 0; i < FLines.size(); ++i) {
            const std::string& text = FLines[i].Text;
            if (IsSectionLine(text)) {
                in = Trim(text) == section;
                if (in && insertAt == std::string::npos) insertAt = i + 1;
                continue;
            }
            if (!in) continue;
            if (!found && insertAt != std::string::npos && !TrimView(text).empty() && text[0] != '#')
                insertAt = i + 1;
            if (!SameText(KeyOf(text), type)) continue;
            std::vector<std::string> ids = SplitIds(ValueOf(text));
            const std::vector<std::string> before = ids;
            edit(ids);
            if (ids == before) {
                found = true;
                continue;
            }
            FChanged = true;
            if (ids.empty()) {
                FLines.erase(FLines.begin() + ptrdiff_t(i--));
            } else {
                FLines[i].Text = Line(type, ids);
            }
            found = true;
        }
        if (found) return;
        std::vector<std::string> ids;
        edit(ids);
        if (ids.empty()) return;
        FChanged = true;
        if (insertAt == std::string::npos) {
            if (!FLines.empty() && !TrimView(FLines.back().Text).empty()) FLines.push_back({"", FBreak});
            FLines.push_back({section, FBreak});
            insertAt = FLines.size();
        }
        FLines.insert(FLines.begin() + ptrdiff_t(insertAt), TLine{Line(type, ids), FBreak});
    }

    // Whether a default or an added association names Id.
    bool Refers(const std::string& id) const {
        bool in = false;
        for (const auto& line : FLines) {
            if (IsSectionLine(line.Text)) {
                const std::string section = Trim(line.Text);
                in = section == DefaultSection || section == AddedSection;
            } else if (in && !KeyOf(line.Text).empty()) {
                for (const auto& each : SplitIds(ValueOf(line.Text)))
                    if (each == id) return true;
            }
        }
        return false;
    }

    void Save() {
        if (!FChanged) return;
        // Lines between others always end in a break; the last one as the
        // file's last line did.
        std::string text;
        for (size_t i = 0; i < FLines.size(); ++i) {
            const std::string& lineBreak = FLines[i].Break.empty() ? FBreak : FLines[i].Break;
            text += FLines[i].Text;
            if (i + 1 < FLines.size() || FFinalBreak) text += lineBreak;
        }
        ForceDirectories(ExtractFileDir(FFileName));
        ReplaceFileContents(FFileName, text);
        FChanged = false;
    }

private:
    static std::string ValueOf(const std::string& line) { return line.substr(line.find('=') + 1); }
    static std::string Line(const std::string& type, const std::vector<std::string>& ids) {
        std::string line = type + "=";
        for (const auto& id : ids) line += id + ";";
        return line;
    }
    std::string FFileName;
    std::vector<TLine> FLines;
    std::string FBreak = "\n";
    bool FFinalBreak = true;
    bool FChanged = false;
};

void Drop(std::vector<std::string>& ids, const std::string& id) { std::erase(ids, id); }

void PutFirst(std::vector<std::string>& ids, const std::string& id) {
    Drop(ids, id);
    ids.insert(ids.begin(), id);
}

// Glob patterns we can match: "*" and a fixed ending.
bool SimpleSuffixPattern(const std::string& pattern) {
    return pattern.size() > 1 && pattern[0] == '*' && pattern.find_first_of("*?[", 1) == std::string::npos;
}

}  // namespace

TDesktopAssociations::TDesktopAssociations() {
    ReadGlobs(UserDataHome() + "mime/globs2");
    std::string dirs = GetEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
    for (const auto& dir : SplitAt(dirs, ':'))
        if (!dir.empty() && dir[0] == '/') ReadGlobs(IncludeTrailingPathDelimiter(dir) + "mime/globs2");
}

// Lines "weight:type:pattern[:flags]"; only patterns of the form "*.ext"
// are kept, and never our own types, so an extension we gave a type of our
// own still counts as unknown.
void TDesktopAssociations::ReadGlobs(const std::string& file) {
    if (!FileExists(file)) return;
    std::string text;
    try {
        text = ReadFileBytes(file);
    } catch (const Exception&) {
        return;
    }
    for (const auto& line : SplitLines(text)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find(':');
        const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const size_t c = line.find(':', b + 1);
        TGlob glob;
        glob.Weight = StrToIntDef(line.substr(0, a), 50);
        glob.Type = line.substr(a + 1, b - a - 1);
        glob.Pattern = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
        if (c != std::string::npos) glob.CaseSensitive = line.find("cs", c) != std::string::npos;
        if (!SimpleSuffixPattern(glob.Pattern) || StartsText(OwnTypePrefix, glob.Type)) continue;
        FGlobs.push_back(std::move(glob));
    }
}

bool TDesktopAssociations::Handles(const std::string& ext) {
    return ext.size() > 1 && ext[0] == '.' && !HasControlCharacter(ext) &&
           ext.find_first_of(" \t/\\*?[]") == std::string::npos;
}

std::string TDesktopAssociations::MimeTypeOf(const std::string& ext, bool* known) const {
    if (known) *known = false;
    if (!Handles(ext)) return std::string();
    // As the MIME database matches a file name: a case-sensitive pattern
    // first, then the heaviest pattern; on equal weight the first read.
    const TGlob* best = nullptr;
    for (const bool caseSensitive : {true, false}) {
        for (const auto& glob : FGlobs) {
            if (glob.CaseSensitive != caseSensitive) continue;
            const std::string_view ending(glob.Pattern.data() + 1, glob.Pattern.size() - 1);
            if (!(caseSensitive ? ending == ext : SameText(ending, ext))) continue;
            if (!best || glob.Weight > best->Weight) best = &glob;
        }
        if (best) break;
    }
    if (best) {
        if (known) *known = true;
        return best->Type;
    }
    return OwnTypePrefix + TypeNamePart(ext);
}

std::string TDesktopAssociations::DesktopFileId(const std::string& program) {
    std::string name = ExtractFileName(program);
    for (char& ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_' && c != '-' && c != '.') ch = '_';
    }
    return (name == "brisko" ? name : "brisko-" + name) + ".desktop";
}

std::string TDesktopAssociations::DesktopFilePath(const std::string& program) {
    return UserDataHome() + "applications/" + DesktopFileId(program);
}

std::string TDesktopAssociations::PackagePath(const std::string& ext) {
    return UserDataHome() + "mime/packages/brisko-" + TypeNamePart(ext) + ".xml";
}

std::string TDesktopAssociations::MimeAppsPath() { return UserConfigHome() + "mimeapps.list"; }

std::string TDesktopAssociations::UserDefault(const std::string& mimeType) {
    std::vector<std::string> ids = TMimeApps(MimeAppsPath()).Ids(DefaultSection, mimeType);
    return ids.empty() ? std::string() : ids.front();
}

// The package that declares our own type for an extension the MIME
// database does not know; true when it had to be written.
bool TDesktopAssociations::WritePackage(const std::string& ext, const std::string& type,
                                        const std::string& typeName) const {
    const std::string comment = typeName.empty() ? UpperCase(ext.substr(1)) + " File" : typeName;
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + type + "\">\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <comment>" + XmlEscaped(comment) + "</comment>\n"
        "    <glob pattern=\"*" + XmlEscaped(ext) + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    const std::string file = PackagePath(ext);
    if (FileExists(file) && ReadFileBytes(file) == package) return false;
    ForceDirectories(ExtractFileDir(file));
    ReplaceFileContents(file, package);
    return true;
}

void TDesktopAssociations::Add(const std::string& ext, const std::string& program, const std::string& typeName) const {
    bool known = false;
    const std::string type = MimeTypeOf(ext, &known);
    if (type.empty() || program.empty() || HasControlCharacter(program)) return;
    const std::string fullProgram = ExpandFileName(program);

    InstallIcon();
    // The types it edits stay in the entry.
    WriteEntry(fullProgram, EntryTypes(DesktopFilePath(fullProgram)));
    if (!known && WritePackage(ext, type, typeName)) UpdateMimeDatabase();

    const std::string id = DesktopFileId(fullProgram);
    TMimeApps apps(MimeAppsPath());
    apps.Edit(DefaultSection, type, [&](std::vector<std::string>& ids) { PutFirst(ids, id); });
    apps.Edit(AddedSection, type, [&](std::vector<std::string>& ids) { PutFirst(ids, id); });
    apps.Edit(RemovedSection, type, [&](std::vector<std::string>& ids) { Drop(ids, id); });
    apps.Save();
}

void TDesktopAssociations::Remove(const std::string& ext, const std::string& program, bool keepDefault) const {
    const std::string type = MimeTypeOf(ext);
    if (type.empty()) return;
    // The package stays while the program offers to edit the type.
    const std::string package = PackagePath(ext);
    if (FileExists(package) && !EditorType(type)) {
        DeleteFile(package);
        UpdateMimeDatabase();
    }
    if (program.empty() || keepDefault) return;
    const std::string fullProgram = ExpandFileName(program);
    const std::string id = DesktopFileId(fullProgram);
    TMimeApps apps(MimeAppsPath());
    apps.Edit(DefaultSection, type, [&](std::vector<std::string>& ids) { Drop(ids, id); });
    apps.Edit(AddedSection, type, [&](std::vector<std::string>& ids) { Drop(ids, id); });
    apps.Save();
    // The entry goes once nothing needs it: no default names it and it
    // offers to edit no type.
    const std::string entry = DesktopFilePath(fullProgram);
    if (!apps.Refers(id) && IsOwnEntry(entry) && EntryTypes(entry).empty()) {
        DeleteFile(entry);
        if (OwnEntries().empty()) RemoveIcon();
    }
}

void TDesktopAssociations::RegisterEditor(const std::string& program,
                                          const std::vector<std::pair<std::string, std::string>>& extensions) const {
    if (program.empty() || HasControlCharacter(program)) return;
    const std::string fullProgram = ExpandFileName(program);
    std::vector<std::string> types;
    bool packaged = false;
    for (const auto& [ext, typeName] : extensions) {
        bool known = false;
        const std::string type = MimeTypeOf(ext, &known);
        if (type.empty() || std::find(types.begin(), types.end(), type) != types.end()) continue;
        types.push_back(type);
        if (!known) packaged = WritePackage(ext, type, typeName) || packaged;
    }
    InstallIcon();
    WriteEntry(fullProgram, types);
    if (packaged) UpdateMimeDatabase();
}

void TDesktopAssociations::UnregisterEditor(const std::string& program) const {
    if (program.empty()) return;
    const std::string entry = DesktopFilePath(ExpandFileName(program));
    if (!IsOwnEntry(entry)) return;
    const std::vector<std::string> types = EntryTypes(entry);
    DeleteFile(entry);
    bool unpackaged = false;
    for (const auto& type : types) {
        if (!StartsStr(OwnTypePrefix, type)) continue;
        const std::string package =
            UserDataHome() + "mime/packages/brisko-" + type.substr(std::string_view(OwnTypePrefix).size()) + ".xml";
        if (FileExists(package) && !EditorType(type)) unpackaged = DeleteFile(package) || unpackaged;
    }
    if (unpackaged) UpdateMimeDatabase();
    if (OwnEntries().empty()) RemoveIcon();
}

// ---------------------------------------------------------------- the icon

std::string TDesktopAssociations::IconName() { return "brisko"; }

std::string TDesktopAssociations::IconPath() {
    return UserDataHome() + "icons/hicolor/scalable/apps/" + IconName() + ".svg";
}

void TDesktopAssociations::InstallIcon() {
    const std::string file = IconPath();
    const std::string_view icon = OwnIconSvg();
    if (FileExists(file) && ReadFileBytes(file) == icon) return;
    // An icon of that name that is not ours is the user's choice.
    if (FileExists(file) && ReadFileBytes(file).find(OwnIconMark) == std::string::npos) return;
    ForceDirectories(ExtractFileDir(file));
    ReplaceFileContents(file, icon);
}

void TDesktopAssociations::RemoveIcon() {
    const std::string file = IconPath();
    if (!FileExists(file) || ReadFileBytes(file).find(OwnIconMark) == std::string::npos || !DeleteFile(file)) return;
    // The folders made for it go too, as far as they are empty.
    const std::string top = UserDataHome() + "icons";
    for (std::string dir = ExtractFileDir(file); dir.size() >= top.size(); dir = ExtractFileDir(dir))
        if (::rmdir(dir.c_str()) != 0) break;
}
