// The registry: three roots (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_CLASSES_ROOT) kept in one text file, registry.reg, in ConfigFolder().
//
// The file uses the text format of registry export files:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Vorn\Tadrix]
//   "Indent"=dword:00000003
//   "MResFontName"="Courier New"
//   "Data"=hex:01,02,ff
//   @="the default value"
//
// Key and value names keep their spelling and compare without case. Values
// come back in the order they were created, subkeys in name order. Changes
// are written through when the TRegistry that made them closes its key or is
// destroyed: under a lock, the store is re-read if another process changed
// it, the changes are applied to it, and it is written to a temporary file
// that is renamed over the store. A store that cannot be parsed is moved
// aside to registry.reg.bad and reported; it is never silently emptied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Classes.h"

using HKEY = uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types; numbers as the Windows registry has them.
enum TRegDataType : int {
    rdUnknown = -1,
    rdNone = 0,
    rdString = 1,        // REG_SZ
    rdExpandString = 2,  // REG_EXPAND_SZ
    rdBinary = 3,        // REG_BINARY
    rdInteger = 4,       // REG_DWORD
    rdMultiString = 7,   // REG_MULTI_SZ
};

BRISKO_EXCEPTION(ERegistryException, Exception)

struct TRegDataInfo {
    TRegDataType RegData = rdNone;
    int DataSize = 0;
};

class TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override;  // closes the key, writing changes through

    HKEY GetRootKey() const;
    void SetRootKey(HKEY root);  // closes an open key
    // Key is relative to the current key, or absolute from the root when it
    // begins with "\". False when it does not exist and CanCreate is off.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();
    const std::string& GetCurrentPath() const;
    bool HasOpenKey() const;

    bool KeyExists(const std::string& key);
    bool CreateKey(const std::string& key);
    bool DeleteKey(const std::string& key);  // with its subkeys
    bool ValueExists(const std::string& name);
    bool DeleteValue(const std::string& name);
    bool RenameValue(const std::string& oldName, const std::string& newName);
    void GetKeyNames(TStrings& strings);
    void GetValueNames(TStrings& strings);
    bool HasSubKeys();
    bool GetDataInfo(const std::string& name, TRegDataInfo& info);
    TRegDataType GetDataType(const std::string& name);
    int GetDataSize(const std::string& name);  // -1 when the value is missing

    // Readers raise ERegistryException ("Invalid data type for '%s'") when
    // the value is missing or of another type, as the class library did;
    // ReadString gives '' for a missing value.
    std::string ReadString(const std::string& name);
    int ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);
    std::string ReadBinaryData(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteBinaryData(const std::string& name, const std::string& data);

private:
    struct Impl;
    Impl* FImpl;
};

// The class library's ini-file view of a registry key: sections are subkeys
// of the key, idents their values.
class TRegIniFile : public TObject {
public:
    explicit TRegIniFile(const std::string& key, HKEY root = HKEY_CURRENT_USER);
    ~TRegIniFile() override;

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def);
    int ReadInteger(const std::string& section, const std::string& ident, int def);
    bool ReadBool(const std::string& section, const std::string& ident, bool def);
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    void ReadSection(const std::string& section, TStrings& strings);
    void ReadSections(TStrings& strings);
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& ident);

private:
    std::string FKey;
    HKEY FRoot;
};

// The store itself, for tests and for reporting a damaged file.
namespace RegistryStore {
// The file the store lives in (ConfigFolder() + "registry.reg").
std::string FileName();
// Forgets what this process holds so the next access reads the file again
// (tests switch XDG_CONFIG_HOME between cases).
void Reset();
// The message of the last damaged store moved aside, cleared by reading it.
std::string TakeDamageReport();
}  // namespace RegistryStore
