// The Search menu: its table; Find, Find Next and Replace, where the
// dialogs collect the text and options and the code editor searches and
// replaces; bookmarks, the method navigator and Match Delimiter.
#include <algorithm>
#include <climits>

#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/Workspace.h"
#include "app/synglb.h"
#include "app/tools/method_navigator/mnavexp.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/dialogs/findrepl.h"
#include "editor/CodeEdit.h"
#include "platform/core/MessageBoxes.h"

const TMenuTable& SearchMenuTable() {
    static const TMenuTable table = {
        {0, "&Search", "", "mnuSearch", &TEditCommands::SearchMenuOpen},
        {1, "&Find...", "Ctrl+F", "mnuFind", &TEditCommands::Find},
        {1, "Find &Next", "F3", "mnuFindNext", &TEditCommands::FindNext},
        {1, "&Replace...", "Ctrl+R", "mnuReplace", ChangingText(&TEditCommands::Replace)},
        {1, "&Methods", "F2", "mnuMethods", &TEditCommands::MethodsClick},
        {1, "&Go to...", "Ctrl+G", "mnuGoto", &TEditCommands::GoTo},
        {1, "&Bookmarks", "", "mnuBookmarks", nullptr},
        {2, "&Set New Bookmark", "Ctrl+B", "mnuSetBookmark", &TEditCommands::SetBookmarkClick},
        {1, "Match &Delimiter", "Ctrl+Alt+M", "mnuMatchDelimiter", &TEditCommands::MatchDelimiterClick},
    };
    return table;
}

namespace {

// At most the first 100 characters of the selection (whole characters in
// UTF-8 text): what a search starts with.
std::string SelectionStart(TCodeEdit& ed) {
    const std::string text = ed.GetSelText();
    const bool utf8 = ed.GetEncoding() == teUtf8;
    size_t end = 0;
    for (int i = 0; i < 100 && end < text.size(); ++i) end = NextCharEnd(text, end, utf8);
    return text.substr(0, end);
}

// The caret to the start of the text (searching forward) or its end.
void CaretToEdge(TCodeEdit& ed, bool forward) { ed.SetSelStart(forward ? 0 : ed.GetCharCount()); }

// The edits one command makes on an editor, one step for Undo: the records
// they leave are grouped, and the undo space is not trimmed meanwhile.
// Edits in many places are a change of many places: undone or redone,
// they leave the caret at the first one, nothing selected.
class TUndoStep {
public:
    explicit TUndoStep(TCodeEdit& ed)
        : FEd(ed), FSpace(ed.GetUndoMaxSpace()), FFirst(ed.GetUndoList().Position()) {
        ed.SetUndoMaxSpace(INT_MAX);
    }
    ~TUndoStep() {
        TUndoList& u = FEd.GetUndoList();
        for (int64_t i = FFirst + 1; i < u.Position(); ++i) u.Get(i).Group = true;
        if (u.Position() - FFirst > 1)
            for (int64_t i = FFirst; i < u.Position(); ++i) u.Get(i).Spread = true;
        const int64_t need = 2 * FEd.GetCharCount();
        FEd.SetUndoMaxSpace(int(std::max<int64_t>(FSpace, std::min<int64_t>(need, INT_MAX))));
    }
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

private:
    TCodeEdit& FEd;
    int FSpace;
    int64_t FFirst;
};

}  // namespace

std::string CannotFindMessage(const std::string& text) { return "     Cannot find \"" + text + "\"."; }

TFrmFindStr& TEditCommands::FindDialog() {
    if (!FFindDialog) FFindDialog.reset(new TFrmFindStr(nullptr));
    return *FFindDialog;
}

TFrmReplaceStr& TEditCommands::ReplaceDialog() {
    if (!FReplaceDialog) FReplaceDialog.reset(new TFrmReplaceStr(nullptr));
    return *FReplaceDialog;
}

bool TEditCommands::SearchEditor(TCodeEdit& ed, const std::string& text, bool fromEdge) {
    TFrmFindStr& d = FindDialog();
    if (fromEdge) CaretToEdge(ed, d.GetForward());
    return ed.FindNext(text, d.GetForward(), d.GetWholeWords(), d.GetMatchCase());
}

void TEditCommands::NotFound(TCodeEdit& ed, const std::string& text) {
    ed.SetSelLength(0);
    MessageDlg(CannotFindMessage(text), mtInformation, mbOK);
}

void TEditCommands::SearchTabs(const std::string& text, int first, bool fromCaret) {
    const int count = FHost.PageCount();
    for (int i = first; i < count; ++i) {
        if (i != FHost.ActivePageIndex()) FHost.ActivatePage(i);
        TCodeEdit& ed = Editor();
        if (SearchEditor(ed, text, !(fromCaret && i == first))) return;
        if (i == count - 1) NotFound(ed, text);
    }
}

void TEditCommands::Find() {
    TFrmFindStr& d = FindDialog();
    {
        TCodeEdit& ed = Editor();
        if (ed.GetSelLength() != 0) d.SetFindText(SelectionStart(ed));
    }
    if (d.ShowModal() != mrOk) return;
    const std::string text = d.GetFindText();
    if (text.empty()) return;
    if (d.GetOrigin() == foAllOpenFiles) {
        SearchTabs(text, 0, false);
    } else {
        TCodeEdit& ed = Editor();
        if (!SearchEditor(ed, text, d.GetOrigin() != foFromCursor)) NotFound(ed, text);
    }
    Editor().ScrollInView();
    FHost.UpdateCaretStatus();
}

void TEditCommands::FindNext() {
    TFrmFindStr& d = FindDialog();
    TCodeEdit& ed = Editor();
    const std::string text = ed.GetSelLength() != 0 ? ed.GetSelText() : d.GetFindText();
    if (text.empty()) return;
    if (d.GetOrigin() == foAllOpenFiles) {
        SearchTabs(text, FHost.ActivePageIndex(), true);
    } else if (!SearchEditor(ed, text, false)) {
        NotFound(ed, text);
    }
    Editor().ScrollInView();
    FHost.UpdateCaretStatus();
}

void TEditCommands::Replace() {
    TFrmReplaceStr& d = ReplaceDialog();
    {
        TCodeEdit& ed = Editor();
        if (ed.GetSelLength() != 0) d.SetFindText(SelectionStart(ed));
    }
    const int answer = d.ShowModal();
    const std::string find = d.GetFindText();
    if ((answer != mrOk && answer != mrAll) || find.empty()) return;
    const std::string with = d.GetReplaceText();
    const bool forward = d.GetForward();
    auto replaceIn = [&](TCodeEdit& ed, bool all) {
        TUndoStep step(ed);
        return ed.ReplaceText(find, with, d.GetWholeWords(), d.GetMatchCase(), forward, d.GetPrompt(), all);
    };
    if (answer == mrOk) {
        TCodeEdit& ed = Editor();
        if (d.GetOrigin() == foEntireScope) CaretToEdge(ed, forward);
        replaceIn(ed, false);
    } else if (d.GetOrigin() == foAllOpenFiles) {
        // Each tab is shown while it is replaced in; once all are done the
        // user goes on in the tab they were in (Cancel leaves them in the
        // file it was answered in).
        const int was = FHost.ActivePageIndex();
        bool cancelled = false;
        for (int i = 0; i < FHost.PageCount(); ++i) {
            FHost.ActivatePage(i);
            TCodeEdit& ed = Editor();
            // A read-only document keeps its text; the others are replaced.
            if (ed.GetReadOnly()) continue;
            CaretToEdge(ed, forward);
            // Cancel in one file's prompt ends the command.
            if (!replaceIn(ed, true)) {
                cancelled = true;
                break;
            }
        }
        if (!cancelled && was >= 0 && was < FHost.PageCount() && FHost.ActivePageIndex() != was)
            FHost.ActivatePage(was);
    } else {
        TCodeEdit& ed = Editor();
        if (d.GetOrigin() == foEntireScope) CaretToEdge(ed, forward);
        replaceIn(ed, true);
    }
    FHost.UpdateCaretStatus();
}

void TEditCommands::SearchMenuOpen(TObject*) {
    FHost.Menus().EnableItem("mnuMethods", IsMethodListFile(FHost.ActiveFileName()));
}

void TEditCommands::SetBookmarkClick(TObject*) {
    if (TMenuItem* m = FHost.Menus().MenuItem("mnuBookmarks")) SetNewBookmark(*m);
}

void TEditCommands::MatchDelimiterClick(TObject*) {
    const std::string message = MatchDelimiter(Editor());
    if (!message.empty()) FHost.ShowStatusMessage(message);
    FHost.UpdateCaretStatus();
}

void TEditCommands::MethodsClick(TObject*) {
    std::unique_ptr<TActiveText> text = EditorText(Editor());
    ShowMethodNavigator(*text);
    FHost.UpdateCaretStatus();
}
