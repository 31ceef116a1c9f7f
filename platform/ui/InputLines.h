// Lines read from a file descriptor (a pipe, standard input) as they
// arrive, delivered from the event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TInputLines {
public:
    explicit TInputLines(int fd);
    ~TInputLines();
    TInputLines(const TInputLines&) = delete;
    TInputLines& operator=(const TInputLines&) = delete;

    // Each complete line, without its line break (a CR before it dropped).
    std::function<void(const std::string& line)> OnLine;
    // The other end closed the descriptor (a last unfinished line has been
    // delivered first).
    std::function<void()> OnClosed;

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};
