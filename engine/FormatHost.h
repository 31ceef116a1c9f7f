// What a formatting run is given and what it reports to. The settings and
// the reserved-word list come in as parameters of each run; as it goes, a
// run shows its progress and a status text and adds its messages to a
// results list, all through a host that the caller hands down. The main
// window's adapter puts them on its progress bar, status bar and results
// window; tests and the command line use TFormatHost's own plain behaviour,
// which keeps the messages in a list. The engine never reaches anything
// else of the program around it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Classes.h"

struct TFormatSettings {
    int FormatStyle = 0;       // 0 Begins As Written, 1 Begins On New Line, 2 Begin On EOL
    int ModifyResWords = 0;    // reserved-word case mode, 0..4
    bool ShowResults = true;   // write messages to the results list
    bool StripBlanks = false;  // drop blank lines inside routines
    int IndentWidth = 2;
    bool TidyCmt = false;      // box comments first
    bool TidyDel = false;      // space delimiters on code lines
    int NoLinesBetweenMethods = -1;  // blank lines after a routine; -1 leaves them
    std::string BorderChar = "-";
    // Set by the main window while the units of a project are formatted in
    // place on disk (the file road); nothing else reads it.
    bool BatchFormatting = false;
};

class TFormatHost {
public:
    TFormatHost() = default;
    virtual ~TFormatHost() = default;

    // Progress bar.
    virtual void ProgressShow(int64_t /*max*/) {}
    virtual void ProgressPosition(int64_t /*position*/) {}
    virtual void ProgressHide() {}
    // First panel of the status bar.
    virtual void SetStatusText(const std::string& /*text*/) {}

    // Results list.
    virtual void AddResult(const std::string& line) { FResults.Add(line); }
    virtual void ClearResults() { FResults.Clear(); }
    virtual void RefreshResults() {}
    // The plain host's own list (an adapter that passes the lines on keeps
    // it empty).
    TStringList& Results() { return FResults; }

private:
    TStringList FResults;
};

// Shows progress on Host (when there is one) for as long as it lives: the
// bar is hidden again however the scope ends.
class TProgressScope {
public:
    TProgressScope(TFormatHost* host, int64_t max) : FHost(host) {
        if (FHost) FHost->ProgressShow(max);
    }
    ~TProgressScope() {
        if (FHost) FHost->ProgressHide();
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
    void Position(int64_t position) {
        if (FHost) FHost->ProgressPosition(position);
    }

private:
    TFormatHost* FHost;
};
