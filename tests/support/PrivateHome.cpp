// Every test program runs with a home of its own: a test that does not make
// one itself then neither reads the user's settings nor writes its own into
// them, and what the toolkit keeps between runs (the file dialog's state,
// the runtime folder it makes when none is set) stays out of the user's
// home and out of /tmp.
#include <gtest/gtest.h>

#include <memory>

#include "support/TempDir.h"

namespace {

class TPrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        FDir = std::make_unique<TTempDir>();
        FDir->UseAsHome();
        FDir->SetEnv("XDG_CACHE_HOME", *FDir / "cache");
        FDir->SetEnv("XDG_STATE_HOME", *FDir / "state");
    }
    void TearDown() override { FDir.reset(); }

private:
    std::unique_ptr<TTempDir> FDir;
};

[[maybe_unused]] ::testing::Environment* const PrivateHome = ::testing::AddGlobalTestEnvironment(new TPrivateHome);

}  // namespace
