#include "app/tools/templates/autotext.h"

#include "app/WinFileNames.h"
#include "app/synglb.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"

std::string AutoTextFileName() {
    const std::string compiler = GetCompilerPath();
    if (!compiler.empty()) {
        // The IDE's folders were written on Windows.
        const std::string ide = FindWindowsName(ExtractFilePath(SlashedName(compiler)) + "delphi32.dci");
        if (!ide.empty()) return ide;
    }
    return DataFile("Autotext.dci");
}

bool IsTemplateHeader(std::string_view line) {
    // A header is "[name | description]" on a line of its own, the bracket
    // in the first column. Code lines may begin with "[" too (a GUID, a
    // set, an attribute with arguments); only a line that could have been
    // written as a header reads as one: a bar inside the brackets, or, as
    // before, one word between them.
    if (line.empty() || line[0] != '[') return false;
    const std::string_view s = TrimRightView(line);
    if (s.size() < 2 || s.back() != ']') return false;
    const std::string_view inner = s.substr(1, s.size() - 2);
    if (inner.find('|') != std::string_view::npos) return true;
    const std::string_view word = TrimView(inner);
    if (word.empty()) return false;
    for (char c : word)
        if (!IsAsciiIdentChar(c) && static_cast<unsigned char>(c) < 0x80) return false;
    return true;
}

std::string CodeRefusal(const TStrings& lines) {
    for (int i = 0; i < lines.GetCount(); ++i)
        if (IsTemplateHeader(lines[i]))
            return "Line " + std::to_string(i + 1) + " of the code would read as the header of a new template:\r" +
                   lines[i] + "\rIndent it by a blank to keep it in the code.";
    return std::string();
}

namespace {

// The header without its brackets: the line without its trailing blanks,
// then without its first and last character.
std::string SectionOf(std::string_view line) {
    std::string_view s = TrimRightView(line);
    return s.size() < 2 ? std::string() : std::string(s.substr(1, s.size() - 2));
}

TTemplateHeader SplitSection(std::string_view section) {
    const size_t bar = section.find('|');
    if (bar == std::string_view::npos) return {Trim(section), std::string()};
    return {Trim(section.substr(0, bar)), Trim(section.substr(bar + 1))};
}

}  // namespace

TTemplateHeader ParseTemplateHeader(std::string_view line) { return SplitSection(SectionOf(line)); }

std::string TemplateHeaderLine(std::string_view name, std::string_view description) {
    // The first "|" ends the name: one inside it would give the template
    // part of its name as the name and the rest as its description.
    std::string shortcut(name);
    std::erase(shortcut, '|');
    return "[" + shortcut + " | " + std::string(description) + "]";
}

// ---------------------------------------------------------------- TAutoText

TAutoText::TAutoText() : TAutoText(AutoTextFileName()) {}

TAutoText::TAutoText(std::string fileName) : FileName(std::move(fileName)) {
    Load();
    BuildIndex();
}

void TAutoText::Load() {
    SetCurrent(-1);
    if (FileExists(FileName)) FLines.LoadFromFile(FileName);
}

void TAutoText::Save() {
    const std::string ext = ExtractFileExt(FileName);
    const std::string backup = ChangeFileExt(FileName, ".~" + Copy(ext, 2, 2));
    std::string data;
    for (int i = 0; i < FLines.GetCount(); ++i) data += FLines[i] + "\r\n";
    ReplaceFileContents(FileName, data, FileExists(FileName) ? backup : std::string());
}

void TAutoText::BuildIndex() {
    FSections.Clear();
    for (int i = 0; i < FLines.GetCount(); ++i)
        if (IsTemplateHeader(FLines[i])) FSections.Add(SectionOf(FLines[i]));
    SetCurrent(-1);
}

int TAutoText::IndexOf(std::string_view name) const {
    for (int k = 0; k < Count(); ++k)
        if (SplitSection(FSections[k]).Name == name) return k;
    return -1;
}

void TAutoText::SetCurrent(int index) {
    if (index > Count() - 1) index = Count() - 1;
    if (index < 0 || HeaderLine(index) < 0) {
        FCurrent = -1;
        Name.clear();
        Description.clear();
        Code.clear();
        Last = false;
        return;
    }
    FCurrent = index;
    const TTemplateHeader h = SplitSection(FSections[index]);
    Name = h.Name;
    Description = h.Description;
    Code.clear();
    const int header = HeaderLine(index);
    for (int i = header + 1; i < BodyEnd(header); ++i) Code += FLines[i] + "\r\n";
    Last = index == Count() - 1;
}

bool TAutoText::Next() {
    if (FCurrent + 1 >= Count()) return false;
    SetCurrent(FCurrent + 1);
    return true;
}

void TAutoText::Add(const std::string& name, const std::string& description) {
    FLines.Add(TemplateHeaderLine(name, description));
    BuildIndex();
}

void TAutoText::AddWithCode(const std::string& name, const std::string& description, std::string_view code) {
    TStringList body;
    body.SetText(code);
    if (const std::string refusal = CodeRefusal(body); !refusal.empty()) throw Exception(refusal);
    FLines.Add(TemplateHeaderLine(name, description));
    FLines.AddStrings(body);
    Save();
}

void TAutoText::Rename(const std::string& name, const std::string& description) {
    const int header = FCurrent < 0 ? -1 : HeaderLine(FCurrent);
    if (header < 0) return;
    FLines.SetStrings(header, TemplateHeaderLine(name, description));
    FSections.SetStrings(FCurrent, SectionOf(FLines[header]));
    SetCurrent(FCurrent);
}

void TAutoText::SetCode(const TStrings& lines) {
    const int header = FCurrent < 0 ? -1 : HeaderLine(FCurrent);
    if (header < 0) return;
    if (const std::string refusal = CodeRefusal(lines); !refusal.empty()) throw Exception(refusal);
    for (int i = BodyEnd(header) - 1; i > header; --i) FLines.Delete(i);
    for (int i = 0; i < lines.GetCount(); ++i) FLines.Insert(header + 1 + i, lines[i]);
    // The sections follow the lines at once; the current template keeps its
    // header line, and so its place among the headers.
    const int current = FCurrent;
    BuildIndex();
    SetCurrent(current);
}

void TAutoText::DeleteCurrent() {
    const int header = FCurrent < 0 ? -1 : HeaderLine(FCurrent);
    if (header < 0) return;
    for (int i = BodyEnd(header) - 1; i >= header; --i) FLines.Delete(i);
    // The sections must follow the lines at once: they are found by position.
    BuildIndex();
}

int TAutoText::HeaderLine(int k) const {
    if (k < 0 || k >= Count()) return -1;
    // Found by its header's text, never by counting headers: a line that
    // came to read as a header since the index was built must not take the
    // template's place. Templates of the same header are told apart by
    // their order.
    const std::string& section = FSections[k];
    int same = 0;
    for (int j = 0; j < k; ++j)
        if (FSections[j] == section) ++same;
    for (int i = 0; i < FLines.GetCount(); ++i)
        if (IsTemplateHeader(FLines[i]) && SectionOf(FLines[i]) == section && same-- == 0) return i;
    return -1;
}

int TAutoText::BodyEnd(int header) const {
    int i = header + 1;
    while (i < FLines.GetCount() && !IsTemplateHeader(FLines[i])) ++i;
    return i;
}

void TAutoText::FillList(TListView& view) const {
    view.ClearItems();
    for (int k = 0; k < Count(); ++k) {
        const TTemplateHeader h = SplitSection(FSections[k]);
        AddItem(view, h.Name, h.Description);
    }
}

void TAutoText::AddItem(TListView& view, const std::string& name, const std::string& description) {
    TListItem& item = view.AddItem();
    item.SetCaption(name);
    item.GetSubItems().Add(description);
}

// ---------------------------------------------------------------- the main window's use

std::vector<TAutoTextItem> AutoTextItems(const TStrings& lines) {
    std::vector<TAutoTextItem> items;
    for (int i = 0; i < lines.GetCount(); ++i) {
        if (!IsTemplateHeader(lines[i])) continue;
        std::string description = ParseTemplateHeader(lines[i]).Description;
        if (!description.empty()) items.push_back({std::move(description), i + 1});
    }
    return items;
}

std::vector<std::vector<TAutoTextItem>> AutoTextMenuLevels(const std::vector<TAutoTextItem>& items) {
    std::vector<std::vector<TAutoTextItem>> levels(1);
    int count = 0;
    for (const TAutoTextItem& item : items) {
        if (++count == 25) {
            levels.emplace_back();
            count = 0;
        }
        levels.back().push_back(item);
    }
    return levels;
}

std::string NoTemplatesMessage(const std::string& fileName) {
    // A template without a description is not offered either (the list
    // shows descriptions), so the message asks for one.
    return "There are no code templates to choose from.\r\rAdd templates, each with a description, to\r" + fileName +
           "\ror in View > Options > Code Templates.";
}

TTemplateText TemplateInsertion(const TStrings& lines, int tag, int indent) {
    TTemplateText out;
    const std::string breakAndIndent = "\r\n" + std::string(size_t(std::max(indent, 0)), ' ');
    for (int i = std::max(tag, 0); i < lines.GetCount() && !IsTemplateHeader(lines[i]); ++i)
        out.Text += lines[i] + breakAndIndent;
    const size_t bar = out.Text.find('|');
    if (bar != std::string::npos) {
        out.Text.erase(bar, 1);
        out.Caret = int64_t(bar);
    }
    return out;
}
