// The Format menu's commands: those that hand the active document to the
// formatting engine (Format, with the batch run of a project's units, and
// Format Messy Code), the editor's font, the HTML conversion and the
// syntax check through the command-line compiler. The engine is given the
// editor's text and the file's name and gives the formatted text back,
// which replaces the editor's text in one step that Undo takes back whole.
#pragma once

#include <cstdint>
#include <string>

#include "app/Settings.h"

class TActiveDocument;
class TDocuments;
class TFontDialog;
class TForm;
class THold;
class TMenuItems;
class TObject;
class TPrompts;
class TResults;

// The results line of a syntax check that checked nothing because the
// document in the tab captioned Tab is not a file on disk (its Save As was
// cancelled).
std::string NotCheckedMessage(const std::string& tab);

class TFormatCommands {
public:
    // Window owns the batch list while it is open; FontDialog is the
    // window's; Settings are what the engine formats by (the batch switch
    // among them) and the font stored for new tabs.
    TFormatCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TPrompts& prompts,
                    TResults& results, TMenuItems& menus, TFmtSettings& settings, THold& resWords,
                    TFontDialog& fontDialog);
    TFormatCommands(const TFormatCommands&) = delete;
    TFormatCommands& operator=(const TFormatCommands&) = delete;

    // Format and Syntax Check are enabled for a unit or a project (Syntax
    // Check not while a check runs).
    void FormatMenuOpen(TObject* sender);
    void FormatFontClick(TObject* sender);
    // The Format command; false when it stopped before formatting the
    // active file.
    bool FormatActiveFile();
    void FormatCodeClick(TObject* sender);
    void FormatMessyClick(TObject* sender);
    // The active file as an HTML page in a new tab, not saved.
    void HtmlConversionClick(TObject* sender);
    void SyntaxCheckClick(TObject* sender);
    // A compiler run of the syntax check is going.
    bool SyntaxCheckRunning() const;

private:
    // The Format command on the active document, formatting Text (the
    // editor's own text when null) into it; Changed: Text is not the
    // editor's.
    bool FormatActiveText(const std::string* text, bool changed);
    // The save question of the Format command, for the tab Serial: a text
    // not on disk saved first, then its edits (or, when Changed, the text
    // about to replace them) saved or given up as the user says. False when
    // the command stops there (a cancel, or the tab gone meanwhile).
    bool SaveBeforeFormatting(uint64_t serial, bool changed);
    // The batch list of the project Project (the tab Serial): its units,
    // chosen in the list's dialog, formatted in place on disk, and the
    // units it names that are not there reported. False when the dialog
    // was cancelled or the project's tab went while it waited.
    bool FormatProjectUnits(uint64_t serial, const std::string& project);
    // The formatting policy: Text formatted with the settings as the file
    // Name, in place of the active editor's text; the caret back on its
    // line; the file's time stamp taken as the document's.
    void FormatIntoActive(const std::string& text, const std::string& name);
    // The results window made ready on the first Format of a run, and shown
    // as the settings say.
    void PrepareResults();
    void ShowResults();
    // Marks the lines of the compiler's errors in the sheet checked.
    void SyntaxCheckDone(uint64_t serial);

    TForm& FWindow;
    TActiveDocument& FActive;
    TDocuments& FDocuments;
    TPrompts& FPrompts;
    TResults& FResults;
    TMenuItems& FMenus;
    TFmtSettings& FSettings;
    THold& FResWords;
    TFontDialog& FFontDialog;
    // The results window was made ready by the Format command.
    bool ResultsPrepared = false;
};
