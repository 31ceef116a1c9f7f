/*
 * Exercises the process helpers. TProcess::Run makes blocking runs that collect merged output and
 * return the exit code. StartDetached starts programs that outlive the call, with an optional
 * watch descriptor. A started TProcess is read without blocking and then killed, and
 * SplitCommandLine does shell-like word splitting. Failures to start come back as -1 or false,
 * with a message in the output string or error, and the tests compare those messages exactly.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "support/TempDir.h"

namespace {

TEST(Process, RunsAnArgumentListWithoutAShell) {
    std::string out;
    // The argument reaches the program as one piece, quotes and all.
    EXPECT_EQ(TProcess::Run({"printf", "%s|", "a b", "'$HOME' \"x\"; echo no"}, out), 0);
    // printf repeats its format for each argument, so each argument is followed by one "|"; the ";
    // echo no" text arrives as data, not as a second command.
    EXPECT_EQ(out, "a b|'$HOME' \"x\"; echo no|");
}

TEST(Process, StandardErrorJoinsTheOutputAndTheExitCodeComesBack) {
    std::string out;
    EXPECT_EQ(TProcess::Run({"sh", "-c", "echo one; echo two >&2; exit 3"}, out), 3);
    EXPECT_EQ(out, "one\ntwo\n");
}

TEST(Process, LongOutputArrivesWhole) {
    std::string out;
    EXPECT_EQ(TProcess::Run({"seq", "1", "100000"}, out), 0);
    // seq prints 9 one-digit, 90 two-digit, 900 three-digit, 9000 four-digit and 90000 five-digit
    // numbers plus 100000, each with a newline: 18 + 270 + 3600 + 45000 + 540000 + 7 = 588895
    // bytes.
    EXPECT_EQ(out.size(), 588895u);
    EXPECT_EQ(out.substr(out.size() - 7), "100000\n");
}

TEST(Process, MissingProgramAndFolder) {
    std::string out;
    EXPECT_EQ(TProcess::Run({"no-such-program-here"}, out), -1);
    EXPECT_EQ(out, "Program not found: no-such-program-here");
    // A working folder that does not exist fails the run with -1, just as a missing program does;
    // out is not checked here.
    EXPECT_EQ(TProcess::Run({"true"}, out, "/no/such/folder"), -1);
    TTempDir dir;
    EXPECT_EQ(TProcess::Run({"pwd"}, out, dir.Path()), 0);
    EXPECT_EQ(out, dir.Path() + "\n");
}

TEST(Process, AProgramThatExistsButMayNotBeRunIsNotMissing) {
    TTempDir dir;
    ReplaceFileContents(dir / "tool", "#!/bin/sh\necho ran\n");
    ::chmod((dir / "tool").c_str(), 0644);
    ForceDirectories(dir / "folder");
    const std::string oldPath = GetEnvironmentVariable("PATH");
    ::setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
    const std::pair<std::string, std::string> cases[] = {
        {dir / "tool", "Cannot start " + dir / "tool" + ": Permission denied (it may not be run)"},
        {"tool", "Cannot start " + dir / "tool" + ": Permission denied (it may not be run)"},  // found on PATH
        {dir / "folder", "Cannot start " + dir / "folder" + ": it is a folder"},
        {dir / "missing", "Program not found: " + dir / "missing"},
    };
    for (const auto& [program, message] : cases) {
        std::string out;
        EXPECT_EQ(TProcess::Run({program}, out), -1) << program;
        EXPECT_EQ(out, message);
    }
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(Process, DetachedProgramsGetTheirArgumentsWholeAndReportTheirEnd) {
    TTempDir dir;
    ForceDirectories(dir / "in here");
    int watch = -1;
    std::string error;
    // The arguments, the folder and standard input, written where the
    // test can read them once the program has ended.
    ASSERT_TRUE(StartDetached({"sh", "-c", "printf '%s|' \"$@\" \"$(pwd)\" > out; cat > in; exit 3", "sh", "a b",
                               "'q' \"x\"; $HOME"},
                              error, dir / "in here", &watch))
        << error;
    ASSERT_GE(watch, 0);
    struct pollfd p = {watch, POLLIN, 0};
    // poll waits up to 20 seconds for the watch descriptor to turn readable, which it does when
    // the detached program ends; only then are its files read.
    ASSERT_EQ(::poll(&p, 1, 20000), 1);
    EXPECT_EQ(ReadDetachedExit(watch), 3);
    EXPECT_EQ(ReadFileBytes(dir / "in here/out"), "a b|'q' \"x\"; $HOME|" + dir / "in here" + "|");
    // cat finding the end of its input at once shows that the detached program's standard input is
    // empty.
    EXPECT_EQ(ReadFileBytes(dir / "in here/in"), "");

    // What cannot start says why, and nothing is watched.
    const std::pair<std::vector<std::string>, std::string> failures[] = {
        {{"no-such-program-here"}, "Program not found: no-such-program-here"},
        {{dir / "in here"}, "Cannot start " + dir / "in here" + ": it is a folder"},
        {{}, "No program to run"},
    };
    for (const auto& [argv, message] : failures) {
        // watch is preset to 7 so the check below proves that a failed start writes -1 into it
        // rather than leaving it alone.
        watch = 7;
        EXPECT_FALSE(StartDetached(argv, error, "", &watch));
        EXPECT_EQ(error, message);
        EXPECT_EQ(watch, -1);
    }
    EXPECT_FALSE(StartDetached({"true"}, error, dir / "missing"));
    EXPECT_EQ(error, "Folder not found: " + dir / "missing");
    // Without a watch: started, and nothing left to reap.
    EXPECT_TRUE(StartDetached({"sh", "-c", "touch done"}, error, dir.Path()));
    // With no watch requested, waitpid finding no child at all (-1) shows that the started program
    // leaves nothing for this process to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(Process, ReadingDoesNotBlockAndKillEndsTheChild) {
    TProcess p;
    std::string error, out;
    ASSERT_TRUE(p.Start({"sh", "-c", "echo ready; sleep 30"}, error)) << error;
    // Each round reads what has arrived without waiting, then waits up to one second for more,
    // until the ready line is in.
    while (out.find("ready") == std::string::npos) {
        ASSERT_TRUE(p.ReadAvailable(out));
        p.WaitForOutput(1000);
    }
    EXPECT_TRUE(p.Running());
    EXPECT_TRUE(p.ReadAvailable(out));  // nothing more yet, and no wait
    p.Kill();
    EXPECT_FALSE(p.Running());
    // The child dies by signal 9, which the exit code reports as 128 plus the signal number, 137.
    EXPECT_EQ(p.ExitCode(), 128 + 9);
}

TEST(Process, CommandLineSplitAsAShellSplitsIt) {
    using Words = std::vector<std::string>;
    struct {
        const char* Line;
        Words Expected;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"brcc32 -31  file.rc", {"brcc32", "-31", "file.rc"}},
        {"'/my tools/brcc32' x", {"/my tools/brcc32", "x"}},
        {"\"/my tools/brcc32\" x", {"/my tools/brcc32", "x"}},
        {"a\\ b c", {"a b", "c"}},
        {"\"say \\\"hi\\\" \\n $HOME\"", {"say \"hi\" \\n $HOME"}},
        {"'it''s' \"\" ''", {"its", "", ""}},
        {"pre'mid dle'post", {"premid dlepost"}},
        {"'unended rest", {"unended rest"}},
        {"\"unended \\", {"unended \\"}},
        {"trailing\\", {"trailing\\"}},
        {"a;b|c $(x) *", {"a;b|c", "$(x)", "*"}},
    };
    // The table shows the rules. A backslash escapes outside quotes; inside double quotes only \"
    // is an escape and \n stays. Single quotes take everything literally, and touching pieces join
    // into one word. An unclosed quote takes the rest of the line, and shell operators,
    // substitutions and globs stay plain text.
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.Line), c.Expected) << c.Line;
}

}  // namespace
