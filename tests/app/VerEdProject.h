// A home of its own with an empty settings store and a project folder (its
// name holding a blank) where a version editor's VERSION.INI goes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"

class TVerEdProject : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        ForceDirectories(Project);
    }
    void TearDown() override { RegistryStore::Reset(); }

    TTempDir Dir;
    const std::string Project = Dir / "my project";
    const std::string Ini = Project + "/VERSION.INI";
};
