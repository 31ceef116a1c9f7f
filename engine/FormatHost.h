// What the formatting engine needs of the program around it: the
// formatting settings and reserved-word list, the progress bar, the status
// text, the results list and the active editor. The main window implements
// it; tests and the command line use TFormatHost's own plain behaviour.
#pragma once

#include <cstdint>
#include <string>

#include "engine/hold.h"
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
    bool BatchFormatting = false;    // format files in place on disk
};

class TFormatHost {
public:
    TFormatHost();
    virtual ~TFormatHost();

    // Settings, read at the start of every run.
    virtual TFormatSettings& Settings() { return FSettings; }
    virtual THold& ResWords() { return FResWords; }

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
    TStringList& Results() { return FResults; }

    // The active editor: its text with CR LF between paragraphs (so string
    // offsets equal editor offsets), its whole text replaced by lines
    // (unsaved), and the caret.
    virtual std::string GetEditorText();
    virtual void SetEditorLines(const TStrings& lines) { FEditor.Assign(lines); }
    virtual int GetCaretLine() { return FCaretLine; }
    virtual int64_t GetCaretOffset();
    virtual void SetCaret(int line, int column) {
        FCaretLine = line;
        FCaretColumn = column;
    }
    // Runs the program's Format command on the active editor.
    virtual void RunFormatCommand() {}

    TStringList& EditorLines() { return FEditor; }
    int CaretColumn() const { return FCaretColumn; }

private:
    TFormatSettings FSettings;
    THold FResWords;
    TStringList FResults;
    TStringList FEditor;
    int FCaretLine = 0;
    int FCaretColumn = 0;
};

// The host the engine talks to: the one installed, or a plain one.
TFormatHost& FormatHost();
// Installs Host (nullptr: back to the plain one); returns the previous one.
TFormatHost* SetFormatHost(TFormatHost* host);
