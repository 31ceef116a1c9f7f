/*
 * Starts programs from an argument list without a shell. FindOnPath resolves the file, and
 * ProgramToStart adds the checks and error texts that TProcess::Start and StartDetached share.
 * TProcess owns one child and the read end of a non-blocking pipe that carries both its standard
 * output and its standard error. ReadAvailable drains that pipe, WaitForOutput polls it, Reap
 * collects the exit status, and Kill ends the child's process group. StartDetached forks twice so
 * that the program ends up with the system as its parent. It reports a failed start through a
 * close-on-exec pipe, and optionally the exit code through a second pipe written by a watcher
 * process.
 */
#include "platform/core/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/core/FileUtils.h"

// Passed to posix_spawn so the child gets this program's environment.
extern char** environ;

std::string FindOnPath(const std::string& program) {
    // A name holding "/" is not searched for. It must exist, not be a folder and be executable for
    // this process, else the result is empty.
    if (program.find('/') != std::string::npos) {
        struct stat st;
        const bool runnable =
            ::stat(program.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::access(program.c_str(), X_OK) == 0;
        return runnable ? program : std::string();
    }
    std::string path = GetEnvironmentVariable("PATH");
    if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The "<=" lets a trailing ":" yield one more, empty part, which is read as "."; "/bin:" tries
    // "/bin/prog" and then "./prog". The loop ends once start passes the end after the last part.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + program;
        struct stat st;
        // Here only regular files count, while a name with "/" accepts anything that is not a
        // folder.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

namespace {

// Why Program, which FindOnPath did not find, cannot be started: a file of
// that name that may not be run is not missing.
std::string NotStartedReason(const std::string& program) {
    // Searches PATH the way FindOnPath does but without the execute check, so a file that exists
    // but may not be run is found and reported with EACCES rather than as missing.
    std::string name = program;
    if (program.find('/') == std::string::npos) {
        name.clear();
        std::string path = GetEnvironmentVariable("PATH");
        if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
        for (size_t start = 0; start <= path.size() && name.empty();) {
            size_t end = path.find(':', start);
            if (end == std::string::npos) end = path.size();
            const std::string dir = end > start ? path.substr(start, end - start) : std::string(".");
            struct stat st;
            if (::stat((dir + "/" + program).c_str(), &st) == 0 && S_ISREG(st.st_mode)) name = dir + "/" + program;
            start = end + 1;
        }
    }
    struct stat st;
    // A "/" name that exists and is not a folder was refused by FindOnPath only for its
    // permissions, so it gets the EACCES text.
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return "Program not found: " + program;
    if (S_ISDIR(st.st_mode)) return "Cannot start " + name + ": it is a folder";
    return "Cannot start " + name + ": " + std::strerror(EACCES) + " (it may not be run)";
}

// The file of the program Argv names, or '' with Error set when it cannot
// be started there (in Dir when given).
std::string ProgramToStart(const std::vector<std::string>& argv, const std::string& dir, std::string& error) {
    // The checks run in order (argument list, program, folder), and the first failure sets Error.
    if (argv.empty()) {
        error = "No program to run";
        return std::string();
    }
    const std::string program = FindOnPath(argv[0]);
    if (program.empty()) {
        error = NotStartedReason(argv[0]);
        return std::string();
    }
    if (!dir.empty() && !DirectoryExists(dir)) {
        error = "Folder not found: " + dir;
        return std::string();
    }
    return program;
}

}  // namespace

TProcess::~TProcess() { Kill(); }

bool TProcess::Start(const std::vector<std::string>& argv, std::string& error, const std::string& dir) {
    // Kill first, so a reused TProcess leaves no earlier child or pipe behind. FExitCode then
    // reads -1 until the new child is reaped.
    Kill();
    FExitCode = -1;
    const std::string program = ProgramToStart(argv, dir, error);
    if (program.empty()) return false;
    int fds[2];
    // Both ends are close-on-exec, so the child gets the pipe only at descriptors 1 and 2, where
    // dup2 puts copies without that flag, and other programs never inherit it.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("Cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input gets end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that ending it ends what it started too.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 makes the child's group id equal to its pid, which is what kill(-FPid) in Kill
    // relies on.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // An empty mask, and every signal reset to its default, so the child inherits neither this
    // program's blocked signals nor its ignored ones.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    std::vector<char*> args;
    // posix_spawn takes char* pointers. The strings of argv outlive the call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    // The write end was closed above on both paths; with the parent's copy gone, reads see end of
    // file once the child and whatever inherited its output have closed it.
    if (rc != 0) {
        ::close(fds[0]);
        error = "Cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    FPid = pid;
    FOutput = fds[0];
    return true;
}

void TProcess::Reap(bool wait) {
    if (FPid <= 0) return;
    int status = 0;
    pid_t r;
    do {
        // Without waiting, r is 0 while the child still runs, and FPid is kept.
        r = ::waitpid(FPid, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == FPid) {
        // A child killed by SIGKILL (9) gives 128 + 9 = 137.
        FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        FPid = -1;
    } else if (r < 0) {
        // Any other failure, such as ECHILD, forgets the child; FExitCode keeps -1.
        FPid = -1;
    }
}

bool TProcess::Running() {
    Reap(false);
    return FPid > 0;
}

bool TProcess::ReadAvailable(std::string& out) {
    if (FOutput < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(FOutput, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Drained but still open: true. A read of 0 means every writer has closed the pipe, which
        // can come later than the child's own end when its children hold the pipe.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        ::close(FOutput);  // the end of the output (or an error reading it)
        FOutput = -1;
        return false;
    }
}

void TProcess::WaitForOutput(int timeoutMs) {
    if (FOutput < 0) return;
    // Returns on data, hang-up or timeout; the caller learns which from the next ReadAvailable.
    struct pollfd p = {FOutput, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) < 0 && errno == EINTR) {
    }
}

int TProcess::Finish(std::string& out) {
    while (ReadAvailable(out)) WaitForOutput(-1);
    // The output has ended here, so this blocking wait only collects the exit status.
    Reap(true);
    return FExitCode;
}

void TProcess::Kill() {
    // The negative pid signals the whole group Start created. SIGKILL cannot be caught, so the
    // blocking Reap that follows returns.
    if (FPid > 0) {
        ::kill(-FPid, SIGKILL);
        Reap(true);
    }
    if (FOutput >= 0) {
        ::close(FOutput);
        FOutput = -1;
    }
}

int TProcess::Run(const std::vector<std::string>& argv, std::string& output, const std::string& dir) {
    TProcess p;
    std::string error;
    output.clear();
    // On a failed start, Output holds the error text, never anything the program wrote.
    if (!p.Start(argv, error, dir)) {
        output = error;
        return -1;
    }
    return p.Finish(output);
}

bool StartDetached(const std::vector<std::string>& argv, std::string& error, const std::string& dir, int* exitWatch) {
    // Stays -1 on every failure path.
    if (exitWatch) *exitWatch = -1;
    const std::string program = ProgramToStart(argv, dir, error);
    if (program.empty()) return false;
    // Everything the children use is made before they are: after a fork
    // only calls safe in a signal handler may run.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* folder = dir.empty() ? nullptr : dir.c_str();
    int failed[2];  // the errno of a failed start; closed unread by a successful one
    int watch[2] = {-1, -1};
    // Both pipes are close-on-exec. A successful execv closes the program's copy of failed[1]
    // unwritten, and the watch pipe's write end stays open only in the watcher.
    if (::pipe2(failed, O_CLOEXEC) != 0 || (exitWatch && ::pipe2(watch, O_CLOEXEC) != 0)) {
        error = std::string("Cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("Cannot start ") + program + ": " + std::strerror(errno);
        // Pipe ends that were never made are -1 and are skipped.
        for (int fd : {failed[0], failed[1], watch[0], watch[1]})
            if (fd >= 0) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // The first child leaves at once, so that the program's parent is
        // the system's and nothing of this program waits for it; its own
        // child stays to report the end when that is asked for.
        ::setsid();
        const pid_t watcher = ::fork();
        // The first child exits with 0, or with 1 when the watcher could not be forked. The parent
        // reaps it at once, and the watcher passes to the system as its parent.
        if (watcher != 0) ::_exit(watcher < 0 ? 1 : 0);
        // The program is the watcher's child, so the watcher can wait for it.
        const pid_t child = ::fork();
        if (child == 0) {
            struct sigaction dfl = {};
            dfl.sa_handler = SIG_DFL;
            // Signal dispositions and the mask survive fork, so all are reset. SIGKILL and SIGSTOP
            // refuse the call, and that is ignored.
            for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const int in = ::open("/dev/null", O_RDONLY);
            // When open returned 0, standard input was closed and /dev/null already sits there.
            if (in >= 0 && in != 0) {
                ::dup2(in, 0);
                ::close(in);
            }
            ::dup2(2, 1);
            int err = 0;
            // A failed chdir is reported with its errno through the same pipe as a failed exec.
            if (folder && ::chdir(folder) != 0) err = errno;
            if (!err) {
                ::execv(program.c_str(), args.data());
                // execv returns only on failure; its errno goes to the parent, which reads the
                // pipe at 535.
                err = errno;
            }
            (void)!::write(failed[1], &err, sizeof err);
            ::_exit(127);
        }
        // The program could not be forked; the watcher reports the errno in its place.
        if (child < 0) {
            const int err = errno;
            (void)!::write(failed[1], &err, sizeof err);
            ::_exit(1);
        }
        ::close(failed[1]);
        // Without a watch pipe the watcher leaves at once, and the program is left to the system.
        if (watch[1] < 0) ::_exit(0);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Same rule as Reap: 128 plus the signal number, or 128 when neither applies.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        (void)!::write(watch[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(failed[1]);
    // The parent keeps only read ends, so reads end once the other holders close theirs.
    if (watch[1] >= 0) ::close(watch[1]);
    // Reaps the first child, which exits right after forking the watcher.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    // Blocks until every copy of failed[1] is closed (the watcher's after forking, the program's
    // at exec or _exit). A whole int means a failed start with that errno; 0 bytes mean success.
    while ((n = ::read(failed[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(failed[0]);
    if (n == ssize_t(sizeof err)) {
        if (watch[0] >= 0) ::close(watch[0]);
        error = "Cannot start " + program + ": " + std::strerror(err);
        return false;
    }
    // The caller owns this descriptor; ReadDetachedExit closes it.
    if (exitWatch) *exitWatch = watch[0];
    return true;
}

int ReadDetachedExit(int exitWatch) {
    if (exitWatch < 0) return -1;
    int code = -1;
    ssize_t n;
    while ((n = ::read(exitWatch, &code, sizeof code)) < 0 && errno == EINTR) {
    }
    ::close(exitWatch);
    // Fewer bytes than an int, for example when the watcher ended without writing, gives -1.
    return n == ssize_t(sizeof code) ? code : -1;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            ++i;
            continue;
        }
        // Set before any quote is read, so '' or "" still yields an empty word.
        inWord = true;
        if (c == '\'') {
            // An unclosed single quote takes the rest of the line.
            const size_t end = line.find('\'', i + 1);
            const size_t stop = end == std::string::npos ? line.size() : end;
            word.append(line, i + 1, stop - i - 1);
            i = stop == line.size() ? stop : stop + 1;
        } else if (c == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash before any other character is kept with it, so "a\nb" keeps both the
                // backslash and the n.
                const bool escape = line[i] == '\\' && i + 1 < line.size() &&
                                    std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos;
                if (escape) ++i;
                word += line[i++];
            }
            if (i < line.size()) ++i;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[i + 1];
            i += 2;
        } else {
            word += c;
            ++i;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}
