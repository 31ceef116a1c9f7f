/*
 * Routes message boxes, input boxes and common dialogs either to Qt dialogs or, while a dialog
 * script is active, to answers taken from that script. SetDialogScript parses "fragment => answer"
 * lines into rules held in one process-wide TScript and installs ScriptedMessageBox as the message
 * box provider. Each Execute and InputQuery checks Script().Active first, so a script takes effect
 * without any dialog being rebuilt. Answer picks a rule by substring match on the prompt and
 * appends one line per answer to the log file when a log file is set.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/core/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialogStripInternal.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

using ui_internal::FromQ;
using ui_internal::ToQ;

// ---------------------------------------------------------------- the script

namespace {

// Fragment is searched for within the prompt text; Used marks a rule that Answer has already
// consumed once.
struct TRule {
    std::string Fragment;
    std::string Answer;
    bool Used = false;
};

struct TScript {
    bool Active = false;
    std::vector<TRule> Rules;
    std::string LogFile;
};

// A function-local static, so every dialog in the process shares one script.
TScript& Script() {
    static TScript script;
    return script;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[i + 1];
            if (n == 'r') out += '\r', ++i;
            else if (n == 'n') out += '\n', ++i;
            else if (n == 't') out += '\t', ++i;
            else if (n == '\\') out += '\\', ++i;
            else out += s[i];
            continue;
        }
        out += s[i];
    }
    return out;
}

// Only CR and LF are escaped, which keeps each logged entry on one line.
std::string EscapeForLog(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// The file is opened, appended to and closed for each entry, so every answer is on disk before the
// next prompt; an empty LogFile turns logging off.
void Log(const std::string& kind, const std::string& text, const std::string& answer, bool fromRule) {
    const std::string& file = Script().LogFile;
    if (file.empty()) return;
    if (FILE* f = std::fopen(file.c_str(), "ab")) {
        std::string line = kind + ": " + EscapeForLog(text) + " => " + answer + (fromRule ? "" : " [default]") + "\n";
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

// The script's answer to a prompt (logged), or the safe default.
std::string Answer(const std::string& kind, const std::string& text, const std::string& safe) {
    // The first unused matching rule in script order wins and is marked used; once every matching
    // rule is used, the last one repeats. Example: with "Save => Yes" then "Save => No", the first
    // prompt containing "Save" gets Yes, and the second and later ones get No. An empty fragment
    // matches every text.
    TRule* last = nullptr;
    for (TRule& r : Script().Rules) {
        if (text.find(r.Fragment) == std::string::npos) continue;
        if (!r.Used) {
            r.Used = true;
            Log(kind, text, r.Answer, true);
            return r.Answer;
        }
        last = &r;
    }
    if (last) {
        Log(kind, text, last->Answer, true);
        return last->Answer;
    }
    Log(kind, text, safe, false);
    return safe;
}

struct TButtonName {
    TMsgDlgBtn Button;
    int Result;
    const char* Name;
};

// The order here sets both the order in which the toolkit box adds buttons and its default button.
const TButtonName buttonNames[] = {
    {mbYes, mrYes, "Yes"},       {mbNo, mrNo, "No"},          {mbOK, mrOk, "OK"},
    {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "Abort"}, {mbRetry, mrRetry, "Retry"},
    {mbIgnore, mrIgnore, "Ignore"}, {mbAll, mrAll, "All"},      {mbNoToAll, mrNoToAll, "NoToAll"},
    {mbYesToAll, mrYesToAll, "YesToAll"},
};

// The answer Escape (or a script without a rule) gives.
int SafeResult(TMsgDlgButtons buttons) {
    // Cancel is preferred, then No, then OK. For example, Yes|No|Cancel gives mrCancel and Yes|No
    // gives mrNo.
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbOK) return mrOk;
    return FirstButtonResult(buttons);
}

// Any result not in the table is logged as "OK".
const char* ResultName(int result) {
    for (const TButtonName& b : buttonNames)
        if (b.Result == result) return b.Name;
    return "OK";
}

int ScriptedMessageBox(const TMessageBoxRequest& r) {
    int safe = SafeResult(r.Buttons);
    std::string a = Answer("message", r.Text, ResultName(safe));
    // Compared case-insensitively; an answer naming no button falls back to the safe result.
    for (const TButtonName& b : buttonNames)
        if (SameText(a, b.Name)) return b.Result;
    return safe;
}

QString BoxText(const std::string& text) {
    QString t = ToQ(text);
    // CRLF is replaced before lone CR, so one CRLF does not become two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString BoxCaption(const std::string& caption) {
    // An empty caption takes the application title.
    return ToQ(caption.empty() ? GetApplication().GetTitle() : caption);
}

int ToolkitMessageBox(const TMessageBoxRequest& r) {
    ui_internal::EnsureToolkit();
    QMessageBox box;
    switch (r.Type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setWindowTitle(BoxCaption(r.Caption));
    box.setText(BoxText(r.Text));
    struct TMap {
        TMsgDlgBtn Button;
        QMessageBox::StandardButton Qt;
    };
    static const TMap map[] = {
        {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},         {mbOK, QMessageBox::Ok},
        {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort},   {mbRetry, QMessageBox::Retry},
        {mbIgnore, QMessageBox::Ignore}, {mbAll, QMessageBox::YesToAll},  {mbNoToAll, QMessageBox::NoToAll},
        {mbYesToAll, QMessageBox::YesToAll},
    };
    // With no buttons requested the box shows OK alone, so it always has a way to close.
    TMsgDlgButtons buttons = r.Buttons ? r.Buttons : TMsgDlgButtons(mbOK);
    QAbstractButton* first = nullptr;
    QAbstractButton* escape = nullptr;
    int safe = SafeResult(buttons);
    for (const TButtonName& b : buttonNames) {
        if (!(buttons & b.Button)) continue;
        for (const TMap& m : map)
            if (m.Button == b.Button) {
                QAbstractButton* qb = box.addButton(m.Qt);
                // The result is stored on the Qt button and read back from the clicked one, so no
                // reverse mapping from Qt's button codes is needed.
                qb->setProperty("briskoResult", b.Result);
                if (!first) first = qb;
                // Escape is bound to the button with the safe result, the same answer a script
                // without a rule gives.
                if (b.Result == safe) escape = qb;
            }
    }
    // The first button in table order becomes the default, for example Yes for Yes|No.
    if (auto* pb = qobject_cast<QPushButton*>(first)) box.setDefaultButton(pb);
    if (escape) box.setEscapeButton(escape);
    // A question is the active window whatever window was active when it
    // came (a window manager may leave a new window without the keyboard).
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // When the box closes with no button recorded, the safe result is returned.
    if (!clicked) return safe;
    return clicked->property("briskoResult").toInt();
}

// Always returns at least one piece: "a|b|" gives "a", "b" and "", and an empty string gives one
// empty piece.
std::vector<std::string> SplitBar(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t bar = s.find('|', start);
        out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace

void InstallDialogs() {
    // Leaves the scripted provider in place when a script was set first.
    if (!Script().Active) SetMessageBoxProvider(ToolkitMessageBox);
}

// Lines split on LF with any trailing CR dropped; blank, "#" and arrowless lines are skipped. The
// first " => " splits the line, so an answer may contain " => " but a fragment cannot. The
// fragment is trimmed and then unescaped, while the answer is only trimmed: "  Overwrite\n => Yes"
// gives fragment "Overwrite" plus newline and answer "Yes".
void SetDialogScript(const std::string& script, const std::string& logFile) {
    TScript& s = Script();
    s.Rules.clear();
    s.LogFile = logFile;
    size_t start = 0;
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        std::string line = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Setting start past the end lets a last line without LF be read once and ends the loop.
        start = end == std::string::npos ? script.size() + 1 : end + 1;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        s.Rules.push_back({Unescape(Trim(line.substr(0, arrow))), Trim(line.substr(arrow + 4)), false});
    }
    // Active even when no rule parsed, so every dialog then gets its safe default.
    s.Active = true;
    SetMessageBoxProvider(ScriptedMessageBox);
}

// A read failure leaves any current script as it was and reports the exception's message.
bool LoadDialogScript(const std::string& scriptFile, const std::string& logFile, std::string& error) {
    std::string text;
    try {
        text = ReadFileBytes(scriptFile);
    } catch (const Exception& e) {
        error = e.Message();
        return false;
    }
    SetDialogScript(text, logFile);
    return true;
}

void ClearDialogScript() {
    TScript& s = Script();
    if (!s.Active) return;
    s = TScript();
    SetMessageBoxProvider(nullptr);
}

bool DialogScriptActive() { return Script().Active; }

bool ScriptedAnswer(const std::string& kind, const std::string& text, const std::string& safe, std::string& answer) {
    if (!Script().Active) return false;
    answer = Answer(kind, text, safe);
    return true;
}

// ---------------------------------------------------------------- input boxes

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    // The scripted answer "Cancel", which is also the default with no rule, cancels and leaves
    // value unchanged.
    if (Script().Active) {
        std::string a = Answer("input", prompt, "Cancel");
        if (a == "Cancel") return false;
        value = a;
        return true;
    }
    ui_internal::EnsureToolkit();
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), BoxCaption(caption), BoxText(prompt), QLineEdit::Normal,
                                         ToQ(value), &ok);
    if (!ok) return false;
    value = FromQ(text);
    return true;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
    std::string v = defaultValue;
    // On cancel the caller's default comes back, not anything typed.
    if (!InputQuery(caption, prompt, v)) return defaultValue;
    return v;
}

// ---------------------------------------------------------------- file dialogs

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}

namespace {

// The prefix a scripted open answer may carry to tick the read-only box.
const char* const ReadOnlyMark = "[ReadOnly] ";

// Every column of the file list as wide as its widest entry: names, sizes,
// types and dates are read whole (the list scrolls sideways instead).
void ShowWholeColumns(QFileDialog& dlg) {
    // Only the detail view has the columns resized here; if the list is not found under that name,
    // the dialog keeps its layout.
    dlg.setViewMode(QFileDialog::Detail);
    auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setTextElideMode(Qt::ElideNone);
    // Room for the usual columns without scrolling, where the screen has it.
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    // At least 800 by 480 but no larger than the available area: a 600 by 400 hint on a 1024 by
    // 440 area gives 800 by 440.
    const QSize size = dlg.sizeHint().expandedTo(QSize(800, 480));
    dlg.resize(area.isEmpty() ? size : size.boundedTo(area.size()));
}

}  // namespace

QCheckBox* TOpenDialog::AddReadOnlyBox(QFileDialog& dlg) {
    // Returns null when the box is hidden, and Run then leaves ofReadOnly as it was.
    if (FOptions & ofHideReadOnly) return nullptr;
    auto* box = new QCheckBox(QStringLiteral("Open as &read-only"), &dlg);
    box->setObjectName(QStringLiteral("readOnlyBox"));
    box->setChecked(FOptions & ofReadOnly);
    // Below the name box, as the classic dialog has it.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) grid->addWidget(box, grid->rowCount(), 1);
    else if (dlg.layout()) dlg.layout()->addWidget(box);
    return box;
}

void TOpenDialog::ReadOnlyAnswer(std::string& answer) {
    // A scripted answer ticks the box by its mark (the box is there only
    // when it is not hidden).
    const bool ticked = StartsStr(ReadOnlyMark, answer);
    // The mark is stripped even when the box is hidden, so the rest is still a plain path.
    // Example: "[ReadOnly] a.txt" leaves "a.txt" and sets ofReadOnly.
    if (ticked) answer.erase(0, std::string(ReadOnlyMark).size());
    if (FOptions & ofHideReadOnly) return;
    FOptions = ticked ? FOptions | ofReadOnly : FOptions & ~ofReadOnly;
}

// Example: "Text (*.txt)|*.txt|All|*.*" gives two pairs; an odd trailing piece is dropped.
std::vector<std::pair<std::string, std::string>> TOpenDialog::ParseFilter(const std::string& filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (filter.empty()) return out;
    std::vector<std::string> parts = SplitBar(filter);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
    return out;
}

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

bool TOpenDialog::Run(bool save) {
    std::string title = FTitle.empty() ? (save ? "Save As" : "Open") : FTitle;
    auto filters = ParseFilter(FFilter);
    if (Script().Active) {
        file_dialog_strip::TAttachment strip(nullptr, FStrip, FInitialDir);
        std::string a = Answer(save ? "save" : "open", title, "Cancel");
        // An empty answer also cancels. The answer is split on "|", so "a.txt|b.txt" gives two
        // files, and FileName becomes "a.txt".
        if (a == "Cancel" || a.empty()) return false;
        if (!save) ReadOnlyAnswer(a);
        FFiles.Clear();
        for (const std::string& f : SplitBar(a)) FFiles.Add(f);
        FFileName = FFiles[0];
        return true;
    }
    ui_internal::EnsureToolkit();
    QFileDialog dlg(QApplication::activeWindow(), ToQ(title));
    // The non-native dialog is used so the read-only box and column settings can reach its
    // widgets.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) dlg.setFileMode(QFileDialog::AnyFile);
    // With a create prompt a name that does not exist yet may be chosen.
    else if (FOptions & ofCreatePrompt) dlg.setFileMode(QFileDialog::AnyFile);
    else dlg.setFileMode((FOptions & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QCheckBox* readOnly = save ? nullptr : AddReadOnlyBox(dlg);
    ShowWholeColumns(dlg);
    QStringList names;
    for (auto& [desc, mask] : filters) {
        QString m = ToQ(mask);
        m.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The toolkit reads the masks, parted by blanks, from the brackets
        // that end a filter's name. A description that already ends with
        // them, as filters are written ("Ini Files (*.ini)"), is shown as
        // it is (its ";" as blanks), not with the masks twice.
        QString shown = ToQ(desc);
        const QString ending = QLatin1String("(") + m + QLatin1Char(')');
        QString written = shown.right(ending.size());
        written.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "Ini Files (*.ini)" with "*.ini" is kept as written. "Text" with "*.txt;*.log" becomes
        // "Text (*.txt *.log)". "Text (*.txt;*.log)" matches once its ";" become blanks and is
        // shown as "Text (*.txt *.log)".
        if (shown.size() > ending.size() && written == ending) names << shown.left(shown.size() - ending.size()) + ending;
        else names << shown + QLatin1Char(' ') + ending;
    }
    if (!names.isEmpty()) {
        dlg.setNameFilters(names);
        // FilterIndex is 1-based and clamped: 0 selects the first filter, and 9 with three filters
        // selects the third.
        int i = std::clamp(FFilterIndex, 1, int(names.size())) - 1;
        dlg.selectNameFilter(names[i]);
    }
    std::string dir = FInitialDir;
    // With no initial directory, the folder of the current file name is used.
    if (dir.empty() && !FFileName.empty()) dir = ExtractFilePath(FFileName);
    if (!dir.empty()) dlg.setDirectory(ToQ(dir));
    if (!FFileName.empty()) dlg.selectFile(ToQ(ExtractFileName(FFileName)));
    // The leading dot is stripped, so ".txt" becomes "txt".
    if (!FDefaultExt.empty()) dlg.setDefaultSuffix(ToQ(FDefaultExt[0] == '.' ? FDefaultExt.substr(1) : FDefaultExt));
    // Attached with the directory the dialog actually opens in, and kept alive until Run returns.
    file_dialog_strip::TAttachment strip(&dlg, FStrip, dir);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The box is read only after the dialog is accepted.
    if (readOnly) FOptions = readOnly->isChecked() ? FOptions | ofReadOnly : FOptions & ~ofReadOnly;
    FFiles.Clear();
    for (const QString& f : dlg.selectedFiles()) FFiles.Add(FromQ(f));
    if (FFiles.GetCount() == 0) return false;
    FFileName = FFiles[0];
    if (!save && (FOptions & ofCreatePrompt) && !FileExists(FFileName) &&
        MessageDlg(FFileName + "\nThis file does not exist.\nDo you want to create it?", mtConfirmation, mbYesNo) != mrYes)
        return false;
    int idx = int(names.indexOf(dlg.selectedNameFilter()));
    // Stays 1-based and is left unchanged when there were no filters.
    if (idx >= 0) FFilterIndex = idx + 1;
    return true;
}

// ---------------------------------------------------------------- font, colour, print

bool TFontDialog::Execute() {
    if (Script().Active) {
        // A scripted answer sets only the font name; size and style stay as they were.
        std::string a = Answer("font", FTitle.empty() ? "Font" : FTitle, "Cancel");
        if (a == "Cancel" || a.empty()) return false;
        FFont.SetName(a);
        return true;
    }
    ui_internal::EnsureToolkit();
    // The dialog lists installed families only: a name it does not list
    // ("Courier New", drawn with a stand-in here) would start it on its
    // first family. It starts on the face the font is really drawn with.
    const QFontInfo shown(ui_internal::ToQFont(FFont));
    QFont start(shown.family());
    start.setStyleName(shown.styleName());
    // A size of zero or less starts on the drawn size, with a minimum of 1.
    start.setPointSize(FFont.GetSize() > 0 ? FFont.GetSize() : std::max(1, shown.pointSize()));
    start.setBold(FFont.GetStyle() & fsBold);
    start.setItalic(FFont.GetStyle() & fsItalic);
    start.setUnderline(FFont.GetStyle() & fsUnderline);
    start.setStrikeOut(FFont.GetStyle() & fsStrikeOut);
    auto styleOf = [](const QFont& f) {
        TFontStyles s = 0;
        if (f.bold()) s |= fsBold;
        if (f.italic()) s |= fsItalic;
        if (f.underline()) s |= fsUnderline;
        if (f.strikeOut()) s |= fsStrikeOut;
        return s;
    };
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, QApplication::activeWindow(), ToQ(FTitle.empty() ? "Font" : FTitle),
                                         QFontDialog::DontUseNativeDialog);
    if (!ok) return false;
    // Only what was changed in the dialog changes: an untouched family keeps
    // the font's own name, not the stand-in's.
    if (f.family() != start.family()) FFont.SetName(FromQ(f.family()));
    // A font sized in pixels reports a point size of -1, so only positive sizes are taken.
    if (f.pointSize() > 0 && f.pointSize() != start.pointSize()) FFont.SetSize(f.pointSize());
    if (styleOf(f) != styleOf(start)) FFont.SetStyle(styleOf(f));
    return true;
}

bool TColorDialog::Execute() {
    if (Script().Active) {
        std::string a = Answer("color", FTitle.empty() ? "Color" : FTitle, "Cancel");
        if (a == "Cancel" || a.empty()) return false;
        std::string n = a;
        // "0x1F" is rewritten to "$1F" before parsing; an answer that does not parse cancels.
        if (StartsText("0x", n)) n = "$" + n.substr(2);
        int v = 0;
        if (!TryStrToInt(n, v)) return false;
        FColor = v;
        return true;
    }
    ui_internal::EnsureToolkit();
    QColor c = QColorDialog::getColor(ui_internal::ToQColor(FColor), QApplication::activeWindow(),
                                      ToQ(FTitle.empty() ? "Color" : FTitle), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return false;
    // Alpha is dropped; only the three colour channels are kept.
    FColor = RGB(c.red(), c.green(), c.blue());
    return true;
}

namespace forms_internal {
QPrinter& SharedPrinter() {
    // Created on the heap and never deleted, so its settings carry over between print dialogs.
    static QPrinter* printer = new QPrinter();  // lives as long as the process
    return *printer;
}
}  // namespace forms_internal

bool TPrintDialog::Execute() {
    if (Script().Active) {
        std::string a = Answer("print", FTitle.empty() ? "Print" : FTitle, "Cancel");
        // Any answer other than "OK", matched in any case, cancels; this includes the default.
        return SameText(a, "OK");
    }
    ui_internal::EnsureToolkit();
    QPrinter& printer = forms_internal::SharedPrinter();
    // At least one copy, even when FCopies is zero or negative.
    printer.setCopyCount(std::max(1, FCopies));
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    if (!FTitle.empty()) dlg.setWindowTitle(ToQ(FTitle));
    if (dlg.exec() != QDialog::Accepted) return false;
    FCopies = printer.copyCount();
    return true;
}

void ShowInfo(const std::string& text) { MessageDlg(text, mtInformation, mbOK, 0); }

void ShowWarning(const std::string& text) { MessageDlg(text, mtWarning, mbOK, 0); }

void WarnAndAbort(const std::string& text) {
    ShowWarning(text);
    Abort();
}

// Any result but mrNo counts as yes. Escape gives the safe result for Yes|No, which is mrNo, so it
// returns false.
bool AskYesNo(const std::string& text) { return MessageDlg(text, mtConfirmation, mbYes | mbNo, 0) != mrNo; }
