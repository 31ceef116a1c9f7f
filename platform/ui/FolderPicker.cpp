/*
 * Picks a folder (or file) in one of two ways: a live modal tree dialog, or answers from a dialog
 * script while one is active; RunFolderPicker decides which. Both ways hand the setup's events a
 * TFolderPickerWindow, so an owner's OnInitialized, OnSelChanged and OnValidateFailed code runs
 * unchanged against either. Both judge a typed name with Resolve and Acceptable. OnInitialized
 * comes first, before the dialog shows or the first answer is read. StandardFolder maps the user's
 * standard folders to the toolkit's locations and reads the templates folder from the desktop's
 * user-dirs.dirs file.
 */
#include "platform/ui/FolderPicker.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

#include <fstream>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

using ui_internal::FromQ;
using ui_internal::ToQ;

namespace {

// A typed name: as it is when absolute, else inside the selected folder.
std::string Resolve(const std::string& typed, const std::string& selected) {
    // An absolute name only goes through ExpandFileName. With "/home/u" selected, "docs" becomes
    // "/home/u/docs"; with nothing selected it becomes "/docs".
    if (typed.empty() || typed[0] == '/') return ExpandFileName(typed);
    return ExpandFileName(IncludeTrailingPathDelimiter(selected.empty() ? "/" : selected) + typed);
}

bool Acceptable(const std::string& path, bool includeFiles) {
    // Files count only when the setup includes them; a path that exists as neither is refused.
    return DirectoryExists(path) || (includeFiles && FileExists(path));
}

class TPickerDialog : public QDialog, public TFolderPickerWindow {
public:
    // Without a parent: a window that goes away while the dialog runs must
    // not take the dialog with it.
    explicit TPickerDialog(const TFolderPickerSetup& setup) : QDialog(nullptr), FSetup(setup) {
        // Application-modal, so the program's other windows take no input while exec runs.
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(QStringLiteral("Browse for Folder"));
        auto* layout = new QVBoxLayout(this);
        if (!setup.Title.empty()) {
            auto* title = new QLabel(ToQ(setup.Title), this);
            title->setWordWrap(true);
            layout->addWidget(title);
        }
        FStatus = new QLabel(this);
        FStatus->setVisible(setup.StatusLine);
        layout->addWidget(FStatus);
        FModel = new QFileSystemModel(this);
        // No "." or ".." entries; files join the folders only with IncludeFiles, so otherwise the
        // tree holds folders alone.
        QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
        if (setup.IncludeFiles) filters |= QDir::Files;
        FModel->setFilter(filters);
        // setRootPath makes the model load from Root; the root index set on the tree below hides
        // everything above it.
        FModel->setRootPath(ToQ(setup.Root));
        FTree = new QTreeView(this);
        FTree->setModel(FModel);
        FTree->setRootIndex(FModel->index(ToQ(setup.Root)));
        // Column 0 is the name; the model's size, type and date columns are hidden.
        for (int c = 1; c < FModel->columnCount(); ++c) FTree->hideColumn(c);
        FTree->header()->hide();
        layout->addWidget(FTree, 1);
        if (setup.EditBox) {
            FEdit = new QLineEdit(this);
            layout->addWidget(FEdit);
        }
        FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(FButtons);
        // OK goes through OkPressed, which checks the chosen name before accepting; Cancel rejects
        // at once.
        connect(FButtons, &QDialogButtonBox::accepted, this, [this] { OkPressed(); });
        connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& index) { SelectionMoved(index); });
        resize(420, 460);
    }

    const std::string& Chosen() const { return FChosen; }

    int Run() {
        // Called before exec shows the window, so the owner's status text, caption, selection and
        // position are in place when it appears.
        if (FSetup.OnInitialized) FSetup.OnInitialized(*this);
        return exec();
    }

    void SetStatusText(const std::string& text) override { FStatus->setText(ToQ(text)); }
    // Before layout the label has no contents width, so the dialog's width less 24 pixels stands
    // in.
    int StatusWidth() const override { return FStatus->contentsRect().width() > 0 ? FStatus->contentsRect().width() : width() - 24; }
    int TextWidth(const std::string& text) const override { return FStatus->fontMetrics().horizontalAdvance(ToQ(text)); }
    void EnableOK(bool enable) override { FButtons->button(QDialogButtonBox::Ok)->setEnabled(enable); }
    void SetSelection(const std::string& path) override {
        const QModelIndex index = FModel->index(ToQ(path));
        // A path the model does not know gives an invalid index and leaves the selection as it
        // was.
        if (!index.isValid()) return;
        FTree->setCurrentIndex(index);
        FTree->scrollTo(index);
    }
    std::string GetCaption() const override { return FromQ(windowTitle()); }
    void SetCaption(const std::string& caption) override { setWindowTitle(ToQ(caption)); }
    TRect GetBounds() const override {
        const QRect r = frameGeometry();
        // QRect's right and bottom are inclusive, hence the +1 for TRect's exclusive edges: a
        // frame at 10,10 of 420 by 460 gives right 430 and bottom 470.
        return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    TRect GetScreenRect() const override {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect r = s ? s->geometry() : QRect(0, 0, 1024, 768);
        return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    void MoveTo(int left, int top) override { move(left, top); }

private:
    std::string Selected() const {
        const QModelIndex index = FTree->currentIndex();
        // Empty when nothing is selected, which OkPressed then refuses.
        return index.isValid() ? FromQ(FModel->filePath(index)) : std::string();
    }

    void SelectionMoved(const QModelIndex& index) {
        if (!index.isValid()) return;
        const std::string path = FromQ(FModel->filePath(index));
        // The edit box mirrors the selection's last name; a path with no name part, such as "/",
        // shows in full.
        if (FEdit) FEdit->setText(ToQ(ExtractFileName(path).empty() ? path : ExtractFileName(path)));
        if (FSetup.OnSelChanged) SafeCall([&] { FSetup.OnSelChanged(*this, path); });
    }

    void OkPressed() {
        const std::string selected = Selected();
        std::string path = selected;
        if (FEdit) {
            const std::string typed = FromQ(FEdit->text());
            // A typed name equal to the selection's name is what SelectionMoved put there, so the
            // selection itself is used; any other text is resolved against the selection.
            if (!typed.empty() && typed != ExtractFileName(selected)) {
                path = Resolve(typed, selected);
                if (!Acceptable(path, FSetup.IncludeFiles)) {
                    // Without an OnValidateFailed handler the dialog stays open; a handler
                    // returning false ends it as cancelled.
                    bool keepOpen = true;
                    if (FSetup.OnValidateFailed) SafeCall([&] { keepOpen = FSetup.OnValidateFailed(*this, typed); });
                    if (!keepOpen) reject();
                    return;
                }
            }
        }
        // An empty or unacceptable selection leaves the dialog open without a message.
        if (path.empty() || !Acceptable(path, FSetup.IncludeFiles)) return;
        FChosen = path;
        accept();
    }

    const TFolderPickerSetup& FSetup;
    QLabel* FStatus = nullptr;
    QFileSystemModel* FModel = nullptr;
    QTreeView* FTree = nullptr;
    QLineEdit* FEdit = nullptr;
    QDialogButtonBox* FButtons = nullptr;
    std::string FChosen;
};

// The same events for a run that answers from the dialog script: nothing
// is shown; sizes are those of a window of 420 by 460 pixels at the top
// left of a 1024 by 768 screen, its text 7 pixels a byte.
class TScriptedPicker : public TFolderPickerWindow {
public:
    void SetStatusText(const std::string&) override {}
    // The live dialog's fallback status width: 420 less 24.
    int StatusWidth() const override { return 396; }
    int TextWidth(const std::string& text) const override { return int(text.size()) * 7; }
    void EnableOK(bool) override {}
    void SetSelection(const std::string&) override {}
    std::string GetCaption() const override { return FCaption; }
    void SetCaption(const std::string& caption) override { FCaption = caption; }
    TRect GetBounds() const override { return Bounds(FLeft, FTop, 420, 460); }
    TRect GetScreenRect() const override { return Rect(0, 0, 1024, 768); }
    void MoveTo(int left, int top) override {
        FLeft = left;
        FTop = top;
    }

private:
    std::string FCaption = "Browse for Folder";
    int FLeft = 0;
    int FTop = 0;
};

// Mirrors the live OK button: an accepted answer fires OnSelChanged before it becomes the chosen
// path.
bool RunScripted(const TFolderPickerSetup& setup, std::string& chosen) {
    TScriptedPicker window;
    if (setup.OnInitialized) setup.OnInitialized(window);
    std::string previous;
    for (;;) {
        std::string answer;
        ScriptedAnswer("folder", setup.Prompt, "Cancel", answer);
        // "Cancel", an empty answer or a repeat of the last answer ends as cancelled, so a script
        // that keeps repeating a refused answer cannot loop forever.
        if (answer == "Cancel" || answer.empty() || answer == previous) return false;
        previous = answer;
        const std::string path = ExpandFileName(answer);
        if (Acceptable(path, setup.IncludeFiles)) {
            if (setup.OnSelChanged) setup.OnSelChanged(window, path);
            chosen = path;
            return true;
        }
        // Without an edit box there is no typed name to validate, so a refused answer cancels.
        // With one, OnValidateFailed must return true before the next answer is read.
        if (!setup.EditBox) return false;
        if (!setup.OnValidateFailed || !setup.OnValidateFailed(window, answer)) return false;
    }
}

}  // namespace

bool RunFolderPicker(const TFolderPickerSetup& setup, std::string& chosen) {
    if (DialogScriptActive()) return RunScripted(setup, chosen);
    ui_internal::EnsureToolkit();
    TPickerDialog dialog(setup);
    if (dialog.Run() != QDialog::Accepted) return false;
    chosen = dialog.Chosen();
    return true;
}

std::string StandardFolder(TStandardFolder folder) {
    ui_internal::EnsureToolkit();
    // writableLocation can be empty when the desktop names no such folder; that empty string is
    // returned as is.
    auto location = [](QStandardPaths::StandardLocation l) { return FromQ(QStandardPaths::writableLocation(l)); };
    switch (folder) {
        case sfDocuments: return location(QStandardPaths::DocumentsLocation);
        case sfDesktop: return location(QStandardPaths::DesktopLocation);
        case sfConfig: return location(QStandardPaths::GenericConfigLocation);
        case sfFonts: return location(QStandardPaths::FontsLocation);
        case sfTemplates: {
            // The toolkit does not name it: the desktop's own list of user
            // folders does, else the usual name in the home folder.
            const std::string home = HomeFolder();
            // When the file is missing, no line is read and the home default below applies.
            std::ifstream in(location(QStandardPaths::GenericConfigLocation) + "/user-dirs.dirs");
            std::string line;
            while (std::getline(in, line)) {
                // The prefix is 19 bytes, so a quoted value needs at least 20. For example,
                // XDG_TEMPLATES_DIR="$HOME/Templates" (35 bytes) gives substr(19, 15) =
                // "$HOME/Templates", which with home "/home/u" becomes "/home/u/Templates".
                if (line.rfind("XDG_TEMPLATES_DIR=\"", 0) != 0 || line.size() < 20 || line.back() != '"') continue;
                std::string v = line.substr(19, line.size() - 20);
                if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
                return v;
            }
            return IncludeTrailingPathDelimiter(home) + "Templates";
        }
    }
    // Reached only for a value outside the enum's cases.
    return std::string();
}
