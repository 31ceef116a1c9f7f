// A test with a home folder of its own, a fresh settings store, and dialogs
// and message boxes answered from a script whose prompts are logged.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"

class TScriptedHome : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        Script("");
    }
    void TearDown() override {
        ClearDialogScript();
        RegistryStore::Reset();
    }

    void Script(const std::string& answers) { SetDialogScript(answers, Dir / "prompts.log"); }
    // What the dialogs and message boxes asked, in order.
    std::string Prompts() { return FileExists(Dir / "prompts.log") ? ReadFileBytes(Dir / "prompts.log") : ""; }

    TTempDir Dir;
};
