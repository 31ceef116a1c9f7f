// The program on the private X server, for the tests that only a real
// display shows (each runs in a child process on a private Xvfb): the
// display opened for driving keys and the pointer, a home of the test's own
// with an empty settings store, the toolkit started on the X server; and the
// main window shown there, ready for keys.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <fstream>
#include <string>

#include "app/EditorText.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/X11Desktop.h"

class TProgramOnX11 {
public:
    TProgramOnX11() {
        std::string why;
        Opened = X11Open(why);
        EXPECT_TRUE(Opened) << why;
        if (!Opened) return;
        Dir.UseAsHome();
        RegistryStore::Reset();
        GetApplication().Initialize();
        const std::string platform = QGuiApplication::platformName().toStdString();
        EXPECT_EQ(platform, "xcb");
        Opened = platform == "xcb";
    }
    ~TProgramOnX11() {
        RegistryStore::Reset();
        X11Close();
    }
    // A file of the home (its folders made), written byte for byte.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    bool Opened = false;
    TTempDir Dir;
};

// Shows Form and waits until it is on the screen; the pointer goes to the
// screen's corner, away from every window, so keys go where the focus is.
inline QWidget* ShowOnX11(TForm& form) {
    form.Show();
    QWidget* window = static_cast<QWidget*>(form.GetHandle());
    EXPECT_TRUE(Eventually([&] { return window->windowHandle()->isExposed(); }));
    X11MovePointer(1023, 767);
    return window;
}

// A round trip through the window manager from the test's own connection:
// once it is back, the window manager has done everything it was asked or
// told before it (without one, the server has). The program handles its
// events meanwhile.
inline bool WindowManagerCaughtUp() {
    const unsigned long ticket = X11AskWindowManager();
    return Eventually([&] { return X11WindowManagerAnswered(ticket); });
}

// Whether the keys typed now go to Window: the server's keyboard focus is in
// it, and still there once the window manager has caught up with what it was
// told when the focus came. The toolkit calls a window active as soon as
// the focus arrives, and a window manager may still pass it on once more
// for what happened before (a key typed in that moment goes to whichever
// window had the focus then, as it would for anyone).
inline ::testing::AssertionResult KeysGoTo(QWidget* window) {
    const bool settled = Eventually([&] {
        return X11FocusIn(window->winId()) && WindowManagerCaughtUp() && X11FocusIn(window->winId());
    });
    if (settled) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the keyboard focus is not in the window but on " << X11FocusDescription();
}

// A key typed now (a "q") reaches the editor's text.
inline ::testing::AssertionResult TypingReaches(TCodeEdit& ed) {
    if (auto there = KeysGoTo(static_cast<QWidget*>(ed.GetHandle())->window()); !there) return there;
    const std::string before = EditorText(ed);
    X11Tap("q");
    if (Eventually([&] { return EditorText(ed) != before; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the key was lost; the keyboard focus is on " << X11FocusDescription();
}
