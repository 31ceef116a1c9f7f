/*
 * Each read builds its own TRegistry, opens the key read-only and turns a missing key or value, or
 * one of another type, into '' or the default.
 */
#include "platform/core/Registry.h"

std::string ReadRegString(HKEY root, const std::string& key, const std::string& name) {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(key)) return std::string();
    try {
        return reg.ReadString(name);
    } catch (const ERegistryException&) {
        return std::string();  // a value of another type
    }
}

int ReadRegInteger(HKEY root, const std::string& key, const std::string& name, int def) {
    TRegistry reg;
    reg.SetRootKey(root);
    // Checking ValueExists first gives def for a missing value without raising.
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return def;
    try {
        return reg.ReadInteger(name);
    } catch (const ERegistryException&) {
        return def;
    }
}
