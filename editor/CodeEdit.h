// TCodeEdit: the editor of one document. A memo control that knows its
// file, colours its text by the file's extension (SQL, 4GL, Basic, Object
// Pascal, C++ and grep results), reads and writes files in several forms
// (plain text in the file's own line-break kind, a read-only hex dump of
// binary files, binary form files converted to text and back, RTF, Unix
// line ends) and adds the code-editing commands: find and replace, block
// indent and unindent, auto-indent on Enter, back-indent on Backspace, a
// smart Tab, the word at the caret and printing.
//
// Offsets are the memo control's (bytes, every paragraph break counting 2);
// lines and columns are the caret's display line and column, from 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "editor/ParaMemo.h"
#include "platform/ui/ComCtrls.h"

// The built-in language set-ups, in the order they are built.
enum TLanguageSetup : int { lsNone = -1, lsSql, ls4gl, lsBasic, lsPascal, lsCpp, lsGrep };
inline constexpr int LanguageSetupCount = 6;

// Progress of a file operation or of the background layout: the total (a
// size in bytes or characters; 100 for the layout) and the percentage done.
using TFileProgressEvent = std::function<void(TObject* sender, int64_t total, int percent)>;

// The hex dump of a stream from its position to its end: rows of 16 bytes,
// each "OOOOO  " (the offset in at least five upper-case hex digits), the
// bytes in hex with one more blank after every fourth, blanks up to column
// 62, the bytes as characters (32..126 as themselves, others "."), CR LF.
std::string HexDump(TStream& stream, const std::function<void(int64_t position)>& progress = {});

// Messages of the commands.
inline constexpr const char* SDocumentEmpty = "The document is empty. There is nothing to save.";

class TCodeEdit : public TParaMemo {
public:
    // 185 x 89 pixels, unmodified, every set-up built; AutoIndent and
    // ConvertTabToSpace on, AutoBackUp off. Text is taken byte for byte (no
    // in-text format codes), TAB is a word separator, and a new document
    // writes LF line breaks.
    explicit TCodeEdit(TComponent* owner);
    ~TCodeEdit() override;

    // ------------------------------------------------ events
    // Saving: (characters of the text, percent written).
    TFileProgressEvent OnFileSave;
    // Loading: (bytes of the file, percent read).
    TFileProgressEvent OnFileLoad;
    // Background layout: (100, percent laid out).
    TFileProgressEvent OnFormatting;

    // ------------------------------------------------ properties
    // A progress bar of the form that file operations and the background
    // layout show their progress on; forgotten when it is destroyed.
    TProgressBar* GetProgressBar() const { return FProgressBar; }
    void SetProgressBar(TProgressBar* bar);
    // Enter starts the new line indented like the caret's line.
    bool GetAutoIndent() const { return FAutoIndent; }
    void SetAutoIndent(bool v) { FAutoIndent = v; }
    // Saving keeps the previous file under its backup name first.
    bool GetAutoBackUp() const { return FAutoBackUp; }
    void SetAutoBackUp(bool v) { FAutoBackUp = v; }
    // Tab inserts blanks (the smart Tab) instead of a TAB character.
    bool GetConvertTabToSpace() const { return FConvertTabToSpace; }
    void SetConvertTabToSpace(bool v) { FConvertTabToSpace = v; }
    // The document's file (set by a successful load or save); empty for a
    // new document.
    const std::string& GetFileName() const { return FFileName; }
    void SetFileName(const std::string& name) { FFileName = name; }
    // The file's time stamp when it was loaded (nanoseconds, as FileAge
    // gives it); saving leaves it alone.
    int64_t GetFileAge() const { return FFileAge; }
    void SetFileAge(int64_t age) { FFileAge = age; }
    // True when the loaded ".dfm" was a text form (it is saved as text).
    bool GetFormLoadedAsText() const { return FDfmAsText; }

    // ------------------------------------------------ language set-ups
    // Switches highlighting off, then installs the set-up whose extensions
    // hold FileName's (lower-cased) extension and switches it on; any other
    // extension shows the text uncoloured. The text already in the editor
    // is coloured again only by ReApplyKeywords.
    void SetLanguageByExtension(const std::string& fileName);
    // The set-up installed last (lsNone when the extension had none).
    TLanguageSetup GetLanguage() const { return FLanguage; }
    // A set-up's own lists (the editor owns them), e.g. for colours the
    // user chose; changes show after ReApplyKeywords.
    TKeywordList& GetSetupKeywords(TLanguageSetup setup);
    TStartStopKeyList& GetSetupStartStopKeys(TLanguageSetup setup);
    // The set-up an extension (lower-cased, with its dot) belongs to.
    static TLanguageSetup LanguageOfExtension(std::string_view extension);

    // ------------------------------------------------ files
    // Reads a file: ".exe", ".dcu", ".dll" and ".bmp" as a hex dump; a
    // binary ".dfm" converted to its text form; anything else byte for
    // byte, remembering its line-break kind for saving. Progress goes to
    // the bar and OnFileLoad; afterwards the text is unmodified and
    // OnSelMove and OnStyleChange fire. A hex dump makes the editor
    // read-only; other files leave ReadOnly as it was. A file that cannot
    // be opened, read or converted raises, and the editor stays as it was
    // (text, name, set-up, read-only state).
    void LoadFromFile(const std::string& fileName);
    // Shows any file as a read-only hex dump, named like the file with the
    // extension ".hex".
    void LoadHexView(const std::string& fileName);
    // Writes the text: as RTF for ".rtf", converted to a binary form for a
    // ".dfm" that was not loaded as text, byte for byte otherwise. The file
    // is replaced safely (a temporary file renamed into place, mode and
    // symbolic links kept); with AutoBackUp the previous file is kept under
    // its backup name (Unit1.pas: Unit1.~pa). Any failure raises and leaves
    // the file as it was. Afterwards the editor is named FileName and
    // unmodified; FileAge is not changed.
    void SaveToFile(const std::string& fileName);
    // Writes every paragraph followed by LF, replacing the file safely (and
    // with a backup under AutoBackUp). An empty text writes nothing and says
    // so in a message box.
    void SaveToFileUnix(const std::string& fileName);
    // Replaces the whole text by the lines, joined with the document's line
    // break (and ending with one when the list says it does).
    void LoadFromStrings(const TStrings& lines);
    // The whole text, breaks as CR LF, and its length (breaks counting 2).
    std::string GetText() { return GetTextBuf(); }
    int64_t GetTextLength() const { return GetCharCount(); }

    // ------------------------------------------------ commands
    // Searches from the selection's end (downwards) or before its start
    // (upwards) and selects the match. Without MatchCase letters compare
    // ignoring ASCII case; with WholeWord the match must start a word and
    // be followed by a delimiter or the end (only letters and digits make
    // words). False, with nothing changed, when there is none.
    bool FindNext(std::string_view text, bool down, bool wholeWord, bool matchCase);
    // Replaces the selection when it is a match, then the next match (with
    // Prompt: asking Yes, No, Cancel or All); with ReplaceAll every further
    // match. Says "Cannot find" when it found nothing to stop at. Never
    // searches the text it put in. Replacing all without asking (from the
    // start, or from the answer All on) is one edit: one Undo takes all of
    // it back, one Redo puts it in again. False when the prompt was answered
    // Cancel (a command over several texts stops there).
    bool ReplaceText(std::string_view find, std::string_view replace, bool wholeWord, bool matchCase, bool down,
                     bool prompt, bool replaceAll);
    // Puts Count blanks before every selected line (at the caret without a
    // selection) and keeps the lines selected.
    void IndentBlock(int count);
    // Takes up to Count leading blanks from every selected line; without a
    // selection, Count blanks just before the caret or else at the start
    // of the caret's line.
    void UnindentBlock(int count);
    // The identifier (letters, digits, "_" and ".") at or before the caret;
    // its start column is kept (GetWordStart).
    std::string WordAtCaret();
    // The column on the caret's line where the last word WordAtCaret found
    // begins.
    int GetWordStart() const { return FWordStart; }
    // Prints the whole text on the program's printer with Title as the
    // job's name: lines wrapped at the page width, 0.8 inch margins.
    void Print(const std::string& title);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // The undo space grows with the text to at least twice its size, so
    // any single edit of a document (a paste, deleting all of it) can be
    // undone.
    void Change() override;
    // Tab (the smart Tab) and Backspace in the indentation are decided here
    // and then not passed on; other keys go to the base control.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    // Enter with AutoIndent; other characters go to the base control.
    void KeyPress(char& key) override;

private:
    struct TSetup {
        std::unique_ptr<TKeywordList> Keywords;
        std::unique_ptr<TStartStopKeyList> Keys;
    };
    void BuildSetups();
    // Keyboard edits are allowed (what the base control's keys test).
    bool KeysMayEdit() const;
    // The caret's display line: its text and the offset it starts at.
    std::string CaretLineText(int64_t* lineStart = nullptr);
    // Calls F(text) for the display lines above the caret's, nearest first,
    // until F returns true.
    void ForLinesAbove(const std::function<bool(std::string_view)>& f);
    bool SmartTab();
    bool SmartBackspace();
    bool SmartEnter();
    // The search on a copy of the text; selects the match.
    bool FindIn(const std::string& buffer, std::string_view text, bool down, bool wholeWord, bool matchCase);
    bool SelectionMatches(std::string_view find, bool wholeWord, bool matchCase);
    void ReplaceMatch(std::string_view replace, bool down, std::string& buffer);
    // Replaces the selected match and every further one; Buffer is the
    // text as it is when it starts.
    void ReplaceRest(const std::string& buffer, std::string_view find, std::string_view replace, bool wholeWord,
                     bool matchCase, bool down);
    void ReplaceLines(bool indent, int count);
    // The selection back over Length characters from Start in the direction
    // it had.
    void Reselect(int64_t start, int64_t length, bool backwards);

    // Files.
    void LoadText(TStream& stream, const std::string& fileName, bool dfmAsText);
    void LoadDump(TStream& stream);
    void Committed(const std::string& fileName, int64_t age);
    void ShowBar(int64_t max, int64_t position);
    void HideBar();
    void LoadProgress();
    void SaveProgress();
    void IdleProgress();
    void SetProgressHandler(void (TCodeEdit::*handler)());

    std::array<TSetup, LanguageSetupCount> FSetups;
    TLanguageSetup FLanguage = lsNone;
    TProgressBar* FProgressBar = nullptr;
    bool FAutoIndent = true;
    bool FAutoBackUp = false;
    bool FConvertTabToSpace = true;
    std::string FFileName;
    int64_t FFileAge = -1;
    TStream* FStream = nullptr;  // the stream being read or written
    bool FDfmAsText = false;
    int FWordStart = 0;
};
