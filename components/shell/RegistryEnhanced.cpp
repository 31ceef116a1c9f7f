/*
 * Maps the component's root choice to a registry root handle and resolves each value path against
 * the base key FKey: FullKey joins the normalised base key with all but the last
 * backslash-separated part of the path and takes that last part as the value name. WriteValue,
 * ReadValueDef and DeleteSubKey each open a TRegistry on that root for one call only, and do
 * nothing, or give the default, when FKey is empty.
 */
#include "components/shell/RegistryEnhanced.h"

HKEY RootKeyHandle(TRootKey root) {
    switch (root) {
    case hkClassesRoot: return HKEY_CLASSES_ROOT;
    case hkCurrentConfig: return HKEY_CURRENT_CONFIG;
    case hkCurrentUser: return HKEY_CURRENT_USER;
    case hkDynData: return HKEY_DYN_DATA;
    case hkLocalMachine: return HKEY_LOCAL_MACHINE;
    case hkUsers: return HKEY_USERS;
    }
    // An out-of-range value falls back to HKEY_CURRENT_USER, the same root as the component's
    // default.
    return HKEY_CURRENT_USER;
}

TRegistryEnhanced::TRegistryEnhanced(TComponent* owner) : TComponent(owner) {
    FSplitter.SetBreakString("\\");
    FSplitter.SetAllowEmptyString(false);
}

std::string TRegistryEnhanced::NormalisedKey() const {
    std::string k = FKey;
    // One trailing and one leading backslash are dropped, so "\Software\App\" becomes
    // "Software\App" and the default "\" becomes empty.
    if (!k.empty() && k.back() == '\\') k.pop_back();
    if (k.size() > 1 && k.front() == '\\') k.erase(0, 1);
    return k;
}

void TRegistryEnhanced::FullKey(const std::string& path, std::string& key, std::string& valueName) {
    FSplitter.SetBaseString(path);
    FSplitter.Split();
    const TStringList& parts = FSplitter.GetStringList();
    std::string keyPart;
    // With base "\Software\App", the path "Window\Left" gives key "\Software\App\Window" and value
    // "Left"; a one-part path such as "Left" names a value under the base key itself.
    for (int i = 0; i + 1 < parts.GetCount(); ++i) keyPart += "\\" + parts[i];
    valueName = parts.GetCount() < 2 ? path : parts[parts.GetCount() - 1];
    key = "\\" + NormalisedKey() + keyPart;
}

void TRegistryEnhanced::WriteValue(const std::string& path, const TVariant& value) {
    if (FKey.empty()) return;
    std::string key, name;
    FullKey(path, key, name);
    TRegistry reg;
    reg.SetRootKey(RootKeyHandle(FRootKey));
    if (!reg.OpenKey(key, true)) return;
    switch (value.VarType()) {
    case varBoolean: reg.WriteBool(name, value.AsBoolean()); break;
    case varString: reg.WriteString(name, value.AsString()); break;
    case varDate: reg.WriteDate(name, value.AsDouble()); break;
    case varInteger: reg.WriteInteger(name, value.AsInteger()); break;
    // Doubles are stored as text, so ReadValue gives them back as strings.
    case varDouble: reg.WriteString(name, FloatToStr(value.AsDouble())); break;
    case varCurrency: reg.WriteCurrency(name, value.AsCurrency()); break;
    default: break;
    }
    reg.CloseKey();
}

TVariant TRegistryEnhanced::ReadValue(const std::string& path) { return ReadValueDef(path, TVariant()); }

TVariant TRegistryEnhanced::ReadValueDef(const std::string& path, const TVariant& def) {
    // An empty key reads nothing: the default, as for any other read that
    // finds nothing usable.
    if (FKey.empty()) return def;
    std::string key, name;
    FullKey(path, key, name);
    TRegistry reg;
    reg.SetRootKey(RootKeyHandle(FRootKey));
    // Any exception during the read also yields the default.
    try {
        if (!reg.OpenKeyReadOnly(key)) return def;
        switch (reg.GetDataType(name)) {
        case rdString: return TVariant(reg.ReadString(name));
        case rdInteger: return TVariant(reg.ReadInteger(name));
        default: return def;
        }
    } catch (const Exception&) {
        return def;
    }
}

void TRegistryEnhanced::DeleteSubKey(const std::string& name) {
    if (FKey.empty()) return;
    if (name.find_first_not_of('\\') == std::string::npos) return;
    TRegistry reg;
    reg.SetRootKey(RootKeyHandle(FRootKey));
    if (!reg.OpenKey("\\" + NormalisedKey(), false)) return;
    reg.DeleteKey(name);
    reg.CloseKey();
}
