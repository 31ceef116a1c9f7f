// The "&Results..." command in the real program on the off-screen
// platform: built in the View menu, run twice (made, then shown again),
// and the program closes normally afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "app/ProgramRun.h"
#include "platform/core/FileUtils.h"
#include "support/TempDir.h"

namespace {

TEST(ResultsCommand, RunsInTheRealProgram) {
    TTempDir dir;
    std::ofstream(dir / "answers.txt") << "";
    TProgramRun run(BRISKO_BINARY_DIR "/brisko", {},
                    {{"QT_QPA_PLATFORM", "offscreen"},
                     {"HOME", dir.Path()},
                     {"XDG_CONFIG_HOME", dir / "config"},
                     {"XDG_DATA_HOME", dir / "data"},
                     {"XDG_RUNTIME_DIR", dir.Path()},
                     {"BRISKO_TEST_ANSWERS", dir / "answers.txt"},
                     {"BRISKO_TEST_STATE", dir / "state.txt"},
                     {"BRISKO_TEST_CONTROL", "1"}});
    ASSERT_EQ(run.ReadLine(15000).value_or("(nothing: " + run.Stderr() + ")"), "ready");
    for (int i = 0; i < 2; ++i) {
        run.WriteLine("menu &View|&Results...");
        EXPECT_EQ(run.ReadLine().value_or("(no answer)"), "ok");
    }
    run.WriteLine("dump");
    EXPECT_EQ(run.ReadLine().value_or("(no answer)"), "ok");
    EXPECT_NE(ReadFileBytes(dir / "state.txt").find("menu.&View|&Results...=enabled,unchecked\n"), std::string::npos);
    run.WriteLine("close");
    EXPECT_EQ(run.ReadLine().value_or("(no answer)"), "ok");
    EXPECT_EQ(run.Wait(), 0);
}

}  // namespace
