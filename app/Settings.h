// The main window's settings under the current user's key
// "Software\Vorn\Tadrix\": every value, its default and the order values
// are read and written in. The main window reads them at its creation and
// writes them at its close; a format run from the command line reads them
// without a window (and writes nothing).
#pragma once

#include <string>

#include "engine/FormatHost.h"

class TRegistryEnhanced;

// The window's settings that are not the formatter's (those are the
// format settings: indent, layout, case mode, comment and blank-line
// rules). Defaults are the values a first run starts with.
struct TFmtConfig {
    bool AutoIndent = true;
    bool DisInsertKey = false;
    bool DragnDropEdit = true;
    bool FTabToSpace = true;
    std::string MResFontName = "Courier New";
    bool ShowFilePathOnTab = false;
    int MaxFileLength = 0;
    bool AutoBack = false;
    std::string BMPFileName;
    bool DocProp = false;
    int ReopenFileMax = 7;
    bool UnixSave = false;
};

// Every value the window keeps under its key.
struct TFmtSettings {
    TFormatSettings Format;
    TFmtConfig Cfg;
    // The View menu's "Method Toolbar" check mark.
    bool MethodToolbar = true;
    // The open and save dialogs' filters ('' read: the dialog keeps its own).
    std::string OpenFilter;
    std::string SaveFilter;
    // The Insert menu's "Code Templates" check mark.
    bool CodeTemplates = false;
    std::string LastFile;
};

// The settings key, below HKEY_CURRENT_USER.
extern const char* const FmtSettingsKey;

// The values a setting may hold. A value read from the store beyond them is
// brought into them (or, for a choice among a few, taken as the default):
// a store edited by hand or damaged never reaches the formatter or the
// window with an indent of 200 or a million blank lines.
struct TSettingRange {
    int Min;
    int Max;
};
inline constexpr TSettingRange IndentRange{1, 5};
inline constexpr TSettingRange FormatStyleRange{0, 2};
inline constexpr TSettingRange ModifyResWordsRange{0, 4};
inline constexpr TSettingRange LinesBetweenMethodsRange{-1, 50};
inline constexpr TSettingRange ReopenFileMaxRange{1, 30};
inline constexpr TSettingRange MaxFileLengthRange{0, 32767};
// The window's size and place.
inline constexpr TSettingRange WindowSizeRange{0, 32767};
inline constexpr TSettingRange WindowPlaceRange{-32768, 32767};

// Reads every value in the window's order; an absent value, or one of
// another kind (a damaged or hand-edited store), gives its default.
void ReadFmtSettings(TRegistryEnhanced& reg, TFmtSettings& settings);
// Writes every value in the window's order.
void WriteFmtSettings(TRegistryEnhanced& reg, const TFmtSettings& settings);
// An integer value of the key: its number, Def when it is absent or none.
int ReadFmtInteger(TRegistryEnhanced& reg, const char* name, int def);
// The same brought into Range.
int ReadFmtInteger(TRegistryEnhanced& reg, const char* name, int def, TSettingRange range);
// A Boolean value of the key.
bool ReadFmtBoolean(TRegistryEnhanced& reg, const char* name, bool def);
