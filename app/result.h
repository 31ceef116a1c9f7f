// The results window: it shows one list of message lines (the main
// window's results list). The formatter writes its "Possible error on line "
// messages and a " completed" line per file into it; the syntax check runs
// the command-line compiler and puts the compiler's whole output in it. Double-clicking a line that names a line
// number closes the window and puts the active editor's caret on that
// line. The main window makes it on first use (TResults::NeedResults) and
// keeps it until the program ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ResultsList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TActiveDocument;
class TDocuments;

class TFrmResults : public TForm {
public:
    // A double-clicked line goes to the file and line it names in Documents
    // and Active; without them (a window of its own) it only closes.
    explicit TFrmResults(TComponent* owner, TActiveDocument* active = nullptr, TDocuments* documents = nullptr);
    // A compiler still running is ended with the window.
    ~TFrmResults() override;

    TListBox* FmRes = nullptr;
    TPanel* Pan = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* BitBtnw1 = nullptr;
    TButton* BtnClose = nullptr;

    void FmResDblClick(TObject* sender);
    void BitBtnw1Click(TObject* sender);
    void BtnCloseClick(TObject* sender);
    void FormResize(TObject* sender);

    // Shows List from now on, and changes it (the Clear button, a run's
    // output); null: a list of the window's own.
    void ShowList(TResultsList* list);
    TResultsList& List() { return *FList; }

    // Runs Argv[0] with the other arguments as they are (never through a
    // shell), standard output and standard error together, and when it
    // has ended replaces the list by everything it wrote, split into lines
    // (NUL bytes dropped), then calls OnDone with its exit code. The output
    // is read from the event loop, so the program stays responsive. False,
    // with nothing started, when a run is still going (the list is left
    // alone) or the program cannot be started (the reason is added to the
    // list as "Error launching process: ...").
    bool RunCaptured(const std::vector<std::string>& argv, std::function<void(int exitCode)> onDone = nullptr);
    bool Running() const { return FRun != nullptr; }

    // The window's size with the frame the desktop puts around it.
    TSize FrameSize() const;
    // The size it would like: what it had before the program first placed
    // it (a place that made it smaller does not make it small for good).
    TSize WantedFrameSize() const { return FPlaced ? FWanted : FrameSize(); }
    // Puts the window, frame and all, at Frame on the screen: a place the
    // program chose.
    void PlaceFrame(const TRect& frame);
    // The user moved or sized the window since the program placed it last
    // (false before the first placing): the program leaves it there. Only a
    // move the program did not ask for counts, once the desktop has
    // answered the program's own placing (until then the window may still
    // stand where it was); the few pixels the desktop may shift it by as it
    // frames it are no such move.
    bool PlacedByUser() const;

    struct TRun;

private:
    void OutputReady();
    void RunEnded();
    void ListChanged(TResultsList::TChange change);
    TResultsList FOwnList;
    TResultsList* FList = &FOwnList;
    TActiveDocument* FActive;
    TDocuments* FDocuments;
    std::unique_ptr<TRun> FRun;
    // Polls for the child's end when its output ended before it did.
    TTimer* FEndTimer = nullptr;
    TSize FWanted;
    bool FPlaced = false;
};

extern TFrmResults* FrmResults;

// The 1-based line number a results line names, read as the double-click
// reads it: a "Possible error on" line from its 24th to 57th character, or
// else the text between the first "(" and the ")" after it; 0 when that
// text is no number. False when the line names no line at all.
bool ResultLineNumber(const std::string& item, int& line);

// The file the results line Index belongs to, when it names one that
// exists: a compiler message's file part (a relative name read against
// Folder), or for the formatter's "Possible error on" line the file of the
// " completed" line that follows it. '' when it names none.
std::string ResultFileName(const TStrings& items, int index, const std::string& folder);

// Where the program puts the results window, a frame of Size on the screen,
// when it shows it beside the text, covering none of it where the work area
// Area has room: next to the main window's frame Main (on its right, else
// its left), else under it or over it; else made smaller (down to
// MinResultsFrame) to fit the largest of those rooms. Only where none holds
// it does it go over the text (View, the active text's part of the screen;
// empty: the main window), at its right end, in the half of it away from
// Keep (the active text's caret line, empty for none): along its bottom
// when Keep is in the upper half, along its top when Keep is in the lower
// half, made shorter (down to MinResultsFrame) to end short of Keep. Never
// over Keep: in a view too short for that, right above it or under it, and
// shorter still when neither side holds it whole.
TRect ResultsPlace(TSize size, const TRect& main, const TRect& area, const TRect& view, const TRect& keep);
// The smallest frame the results window is made to fit the room beside the
// main window: a few messages and its buttons.
inline constexpr TSize MinResultsFrame{260, 160};
