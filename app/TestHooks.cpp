/*
 * Lets a test drive the program through environment variables. One names a script of dialog
 * answers and another its log. Another, set to "1", makes standard input a stream of commands,
 * each answered with a line on standard output. A further one names a file that receives a state
 * dump. Command dispatches each line by its first word. Most verbs reply before acting, because
 * the action may enter a modal loop that would hold the answer back. Two timers owned by the main
 * window poll for modal forms: one answers the next dialog, and one delays keys until a closing
 * dialog has gone.
 */
#include "app/TestHooks.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>

#include "app/FileRoutineCommands.h"
#include "app/FormatCommands.h"
#include "app/TestDialogControl.h"
#include "app/fmt.h"
#include "app/result.h"
#include "components/toolbars/ToolbarButtons.h"
#include "app/tools/search_in_files/greppas.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/InputLines.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/TopLevelWindows.h"

namespace {

// Keeps each dump value on one line: a line break becomes backslash and n, and a real backslash is
// doubled first, so the text backslash-n becomes three characters and stays distinguishable.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

void Reply(const std::string& line) {
    // Flushed at once, so the test reads the answer even if the program then waits in a modal
    // loop.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Recursive: a child's path is its parent's path plus "|" plus its caption, e.g. "&View|&Status
// Bar", the same form the menu command looks up. A shortcut line is written only for items that
// have one.
void DumpMenu(std::string& out, TMenuItem* item, const std::string& prefix) {
    for (int i = 0; i < item->GetCount(); ++i) {
        TMenuItem* c = item->GetItems(i);
        std::string path = prefix + c->GetCaption();
        out += "menu." + Escape(path) + "=" + (c->GetEnabled() ? "enabled" : "disabled") + "," +
               (c->GetChecked() ? "checked" : "unchecked") + "\n";
        if (c->GetShortCut() != scNone) out += "shortcut." + Escape(path) + "=" + ShortCutToText(c->GetShortCut()) + "\n";
        DumpMenu(out, c, path + "|");
    }
}

// A toolbar: where it is, then its controls in order, a button by its hint
// and whether it is enabled, a separator as "-".
void DumpToolbar(std::string& out, TToolbar* bar) {
    const std::string name = "toolbar." + Escape(bar->GetCaption());
    out += name + "=" + (bar->GetVisible() ? "visible" : "hidden") + "," + (bar->GetDocked() ? "docked" : "floating") +
           "\n";
    const std::vector<TControl*>& controls = bar->GetOrderList();
    for (size_t i = 0; i < controls.size(); ++i) {
        // Controls other than buttons and combo boxes are reported as a separator.
        std::string what = "-";
        if (auto* b = dynamic_cast<TToolbarButton*>(controls[i]))
            what = Escape(b->GetHint()) + "," + (b->GetEnabled() ? "enabled" : "disabled");
        else if (auto* c = dynamic_cast<TComboBox*>(controls[i]))
            what = Escape(c->GetHint()) + "," + (c->GetEnabled() ? "enabled" : "disabled");
        // Numbered by position in the toolbar's own order, not by creation.
        out += name + "." + IntToStr(int(i)) + "=" + what + "\n";
    }
}

// The parts of a command's argument between "|" (empty ones too).
std::vector<std::string> SplitBars(const std::string& arg) {
    std::vector<std::string> parts;
    // The loop runs while start <= size, so empty parts are kept: "a||b|" gives "a", "", "b", "",
    // and an empty argument gives one empty part.
    for (size_t start = 0; start <= arg.size();) {
        size_t bar = arg.find('|', start);
        if (bar == std::string::npos) bar = arg.size();
        parts.push_back(arg.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

// The item at a path of captions ("&View|&Status Bar"), or null.
TMenuItem* FindByPath(TMenuItem* root, const std::string& path) {
    TMenuItem* item = root;
    size_t start = 0;
    // Each caption must match exactly, ampersands included. The first caption not found among the
    // current item's children leaves null and ends the walk.
    while (item && start <= path.size()) {
        size_t bar = path.find('|', start);
        std::string caption = path.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        TMenuItem* next = nullptr;
        for (int i = 0; i < item->GetCount() && !next; ++i)
            if (item->GetItems(i)->GetCaption() == caption) next = item->GetItems(i);
        item = next;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return item == root ? nullptr : item;
}

// The standard-input line reader; once made, it lives until the program ends. TestControlReady
// answers only when it exists.
std::unique_ptr<TInputLines> control;
TTimer* modalTimer = nullptr;  // owned by the main window
TTimer* keysTimer = nullptr;   // likewise

// One of the timers above, made on first use.
TTimer& PollTimer(TTimer*& timer, TFrmFmt& form) {
    // Made once and reused, polling every 10 ms. Each use replaces OnTimer with its own handler.
    if (!timer) {
        timer = new TTimer(&form);
        timer->SetInterval(10);
    }
    return *timer;
}

// A modal form that has its answer is closing: its loop may still be
// handling other events before it ends.
bool ModalFormClosing() {
    TForm* modal = GetModalForm();
    // A set modal result means the dialog has its answer but its loop has not ended yet.
    return modal && modal->GetVisible() && modal->GetModalResult() != mrNone;
}

// "\n", "\r", "\t" and "\\" in a command's text.
std::string Unescape(const std::string& s) {
    // "a\tb" gives a tab between a and b. An unknown escape keeps the letter, so "\x" gives "x". A
    // backslash at the very end is kept as is.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

void Command(TFrmFmt& form, const std::string& line) {
    // The verb runs up to the first blank. A line with no blank is all verb, and its argument is
    // empty.
    std::string verb = line.substr(0, line.find(' '));
    std::string arg = line.size() > verb.size() ? line.substr(verb.size() + 1) : std::string();
    if (verb == "dump") {
        WriteTestState(form);
        Reply("ok");
    } else if (verb == "close") {
        // The reply goes first: closing runs the window's close handlers, which may not return at
        // once.
        Reply("ok");
        form.Close();
    } else if (verb == "quit") {
        Reply("ok");
        GetApplication().Terminate();
    } else if (verb == "minimize" || verb == "restore") {
        form.SetWindowState(verb == "minimize" ? wsMinimized : wsNormal);
        Reply("ok");
    } else if (verb == "menu") {
        // Popup paths start with "popup|", six characters, stripped before the lookup.
        bool popup = StartsStr("popup|", arg);
        TMenu* menu = popup ? static_cast<TMenu*>(form.PopupMenu1) : form.MainMenu1;
        TMenuItem* item = FindByPath(menu->GetItems(), popup ? arg.substr(6) : arg);
        // Reply returns void, so each error path answers and leaves in one statement.
        if (!item) return Reply("error no item " + arg);
        // As a person would reach it: each menu opens (its handler runs)
        // on the way to the item.
        for (TMenuItem* p = item->GetParent(); p && p != menu->GetItems(); p = p->GetParent())
            if (!p->GetEnabled()) return Reply("error disabled " + arg);
        // A click on the menu bar makes its window the active one.
        if (!popup) ActivateForm(form);
        // Inserting at the front orders the parents outermost first, so clicking them opens the
        // menus top down. Their handlers run, e.g. one enabling items, before the item's own state
        // is checked.
        std::vector<TMenuItem*> chain;
        for (TMenuItem* p = item->GetParent(); p && p != menu->GetItems(); p = p->GetParent()) chain.insert(chain.begin(), p);
        for (TMenuItem* p : chain) p->Click();
        // Checked only now, because a parent's open handler may have just enabled or disabled it.
        if (!item->GetEnabled()) return Reply("error disabled " + arg);
        // Answered before the click: the item may open a dialog whose modal loop lasts until it is
        // answered.
        Reply("ok");
        item->Click();
    } else if ((verb == "key" || verb == "type") && ModalFormClosing()) {
        // Keys pressed after a dialog's answer go where the keyboard's go
        // once the dialog has gone: to the window it hands back to.
        TTimer& timer = PollTimer(keysTimer, form);
        // Captures the line by value. Each tick waits while the dialog is still closing, then
        // stops the timer and runs the same line again, and that run sends the reply.
        timer.OnTimer = [&form, line](TObject*) {
            if (ModalFormClosing()) return;
            keysTimer->SetEnabled(false);
            Command(form, line);
        };
        timer.SetEnabled(true);
    } else if (verb == "key") {
        // An unknown key name gives scNone and an error, not a keystroke.
        TShortCut sc = TextToShortCut(arg);
        if (sc == scNone) return Reply("error unknown key " + arg);
        // As from the keyboard, to the control with the focus: the menus'
        // shortcuts first (a command's failure is shown, a silent abort is
        // not), then the control itself.
        Reply(SendKey(sc) != koIgnored ? "ok" : "error unhandled " + arg);
    } else if (verb == "type") {
        // Escapes in the argument become real characters before typing, so a test can type line
        // breaks and tabs.
        TypeText(Unescape(arg));
        Reply("ok");
    } else if (verb == "caret" || verb == "select") {
        // caret LINE COLUMN; select START LENGTH (editor offsets)
        int a = 0, b = 0;
        if (std::sscanf(arg.c_str(), "%d %d", &a, &b) != 2) return Reply("error two numbers wanted");
        TCodeEdit& ed = form.ActiveEditor();
        if (verb == "caret") {
            form.GotoLine(a);
            ed.SetSelCol(b);
        } else {
            ed.SetSelStart(a);
            ed.SetSelLength(b);
        }
        // The status panels are refreshed as they would be after the user moved the caret.
        form.UpdateCaretStatus();
        Reply("ok");
    } else if (verb == "tab") {
        // Text that is not a number gives -1 and so the error.
        const int index = StrToIntDef(arg, -1);
        if (index < 0 || index >= form.PgeCtrl->GetPageCount()) return Reply("error no tab " + arg);
        // As a click on the tab.
        form.PgeCtrl->SetActivePageIndex(index);
        // Run by hand so that the page switch has the effects a click on the tab would have.
        if (form.PgeCtrl->OnChange) form.PgeCtrl->OnChange(form.PgeCtrl);
        Reply("ok");
    } else if (verb == "activate") {
        Reply("ok");
        // Answered before the activation, whose handler may offer reloads in dialogs.
        NotifyApplicationActivated();
    } else if (verb == "drop") {
        // drop FILE|FILE...: as the desktop drops files on the window
        const std::vector<std::string> files = SplitBars(arg);
        Reply("ok");
        // The names go to the window as given, without checking that the files exist.
        if (form.OnDropFiles) form.OnDropFiles(&form, files);
    } else if (verb == "result") {
        // result INDEX: a double-click on that line of the results list
        TFrmResults& w = form.NeedResults();
        const int index = StrToIntDef(arg, -1);
        // Checked against the results list's items, so an index past the end is refused before any
        // click.
        if (index < 0 || index >= w.FmRes->GetItems().GetCount()) return Reply("error no result " + arg);
        Reply("ok");
        w.FmRes->SetItemIndex(index);
        // The list's double-click handler is run with the chosen line selected.
        w.FmResDblClick(w.FmRes);
    } else if (verb == "modal") {
        // modal ok|cancel: the next modal window shown (the batch list, a
        // code tool's dialog) is answered so (it runs its own loop, so the
        // answer is armed beforehand).
        const int result = arg == "ok" ? mrOk : arg == "cancel" ? mrCancel : mrNone;
        // Any argument other than ok or cancel is refused.
        if (result == mrNone) return Reply("error modal ok or cancel");
        // Ticks do nothing until a visible modal form exists. The first one found gets the result,
        // which ends its loop, and the timer stops, so one arming answers one dialog.
        PollTimer(modalTimer, form).OnTimer = [result](TObject*) {
            TForm* modal = GetModalForm();
            if (!modal || !modal->GetVisible()) return;
            modalTimer->SetEnabled(false);
            modal->SetModalResult(result);
        };
        // Enabled only after the handler is in place, so a tick never runs an older handler.
        modalTimer->SetEnabled(true);
        Reply("ok");
    } else if (verb == "grep") {
        // grep DIR|MASKS|TEXT: the search window's boxes filled and Find
        // pressed (the window is open); the search runs after the answer,
        // so that other commands can come while it runs.
        if (!form.Commands().FileRoutines().FrmGrep) return Reply("error no search window");
        const std::vector<std::string> parts = SplitBars(arg);
        // Exactly three parts are needed, so a search text containing "|" cannot be given:
        // "d|*.txt|a|b" is refused.
        if (parts.size() != 3) return Reply("error grep DIR|MASKS|TEXT");
        form.Commands().FileRoutines().FrmGrep->StartDir->SetText(parts[0]);
        form.Commands().FileRoutines().FrmGrep->FilePattern->SetText(parts[1]);
        form.Commands().FileRoutines().FrmGrep->SearchText->SetText(parts[2]);
        Reply("ok");
        // Answered first, then Find runs, so further commands can arrive during the search.
        form.Commands().FileRoutines().FrmGrep->FindClick(form.Commands().FileRoutines().FrmGrep->FindBtn);
    } else if (verb == "grepopen" || verb == "grepresults") {
        // grepopen ROW: a double-click on that row; grepresults: the
        // results as a new file.
        if (!form.Commands().FileRoutines().FrmGrep) return Reply("error no search window");
        if (verb == "grepresults") {
            Reply("ok");
            // Returns the void call's result, so nothing below runs for grepresults.
            return form.Commands().FileRoutines().FrmGrep->OpenResultsClick(nullptr);
        }
        const int row = StrToIntDef(arg, -1);
        // Rows are counted in the search window's file list; anything outside it is refused.
        if (row < 0 || row >= form.Commands().FileRoutines().FrmGrep->filelist->GetItemCount()) return Reply("error no row " + arg);
        form.Commands().FileRoutines().FrmGrep->filelist->SetItemIndex(row);
        Reply("ok");
        form.Commands().FileRoutines().FrmGrep->OpenSelectedClick(form.Commands().FileRoutines().FrmGrep->filelist);
    } else if (verb == "link") {
        // link LINE: a click on the file name between "<<" and ">>" of that
        // line of the active text.
        TCodeEdit& ed = form.ActiveEditor();
        const int line = StrToIntDef(arg, -1);
        // Lines are the editor's paragraphs, counted from 0.
        if (line < 0 || line >= ed.GetParagraphCount()) return Reply("error no line " + arg);
        const std::string text = ed.GetParagraphText(line);
        // The first "<<" and the first ">>" of the line are taken, in that order of search.
        const size_t open = text.find("<<"), close = text.find(">>");
        if (open == std::string::npos || close == std::string::npos) return Reply("error no link on line " + arg);
        const int64_t start = ed.GetParagraphStart(line);
        // Worked case: a line starting at offset 100 holding "see <<a.txt>>" has "<<" at 4 and
        // ">>" at 11. The caret goes to 106 and the span passed on is 104 to 113, from "<<" to
        // just past ">>".
        ed.SetSelStart(start + int64_t(open) + 2);
        Reply("ok");
        form.EditorContext(&ed, 2, start + int64_t(open), start + int64_t(close) + 2);
    } else {
        std::string reply;
        std::function<void()> then;
        // Verbs unknown here go to the dialog commands; only when they are unknown there too is
        // the command refused.
        if (!DialogCommand(verb, arg, reply, then)) return Reply("error unknown command " + verb);
        Reply(reply);
        // Run after the reply, since a button click may open another dialog or close the current
        // one.
        if (then) then();
    }
}

}  // namespace

bool InstallTestAnswers() {
    // No script means a normal run, and the start goes on.
    std::string script = GetEnvironmentVariable("BRISKO_TEST_ANSWERS");
    if (script.empty()) return true;
    std::string log = GetEnvironmentVariable("BRISKO_TEST_PROMPTS");
    // Without its own variable, the log sits beside the script with ".log" added.
    if (log.empty()) log = script + ".log";
    std::string error;
    if (LoadDialogScript(script, log, error)) return true;
    std::fprintf(stderr, "brisko: cannot read the answers %s: %s\n", script.c_str(), error.c_str());
    // False makes the start end with status 1 before any window exists.
    return false;
}

void InstallTestControl(TFrmFmt& form) {
    // Only the exact text "1" turns control on; any other value leaves the program untouched.
    if (GetEnvironmentVariable("BRISKO_TEST_CONTROL") != "1") return;
    control = std::make_unique<TInputLines>(STDIN_FILENO);
    TFrmFmt* f = &form;
    // Holds a plain pointer to the window; every line read becomes one Command on it.
    control->OnLine = [f](const std::string& line) { Command(*f, line); };
    // A test that went away must not leave the program behind.
    control->OnClosed = [] { GetApplication().Terminate(); };
}

void TestControlReady() {
    // Sent after the window is shown and before the message loop, so a test knows when commands
    // will be handled.
    if (control) Reply("ready");
}

std::string StateDump(TFrmFmt& form) {
    std::string out;
    // One "name=value" line per value, each value escaped so that it stays on its line.
    auto put = [&out](const std::string& name, const std::string& value) { out += name + "=" + Escape(value) + "\n"; };
    put("caption", form.GetCaption());
    TWindowState ws = form.GetWindowState();
    put("windowState", ws == wsMinimized ? "minimized" : ws == wsMaximized ? "maximized" : "normal");
    put("bounds", Format("%d,%d,%d,%d", {form.GetLeft(), form.GetTop(), form.GetWidth(), form.GetHeight()}));
    const TRect e = form.GetFrameExtents();
    // The frame widens the window bounds by the frame extents: with left 100 and a left extent of
    // 4, the frame starts at 96.
    put("frame", Format("%d,%d,%d,%d", {form.GetLeft() - e.Left, form.GetTop() - e.Top,
                                        form.GetLeft() + form.GetWidth() + e.Right,
                                        form.GetTop() + form.GetHeight() + e.Bottom}));
    put("tabs", IntToStr(form.PgeCtrl->GetPageCount()));
    for (int i = 0; i < form.PgeCtrl->GetPageCount(); ++i) {
        // Pages that are not document sheets still get their caption line, with an empty file
        // name, but no flags or view.
        auto* s = dynamic_cast<TDocSheet*>(form.PgeCtrl->GetPages(i));
        put("tab." + IntToStr(i), form.PgeCtrl->GetPages(i)->GetCaption() + "|" + (s ? s->Editor->GetFileName() : ""));
        if (!s) continue;
        std::string flags;
        auto flag = [&flags](bool on, const char* name) {
            // Flags are joined with commas; a tab with none gets an empty value.
            if (on) flags += std::string(flags.empty() ? "" : ",") + name;
        };
        flag(s->Editor->GetModified(), "modified");
        flag(s->Editor->GetReadOnly(), "readonly");
        flag(s->Bound, "bound");
        flag(s->HexView, "hex");
        put("tabFlags." + IntToStr(i), flags);
        // What the settings give the tab's editor, and the colours its text
        // shows (once coloured).
        TCodeEdit& ed = *s->Editor;
        // A set, so each distinct text colour is listed once, in ascending order.
        std::set<int32_t> colors;
        for (int64_t p = 0; p < ed.Paragraphs().Count(); ++p)
            for (int32_t a = 0; a < ed.Paragraphs().AttrCount(p); ++a) colors.insert(ed.Paragraphs().Attr(p, a).TextColor);
        std::string shown;
        for (int32_t c : colors) shown += (shown.empty() ? "" : " ") + IntToStr(c);
        put("tabView." + IntToStr(i),
            Format("tabStops=%d,dragDrop=%d,insertKey=%d,tabsToSpaces=%d,background=%d,language=%d,colors=%s",
                   {ed.GetTabStops(), (ed.GetOptions() & pmoNoDragnDrop) ? 0 : 1,
                    (ed.GetOptions() & pmoInsertKeyActive) ? 1 : 0, ed.GetConvertTabToSpace() ? 1 : 0,
                    ed.GetBackgroundBmp().GetWidth(), int(ed.GetLanguage()), shown}));
    }
    put("activeTab", IntToStr(form.PgeCtrl->GetActivePageIndex()));
    TDocSheet* active = form.ActiveSheet();
    std::string text, marked;
    if (active) {
        TCodeEdit& ed = *active->Editor;
        const TParagraphsList& paragraphs = ed.Paragraphs();
        for (int64_t p = 0; p < paragraphs.Count(); ++p) {
            // Paragraphs are joined with line breaks, with none after the last.
            text += (p ? "\n" : "") + std::string(paragraphs.Text(p));
            for (int32_t a = 0; a < paragraphs.AttrCount(p); ++a) {
                const TAttributeRecord& r = paragraphs.Attr(p, a);
                // A paragraph counts as marked when any of its runs is white on red. The break
                // lists each such line once.
                if (r.Background == int32_t(clRed) && r.TextColor == int32_t(clWhite)) {
                    marked += (marked.empty() ? "" : ",") + IntToStr(p);
                    break;
                }
            }
        }
    }
    put("text", text);
    put("marked", marked);
    put("selection", active ? active->Editor->GetSelText() : std::string());
    put("caret", Format("%d,%d", {int(active ? active->Editor->GetSelLine() : 0),
                                  int(active ? active->Editor->GetSelCol() : 0)}));
    // The lines the active editor shows: the first and how many.
    put("view", active ? Format("%d,%d", {int(active->Editor->GetTopLine()), active->Editor->GetVisibleLines()})
                       : std::string("0,0"));
    put("syntaxCheck", form.Commands().Format().SyntaxCheckRunning() ? "running" : "idle");
    const TWinControl* focus = form.GetActiveControl();
    // The active editor reads as "editor", an unnamed control as "other", and no focus as "none".
    std::string focused = focus ? focus->GetName() : "none";
    if (focus && active && focus == active->Editor) focused = "editor";
    else if (focused.empty()) focused = "other";
    put("focus", focused);
    for (int i = 0; i < form.Stat->GetPanelCount(); ++i) put("panel." + IntToStr(i), form.Stat->GetPanel(i).GetText());
    put("statusBar", form.Stat->GetVisible() ? "visible" : "hidden");
    put("results", IntToStr(form.ResultList().Lines().GetCount()));
    for (int i = 0; i < form.ResultList().Lines().GetCount(); ++i) put("result." + IntToStr(i), form.ResultList().Lines()[i]);
    put("lastFile", form.LastFile);
    // The search window's values appear only once that window has been made.
    if (TFrmGrep* g = form.Commands().FileRoutines().FrmGrep) {
        put("grep", g->GetVisible() ? "visible" : "hidden");
        put("grep.searching", g->Searching() ? "yes" : "no");
        for (int i = 0; i < g->StatusBar1->GetPanelCount(); ++i)
            put("grep.panel." + IntToStr(i), g->StatusBar1->GetPanel(i).GetText());
        put("grep.rows", IntToStr(g->filelist->GetItemCount()));
        for (int i = 0; i < g->filelist->GetItemCount(); ++i) {
            TListItem& row = g->filelist->GetItem(i);
            std::string cells = row.GetCaption();
            // A row's caption and subitems are joined with "|".
            for (int k = 0; k < row.GetSubItems().GetCount(); ++k) cells += "|" + row.GetSubItems()[k];
            put("grep.row." + IntToStr(i), cells);
        }
    }
    {
        // This inner name hides the active sheet: it is whichever form the platform reports as
        // active, possibly a dialog.
        auto* active = dynamic_cast<TForm*>(GetActiveWindow());
        put("activeWindow", active ? active->GetCaption() : std::string());
    }
    // Help values appear only when the help window exists.
    if (const THelpWindowState h = GetHelpWindowState(); h.Exists) {
        put("help", h.Visible ? "visible" : "hidden");
        put("help.active", h.Active ? "yes" : "no");
        put("help.view", h.View);
        put("help.page", h.Page);
        put("help.title", h.Title);
        put("help.index", h.IndexText);
        put("help.chooser", h.Chooser);
    }
    DumpMenu(out, form.MainMenu1->GetItems(), "");
    // The popup paths carry the same "popup|" prefix the menu command takes.
    DumpMenu(out, form.PopupMenu1->GetItems(), "popup|");
    DumpToolbar(out, form.MainToolbar);
    DumpToolbar(out, form.MthBar);
    return out;
}

void WriteTestState(TFrmFmt& form) {
    std::string file = GetEnvironmentVariable("BRISKO_TEST_STATE");
    // Without a state file named, nothing is written.
    if (file.empty()) return;
    try {
        // A failure is reported on standard error and not thrown, so the program still shuts down
        // normally.
        ReplaceFileContents(file, StateDump(form));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: cannot write the state %s: %s\n", file.c_str(), e.what());
    }
}
