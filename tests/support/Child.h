// Work a test runs in a child process because it must not happen to the
// test itself: a disk that fills up, losing the powers of root, or a
// process that dies part way.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The user and group an ordinary user's child runs as when the tests run
// as root.
inline constexpr uid_t Nobody = 65534;
inline constexpr gid_t NoGroup = 65534;

// Runs Body in a child process after Setup; the child's exit status (what
// Body returned; 99 when it raised), 128 + N when signal N ended it, -1
// when it could not be run or waited for.
inline int InChild(const std::function<int()>& body, const std::function<bool()>& setup = {}) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (setup && !setup()) ::_exit(98);
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs Body without the power to ignore file modes (as an ordinary user,
// without root's groups, when the tests run as root); true when it
// returned true.
inline bool AsOrdinaryUser(const std::function<bool()>& body) {
    return InChild([&] { return body() ? 0 : 1; },
                   [] {
                       return ::geteuid() != 0 ||
                              (::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0);
                   }) == 0;
}

// Runs Body in a child whose files may grow to Limit bytes at the most, as
// on a disk that fills up (a limit that binds root too); as InChild.
inline int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    return InChild(body, [limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit lim = {limit, limit};
        return ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
    });
}
