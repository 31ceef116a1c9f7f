#include "components/shell/assoc/RegWork.h"

#include "platform/core/SysUtils.h"

namespace {

// The shell's query buffer, the closing NUL included.
constexpr size_t QueryBufferSize = 1000;

// Key paths here are always taken from the root, whatever the caller wrote.
std::string FromRoot(const std::string& key) { return "\\" + key; }

// True when Key names no key below the root: it is empty or only "\".
bool NamesRoot(const std::string& key) { return key.find_first_not_of('\\') == std::string::npos; }

}  // namespace

std::string RegReadDefaultValue(HKEY root, const std::string& key, const std::string& def) {
    try {
        TRegistry reg;
        reg.SetRootKey(root);
        if (!reg.OpenKeyReadOnly(FromRoot(key))) return def;
        TRegDataInfo info;
        if (!reg.GetDataInfo("", info)) return std::string();
        if (info.RegData != rdString && info.RegData != rdExpandString) return def;
        std::string value = reg.ReadString("");
        return value.size() < QueryBufferSize ? value : def;
    } catch (const Exception&) {
        return def;
    }
}

bool RegEnumSubKeys(HKEY root, const std::string& key, TStrings* list) {
    if (!list) return false;
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(FromRoot(key))) return false;
    TStringList names;
    reg.GetKeyNames(names);
    list->AddStrings(names);
    return names.GetCount() > 0;
}

bool RegDeleteKeySimple(HKEY root, const std::string& key) {
    if (NamesRoot(key)) return false;
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(FromRoot(key)) || reg.HasSubKeys()) return false;
    reg.CloseKey();
    return reg.DeleteKey(FromRoot(key));
}

bool RegDeleteKeyTree(HKEY root, const std::string& key) {
    if (NamesRoot(key)) return false;
    TRegistry reg;
    reg.SetRootKey(root);
    // The store deletes a whole branch in one change, so a failure can never
    // leave it half deleted.
    if (reg.KeyExists(FromRoot(key))) reg.DeleteKey(FromRoot(key));
    reg.CloseKey();
    return !reg.KeyExists(FromRoot(key));
}

bool RegKeyExists(HKEY root, const std::string& key) {
    TRegistry reg;
    reg.SetRootKey(root);
    return reg.KeyExists(FromRoot(key));
}

std::unique_ptr<TStringList> SplitCommaList(const std::string& text) {
    auto list = std::make_unique<TStringList>();
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        list->Add(text.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

std::string StripAfterExe(const std::string& command) {
    const int64_t length = int64_t(command.size());
    const int64_t p = Pos(".EXE", UpperCase(command));
    if (p >= 1 && p < length - 4) return Copy(command, 1, p + 3);
    if (p == 0) {
        const int64_t arg = Pos(" %1", command);
        if (arg >= 1) return Copy(command, 1, arg - 1);
    }
    return command;
}
