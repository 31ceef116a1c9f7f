// The program's help: HTML pages compiled at build time by the toolkit's
// help tools into a help collection that lives beside the program, and a
// help window of the program's own over it (contents, keyword index,
// full-text search, and the page).
//
// The program names its help file as it always has ("Brisko.hlp"); the
// collection is the file of that name with the collection's extension
// (".qhc"), its pages in the ".qch" file it registers. The help is read
// from a copy in the user's data folder ($XDG_DATA_HOME/brisko/help/),
// refreshed whenever the shipped files change: the help engine writes into
// its collection and keeps its search index beside it, and the program's
// folder may be read-only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"

// The help could not be read: the file is missing, or it is not a help
// collection.
BRISKO_EXCEPTION(EHelpError, Exception)

// The help file of the program (a full path); empty: the program has none,
// and F1 in its dialogs does nothing of its own.
void SetHelpFile(const std::string& fileName);
const std::string& GetHelpFile();
// The collection that stands for a help file name.
std::string HelpCollectionOf(const std::string& helpFile);

struct THelpLink {
    std::string Url;    // qthelp://namespace/folder/page.html#anchor
    std::string Title;  // the page's title
};

struct THelpTopic {
    int Level = 0;  // 0 for a top entry of the contents
    std::string Title;
    std::string Url;
};

// A help collection, opened from the user's copy of it.
class THelpFile {
public:
    // Opens the collection (raises EHelpError with the reason when it
    // cannot).
    explicit THelpFile(const std::string& collectionFile);
    ~THelpFile();
    THelpFile(const THelpFile&) = delete;
    THelpFile& operator=(const THelpFile&) = delete;

    // The pages a keyword of the index leads to (none: not a keyword).
    std::vector<THelpLink> DocumentsForKeyword(const std::string& keyword) const;
    // Every keyword of the index, in its order.
    std::vector<std::string> Keywords() const;
    // The table of contents, depth first.
    std::vector<THelpTopic> Contents() const;
    // Every page (URL without anchor).
    std::vector<std::string> Pages() const;
    // The page the contents start at.
    std::string StartPage() const;
    // The bytes of a page (an anchor is ignored); empty when there is none.
    std::string PageData(const std::string& url) const;
    // The pages the full-text search finds for Words.
    std::vector<THelpLink> Search(const std::string& words) const;

private:
    friend struct THelpWindow;
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The help window: opened by these beside the program's active window,
// raised and given the keyboard; Escape or its close box hides it and the
// keyboard goes back to the window it came from. Each raises EHelpError
// when the help file cannot be read.
//
// On its contents, at the start page.
void HelpContents();
// On the keyword index, its search box holding Key (empty: every keyword).
void HelpIndex(const std::string& key);
// On the page Keyword leads to; a keyword that leads to several pages
// offers them to choose from; one that leads nowhere shows the index with
// the keyword in its search box.
void HelpKeyword(const std::string& keyword);
// Hides the window, if it is shown.
void CloseHelp();
// Closes the window and the help file: tests start afresh, and the program
// calls it before it ends (the engine indexes the pages for its search in a
// thread of its own, which the engine's end stops; left running, it crashed
// the exit of a program closed soon after the help was first shown).
void ResetHelp();

// Removes the user's copy of the help and its search index (when the
// program's own files are removed); the help file beside the program stays.
void RemoveHelpCopy();

// What the help window shows, for the program's state dump and tests.
struct THelpWindowState {
    bool Exists = false;
    bool Visible = false;
    bool Active = false;    // it is the active window
    std::string View;       // "contents", "index" or "search"
    std::string Page;       // the URL shown
    std::string Title;      // its title
    std::string IndexText;  // the index's search box
    std::string Chooser;    // the topics offered to choose from, "|" between
};
THelpWindowState GetHelpWindowState();
