// What the tests of the main window in this process share: a home of
// their own, scripted dialog answers with their log, files written into the
// home, the active editor's text read and typed, and keys as the toolkit
// delivers them to the focused active editor.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <fstream>
#include <memory>
#include <string>

#include "app/CommentCommands.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FileRoutineCommands.h"
#include "app/FormatCommands.h"
#include "app/InsertCommands.h"
#include "app/ToolCommands.h"
#include "app/ViewCommands.h"
#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"
#include "ScriptedHome.h"

class TMainWindowFixture : public TScriptedHome {
protected:
    void TearDown() override {
        Form.reset();
        TScriptedHome::TearDown();
    }
    // The main window, made once the files it reads at start are in place.
    void Start() { Form = std::make_unique<TFrmFmt>(nullptr); }
    // The same, shown (keys reach it then).
    void StartShown() {
        Start();
        Form->Show();
        QApplication::processEvents();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TCodeEdit& Ed() { return Form->ActiveEditor(); }
    // The active text, paragraphs joined by LF.
    std::string Text() {
        std::string out;
        for (int64_t p = 0; p < Ed().GetParagraphCount(); ++p) out += (p ? "\n" : "") + Ed().GetParagraphText(p);
        return out;
    }
    // Replaces the active text as typing would (modified afterwards); each
    // LF is a line break typed.
    void Type(const std::string& text) {
        Ed().SelectAll();
        Ed().SetSelText(StringReplace(StringReplace(text, "\r\n", "\n", rfReplaceAll), "\n", "\r\n", rfReplaceAll));
    }
    // A key pressed (and released, when asked) in the active editor, which
    // has the focus.
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, bool release = false) {
        TCodeEdit& ed = Ed();
        ed.SetFocus();
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget();
        ASSERT_EQ(target, static_cast<QWidget*>(ed.GetHandle()));
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        if (release) {
            QKeyEvent up(QEvent::KeyRelease, key, mods, text);
            QApplication::sendEvent(target, &up);
        }
        QApplication::processEvents();
    }

    std::unique_ptr<TFrmFmt> Form;
};
