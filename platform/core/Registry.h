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
// that is renamed over the store. A damaged store is moved aside and
// reported; it is never silently emptied. The first damaged store goes to
// registry.reg.bad, later ones to registry.reg.bad.2, .3, ...: no saved copy
// replaces another. A line that does not parse is skipped, and so is a key
// line that does not parse with the values under it; every other value is
// kept and written back in the store's place at once. A file whose first
// line is not REGEDIT4 is no store at all and gives nothing. Keys nest at
// most 512 levels deep, as in the registry; a key nested deeper counts as
// damaged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Classes.h"

using HKEY = uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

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
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY GetRootKey() const;
    void SetRootKey(HKEY root);  // closes an open key
    // Key is relative to the current key, or absolute from the root when it
    // begins with "\". False when it does not exist and CanCreate is off.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    // Writes this object's changes through. A store that cannot be written
    // keeps the changes in memory, retries with the next write and reports
    // the failure (RegistryStore::TakeDamageReport and stderr).
    void CloseKey();
    const std::string& GetCurrentPath() const;
    bool HasOpenKey() const;

    bool KeyExists(const std::string& key);
    bool CreateKey(const std::string& key);  // ERegistryException when it cannot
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
    // ReadString gives '' for a missing value. Without an open key, reads
    // and writes address the root key itself. Writes raise
    // ERegistryException ("Failed to set data for '%s'") when the key was
    // opened read-only or has been deleted meanwhile.
    std::string ReadString(const std::string& name);
    int ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);
    std::string ReadBinaryData(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);
    void WriteExpandString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);
    void WriteBinaryData(const std::string& name, const std::string& data);
    // The class library's date (days since 30 Dec 1899 as a double) and
    // currency (the value times 10000 as a 64-bit integer), each stored as
    // its 8 bytes of binary data.
    void WriteDate(const std::string& name, double value);
    void WriteCurrency(const std::string& name, int64_t scaledValue);

private:
    struct Impl;
    Impl* FImpl;
};

// The class library's ini-file view of a registry key: sections are subkeys
// of the key, idents their values; an empty section is the key itself. Each
// call opens and closes a registry object of its own, so nothing stays open
// between calls and every write is saved when the call returns.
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
    // "ident=value" lines in the order the values were created.
    void ReadSectionValues(const std::string& section, TStrings& strings);
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& ident);

    const std::string& GetFileName() const { return FKey; }
    HKEY GetRootKey() const { return FRoot; }

private:
    std::string SectionKey(const std::string& section) const;
    std::string FKey;
    HKEY FRoot;
};

// Reads of one value with a default, for callers that want a setting and
// nothing else: each call opens its own registry object (the key read-only)
// and frees it. A missing key or value, or a value of another type, gives
// '' or Def.
std::string ReadRegString(HKEY root, const std::string& key, const std::string& name);
int ReadRegInteger(HKEY root, const std::string& key, const std::string& name, int def);

// The store itself, for tests and for reporting a damaged file.
namespace RegistryStore {
// The file the store lives in (ConfigFolder() + "registry.reg").
std::string FileName();
// Forgets what this process holds so the next access reads the file again
// (tests switch XDG_CONFIG_HOME between cases).
void Reset();
// What went wrong with the file since the last call, cleared by reading it:
// a damaged store moved aside ("The settings file ... was damaged (line N:
// why; ...) and has been moved to <the copy's name>", the first few damaged
// lines named), a store that cannot be read, or changes that could not be
// saved. Empty when all is well. Each problem is also written to stderr
// once.
std::string TakeDamageReport();
// Test hook: called with the name of the fully written temporary file just
// before it is renamed over the store. Returning false abandons the write as
// a crash at that moment would: the temporary file stays behind and the
// store file is not touched. An empty function removes the hook.
void SetBeforeRenameHook(std::function<bool(const std::string& tempFile)> hook);
}  // namespace RegistryStore
