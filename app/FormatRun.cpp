#include "app/FormatRun.h"

#include <cstdio>

#include "app/BatchList.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "components/shell/RegistryEnhanced.h"
#include "engine/Formatter.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"

namespace {

bool IsOption(const std::string& p, const char* option) { return SameText(p, option); }

void Say(const std::string& text) { std::fprintf(stderr, "brisko: %s\n", text.c_str()); }

// The text as a Unix save writes it: every line followed by LF.
std::string UnixText(std::string_view text) {
    std::vector<std::string> lines;
    SplitLines(text, lines);
    std::string out;
    out.reserve(text.size());
    for (const std::string& l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

// Writes the formatted text as the Save command would write the document:
// false when there is nothing to write (an empty Unix save).
bool Save(const std::string& fileName, const std::string& text, const TFmtConfig& cfg) {
    const std::string backup = cfg.AutoBack ? BackupName(fileName) : std::string();
    if (!cfg.UnixSave) {
        ReplaceFileContents(fileName, text, backup);
        return true;
    }
    if (text.empty()) {
        Say("the formatted text is empty: there is nothing to save");
        return false;
    }
    ReplaceFileContents(fileName, UnixText(text), backup);
    return true;
}

// The units of the project Text, in place beside their backups; the names
// that name no file are said and skipped, and so are the files that are no
// Pascal sources or no text (false when there was one: not all was
// formatted).
bool FormatProjectUnits(const std::string& project, const std::string& text, const TFormatSettings& settings,
                        THold& words) {
    TStringList lines;
    lines.SetText(text);
    TBatchList list(project, lines);
    TStringList files, missing;
    list.GetBatchFiles(list.Names(), files, missing);
    for (const TStrings* names : {static_cast<const TStrings*>(&list.Unfound()), static_cast<const TStrings*>(&missing)})
        for (int i = 0; i < names->GetCount(); ++i) Say(MissingUnitMessage((*names)[i]));
    TFormatSettings batch = settings;
    batch.BatchFormatting = true;
    TStringList notText, notPascal;
    FormatSourceFiles(files, batch, words, nullptr, &notText, &notPascal);
    for (int i = 0; i < notText.GetCount(); ++i) Say(NotTextMessage(notText[i]));
    for (int i = 0; i < notPascal.GetCount(); ++i) Say(NotPascalMessage(notPascal[i]));
    return notText.GetCount() == 0 && notPascal.GetCount() == 0;
}

}  // namespace

bool IsFormatRun(const std::vector<std::string>& params) {
    // The uninstall command comes first, whatever follows it.
    if (!params.empty() && params[0] == "/U") return false;
    for (const std::string& p : params)
        if (IsOption(p, "/f")) return true;
    return false;
}

int RunFormatFromCommandLine(const std::vector<std::string>& params) {
    // The command line as the program reads it: options and the numbers
    // that follow "/l" and "/c" are never file names. The name given last
    // is the one formatted; the others that name no file are reported.
    std::vector<std::string> names;
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& p = params[i];
        if (IsOption(p, "/l") || IsOption(p, "/c")) {
            if (i + 1 < params.size()) ++i;
        } else if (!IsOption(p, "/f")) {
            names.push_back(p);
        }
    }
    for (size_t i = 0; i + 1 < names.size(); ++i)
        if (!FileExists(names[i])) Say(names[i] + " " + NotAFileReason(names[i]));
    // Only a Pascal unit or project named here is formatted, never the file
    // reopened from the last session.
    const std::string named = names.empty() ? std::string() : names.back();
    const std::string target = FileExists(named) ? ExpandFileName(named) : std::string();
    std::string why;
    if (named.empty()) why = "none was named";
    else if (target.empty()) why = named + " " + NotAFileReason(named);
    else if (!IsPascalSourceName(target)) {
        const std::string leadsTo = ExpandFileName(ResolveSymlinks(target));
        why = "not " + target + (leadsTo != target ? ", a link to " + leadsTo : std::string());
    }
    if (!why.empty()) {
        Say("/f formats a .pas or .dpr file named on the command line; " + why);
        return ExitFormatRefused;
    }

    TFmtSettings settings;
    {
        TRegistryEnhanced reg;
        ReadFmtSettings(reg, settings);
    }
    try {
        WriteReservedWordFileIfMissing();
    } catch (const std::exception& e) {
        // The built-in words still serve; the file comes back next time.
        Say(ExceptionText(e));
    }
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());

    std::string text;
    try {
        text = ReadFileBytes(target);
    } catch (const std::exception& e) {
        Say(ExceptionText(e));
        Say("/f could not read " + target);
        return ExitFormatRefused;
    }
    // A NUL byte would not be written back as it was (an executable named
    // here would come out mangled): the file is left as it is, as the
    // window leaves it read-only. Other control codes are kept as they are.
    if (HoldsNul(text)) {
        Say(NotTextMessage(target));
        return ExitFormatRefused;
    }
    bool done = false, unitsDone = true;
    try {
        if (ExtractFileExt(target) == ".dpr") unitsDone = FormatProjectUnits(target, text, settings.Format, words);
        done = Save(target, FormatSource(text, target, settings.Format, words), settings.Cfg);
    } catch (const std::exception& e) {
        Say(ExceptionText(e));
    }
    if (!done) {
        Say(target + " was not formatted and saved");
        return ExitFormatFailed;
    }
    return unitsDone ? 0 : ExitFormatFailed;
}
