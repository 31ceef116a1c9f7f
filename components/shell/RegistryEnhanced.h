// Reads and writes single registry values addressed by a backslash path
// below a base key, converting by the value's type. Each call opens its own
// registry object; no key stays open between calls.
#pragma once

#include <string>

#include "platform/core/BrkApart.h"
#include "platform/core/Classes.h"
#include "platform/core/Registry.h"
#include "platform/core/Variants.h"

enum TRootKey { hkClassesRoot, hkCurrentConfig, hkCurrentUser, hkDynData, hkLocalMachine, hkUsers };

HKEY RootKeyHandle(TRootKey root);

class TRegistryEnhanced : public TComponent {
public:
    explicit TRegistryEnhanced(TComponent* owner = nullptr);

    const std::string& GetKey() const { return FKey; }
    void SetKey(std::string key) { FKey = std::move(key); }
    TRootKey GetRootKey() const { return FRootKey; }
    void SetRootKey(TRootKey root) { FRootKey = root; }
    // A list for the owner's use; the component neither fills nor reads it.
    TStringList& GetEntriesFound() { return FEntriesFound; }

    // Writes one value by its kind (Boolean, string, date, integer, double,
    // currency), creating the key; any other kind writes nothing.
    void WriteValue(const std::string& path, const TVariant& value);
    // Reads one value: a string or an integer; empty when the key, the value
    // or a usable type is missing.
    TVariant ReadValue(const std::string& path);
    // Like ReadValue, with Def wherever nothing usable was read.
    TVariant ReadValueDef(const std::string& path, const TVariant& def);
    // Deletes a key with everything below it: Name from the root when it
    // begins with "\", else below the base key. An empty name, or one that
    // is only backslashes, deletes nothing (it would wipe a whole root).
    void DeleteSubKey(const std::string& name);

private:
    // The absolute key of a value path and the value's name.
    void FullKey(const std::string& path, std::string& key, std::string& valueName);
    std::string NormalisedKey() const;

    std::string FKey = "\\";
    TRootKey FRootKey = hkCurrentUser;
    TBrkApart FSplitter;
    TStringList FEntriesFound;
};
