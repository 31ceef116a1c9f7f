// A small window that shows how far a long operation has come, with a
// Cancel button. It appears only once the operation has run for half a
// second, and only when the operation steps on (SetProgress, Cancelled), so
// quick operations show nothing; while dialogs answer from a script it
// never appears. Before the operation asks the user something it hides the
// window (Hide), so that the question stands alone and has the keys; the
// window comes back once the work has gone on for another half second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TProgressWindow {
public:
    explicit TProgressWindow(const std::string& title);
    ~TProgressWindow();
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    void SetText(const std::string& text);
    void SetProgress(int64_t done, int64_t total);
    // Handles pending events; true once the user has asked to cancel.
    bool Cancelled();
    // Out of the way of a question.
    void Hide();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
