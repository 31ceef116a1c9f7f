// TFileFind: finds the files of one or more folder trees by file masks and,
// when asked, the lines in them that match a wildcard pattern.
//
// The walk uses absolute paths and never changes the process's current
// folder. It lists each folder's entries in name order (letter case
// ignored), takes names beginning with "." as hidden (neither searched nor
// entered), does not follow links to folders, and looks only at regular
// files (a link to one counts as the file). Folders and files that cannot
// be read are skipped and listed in Unreadable; the search goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/tools/search_in_files/core/Match.h"
#include "platform/core/BrkApart.h"
#include "platform/core/Classes.h"

BRISKO_EXCEPTION(EFileFind, Exception)
BRISKO_EXCEPTION(EFileFindChDir, EFileFind)
BRISKO_EXCEPTION(EFileFindOutOfResources, EFileFind)

using TOnSearchEvent = std::function<void(TObject* sender, const std::string& fName)>;
using TNotifyEvent = std::function<void(TObject* sender)>;
using TSearchProgressEvent = std::function<bool(const std::string& fileName)>;

// One result: a file, and with a content test one matching line of it
// (Line from 1; 0 when the entry names the file alone).
struct TFoundItem {
    std::string FileName;
    int Line = 0;
    std::string Text;
};

class TFileFind : public TComponent {
public:
    explicit TFileFind(TComponent* owner = nullptr);

    // Start folders separated by ";"; each is kept without a trailing "/"
    // unless it is the root.
    std::string GetStartDir() const;
    void SetStartDir(const std::string& dirs);
    // File masks separated by ";" ("*" any run, "?" one character, letter
    // case ignored; "*.*" is every name).
    std::string GetFilePattern() const;
    void SetFilePattern(const std::string& masks);
    bool GetRecursive() const { return FRecursive; }
    void SetRecursive(bool v) { FRecursive = v; }
    bool GetMatchEnabled() const { return FMatchEnabled; }
    void SetMatchEnabled(bool v) { FMatchEnabled = v; }
    const std::string& GetMatchString() const { return FMatchString; }
    void SetMatchString(const std::string& s) { FMatchString = s; }
    bool GetMatchCaseSensitive() const { return FMatchCaseSensitive; }
    void SetMatchCaseSensitive(bool v) { FMatchCaseSensitive = v; }

    // The last search's results: a file's full name, or with a content test
    // the full name + "   " + "(" + line + ");  " + text, one entry a hit.
    TStringList& GetFilesFound() { return FFilesFound; }
    void SetFilesFound(const TStrings& list);
    // The same results as records, in the same order.
    const std::vector<TFoundItem>& GetFoundItems() const { return FFoundItems; }
    // What the last search could not read (folders and files), in the order
    // it met them.
    const TStringList& GetUnreadable() const { return FUnreadable; }

    // Called with every file a mask finds, before it is examined.
    TOnSearchEvent OnSearchEvent;
    // Called after each result is added.
    TNotifyEvent OnFoundItem;
    // Set (by a window, from OnSearchEvent or OnFoundItem or OnProgress)
    // to end a running search.
    bool StopSearch = false;
    // Called once per file found, before OnSearchEvent, with its full name:
    // the search's progress, and its question whether to stop (true stops
    // it as StopSearch does). The search knows no window and no message
    // loop; a window keeps itself alive by handling its pending events
    // here, where a click on its Stop button sets StopSearch.
    TSearchProgressEvent OnProgress;

    // Runs the search: start folders in order, for each every mask in turn
    // over the whole tree. Raises EFileFindChDir when a start folder cannot
    // be entered (nothing of it is searched), EFileFind with an empty
    // message when StopSearch was set (at the next file found; what was
    // found so far stays), EFileFindOutOfResources ("Too much files.") when
    // memory runs out.
    void Search();

private:
    struct TVisit;
    void SearchDirectory(const std::string& dir, const std::string& mask, TVisit& visit);
    void Examine(const std::string& fullName);

    TStringList FStartDirs;
    TStringList FMasks;
    bool FRecursive = true;
    bool FMatchEnabled = false;
    std::string FMatchString;
    bool FMatchCaseSensitive = false;
    TStringList FFilesFound;
    std::vector<TFoundItem> FFoundItems;
    TStringList FUnreadable;
    TBrkApart FBrk;
    TMatch FMatch;
};
