// What the end-to-end tests of the real program share: a fixture with its
// own home, config, data and runtime folders, the program started under
// control (commands on its standard input, its state dumped to a file),
// scripted dialog answers, and the registry store read and seeded.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "engine/Formatter.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"

inline const std::string Exe = BRISKO_BINARY_DIR "/brisko";
inline const char* const SettingsKey = "\\Software\\Vorn\\Tadrix";

using TState = std::map<std::string, std::string>;

class TProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        Write("answers.txt", "");
    }
    void TearDown() override { RegistryStore::Reset(); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::map<std::string, std::string> Env(bool control = true) {
        std::map<std::string, std::string> env = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"BRISKO_TEST_ANSWERS", Dir / "answers.txt"},
            {"BRISKO_TEST_PROMPTS", Dir / "prompts.log"},
            {"BRISKO_TEST_STATE", Dir / "state.txt"},
        };
        if (control) env["BRISKO_TEST_CONTROL"] = "1";
        for (auto& [k, v] : ExtraEnv) env[k] = v;
        return env;
    }

    // Starts the program under control and waits until it runs.
    std::unique_ptr<TProgramRun> Start(const std::vector<std::string>& args, const std::string& folder = "") {
        auto run = std::make_unique<TProgramRun>(Exe, args, Env(), folder);
        std::optional<std::string> line = run->ReadLine(15000);
        EXPECT_EQ(line.value_or("(nothing: " + run->Stderr() + ")"), "ready");
        return run;
    }

    // Runs the program to its end without control (it must end by itself).
    int RunToEnd(const std::vector<std::string>& args, const std::string& folder = "", std::string* err = nullptr) {
        TProgramRun run(Exe, args, Env(false), folder);
        int code = run.Wait(15000);
        if (err) *err = run.Stderr();
        return code;
    }

    TState Dump(TProgramRun& run) {
        run.WriteLine("dump");
        EXPECT_EQ(run.ReadLine().value_or("(no answer)"), "ok");
        return ReadState();
    }

    TState ReadState() {
        TState state;
        std::ifstream in(Dir / "state.txt");
        std::string line;
        while (std::getline(in, line)) {
            size_t eq = line.find('=');
            if (eq != std::string::npos) state[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return state;
    }

    int Close(TProgramRun& run) {
        run.WriteLine("close");
        EXPECT_EQ(run.ReadLine().value_or("(no answer)"), "ok");
        return run.Wait();
    }

    // A value of the store as text: strings as they are, integers in
    // decimal; "(none)" when absent.
    std::string Value(HKEY root, const std::string& key, const std::string& name) {
        RegistryStore::Reset();
        TRegistry r;
        r.SetRootKey(root);
        if (!r.OpenKeyReadOnly(key) || !r.ValueExists(name)) return "(none)";
        if (r.GetDataType(name) == rdInteger) return std::to_string(r.ReadInteger(name));
        if (r.GetDataType(name) == rdString) return "'" + r.ReadString(name) + "'";
        return "(other)";
    }
    std::string Setting(const std::string& name) { return Value(HKEY_CURRENT_USER, SettingsKey, name); }
    bool KeyExists(HKEY root, const std::string& key) {
        RegistryStore::Reset();
        TRegistry r;
        r.SetRootKey(root);
        return r.KeyExists(key);
    }
    void Seed(const std::vector<std::pair<std::string, std::string>>& values) {
        RegistryStore::Reset();
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(SettingsKey, true));
        for (auto& [name, value] : values) {
            int n = 0;
            if (TryStrToInt(value, n)) r.WriteInteger(name, n);
            else r.WriteString(name, value.substr(1, value.size() - 2));  // 'text'
        }
        r.CloseKey();
        RegistryStore::Reset();
    }
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }

    // Sends a control command that must be answered "ok".
    void Send(TProgramRun& run, const std::string& command) {
        run.WriteLine(command);
        EXPECT_EQ(run.ReadLine().value_or("(no answer)"), "ok") << command;
    }
    // Dumps the state until Done holds for it (or a generous time passes);
    // the last state dumped.
    TState WaitFor(TProgramRun& run, const std::function<bool(TState&)>& done, int timeoutMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        TState s = Dump(run);
        while (!done(s) && std::chrono::steady_clock::now() < deadline) {
            ::usleep(20000);
            s = Dump(run);
        }
        return s;
    }
    // The results list of a state.
    static std::vector<std::string> ResultsOf(TState& s) {
        std::vector<std::string> out;
        for (int i = 0; i < std::stoi(s["results"].empty() ? "0" : s["results"]); ++i)
            out.push_back(s["result." + std::to_string(i)]);
        return out;
    }
    // A state's value with the dump's escapes undone.
    static std::string Unescaped(const std::string& v) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] != '\\' || i + 1 == v.size()) {
                out += v[i];
                continue;
            }
            const char c = v[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        }
        return out;
    }

    TTempDir Dir;
    // More environment for the program's runs.
    std::map<std::string, std::string> ExtraEnv;
};

// Text as the program formats it with the settings a first run stores.
inline std::string FormattedAsStored(const std::string& text, bool project = false) {
    TFormatSettings settings;
    settings.IndentWidth = 3;
    settings.TidyDel = true;
    TStringList words;
    LoadBuiltInReservedWords(words);
    return FormatText(text, settings, words, project);
}

