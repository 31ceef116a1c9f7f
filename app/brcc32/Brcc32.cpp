/*
 * Compiles a resource script into a .res file by running windres, with options from a command line
 * that ParseBrccCommandLine reads. windres is given cat as its preprocessor, so PrepareScript
 * first blanks the comments and puts the values from Constants in place of the version-resource
 * names. CompileResourceScript writes the prepared script into a fresh temporary folder and runs
 * windres from the script's own folder. It rewrites each output line through
 * RewriteResourceMessage so the line names the user's script, and on success stores the result
 * under the name ResourceFileName picks. WindresProgram chooses which windres runs.
 */
#include "app/brcc32/Brcc32.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "platform/core/SysUtils.h"

namespace {

// The names a version resource's script uses, with their values; the IDE's
// compiler knew them without an include file.
struct TConstant {
    const char* Name;
    const char* Value;
};

const TConstant Constants[] = {
    {"VS_VERSION_INFO", "1"},
    {"VS_FF_DEBUG", "0x1"},
    {"VS_FF_PRERELEASE", "0x2"},
    {"VS_FF_PATCHED", "0x4"},
    {"VS_FF_PRIVATEBUILD", "0x8"},
    {"VS_FF_INFOINFERRED", "0x10"},
    {"VS_FF_SPECIALBUILD", "0x20"},
    {"VS_FFI_FILEFLAGSMASK", "0x3F"},
    {"VOS_UNKNOWN", "0x0"},
    {"VOS_DOS", "0x10000"},
    {"VOS_OS216", "0x20000"},
    {"VOS_OS232", "0x30000"},
    {"VOS_NT", "0x40000"},
    {"VOS__BASE", "0x0"},
    {"VOS__WINDOWS16", "0x1"},
    {"VOS__PM16", "0x2"},
    {"VOS__PM32", "0x3"},
    {"VOS__WINDOWS32", "0x4"},
    {"VOS_DOS_WINDOWS16", "0x10001"},
    {"VOS_DOS_WINDOWS32", "0x10004"},
    {"VOS_OS216_PM16", "0x20002"},
    {"VOS_OS232_PM32", "0x30003"},
    {"VOS_NT_WINDOWS32", "0x40004"},
    {"VFT_UNKNOWN", "0x0"},
    {"VFT_APP", "0x1"},
    {"VFT_DLL", "0x2"},
    {"VFT_DRV", "0x3"},
    {"VFT_FONT", "0x4"},
    {"VFT_VXD", "0x5"},
    {"VFT_STATIC_LIB", "0x7"},
    {"VFT2_UNKNOWN", "0x0"},
};

// A linear search by exact, case-sensitive name; null for any word not in the table, which then
// stays as written.
const char* ConstantValue(std::string_view name) {
    for (const TConstant& c : Constants)
        if (name == c.Name) return c.Value;
    return nullptr;
}

// Deletes a folder and the files in it.
void RemoveFolder(const std::string& folder) {
    // Only the folder's own entries are unlinked before rmdir; the work folder holds just the
    // prepared script and out.res.
    for (const std::string& file : ListFolder(folder, false)) ::unlink((folder + "/" + file).c_str());
    ::rmdir(folder.c_str());
}

// "option" joined to its value ("-foX") or followed by it ("-fo X").
bool OptionValue(const std::vector<std::string>& args, size_t& i, size_t nameLength, std::string& value) {
    // The value is taken from the argument as typed, not from the lower-cased option, so a file
    // name keeps its case: "-foA.res" gives "A.res". A bare "-fo" moves i to the next argument,
    // which the caller's loop then steps past; it yields false when "-fo" is the last argument.
    value = args[i].substr(nameLength);
    if (!value.empty()) return true;
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

}  // namespace

bool ParseBrccCommandLine(const std::vector<std::string>& args, TBrccOptions& options, std::string& error) {
    options = TBrccOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An argument shorter than two characters or not starting with '-' is the script, so a
        // lone "-" counts as one; only one script is allowed.
        if (a.size() < 2 || a[0] != '-') {
            if (!options.Script.empty()) {
                error = "more than one script: " + a;
                return false;
            }
            options.Script = a;
            continue;
        }
        // Options match without regard to case, so "-FO" works. "-r" and "-w32" are accepted and
        // do nothing, and "-31" is only recorded, for CompileResourceScript to refuse.
        const std::string option = LowerCase(a);
        if (option == "-r" || option == "-w32") continue;
        if (option == "-31") {
            options.Win16 = true;
        } else if (option == "-v") {
            options.Verbose = true;
        } else if (StartsStr("-fo", option)) {
            if (!OptionValue(args, i, 3, options.Output)) {
                error = "-fo needs a file name";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (options.Script.empty()) {
        error = "no script named";
        return false;
    }
    return true;
}

std::string ResourceFileName(const TBrccOptions& options) {
    if (!options.Output.empty()) return options.Output;
    const std::string ext = ExtractFileExt(options.Script);
    // Upper case is used only when the extension has a letter and no lower-case one. "app.RC"
    // gives "app.RES"; "app.rc" and "app.Rc" give "app.res"; "x.123" and a script with no
    // extension get ".res".
    const bool upper = !ext.empty() && ext == UpperCase(ext) && ext != LowerCase(ext);
    return ChangeFileExt(options.Script, upper ? ".RES" : ".res");
}

// Strings are copied as they are, and comments keep their line breaks, so windres's line numbers
// match the user's script. Columns after a substituted name can shift. An unclosed comment or
// string runs to the end of the text.
std::string PrepareScript(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            // A string: "" is a quote inside it, and a backslash takes the
            // next character with it, as windres reads them.
            out += c;
            ++i;
            while (i < s.size()) {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    out += s.substr(i, 2);
                    i += 2;
                } else if (s[i] == '"') {
                    out += '"';
                    ++i;
                    if (i < s.size() && s[i] == '"') {
                        out += '"';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    out += s[i++];
                }
            }
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n' && s[i] != '\r') {
                out += ' ';
                ++i;
            }
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? s.size() : end + 2;
            for (; i < stop; ++i) out += (s[i] == '\n' || s[i] == '\r') ? s[i] : ' ';
        } else if (IsAsciiIdentStart(c)) {
            // The whole identifier is taken before the lookup, so "VFT_APPX" stays whole instead
            // of becoming VFT_APP's value followed by X.
            size_t j = i;
            while (j < s.size() && IsAsciiIdentChar(s[j])) ++j;
            const std::string_view word = s.substr(i, j - i);
            const char* value = ConstantValue(word);
            out += value ? std::string_view(value) : word;
            i = j;
        } else if (IsAsciiDigit(uint8_t(c))) {
            // A number such as 0x1F is no name, whatever letters follow.
            while (i < s.size() && IsAsciiIdentChar(s[i])) out += s[i++];
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string RewriteResourceMessage(std::string_view line, const std::string& windres, const std::string& tempName,
                                   const std::string& scriptName) {
    std::string_view rest = line;
    // windres names itself first when it stops: "windres: file:12: text".
    const bool named = StartsStr(windres + ": ", rest);
    if (named) rest.remove_prefix(windres.size() + 2);
    const std::string kind = named ? "Error" : "Warning";
    if (StartsStr(tempName + ":", rest)) {
        std::string_view after = rest.substr(tempName.size() + 1);
        const size_t colon = after.find(": ");
        // For "<windres>: <work>/app.rc:12: syntax error", with script "app.rc", this gives
        // "app.rc(12) Error: syntax error"; the same line without the leading program name would
        // say Warning.
        int number = 0;
        if (colon != std::string_view::npos && TryStrToInt(after.substr(0, colon), number))
            return scriptName + "(" + IntToStr(number) + ") " + kind + ": " + std::string(after.substr(colon + 2));
    }
    // A line with no place and number in the expected form: an unnamed line passes unchanged, and
    // a named one becomes "Error:" text with every temporary name replaced by the script's name.
    if (!named) return std::string(line);
    return "Error: " + StringReplace(rest, tempName, scriptName, rfReplaceAll);
}

std::string WindresProgram() {
    // A non-empty BRISKO_WINDRES names the program to find on the PATH; otherwise the MinGW cross
    // windres is looked for.
    const std::string named = GetEnvironmentVariable("BRISKO_WINDRES");
    if (!named.empty()) return FindOnPath(named);
    return FindOnPath("x86_64-w64-mingw32-windres");
}

// Returns windres's exit code, or 1 for its own failures, with everything to show collected in
// Output; 16-bit output is refused before the script is even read.
int CompileResourceScript(const std::string& windres, const TBrccOptions& options, std::string& output) {
    output.clear();
    if (options.Win16) {
        output = "Fatal: 16-bit resource files cannot be made here\n";
        return 1;
    }
    std::string script;
    try {
        if (!FileExists(options.Script)) throw EFOpenError("missing");
        script = ReadFileBytes(options.Script);
    } catch (const Exception&) {
        output = "Fatal: Cannot open file \"" + options.Script + "\"\n";
        return 1;
    }
    // mkdtemp fills in the X's of this writable array in place and makes the folder with
    // owner-only access.
    char tmpl[] = "/tmp/brisko-brcc32-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) {
        output = "Fatal: Cannot make a temporary folder\n";
        return 1;
    }
    const std::string work = made;
    // The prepared script keeps the script's own name, so windres's
    // messages name it; the result goes into place only when it is whole.
    // windres runs in the script's folder, where the files a script names
    // (icons, bitmaps) are found; it gets no include folders, which it
    // would hand to the preprocessor.
    const std::string prepared = work + "/" + ExtractFileName(options.Script);
    const std::string result = work + "/out.res";
    const std::string folder = ExcludeTrailingPathDelimiter(ExtractFilePath(ExpandFileName(options.Script)));
    int code = 1;
    try {
        ReplaceFileContents(prepared, PrepareScript(script));
        // Text that is not UTF-8 is Windows-1252, as the editor reads it.
        std::vector<std::string> argv = {windres,         "--preprocessor=cat",
                                         "-c",            IsValidUtf8(script) ? "65001" : "1252",
                                         "-J",            "rc",
                                         "-O",            "res",
                                         "-i",            prepared,
                                         "-o",            result};
        if (options.Verbose) {
            for (const std::string& a : argv) output += a + " ";
            // Verbose echoes the command line, with the last space turned into a line break.
            output.back() = '\n';
        }
        std::string raw;
        code = TProcess::Run(argv, raw, folder);
        // A negative code is reported as fatal, with Raw's text, and turned into 1.
        if (code < 0) {
            output += "Fatal: " + raw + "\n";
            code = 1;
        } else {
            std::vector<std::string> lines;
            SplitLines(raw, lines);
            for (const auto& l : lines) output += RewriteResourceMessage(l, windres, prepared, options.Script) + "\n";
            // A relative result name is taken from this process's current folder, as the script's
            // own name was when it was read.
            if (code == 0) ReplaceFileContents(ResourceFileName(options), ReadFileBytes(result));
        }
    } catch (const Exception& e) {
        output += "Fatal: " + e.Message() + "\n";
        code = 1;
    }
    // Reached on every path after the folder was made, including the exceptions caught above.
    RemoveFolder(work);
    return code;
}
