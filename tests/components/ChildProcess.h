// Tests that need the toolkit started differently (several screens, a
// real X server) run again in a child process of this test program, with
// a few environment variables set; and a private X server for them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Process.h"

extern char** environ;

// The mode a child runs in; empty in the test program itself.
inline std::string ChildMode() {
    const char* m = std::getenv("BRISKO_TEST_CHILD");
    return m ? m : "";
}

namespace child_process {

// Reads Fd to its end (or to the first line break when Line), or until
// Limit has passed; false on the limit.
inline bool ReadAll(int fd, std::string& out, std::chrono::seconds limit, bool line = false) {
    const auto end = std::chrono::steady_clock::now() + limit;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r == 0 ? false : true;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        out.append(buf, size_t(n));
        if (line && out.find('\n') != std::string::npos) return true;
    }
}

}  // namespace child_process

// Runs the current test again in a child with Env added; its exit code
// (-1 when it could not run or did not end in time), Output what it wrote.
inline int RunCurrentTestInChild(const std::string& mode, const std::vector<std::pair<std::string, std::string>>& env,
                                 std::string& output) {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + t->test_suite_name() + "." + t->name();
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool replaced = v.rfind("BRISKO_TEST_CHILD=", 0) == 0;
        for (auto& [name, value] : env) replaced = replaced || v.rfind(name + "=", 0) == 0;
        if (!replaced) vars.push_back(v);
    }
    vars.push_back("BRISKO_TEST_CHILD=" + mode);
    for (auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv{self.data(), filter.data(), nullptr};

    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execve(self.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // A limit for a child that hangs, far beyond what a busy machine takes.
    bool ended = child_process::ReadAll(fds[0], output, std::chrono::seconds(300));
    ::close(fds[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of our own on a display number it picks itself.
class TXvfb {
public:
    TXvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        FPid = ::fork();
        if (FPid < 0) return;
        if (FPid == 0) {
            int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // Kept as set up (a keyboard layout) when the last client leaves.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        // The server writes its display number once it accepts clients.
        child_process::ReadAll(fds[0], number, std::chrono::seconds(20), true);
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) FDisplay = ":" + number;
    }
    ~TXvfb() {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;
    // Empty when the server could not start.
    const std::string& Display() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

namespace child_process {

// Starts Argv on Display with its output thrown away; -1 when it cannot.
inline pid_t StartOnDisplay(const std::vector<std::string>& argv, const std::string& display) {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// A program running beside the test, ended (and waited for) with this.
class TBesideProcess {
public:
    TBesideProcess() = default;
    explicit TBesideProcess(pid_t pid) : FPid(pid) {}
    ~TBesideProcess() {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            // One a test held stopped ends too.
            ::kill(FPid, SIGCONT);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    TBesideProcess(const TBesideProcess&) = delete;
    TBesideProcess& operator=(const TBesideProcess&) = delete;
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
};

// Waits until the file Name appears in Folder (watched with Watch, an
// inotify descriptor watching Folder) or the process Pid ends, whichever
// comes first; false when the process ended or a generous limit passed.
inline bool AwaitFileOrEnd(int watch, const std::string& folder, const std::string& name, pid_t pid) {
    const int ended = int(::syscall(SYS_pidfd_open, pid, 0));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool there = ::access((folder + "/" + name).c_str(), F_OK) == 0;
    while (!there) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
        const int r = ::poll(p, ended >= 0 ? 2 : 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || (p[1].revents & POLLIN)) break;
        char events[4096];
        while (::read(watch, events, sizeof events) > 0) {
        }
        there = ::access((folder + "/" + name).c_str(), F_OK) == 0;
    }
    if (ended >= 0) ::close(ended);
    return there;
}

}  // namespace child_process

// In a child on a private X server with a window manager: the manager's
// process (the test may hold it still to see what the program does while
// the manager has yet to answer); 0 without one.
inline pid_t WindowManagerPid() {
    const char* pid = std::getenv("BRISKO_TEST_WINDOW_MANAGER");
    return pid ? pid_t(std::atoi(pid)) : 0;
}

// What the private X server has besides the program.
struct TXvfbSetup {
    // A keyboard layout set on the server first (a name setxkbmap knows:
    // "de"), or empty for the server's own (US).
    std::string Layout;
    // Whether a window manager (openbox) manages the windows.
    bool WindowManager = false;
};

// Runs the current test again in a child (mode "x11") on a private Xvfb set
// up as Setup says, and expects it to pass there; skips the test when the
// program was built without the X test extension or a program needed is
// missing or does not start.
inline void RunCurrentTestOnXvfb(const TXvfbSetup& setup = {}) {
#ifndef BRISKO_HAVE_XTEST
    GTEST_SKIP() << "built without the X test extension (scripts/setup installs it)";
#endif
    for (const char* program : {"Xvfb", setup.Layout.empty() ? "" : "setxkbmap", setup.WindowManager ? "openbox" : ""})
        if (*program && FindOnPath(program).empty())
            GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
    TXvfb server;
    if (server.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
    if (!setup.Layout.empty()) {
        auto run = [&](std::vector<std::string> argv) {
            pid_t pid = child_process::StartOnDisplay(argv, server.Display());
            int status = -1;
            if (pid > 0) ::waitpid(pid, &status, 0);
            return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        if (!run({"setxkbmap", setup.Layout})) GTEST_SKIP() << "setxkbmap could not set the layout " << setup.Layout;
        // The keys the tests send come from the server's test keyboard, whose
        // own layout the server takes up with each of them: every keyboard
        // device gets the layout (the server has but a few, numbered from 2;
        // a number that is no keyboard is refused).
        for (int device = 2; device < 16; ++device) run({"setxkbmap", "-device", std::to_string(device), setup.Layout});
    }
    std::unique_ptr<child_process::TBesideProcess> manager;
    std::vector<std::pair<std::string, std::string>> env{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server.Display()}};
    if (setup.WindowManager) {
        // It says it is up by touching a file once it manages the screen.
        char folder[] = "/tmp/brisko-wm-XXXXXX";
        if (!::mkdtemp(folder)) GTEST_SKIP() << "no folder for the window manager's signal";
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch >= 0) ::inotify_add_watch(watch, folder, IN_CREATE | IN_ATTRIB | IN_CLOSE_WRITE);
        manager = std::make_unique<child_process::TBesideProcess>(child_process::StartOnDisplay(
            {"openbox", "--sm-disable", "--startup", "touch " + std::string(folder) + "/ready"}, server.Display()));
        const bool up = watch >= 0 && manager->Pid() > 0 &&
                        child_process::AwaitFileOrEnd(watch, folder, "ready", manager->Pid());
        if (watch >= 0) ::close(watch);
        ::unlink((std::string(folder) + "/ready").c_str());
        ::rmdir(folder);
        if (!up) GTEST_SKIP() << "openbox did not start";
        env.push_back({"BRISKO_TEST_WINDOW_MANAGER", std::to_string(manager->Pid())});
    }
    std::string output;
    int code = RunCurrentTestInChild("x11", env, output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
