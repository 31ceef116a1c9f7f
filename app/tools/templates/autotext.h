// Code templates: the template file (".dci") with its named sections, read,
// edited and written back with a backup, and what the main window builds
// from the same file: the AutoText menu's items, the template pick list and
// the text a template puts at the caret.
//
// The file is plain text. A template starts at its header line,
// "[" + name + " | " + description + "]", the bracket in the first column
// (trailing blanks of the line ignored). The name is the text before the
// first "|", the description the text after it, both trimmed; a header
// without "|" is one word, all name. Other lines beginning with "[" (a
// GUID, a set) are code. The template's body is every following line up to
// the next header or the end of the file; lines before the first header
// belong to no template and are kept as they are. In a body the first "|"
// marks where the caret goes. Code with a line that would read as a header
// is refused, so that a template never splits in two.
//
// A template is found by its header's text (the n-th of n templates with
// the same header is the n-th such header line), so two templates of the
// same name are two templates; an empty body is zero lines, and no edit of
// one template touches another's lines. The index follows every edit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Classes.h"

class TListView;

// The template file: the IDE's "delphi32.dci" beside its command-line
// compiler when that file exists, else "Autotext.dci" in the data folder.
std::string AutoTextFileName();

// A header line's parts.
struct TTemplateHeader {
    std::string Name;
    std::string Description;
};
// Whether Line starts a template, and its parts.
bool IsTemplateHeader(std::string_view line);
// Why Lines cannot be a template's code ('' when they can): the first line
// that would read as a header, and what to do about it.
std::string CodeRefusal(const TStrings& lines);
TTemplateHeader ParseTemplateHeader(std::string_view line);
// The header line written for a new or renamed template.
std::string TemplateHeaderLine(std::string_view name, std::string_view description);

class TAutoText : public TObject {
public:
    // Chooses the file (AutoTextFileName), loads and indexes it.
    TAutoText();
    // The same with a given file.
    explicit TAutoText(std::string fileName);

    std::string FileName;
    // Of the current template ('' when none). Code is the body, every line
    // followed by CR LF.
    std::string Name;
    std::string Description;
    std::string Code;
    // The current template is the last one.
    bool Last = false;

    // Current -1; the file's lines when it exists (a missing file leaves
    // the lines as they are). Raises when the file exists but cannot be read.
    void Load();
    // Keeps the file's old contents as the backup (its extension becomes
    // "." + "~" + the first two characters of the old one, an older backup
    // replaced), then writes the lines, each ended by CR LF.
    void Save();
    // The sections again from the lines; current -1.
    void BuildIndex();

    int Count() const { return FSections.GetCount(); }
    // The first template whose name equals Name exactly; -1 when none.
    int IndexOf(std::string_view name) const;
    int GetCurrent() const { return FCurrent; }
    // An index above Count - 1 becomes Count - 1; below 0 means none.
    void SetCurrent(int index);
    // Makes the next template current; false after the last.
    bool Next();

    // Appends a template with an empty body.
    void Add(const std::string& name, const std::string& description);
    // Appends a template with Code as its body and saves the file. Raises
    // Exception with the CodeRefusal, and changes nothing, when a line of
    // the code would read as a header.
    void AddWithCode(const std::string& name, const std::string& description, std::string_view code);
    // The current template's new name and description.
    void Rename(const std::string& name, const std::string& description);
    // The current template's new body (nothing without a current one).
    // Raises as AddWithCode does.
    void SetCode(const TStrings& lines);
    // Removes the current template, header and body; none is current then.
    void DeleteCurrent();

    // A report list view with a row per template: its name, and its
    // description in the second column.
    void FillList(TListView& view) const;
    static void AddItem(TListView& view, const std::string& name, const std::string& description);

    const TStringList& GetLines() const { return FLines; }
    // One entry per template, in file order: the header without its brackets.
    const TStringList& GetSections() const { return FSections; }

private:
    // The header line of the K-th template, and the index just after its body.
    int HeaderLine(int k) const;
    int BodyEnd(int header) const;

    TStringList FLines;
    TStringList FSections;
    int FCurrent = -1;
};

// ---------------------------------------------------------------- the main window's use

// A described template as the AutoText menu and the pick list offer it:
// Tag is the 1-based index of its header line in the file.
struct TAutoTextItem {
    std::string Description;
    int Tag = 0;
};
// Every template with a description, in file order.
std::vector<TAutoTextItem> AutoTextItems(const TStrings& lines);

// The items as the AutoText menu holds them: 24 on the menu itself, then
// an "Additional" submenu with the next 25 and, when there are more, its
// own "Additional" submenu, and so on. Level 0 is the menu.
std::vector<std::vector<TAutoTextItem>> AutoTextMenuLevels(const std::vector<TAutoTextItem>& items);

// What Ctrl+J says when it has no template to offer: that there is none,
// the template file (FileName) to add them to, and the options page that
// edits them.
std::string NoTemplatesMessage(const std::string& fileName);

// What a template puts at the caret: the body that starts at line Tag (the
// line after its header), each line followed by CR LF and Indent blanks;
// the first "|" removed, and where it stood (an offset into Text), or -1
// when the body has none.
struct TTemplateText {
    std::string Text;
    int64_t Caret = -1;
};
TTemplateText TemplateInsertion(const TStrings& lines, int tag, int indent);
