// The folder picker's own window, driven through the toolkit: its events
// in order, the selection set while it opens, a typed sub-folder, a typed
// name that is no folder, and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "platform/core/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/FolderPicker.h"
#include "support/TempDir.h"

namespace {

// SetUp initializes the application before any widget exists and builds root with the sub-folders
// a, a/inner and b, which the test selects and types.
class FolderPickerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        GetApplication().Initialize();
        ForceDirectories(Dir / "root/a/inner");
        ForceDirectories(Dir / "root/b");
    }
    // Runs Act on the open dialog once the event loop shows it.
    void WhenOpen(std::function<void(QDialog&)> act) {
        // A zero-delay single shot queued before RunFolderPicker runs only once that call's modal
        // loop dispatches events, so the dialog is open by then; ASSERT_NE here returns from the
        // lambda only.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }
    // Reads the tree's current index back as a full path through its file-system model.
    static std::string Current(QDialog& d) {
        auto* tree = d.findChild<QTreeView*>();
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        return model->filePath(tree->currentIndex()).toStdString();
    }
    // Clicks the standard button in the dialog's button box, taking the same route as a click by
    // the user.
    static void Press(QDialog& d, QDialogButtonBox::StandardButton which) {
        d.findChild<QDialogButtonBox*>()->button(which)->click();
    }
    TTempDir Dir;
};

TEST_F(FolderPickerWindow, EventsSelectionAndTypedNames) {
    std::vector<std::string> events;
    TFolderPickerSetup setup;
    setup.Title = "Pick one";
    setup.Root = Dir / "root";
    setup.EditBox = true;
    setup.StatusLine = true;
    // This runs before the window shows, so the act below sees its caption ("Caption", not the
    // setup's "Pick one"), the folder a selected and "a" in the edit box.
    setup.OnInitialized = [&](TFolderPickerWindow& w) {
        events.push_back("initialized");
        w.SetSelection(Dir / "root/a");
        w.SetStatusText("status");
        w.SetCaption("Caption");
    };
    setup.OnSelChanged = [&](TFolderPickerWindow&, const std::string& path) { events.push_back("selected " + path); };
    // The return value decides what follows a typed name that is no folder: true ("keep") leaves
    // the dialog open, false ("nowhere") ends it as a failure.
    setup.OnValidateFailed = [&](TFolderPickerWindow&, const std::string& typed) {
        events.push_back("failed " + typed);
        return typed == "keep";
    };

    WhenOpen([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Caption");
        EXPECT_EQ(Current(d), Dir / "root/a");
        EXPECT_EQ(d.findChild<QLineEdit*>()->text().toStdString(), "a");
        d.findChild<QLineEdit*>()->setText("keep");
        Press(d, QDialogButtonBox::Ok);  // stays open
        EXPECT_TRUE(d.isVisible());
        // A relative name is taken inside the selected folder: root/a plus "inner" gives
        // root/a/inner, which exists, so OK ends the dialog.
        d.findChild<QLineEdit*>()->setText("inner");  // inside the selected folder
        Press(d, QDialogButtonBox::Ok);
    });
    std::string chosen;
    ASSERT_TRUE(RunFolderPicker(setup, chosen));
    EXPECT_EQ(chosen, Dir / "root/a/inner");
    // The accepted name raises neither a selection change nor a failed check: the only selection
    // event is the one made while initializing.
    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "selected " + Dir / "root/a", "failed keep"}));

    events.clear();
    WhenOpen([&](QDialog& d) {
        d.findChild<QLineEdit*>()->setText("nowhere");
        Press(d, QDialogButtonBox::Ok);  // the handler ends it
    });
    // OnValidateFailed returned false for "nowhere", so the picker reports no choice.
    EXPECT_FALSE(RunFolderPicker(setup, chosen));
    EXPECT_EQ(events.back(), "failed nowhere");

    WhenOpen([&](QDialog& d) { Press(d, QDialogButtonBox::Cancel); });
    EXPECT_FALSE(RunFolderPicker(setup, chosen));
}

}  // namespace
