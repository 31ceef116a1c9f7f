// Work a test runs in a child process because it must not happen to the
// test itself: a disk that fills up, losing the powers of root, or a
// process that dies part way.
#pragma once

#include <ftw.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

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

// Drops the power to ignore file modes when the tests run as root: the
// ordinary user, without root's groups. False when that failed.
inline bool BecomeOrdinaryUser() {
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0);
}

// Runs Body without the power to ignore file modes (as an ordinary user,
// without root's groups, when the tests run as root); true when it
// returned true.
inline bool AsOrdinaryUser(const std::function<bool()>& body) {
    return InChild([&] { return body() ? 0 : 1; }, BecomeOrdinaryUser) == 0;
}

// As AsOrdinaryUser, for a Body that answers with text: the text, or
// nothing when the child could not run or Body raised.
inline std::optional<std::string> TextAsOrdinaryUser(const std::function<std::string()>& body) {
    // A file the child inherits open, so it needs no right to any folder
    // and a long answer cannot fill a pipe nobody reads yet.
    FILE* out = std::tmpfile();
    if (!out) return std::nullopt;
    const int fd = ::fileno(out);
    const int code = InChild(
        [&] {
            const std::string text = body();
            return ::write(fd, text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1;
        },
        BecomeOrdinaryUser);
    std::string text;
    if (code == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    }
    std::fclose(out);
    if (code != 0) return std::nullopt;
    return text;
}

// Hands Folder and all it holds to the ordinary user a child runs as when
// the tests run as root, so that only the modes a test sets stand in that
// child's way; false when that failed.
inline bool GiveAway(const std::string& folder) {
    if (::geteuid() != 0) return true;
    const auto give = [](const char* path, const struct stat*, int, struct FTW*) {
        return ::lchown(path, Nobody, NoGroup) == 0 ? 0 : 1;
    };
    return ::nftw(folder.c_str(), give, 16, FTW_PHYS) == 0;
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
