/*
 * Reads and writes the window's settings through one table, in which each entry binds a stored
 * name to a kind, a default and getter and setter lambdas over one field of a TFmtSettings.
 * ReadFmtSettings walks ReadOrder and finds each name's entry. It reads the stored value with the
 * entry's default, coerces it to the entry's kind with AsKind, and hands it to the setter, which
 * for integers also applies the entry's range. WriteFmtSettings walks WriteOrder over a table
 * bound to a copy of the settings. Every public function first points the registry object at the
 * settings key under the current user.
 */
#include "app/Settings.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "components/shell/RegistryEnhanced.h"
#include "platform/core/SysUtils.h"

const char* const FmtSettingsKey = "Software\\Vorn\\Tadrix\\";

namespace {

// The kind decides how AsKind coerces a stored value before the setter sees it.
enum TSettingKind { skBool, skInt, skString };

// Get and Set capture a reference to a field of the object given to SettingsTable, so a table is
// usable only while that object lives.
struct TSetting {
    const char* Name;
    TSettingKind Kind;
    TVariant Default;
    std::function<TVariant()> Get;
    std::function<void(const TVariant&)> Set;
};

TSetting BoolSetting(const char* name, bool def, bool& field) {
    return {name, skBool, TVariant(def), [&field] { return TVariant(field); },
            [&field](const TVariant& v) { field = v.AsBoolean(); }};
}

// What an integer setting does with a stored value outside its range.
enum TOutOfRange { orClamp, orDefault };

// An integer setting that holds only Range's values: a stored value beyond
// them is brought to the nearer end, or replaced by the default (a choice
// among a few, where the nearer end means nothing).
TSetting IntSetting(const char* name, int def, TSettingRange range, TOutOfRange outside, int& field) {
    // Worked cases: Indent with IndentRange {1,5} and orClamp turns a stored 9 into 5 and a stored
    // 0 into 1. ModifyResWords with {0,4} and orDefault turns a stored 7 into its default 0.
    return {name, skInt, TVariant(def), [&field] { return TVariant(field); },
            [&field, def, range, outside](const TVariant& v) {
                const int n = v.AsInteger();
                if (n >= range.Min && n <= range.Max) field = n;
                else if (outside == orDefault) field = def;
                else field = n < range.Min ? range.Min : range.Max;
            }};
}

// Whatever AsKind hands over is taken as text; an integer arrives already turned into its digits.
TSetting StringSetting(const char* name, const char* def, std::string& field) {
    return {name, skString, TVariant(def), [&field] { return TVariant(field); },
            [&field](const TVariant& v) { field = v.AsString(); }};
}

// Every value under the key, bound to its field.
std::vector<TSetting> SettingsTable(TFmtSettings& s) {
    TFormatSettings& fs = s.Format;
    TFmtConfig& c = s.Cfg;
    // Entry order here does not matter, because both reads and writes pick entries by name from
    // ReadOrder or WriteOrder.
    return {
        IntSetting("Indent", 3, IndentRange, orClamp, fs.IndentWidth),
        BoolSetting("AutoIndent", true, c.AutoIndent),
        BoolSetting("DisInsertKey", false, c.DisInsertKey),
        BoolSetting("DragnDropEdit", true, c.DragnDropEdit),
        BoolSetting("FTabToSpace", true, c.FTabToSpace),
        StringSetting("MResFontName", "Courier New", c.MResFontName),
        BoolSetting("ShowFilePathOnTab", false, c.ShowFilePathOnTab),
        IntSetting("MaxFileLength", 0, MaxFileLengthRange, orClamp, c.MaxFileLength),
        BoolSetting("AutoBack", false, c.AutoBack),
        StringSetting("BMPFileName", "", c.BMPFileName),
        BoolSetting("DocProp", false, c.DocProp),
        BoolSetting("MethodToolbar", true, s.MethodToolbar),
        {"ReopenFileMax", skInt, TVariant(7), [&c] { return TVariant(c.ReopenFileMax); },
         // Zero or less keeps the recent-files list's own maximum.
         [&c](const TVariant& v) {
             // Worked cases: stored 0 or -3 gives 7, stored 45 gives 30 (ReopenFileMaxRange.Max),
             // and stored 12 stays 12. No lower clamp is needed because only values above zero
             // reach std::min.
             c.ReopenFileMax = v.AsInteger() > 0 ? std::min(v.AsInteger(), ReopenFileMaxRange.Max) : 7;
         }},
        BoolSetting("ShowResults", true, fs.ShowResults),
        IntSetting("ModifyResWords", 0, ModifyResWordsRange, orDefault, fs.ModifyResWords),
        BoolSetting("UnixSave", false, c.UnixSave),
        IntSetting("Format Style", 0, FormatStyleRange, orDefault, fs.FormatStyle),
        BoolSetting("StripBlanks", false, fs.StripBlanks),
        BoolSetting("TidyCmt", false, fs.TidyCmt),
        BoolSetting("TidyDel", true, fs.TidyDel),
        StringSetting("OpenDialog", "", s.OpenFilter),
        StringSetting("SaveDialog", "", s.SaveFilter),
        IntSetting("NoLinesBetweenMethods", -1, LinesBetweenMethodsRange, orClamp, fs.NoLinesBetweenMethods),
        StringSetting("BorderChar", "-", fs.BorderChar),
        BoolSetting("CodeTemplates", false, s.CodeTemplates),
        StringSetting("LastFile", "", s.LastFile),
    };
}

// CodeTemplates and LastFile are not listed here, so ReadFmtSettings leaves those two fields as
// they were. LastFile is read by the start code separately.
const char* const ReadOrder[] = {
    "Indent",       "AutoIndent",  "DisInsertKey",  "DragnDropEdit",  "FTabToSpace",    "MResFontName",
    "ShowFilePathOnTab", "MaxFileLength", "AutoBack", "BMPFileName",  "DocProp",        "MethodToolbar",
    "ReopenFileMax", "ShowResults", "ModifyResWords", "UnixSave",     "Format Style",   "StripBlanks",
    "TidyCmt",      "TidyDel",     "OpenDialog",    "SaveDialog",     "NoLinesBetweenMethods", "BorderChar",
};

// Lists each of the table's 26 names, so every field is written. A name with no table entry would
// be skipped silently by the inner loop.
const char* const WriteOrder[] = {
    "OpenDialog",  "SaveDialog",   "CodeTemplates", "MethodToolbar", "ShowFilePathOnTab", "MaxFileLength",
    "Indent",      "TidyCmt",      "TidyDel",       "NoLinesBetweenMethods", "BorderChar", "AutoIndent",
    "DisInsertKey", "DragnDropEdit", "DocProp",     "FTabToSpace",   "MResFontName",      "Format Style",
    "StripBlanks", "AutoBack",     "BMPFileName",   "ReopenFileMax", "ShowResults",       "ModifyResWords",
    "UnixSave",    "LastFile",
};

// A stored value as the setting's kind; a value of another kind gives the
// default instead of stopping the start.
TVariant AsKind(const TVariant& v, TSettingKind kind, const TVariant& def) {
    // Any stored kind not accepted below yields the default, so a damaged value never reaches a
    // setter as the wrong type.
    switch (kind) {
        case skBool:
            // Integers and Booleans become a Boolean through AsBoolean. A string gives the
            // default.
            if (v.VarType() == varInteger || v.VarType() == varBoolean) return TVariant(v.AsBoolean());
            return def;
        case skInt: {
            // An integer passes unchanged; its range is applied afterwards by the setter.
            if (v.VarType() == varInteger) return v;
            int n = 0;
            // A string holding a number is accepted after trimming: " 4 " gives 4, while "abc"
            // gives the default.
            if (v.VarType() == varString && TryStrToInt(Trim(v.AsString()), n)) return TVariant(n);
            return def;
        }
        case skString:
            // Integers are accepted as strings and turned into their text.
            if (v.VarType() == varString || v.VarType() == varInteger) return TVariant(v.AsString());
            return def;
    }
    // Reached only for a kind outside the enum.
    return def;
}

// Set before every read or write, so each call works on the settings key whatever the registry
// object pointed at before.
void UseKey(TRegistryEnhanced& reg) {
    reg.SetKey(FmtSettingsKey);
    reg.SetRootKey(hkCurrentUser);
}

}  // namespace

void ReadFmtSettings(TRegistryEnhanced& reg, TFmtSettings& settings) {
    UseKey(reg);
    // The table binds the caller's settings, so each setter writes straight into them.
    std::vector<TSetting> table = SettingsTable(settings);
    // Each name scans the whole table. A name not found leaves its field untouched.
    for (const char* name : ReadOrder)
        for (TSetting& s : table)
            if (std::string(s.Name) == name) s.Set(AsKind(reg.ReadValueDef(name, s.Default), s.Kind, s.Default));
}

void WriteFmtSettings(TRegistryEnhanced& reg, const TFmtSettings& settings) {
    UseKey(reg);
    // SettingsTable needs a non-const object, so a copy is bound; Get only reads it.
    TFmtSettings copy = settings;
    std::vector<TSetting> table = SettingsTable(copy);
    for (const char* name : WriteOrder)
        for (TSetting& s : table)
            if (std::string(s.Name) == name) reg.WriteValue(name, s.Get());
}

// No range is applied here: any integer stored, or any string that parses as one, comes back as
// is.
int ReadFmtInteger(TRegistryEnhanced& reg, const char* name, int def) {
    UseKey(reg);
    return AsKind(reg.ReadValueDef(name, TVariant(def)), skInt, TVariant(def)).AsInteger();
}

int ReadFmtInteger(TRegistryEnhanced& reg, const char* name, int def, TSettingRange range) {
    // Worked case: default 3, stored 40, range {1,5} gives 5. std::clamp needs Min <= Max, which
    // every range in the header satisfies.
    return std::clamp(ReadFmtInteger(reg, name, def), range.Min, range.Max);
}

// A stored string, or an absent value, gives Def.
bool ReadFmtBoolean(TRegistryEnhanced& reg, const char* name, bool def) {
    UseKey(reg);
    return AsKind(reg.ReadValueDef(name, TVariant(def)), skBool, TVariant(def)).AsBoolean();
}
