// The Edit, Search and Help menus' commands, and the Insert menu's plain
// text ones: what each does to the text, the caret and the selection of
// the main window's active editor, with its prompts and messages, and how
// the menus' items are enabled when they open. The menu tables bind the
// window's menu items and toolbar buttons to these; everything the window
// must give the commands goes through TEditHost.
//
// Each command that changes text is one step for Undo: a selection or a
// line replaced in one edit, a whole text replaced as one edit, and the
// many edits of a replace-all grouped together.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Classes.h"
#include "platform/ui/LocaleSettings.h"

class TCodeEdit;
class TParaMemo;
class TOpenDialog;
class TMenuItem;
class TMenuItems;
class TObject;
class TFrmFindStr;
class TFrmReplaceStr;
class TFrmHTMLTags;

// What the commands need of the main window.
class TEditHost {
public:
    virtual ~TEditHost() = default;
    // The editor of the active tab (the window makes a tab when none is
    // open).
    virtual TCodeEdit& ActiveEditor() = 0;
    // The caret's line and column in the status bar.
    virtual void UpdateCaretStatus() = 0;
    // The caret to the start of the 0-based Line of the active editor
    // (kept inside the text), shown, and the status updated.
    virtual void GotoLine(int line) = 0;
    // The indent width of the settings (block indent, tabs to spaces).
    virtual int IndentWidth() = 0;
    // The tabs, for the searches over all open files: how many there are,
    // which is active, and activating one (its editor then is the active
    // editor).
    virtual int PageCount() = 0;
    virtual int ActivePageIndex() = 0;
    virtual void ActivatePage(int index) = 0;
    // The status bar's progress bar.
    virtual void ProgressShow(int64_t max) = 0;
    virtual void ProgressPosition(int64_t position) = 0;
    virtual void ProgressHide() = 0;
    // The window's open dialog (Insert > File).
    virtual TOpenDialog& OpenDialog() = 0;
    // The window's menu items: a menu's opening enables its items, and
    // some commands keep items of their own (check marks, bookmarks).
    virtual TMenuItems& Menus() = 0;
    // The active tab's file name; '' without a tab (none is made).
    virtual std::string ActiveFileName() = 0;
    // A command changed the active text's state where the editor tells
    // nobody (marked it unmodified): the status bar and toolbar follow.
    virtual void ActiveDocumentChanged() = 0;
    // A message about the active text in the status bar.
    virtual void ShowStatusMessage(const std::string& text) = 0;
};

class TEditCommands {
public:
    // Owner owns the windows the commands keep (find, replace, HTML tags).
    TEditCommands(TComponent* owner, TEditHost& host);
    ~TEditCommands();
    TEditCommands(const TEditCommands&) = delete;
    TEditCommands& operator=(const TEditCommands&) = delete;

    // ---- Edit menu
    // Undo, Redo, Cut, Copy, Delete, Code Template and Remove Quotes as
    // the text allows; Word Wrap's check shows the active tab's.
    void EditMenuOpen(TObject* sender);
    void Undo();
    void Redo();
    // Cut acts only when the editor is its window's active control, Copy
    // and Paste only when it has the focus (another control then keeps its
    // own clipboard keys).
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    // Toggles Item's check mark and sets the editor's word wrap to it.
    void WordWrap(TMenuItem& item);
    void WordWrapClick(TObject* sender);
    // The text counts as unmodified (with a beep).
    void MarkCleanClick(TObject* sender);
    // Without a selection these act on the one character after the caret,
    // which is left selected; the new text stays selected.
    void UpperCase();
    void LowerCase();
    void Capitalise();
    // Without a selection the caret's line is trimmed and the caret keeps
    // its offset; a selection is trimmed line by line, loses its final line
    // break and stays selected.
    void TrimRight();
    void TrimLeft();
    void TrimBoth();
    // Every line prefixed with its number, padded with blanks to the width
    // of the largest number + 2.
    void NumberLines();
    // The lines in the locale's order, letter case ignored (descending: the
    // same order reversed); the caret keeps its line.
    void SortAscending();
    void SortDescending();
    void BlockIndent();
    void BlockUnindent();
    void CharacterIndent();
    void CharacterUnindent();
    // The selection in single quotes with each quote inside doubled, and
    // back; the result stays selected.
    void QuoteString();
    void RemoveQuotes();
    // Each tab of the selection (or, without one, of the whole text)
    // becomes IndentWidth blanks.
    void ConvertTabsToSpaces();

    // ---- Insert menu
    // The chosen file's text in place of the selection, in the document's
    // encoding and line breaks.
    void InsertFile();
    // An empty line before or after the caret's line; the caret stays on
    // its text.
    void LineBefore();
    void LineAfter();
    void LongDate();
    void ShortDate();
    void Time();
    // Asks how many blanks; Cancel inserts nothing.
    void WhiteSpaces();
    // Asks a text and puts it into every line: Tag 1 before, 2 after, 3
    // before and after, 4 at the caret's column.
    void InsertText(int tag);
    // The character map, made for this use (modal).
    void SpecialCharacter();
    // The HTML tag window, made on first use and kept; shown.
    void ShowHtmlTags();
    TFrmHTMLTags& HtmlTagsWindow();

    // ---- Search menu
    // Methods is enabled for a unit whose routines it can list.
    void SearchMenuOpen(TObject* sender);
    void Find();
    void FindNext();
    void Replace();
    // Asks the line; Cancel, or an answer without a digit, goes nowhere.
    void GoTo();
    // Adds an item for the caret's line to the Bookmarks menu; choosing it
    // goes back to that line.
    void SetNewBookmark(TMenuItem& bookmarks);
    // Search > Bookmarks > Set New Bookmark, and the popup's Set Bookmark.
    void SetBookmarkClick(TObject* sender);
    // The delimiter matching the one at the caret; what it found said in
    // the status bar.
    void MatchDelimiterClick(TObject* sender);
    // The method navigator on the active unit.
    void MethodsClick(TObject* sender);

    // ---- Help menu: the help window on its contents, or on its keyword
    // index with an empty search box.
    void HelpContents();
    void HelpSearch();
    void AboutClick(TObject* sender);

    // The find and replace dialogs, made on first use and kept.
    TFrmFindStr& FindDialog();
    TFrmReplaceStr& ReplaceDialog();

    // The clock the date and time commands read (tests set their own).
    std::function<TDateTime()> Clock = [] { return Now(); };

private:
    TCodeEdit& Editor();
    void ChangeCase(int mode);
    void Trim(int mode);
    void Sort(bool descending);
    void InsertDateText(const std::string& utf8);
    // The text search of Find and Find Next in the tabs from First to the
    // last (the active one searched from its caret when FromCaret).
    void SearchTabs(const std::string& text, int first, bool fromCaret);
    bool SearchEditor(TCodeEdit& editor, const std::string& text, bool fromEdge);
    void NotFound(TCodeEdit& editor, const std::string& text);

    TComponent* FOwner;
    TEditHost& FHost;
    std::unique_ptr<TFrmFindStr> FFindDialog;
    std::unique_ptr<TFrmReplaceStr> FReplaceDialog;
    std::unique_ptr<TFrmHTMLTags> FHtmlTags;
};

// The message Find and Find Next show when the text is not there.
std::string CannotFindMessage(const std::string& text);

// Text (bytes of the editor's encoding) in place of the editor's selection
// (at the caret, on its virtual spaces too), as one step for Undo of its
// own, not more of the typing before it. Refused on a read-only document.
void InsertAtSelection(TCodeEdit& editor, const std::string& text);

// What a command that would change a read-only document's text says.
inline constexpr const char* SFileReadOnly = "File is read only";
// Raises SFileReadOnly when Editor is read-only (a file opened read-only,
// one holding NUL bytes, a hex view). The menus run it before each of
// their commands that change text; the tool windows and the template pick
// list, which put text in on their own, before they do. Keys and mouse
// leave such a text alone already.
void CheckWritable(const TParaMemo& editor);
