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
