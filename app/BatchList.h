// The units a Delphi project names for a batch run of the Format command:
// the names of the list file its first line (the marker line) names, one a
// line, or else the file names its uses clause gives its units (the string
// after each "in", read as code: comments and strings name no unit). Names
// stand as they were found (a uses clause's names are lower-cased and
// usually relative, with "\" written on Windows; the batch formats only
// the Pascal sources among them). They are read from the project's folder,
// with "\" as "/" and without regard to letter case when the exact name
// does not exist, each folder listed once for the whole list. The
// process's current folder is never changed for that.
#pragma once

#include <string>

#include "app/WinFileNames.h"
#include "platform/core/Classes.h"

class TBatchList {
public:
    // The list of the project ProjectFile, whose text is Lines (as its
    // editor has it).
    TBatchList(const std::string& projectFile, const TStrings& lines);

    // The list file loaded last ('' when the uses clause was read).
    const std::string& GetListFile() const { return FListFile; }
    void SetListFile(const std::string& listFile) { FListFile = listFile; }
    // The project's folder, where relative names are read from.
    const std::string& GetBaseFolder() const { return FBaseFolder; }
    // The names of the list, as found.
    TStringList& Names() { return FNames; }
    // The uses clause's names that name no file: left out of the list, and
    // reported by a run.
    const TStringList& Unfound() const { return FUnfound; }

    // The names become the non-empty lines of a list file.
    void LoadList(const std::string& fileName);
    // What a batch run formats, in the order of Names: the full name of
    // every name that names a file, each file once (names compared with
    // letter case, as full names); the names that name no file go to
    // Missing, for the run to report and skip.
    void GetBatchFiles(const TStrings& names, TStrings& files, TStrings& missing);

private:
    TWindowsNameFinder FFinder;
    std::string FListFile;
    std::string FBaseFolder;
    TStringList FNames;
    TStringList FUnfound;
};

// The line a batch run writes to the results list for a listed unit that
// does not exist.
std::string MissingUnitMessage(const std::string& listedName);

// The marker line naming ListFile.
std::string BatchMarkerLine(const std::string& listFile);
