// The main window's settings as they are read from the store: a value a
// damaged or hand-edited store holds beyond what the setting can take is
// brought into its range, or takes its default where the nearer end of the
// range means nothing (a choice among a few).
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/Settings.h"
#include "components/shell/RegistryEnhanced.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"

namespace {

TEST(Settings, StoredValuesBeyondTheirRangeAreBroughtIntoIt) {
    TTempDir dir;
    dir.UseAsHome();
    const std::map<std::string, std::function<int(const TFmtSettings&)>> fields = {
        {"Indent", [](const TFmtSettings& s) { return s.Format.IndentWidth; }},
        {"Format Style", [](const TFmtSettings& s) { return s.Format.FormatStyle; }},
        {"ModifyResWords", [](const TFmtSettings& s) { return s.Format.ModifyResWords; }},
        {"NoLinesBetweenMethods", [](const TFmtSettings& s) { return s.Format.NoLinesBetweenMethods; }},
        {"ReopenFileMax", [](const TFmtSettings& s) { return s.Cfg.ReopenFileMax; }},
        {"MaxFileLength", [](const TFmtSettings& s) { return s.Cfg.MaxFileLength; }},
    };
    struct Case {
        const char* Name;
        int Stored;
        int Read;
    };
    const Case cases[] = {
        {"Indent", 200, 5},          {"Indent", 0, 1},          {"Indent", -7, 1},
        {"Indent", 4, 4},            {"Format Style", 9, 0},    {"Format Style", -1, 0},
        {"Format Style", 2, 2},      {"ModifyResWords", 5, 0},  {"ModifyResWords", 4, 4},
        {"NoLinesBetweenMethods", 2000000000, 50},              {"NoLinesBetweenMethods", -9, -1},
        {"NoLinesBetweenMethods", 0, 0},                        {"ReopenFileMax", 0, 7},
        {"ReopenFileMax", -3, 7},    {"ReopenFileMax", 1000, 30}, {"ReopenFileMax", 12, 12},
        {"MaxFileLength", -1, 0},    {"MaxFileLength", 100000, 32767}, {"MaxFileLength", 40, 40},
    };
    for (const Case& c : cases) {
        RegistryStore::Reset();
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey(std::string("\\") + FmtSettingsKey, true));
            r.WriteInteger(c.Name, c.Stored);
        }
        TRegistryEnhanced reg;
        TFmtSettings settings;
        ReadFmtSettings(reg, settings);
        EXPECT_EQ(fields.at(c.Name)(settings), c.Read) << c.Name << " " << c.Stored;
    }

    // The window's size and place.
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(std::string("\\") + FmtSettingsKey, true));
        r.WriteInteger("Width", 99999);
        r.WriteInteger("Left", -2000000000);
    }
    TRegistryEnhanced reg;
    EXPECT_EQ(ReadFmtInteger(reg, "Width", 0, WindowSizeRange), 32767);
    EXPECT_EQ(ReadFmtInteger(reg, "Left", 0, WindowPlaceRange), -32768);
    EXPECT_EQ(ReadFmtInteger(reg, "Height", 0, WindowSizeRange), 0);
    RegistryStore::Reset();
}

}  // namespace
