// Child processes started from an argument list (never through a shell),
// with their standard output and standard error read from one pipe without
// blocking, so that a window stays responsive while a tool runs.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class TProcess {
public:
    TProcess() = default;
    ~TProcess();  // a child still running is ended
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Starts Argv[0] (looked up on PATH when it holds no "/") with the
    // remaining arguments, standard input from /dev/null, in folder Dir when
    // given. False with Error set when it cannot be started.
    bool Start(const std::vector<std::string>& argv, std::string& error, const std::string& dir = std::string());
    bool Running();
    // Appends what the child has written so far, without waiting. False
    // once the output has ended (the child closed it or ended).
    bool ReadAvailable(std::string& out);
    // Waits up to TimeoutMs (negative: without limit) for output or the end.
    void WaitForOutput(int timeoutMs);
    // Reads all output to its end and waits for the child; its exit code
    // (128 + signal number when a signal ended it).
    int Finish(std::string& out);
    // Ends the child (its whole process group) and reaps it.
    void Kill();
    // The pipe's descriptor, for an event loop to watch; -1 when none.
    int OutputHandle() const { return FOutput; }
    int ExitCode() const { return FExitCode; }

    // Runs a program to its end and returns its exit code; Output gets all
    // it wrote. -1 with Output holding the reason when it cannot start.
    static int Run(const std::vector<std::string>& argv, std::string& output, const std::string& dir = std::string());

private:
    void Reap(bool wait);
    pid_t FPid = -1;
    int FOutput = -1;
    int FExitCode = -1;
};

// Starts Argv[0] (looked up on PATH when it holds no "/") with the other
// arguments, detached: in a session of its own, never waited for and not
// ended with this program; standard input from /dev/null, standard output
// to this program's standard error. In folder Dir when given. False with
// Error set when it cannot be started (not found, not runnable, a folder
// that is not there). With ExitWatch, *ExitWatch gets a descriptor that
// becomes readable when the program has ended; ReadDetachedExit then
// gives its exit code.
bool StartDetached(const std::vector<std::string>& argv, std::string& error, const std::string& dir = std::string(),
                   int* exitWatch = nullptr);
// The exit code a watch descriptor of StartDetached reports (128 + the
// signal number when a signal ended the program; -1 when it cannot tell).
// Closes the descriptor.
int ReadDetachedExit(int exitWatch);

// The full name of an executable found on PATH; empty when none.
std::string FindOnPath(const std::string& program);

// The words of a command line as a POSIX shell splits them, without running
// one: blanks separate words; single quotes keep everything; double quotes
// keep everything but a backslash before ", \, $ or `; a backslash outside
// quotes keeps the next character. Nothing is expanded. An unended quote
// runs to the end of the line.
std::vector<std::string> SplitCommandLine(const std::string& line);
