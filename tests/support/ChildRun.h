// Runs a piece of a test in a child process, for what must not happen to
// the test itself: a process that dies part way, a disk that fills up.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/core/SysUtils.h"

// Runs Body in a child process; how the child ended: 0 when Body returned,
// 3 when it raised one of our exceptions, 128 + N when signal N ended it.
inline int RunInChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        try {
            body();
        } catch (const Exception&) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Body in a child whose disk fills up after Limit bytes in any one file (a
// file size limit, which binds root as well).
inline int RunWithFileSizeLimit(rlim_t limit, const std::function<void()>& body) {
    return RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        body();
    });
}
