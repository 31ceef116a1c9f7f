/*
 * Reads, writes and removes a file extension's association under HKEY_CLASSES_ROOT, where the
 * extension key's default value names a type key holding the description, icon, open command and
 * further shell verbs. ReadAssociation loads these into the public fields; RegisterAssociation and
 * WriteAssociationKeys write them back; registration and removal are mirrored in the desktop
 * associations. The fields can also be saved to and loaded from a fixed-layout record file, or
 * copied under a prefix key and restored from it. The listing methods reuse the same fields and
 * leave them holding the last key examined.
 */
#include "components/shell/assoc/ATShellCore.h"

#include <algorithm>
#include <functional>

#include "components/shell/assoc/DesktopAssociations.h"
#include "components/shell/assoc/RegWork.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr HKEY Classes = HKEY_CLASSES_ROOT;

// Where each field sits in the record file: a string is a length byte and
// 255 bytes of text.
constexpr size_t OffKeyName = 0;
// Each string field takes 256 bytes, so the extension follows the key name at 256; the one-byte
// fields sit after the strings they follow, as ShowInNew at 1024 puts PathToApp at 1025.
constexpr size_t OffExtension = 256;
constexpr size_t OffIconPath = 512;
constexpr size_t OffTypeName = 768;
constexpr size_t OffShowInNew = 1024;
constexpr size_t OffPathToApp = 1025;
constexpr size_t OffShellCommands = 1281;
constexpr size_t OffParamPos = 1537;
constexpr size_t OffQuickView = 1538;
constexpr size_t ShortStringMax = 255;

std::string WithDot(std::string extension) {
    // A dot is added only when the text has none anywhere: "txt" becomes ".txt", while "my.ext"
    // stays as it is.
    if (extension.find('.') == std::string::npos) extension.insert(0, ".");
    return extension;
}

std::string Normalised(const std::string& extension) { return WithDot(LowerCase(extension)); }

// An empty type key, or one of backslashes only, would address the root of
// HKEY_CLASSES_ROOT itself: such a key is never read, written or deleted.
bool NamesKey(const std::string& key) { return key.find_first_not_of('\\') != std::string::npos; }

// Prefix with exactly one "\" at its end.
std::string PrefixKey(const std::string& prefix) { return EndsStr("\\", prefix) ? prefix : prefix + "\\"; }

void WriteKeyString(const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(Classes);
    // A key that cannot be opened or created throws, which ends any run of writes at that point;
    // an empty name writes the key's default value.
    if (!reg.OpenKey("\\" + key, true)) throw ERegistryException(Format("Failed to create key %s", {key}));
    reg.WriteString(name, value);
}

void PutShortString(std::string& record, size_t at, const std::string& text) {
    // Text is cut to 255 bytes; when it is valid UTF-8 the cut steps back over continuation bytes
    // (10xxxxxx), so 254 ASCII bytes followed by a two-byte character keep 254 bytes, not 255.
    size_t length = std::min(text.size(), ShortStringMax);
    // A cut UTF-8 text ends before the character the cut would split.
    if (length < text.size() && IsValidUtf8(text))
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    record[at] = char(length);
    record.replace(at + 1, length, text, 0, length);
}

std::string GetShortString(const std::string& record, size_t at) {
    return record.substr(at + 1, static_cast<unsigned char>(record[at]));
}

void CouldNotOpen(const std::string& fileName) { MessageDlg("Could not open " + fileName, mtError, mbOK); }

// The busy pointer for the length of a listing, put back however it ends.
class TBusy {
public:
    // The flag is set on construction and cleared on destruction, also when the listing throws;
    // copying is deleted so it is cleared only once.
    explicit TBusy(std::function<void(bool)> set) : FSet(std::move(set)) { FSet(true); }
    ~TBusy() { FSet(false); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    std::function<void(bool)> FSet;
};

}  // namespace

std::string AssociatedProgramOf(const std::string& extension) {
    if (!NamesKey(extension) || !RegKeyExists(Classes, extension)) return std::string();
    const std::string typeKey = RegReadDefaultValue(Classes, extension, "");
    if (!NamesKey(typeKey) || !RegKeyExists(Classes, typeKey)) return std::string();
    const std::string command = typeKey + "\\Shell\\Open\\Command";
    // Only the program part of the open command is kept; a type without an open command gives its
    // own default value instead.
    if (RegKeyExists(Classes, command)) return StripAfterExe(RegReadDefaultValue(Classes, command, ""));
    return RegReadDefaultValue(Classes, typeKey, "");
}

TCustomATShell::TCustomATShell(TComponent* owner) : TComponent(owner) {}

void TCustomATShell::SetExtension(const std::string& extension) {
    FExtension = extension;
    ReadAssociation();
}

bool TCustomATShell::ReadAssociation() {
    FExtension = Normalised(FExtension);
    if (!RegKeyExists(Classes, FExtension)) {
        KeyName.clear();
        IconPath.clear();
        PathToApp.clear();
        TypeName.clear();
        ShellCommands.clear();
        QuickView = false;
        ShowInNew = false;
        return false;
    }
    KeyName = RegReadDefaultValue(Classes, FExtension, "");
    // An extension without a type link still counts as registered; only the fields taken from the
    // type stay empty.
    const bool typed = NamesKey(KeyName);
    IconPath = typed ? RegReadDefaultValue(Classes, KeyName + "\\DefaultIcon", "") : std::string();
    PathToApp = typed ? StripAfterExe(RegReadDefaultValue(Classes, KeyName + "\\Shell\\Open\\Command", "")) : std::string();
    TypeName = typed ? RegReadDefaultValue(Classes, KeyName, "") : std::string();
    QuickView = typed && RegKeyExists(Classes, KeyName + "\\QuickView");
    // ShowInNew comes from the extension key, so it can be set even when there is no type.
    ShowInNew = RegKeyExists(Classes, FExtension + "\\ShellNew");
    // Read last, because ReadShellVerbs strips PathToApp from each command.
    ShellCommands = typed ? ReadShellVerbs() : std::string();
    return true;
}

std::string TCustomATShell::ReadShellVerbs() const {
    std::string commands;
    TStringList verbs;
    RegEnumSubKeys(Classes, KeyName + "\\Shell", &verbs);
    for (int i = 0; i < verbs.GetCount(); ++i) {
        const std::string& verb = verbs[i];
        // The open verb is skipped in any letter case; its command comes from PathToApp when
        // written.
        if (UpperCase(verb) == "OPEN") continue;
        std::string parameters = RegReadDefaultValue(Classes, KeyName + "\\Shell\\" + verb + "\\command", "");
        // For verb "print" with PathToApp "C:\App\app.exe" and command "C:\App\app.exe /p %1": the
        // program's length is cut from the front, leaving " /p %1"; the first "%1" goes and
        // leading spaces are trimmed, giving "/p ", stored as "print|/p ,". Positions are 1-based.
        if (Pos(PathToApp, parameters) > 0) Delete(parameters, 1, int64_t(PathToApp.size()));
        if (const int64_t arg = PosText("%1", parameters); arg > 0) Delete(parameters, arg, 2);
        parameters.erase(0, parameters.find_first_not_of(' '));
        commands += verb + "|" + parameters + ",";
    }
    return commands;
}

void TCustomATShell::RegisterAssociation() {
    // Every required field must be present and the program must exist; otherwise nothing is
    // written and nothing is reported.
    if (!NamesKey(KeyName) || FExtension.empty() || FExtension == "." || IconPath.empty() || TypeName.empty() ||
        !FileExists(PathToApp))
        return;
    FExtension = WithDot(FExtension);
    WriteAssociationKeys(FExtension, PathToApp, IconPath, KeyName, TypeName, ShowInNew);
    TDesktopAssociations().Add(LowerCase(FExtension), PathToApp, TypeName);
}

void TCustomATShell::WriteAssociationKeys(const std::string& extension, const std::string& program,
                                          const std::string& iconPath, const std::string& typeKey,
                                          const std::string& typeName, bool showInNew) {
    const std::string ext = LowerCase(extension);
    if (!FileExists(program)) {
        MessageDlg("Error: Program not found: " + program, mtInformation, mbOK);
        return;
    }
    if (!NamesKey(ext)) return;
    WriteKeyString(ext, "", typeKey);
    // With ShowInNew, "Nullfile" is an empty value's name on the extension key but the default
    // value's text on the type key.
    if (showInNew) WriteKeyString(ext + "\\ShellNew", "Nullfile", "");
    // An extension that points to no type (a removed association being
    // copied) has nothing more to write.
    if (!NamesKey(typeKey)) return;
    if (showInNew) WriteKeyString(typeKey + "\\ShellNew", "", "Nullfile");
    WriteKeyString(typeKey, "", typeName);
    WriteKeyString(typeKey + "\\shell\\open\\command", "", program + " %1");
    WriteKeyString(typeKey + "\\DefaultIcon", "", iconPath);
    if (QuickView) WriteKeyString(typeKey + "\\QuickView", "", "*");
    if (ShellCommands.empty()) return;
    const auto entries = SplitCommaList(ShellCommands);
    for (int i = 0; i < entries->GetCount(); ++i) {
        const std::string& entry = (*entries)[i];
        const size_t bar = entry.find('|');
        // An entry without "|" is a verb with no parameters; otherwise it is cut at the first "|".
        // WriteShellVerb skips entries with no verb.
        if (bar == std::string::npos) WriteShellVerb(program, typeKey, entry, "");
        else WriteShellVerb(program, typeKey, entry.substr(0, bar), entry.substr(bar + 1));
    }
}

void TCustomATShell::WriteShellVerb(const std::string& program, const std::string& typeKey, const std::string& verb,
                                    const std::string& parameters) {
    // An entry without a verb would write its command over the shell key.
    if (!NamesKey(verb)) return;
    std::string command;
    // With program "app.exe" and parameters "/p", ppAfter gives "app.exe %1 /p" and any other
    // setting "app.exe /p %1".
    if (parameters.empty()) command = program + " %1";
    else if (ParamPos == ppAfter) command = program + " %1 " + parameters;
    else command = program + " " + parameters + " %1";
    WriteKeyString(typeKey + "\\shell\\" + verb + "\\command", "", command);
}

bool TCustomATShell::RemoveAssociation(bool deleteAll, bool /*notify*/) {
    if (FExtension.empty()) return false;
    if (!deleteAll) {
        FExtension = WithDot(FExtension);
        // Without deleteAll the type key stays: only the extension's default value is blanked,
        // which detaches it from its type; true is returned even when there was no type.
        if (!NamesKey(KeyName) || !RegKeyExists(Classes, KeyName)) return true;
        // The program is looked up before the link is blanked, because AssociatedProgramOf follows
        // that link; the same holds for the deletes below.
        const std::string program = AssociatedProgramOf(FExtension);
        {
            TRegistry reg;
            reg.SetRootKey(Classes);
            if (reg.OpenKey("\\" + FExtension, false)) reg.WriteString("", "");
        }
        RemoveDesktopDefault(FExtension, program.empty() ? PathToApp : program);
        return true;
    }
    FExtension = Normalised(FExtension);
    if (!RegKeyExists(Classes, FExtension)) return false;
    const std::string typeKey = RegReadDefaultValue(Classes, FExtension, "");
    const std::string program = AssociatedProgramOf(FExtension);
    bool result = RegDeleteKeyTree(Classes, FExtension);
    // The type key is deleted only after the extension key went and pointed at a type; the result
    // is false when either deletion fails.
    if (result && !typeKey.empty() && NamesKey(KeyName)) result = RegDeleteKeyTree(Classes, KeyName);
    RemoveDesktopDefault(FExtension, program.empty() ? PathToApp : program);
    return result;
}

void TCustomATShell::RemoveDesktopDefault(const std::string& extension, const std::string& program) {
    TDesktopAssociations desktop;
    const std::string ext = LowerCase(extension);
    const std::string type = desktop.MimeTypeOf(ext);
    if (type.empty()) return;
    bool stillUsed = false;
    if (!program.empty()) {
        TStringList names;
        RegEnumSubKeys(Classes, "", &names);
        // Another extension counts as still using the program when it starts with ".", differs
        // from this one ignoring case, opens with the same program and has the same MIME type; the
        // scan stops at the first match, and with no program nothing is scanned.
        for (int i = 0; i < names.GetCount() && !stillUsed; ++i) {
            const std::string& name = names[i];
            stillUsed = StartsStr(".", name) && !SameText(name, ext) && AssociatedProgramOf(name) == program &&
                        desktop.MimeTypeOf(LowerCase(name)) == type;
        }
    }
    desktop.Remove(ext, program, stillUsed);
}

std::string TCustomATShell::GetTypeDescription() {
    if (RegKeyExists(Classes, FExtension)) {
        const std::string typeKey = RegReadDefaultValue(Classes, FExtension, "");
        if (NamesKey(typeKey) && RegKeyExists(Classes, typeKey)) return RegReadDefaultValue(Classes, typeKey, "");
    }
    const size_t dot = FExtension.find('.');
    // Fallback: the text after the first dot in upper case plus " File", so ".txt" gives "TXT
    // File".
    return UpperCase(dot == std::string::npos ? FExtension : FExtension.substr(dot + 1)) + " File";
}

std::string TCustomATShell::GetAssociatedProgram() { return AssociatedProgramOf(FExtension); }

void TCustomATShell::ListAssociatedExtensions(const std::string& programPath, TStrings& list) {
    TBusy busy([this](bool on) { SetBusy(on); });
    list.Clear();
    TStringList names;
    RegEnumSubKeys(Classes, "", &names);
    for (int i = 0; i < names.GetCount(); ++i) {
        // SetExtension re-reads every field for each key, so afterwards the fields hold the
        // association of the last key enumerated.
        SetExtension(names[i]);
        // Each line is the extension, a tab and its description; an empty programPath matches
        // nothing.
        if (!programPath.empty() && GetAssociatedProgram() == programPath)
            list.Add(names[i] + "\t" + GetTypeDescription());
    }
}

void TCustomATShell::ListRegisteredExtensions(TStrings& list) {
    TBusy busy([this](bool on) { SetBusy(on); });
    TStringList names;
    RegEnumSubKeys(Classes, "", &names);
    for (int i = 0; i < names.GetCount(); ++i) {
        FExtension = names[i];
        // Adds to the list without clearing it: a key is listed when it exists and has both an
        // open program and a non-empty description.
        if (ReadAssociation() && !PathToApp.empty() && !GetTypeDescription().empty()) list.Add(names[i]);
    }
}

bool TCustomATShell::SaveToFile(const std::string& fileName) {
    std::string record(RecordSize, '\0');
    PutShortString(record, OffKeyName, KeyName);
    PutShortString(record, OffExtension, FExtension);
    PutShortString(record, OffIconPath, IconPath);
    PutShortString(record, OffTypeName, TypeName);
    record[OffShowInNew] = ShowInNew ? 1 : 0;
    PutShortString(record, OffPathToApp, PathToApp);
    PutShortString(record, OffShellCommands, ShellCommands);
    record[OffParamPos] = char(ParamPos);
    record[OffQuickView] = QuickView ? 1 : 0;
    try {
        ReplaceFileContents(fileName, record);
    } catch (const std::exception&) {
        CouldNotOpen(fileName);
        return false;
    }
    return true;
}

bool TCustomATShell::LoadFromFile(const std::string& fileName) {
    // Only a whole record is taken: a short, long or unreadable file changes
    // nothing.
    std::string record;
    // Only a file of exactly RecordSize bytes is read; a read error empties the bytes, so the size
    // test below rejects them and the fields stay unchanged.
    if (FileSizeOf(fileName) == RecordSize) {
        try {
            record = ReadFileBytes(fileName);
        } catch (const std::exception&) {
            record.clear();
        }
    }
    if (record.size() != size_t(RecordSize)) {
        CouldNotOpen(fileName);
        return false;
    }
    KeyName = GetShortString(record, OffKeyName);
    FExtension = GetShortString(record, OffExtension);
    IconPath = GetShortString(record, OffIconPath);
    TypeName = GetShortString(record, OffTypeName);
    ShowInNew = record[OffShowInNew] != 0;
    PathToApp = GetShortString(record, OffPathToApp);
    ShellCommands = GetShortString(record, OffShellCommands);
    // Only the byte value 1 gives ppAfter; any other byte gives ppBefore.
    ParamPos = record[OffParamPos] == 1 ? ppAfter : ppBefore;
    QuickView = record[OffQuickView] != 0;
    return ReadAssociation();
}

bool TCustomATShell::CopyToPrefixKey(const std::string& prefix) {
    FExtension = Normalised(FExtension);
    // "Backup" becomes "Backup\", so ".txt" is written to "Backup\.txt".
    const std::string key = PrefixKey(prefix);
    // Only the extension key goes under the prefix; the type keys are written under KeyName as it
    // is.
    if (ReadAssociation()) WriteAssociationKeys(key + FExtension, PathToApp, IconPath, KeyName, TypeName, ShowInNew);
    return ReadAssociation();
}

bool TCustomATShell::RestoreFromPrefixKey(const std::string& prefix) {
    FExtension = Normalised(FExtension);
    const std::string key = PrefixKey(prefix);
    const std::string extension = FExtension;
    // ReadAssociation reads the copy at the prefixed key; apart from lower case its normalising
    // leaves that key unchanged, since it already holds a dot, and the real extension is put back
    // before RegisterAssociation writes what was read.
    FExtension = key + extension;
    if (!ReadAssociation()) return false;
    FExtension = extension;
    RegisterAssociation();
    return ReadAssociation();
}
