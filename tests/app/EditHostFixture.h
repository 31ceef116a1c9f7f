// The edit commands on code editors in tabs of a shown window, with a host
// that plays the main window's part, and a notation for a text with its
// selection: "|" is the caret, "^" the selection's other end, "\n" a line
// break.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/EditCommands.h"
#include "app/Workspace.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "support/KeyPress.h"
#include "support/TempDir.h"
#include "ScriptedHome.h"



// Stands in for the main window: it keeps the tab editors on one form, records the calls the
// commands make to it (go-to lines, page activations, progress, status updates) and starts with a
// single page.
class TTestEditHost : public TEditHost {
public:
    TTestEditHost() {
        Form.SetBounds(50, 50, 640, 400);
        AddPage();
    }

    // Each new editor covers most of the form, updates immediately, has word wrap off, and becomes
    // the active and only visible page.
    TCodeEdit& AddPage() {
        auto* ed = new TCodeEdit(&Form);
        ed->SetParent(&Form);
        ed->SetUpdateMode(umImmediate);
        ed->SetWordWrap(false);
        ed->SetBounds(0, 0, 600, 360);
        Editors.push_back(ed);
        ActivatePage(int(Editors.size()) - 1);
        return *ed;
    }

    TCodeEdit& ActiveEditor() override { return *Editors[size_t(Active)]; }
    void UpdateCaretStatus() override { ++StatusUpdates; }
    // The line is recorded as received, before negatives are clamped to 0, so tests see what the
    // commands handed over, such as -1.
    void GotoLine(int line) override {
        GotoCalls.push_back(line);
        TCodeEdit& ed = ActiveEditor();
        ed.SetSelLine(std::max(line, 0));
        ed.ScrollInView();
        UpdateCaretStatus();
    }
    int IndentWidth() override { return Indent; }
    int PageCount() override { return int(Editors.size()); }
    int ActivePageIndex() override { return Active; }
    void ActivatePage(int index) override {
        Active = index;
        // Only the active editor stays visible; each activation is also logged in order.
        for (size_t i = 0; i < Editors.size(); ++i) Editors[i]->SetVisible(int(i) == index);
        Activations.push_back(index);
    }
    void ProgressShow(int64_t max) override {
        ProgressMax = max;
        ProgressShown = true;
    }
    void ProgressPosition(int64_t position) override { ProgressAt = position; }
    void ProgressHide() override { ProgressShown = false; }
    TOpenDialog& OpenDialog() override { return Od; }
    TMenuItems& Menus() override { return Items; }
    std::string ActiveFileName() override { return ActiveEditor().GetFileName(); }
    void ActiveDocumentChanged() override { ++DocumentChanges; }
    void ShowStatusMessage(const std::string& text) override { StatusMessage = text; }

    // No menu item is built here: what a menu's opening enables is
    // recorded by name.
    class TRecordedMenuItems : public TMenuItems {
    public:
        // No item exists to hand out, so this always returns null.
        TMenuItem* MenuItem(const std::string&) const override { return nullptr; }
        void EnableItem(const std::string& name, bool enabled) override { Enabled[name] = enabled; }
        std::map<std::string, bool> Enabled;
    };

    TForm Form{nullptr};
    TOpenDialog Od{nullptr};
    TRecordedMenuItems Items;
    int DocumentChanges = 0;
    std::string StatusMessage;
    std::vector<TCodeEdit*> Editors;
    int Active = 0;
    int Indent = 3;
    int StatusUpdates = 0;
    std::vector<int> GotoCalls;
    std::vector<int> Activations;
    // -1 means ProgressShow or ProgressPosition was never called.
    int64_t ProgressMax = -1;
    int64_t ProgressAt = -1;
    bool ProgressShown = false;
};

class EditFixture : public TScriptedHome {
protected:
    // The host is built before the commands, which take its form and a reference to it; TearDown
    // destroys them in the reverse order so the commands never outlive the host.
    void SetUp() override {
        TScriptedHome::SetUp();
        Host = std::make_unique<TTestEditHost>();
        Cmds = std::make_unique<TEditCommands>(&Host->Form, *Host);
    }
    void TearDown() override {
        Cmds.reset();
        Host.reset();
        TScriptedHome::TearDown();
    }

    TCodeEdit& Ed() { return Host->ActiveEditor(); }

    // Loads a text in the notation into Editor (a fresh text: nothing to
    // undo, unmodified).
    static void Put(TCodeEdit& editor, const std::string& marked) {
        // Offsets count bytes of the stored text, where each "\n" becomes CRLF and so takes two;
        // without "|" the caret is at 0, without "^" the selection is empty. When "^" comes first
        // the length is negative: "^ab|" gives caret 2, anchor 0, length -2.
        std::string text;
        int64_t caret = -1, anchor = -1;
        for (char c : marked) {
            if (c == '|') caret = int64_t(text.size());
            else if (c == '^') anchor = int64_t(text.size());
            else if (c == '\n') text += "\r\n";
            else text += c;
        }
        if (caret < 0) caret = 0;
        if (anchor < 0) anchor = caret;
        editor.SetTextBuf(text);
        // Clearing undo and the modified flag after setting the text is what lets Run treat any
        // undo step or modification as the command's own.
        editor.ClearUndo();
        editor.SetModified(false);
        editor.SetSelStart(caret);
        editor.SetSelLength(anchor - caret);
    }
    void Put(const std::string& marked) { Put(Ed(), marked); }

    // Editor's text in the notation.
    static std::string Marked(TCodeEdit& editor) {
        const std::string text = editor.GetTextBuf();
        const int64_t caret = editor.GetSelStart();
        const int64_t anchor = caret + editor.GetSelLength();
        std::string out;
        // The loop runs one past the end so markers at the end of the text are written; the CR of
        // each CRLF is skipped so a break prints as one "\n", and a marker between CR and LF shows
        // before the break.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (int64_t(i) == caret) out += '|';
            // When anchor equals caret only "|" is written, so an empty selection shows no "^".
            if (int64_t(i) == anchor && anchor != caret) out += '^';
            if (i == text.size()) break;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            out += text[i];
        }
        return out;
    }
    std::string Marked() { return Marked(Ed()); }

    // The text without the markers, breaks as LF.
    static std::string Plain(const std::string& marked) {
        std::string out;
        for (char c : marked)
            if (c != '|' && c != '^') out += c;
        return out;
    }
    // Breaks are turned back into LF so the buffer compares with Plain of a notation string.
    std::string PlainText() { return StringReplace(Ed().GetTextBuf(), "\r\n", "\n", rfReplaceAll); }

    std::unique_ptr<TTestEditHost> Host;
    std::unique_ptr<TEditCommands> Cmds;
};
