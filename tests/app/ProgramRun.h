// Runs the real program as a child process with pipes on its standard
// input, output and error, for end-to-end tests. Every wait has a time
// limit; a child still running when the object goes is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TProgramRun {
public:
    // Starts Program with Args in Folder (the current one when empty), with
    // Env added to this process's environment.
    TProgramRun(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}, const std::string& folder = "") {
        int in[2], out[2], err[2];
        if (::pipe(in) || ::pipe(out) || ::pipe(err)) return;
        FPid = ::fork();
        if (FPid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
            for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        FIn = in[1];
        FOut = out[0];
        FErr = err[0];
        ::signal(SIGPIPE, SIG_IGN);
    }

    ~TProgramRun() {
        if (FPid > 0 && !FExited) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        for (int fd : {FIn, FOut, FErr})
            if (fd >= 0) ::close(fd);
    }

    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    void WriteLine(const std::string& line) {
        std::string l = line + "\n";
        if (FIn >= 0) (void)!::write(FIn, l.data(), l.size());
    }

    void CloseInput() {
        if (FIn >= 0) ::close(FIn);
        FIn = -1;
    }

    // The next line of standard output; none when the time is up or the
    // output ended.
    std::optional<std::string> ReadLine(int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            size_t nl = FOutText.find('\n');
            if (nl != std::string::npos) {
                std::string line = FOutText.substr(0, nl);
                FOutText.erase(0, nl + 1);
                return line;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !Pump(left)) return std::nullopt;
        }
    }

    // Waits for the program to end; its exit status, or -1 when it did not
    // end in time (it is then killed).
    int Wait(int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!FExited) {
            int status = 0;
            pid_t r = ::waitpid(FPid, &status, WNOHANG);
            if (r == FPid) {
                FExited = true;
                FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) {
                ::kill(FPid, SIGKILL);
                ::waitpid(FPid, nullptr, 0);
                FExited = true;
                FStatus = -1;
                break;
            }
            Pump(std::min(left, 20));
        }
        while (Pump(0)) {
        }
        return FStatus;
    }

    const std::string& Stderr() {
        while (Pump(0)) {
        }
        return FErrText;
    }

private:
    // Reads what is there (waiting up to TimeoutMs); false when nothing
    // more can come.
    bool Pump(int timeoutMs) {
        pollfd fds[2] = {{FOut, POLLIN, 0}, {FErr, POLLIN, 0}};
        int n = ::poll(fds, 2, timeoutMs);
        if (n <= 0) return false;
        bool any = false;
        char buf[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
            if (r > 0) {
                (i == 0 ? FOutText : FErrText).append(buf, size_t(r));
                any = true;
            }
        }
        return any;
    }

    pid_t FPid = -1;
    int FIn = -1, FOut = -1, FErr = -1;
    std::string FOutText, FErrText;
    bool FExited = false;
    int FStatus = -1;
};
