/*
 * Attaches a TFileDialogStrip to a toolkit file dialog for one run of it. A TAttachment builds the
 * site, a panel holding a label, a combo of folder entries and an add button, adds it under the
 * dialog's own controls and wires the widgets' signals to the strip's events. While the strip is
 * attached, Refresh fills those controls from the strip's fields, and Folder and GoToFolder read
 * and set the dialog's folder. Destroying the attachment deletes the site and then fires OnClose.
 * With no site, Folder returns an empty string and GoToFolder and Refresh do nothing.
 */
#include "platform/ui/FileDialogStrip.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include "platform/core/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialogStripInternal.h"
#include "platform/ui/QtConvert.h"

using ui_internal::FromQ;
using ui_internal::ToQ;

// The dialog is not owned here. The widgets are children of the dialog and go with it, and the
// site itself is deleted by TAttachment.
struct TFileDialogStrip::TSite {
    QFileDialog* Dialog = nullptr;
    QWidget* Panel = nullptr;
    QLabel* Label = nullptr;
    QComboBox* Combo = nullptr;
    QToolButton* Add = nullptr;
    // True while Refresh rebuilds the combo, so that no OnSelect is fired then.
    bool Filling = false;
};

TFileDialogStrip::~TFileDialogStrip() = default;

std::string TFileDialogStrip::Folder() const {
    return FSite && FSite->Dialog ? FromQ(FSite->Dialog->directory().absolutePath()) : std::string();
}

void TFileDialogStrip::GoToFolder(const std::string& folder) {
    if (!FSite || !FSite->Dialog) return;
    // Changing the folder may clear the name box: what was typed stays.
    auto* name = FSite->Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The name typed so far is kept across setDirectory and put back.
    const QString typed = name ? name->text() : QString();
    FSite->Dialog->setDirectory(ToQ(folder));
    if (name) name->setText(typed);
    // Reports the folder as passed in, not the path the dialog resolved.
    if (OnFolderChange) SafeCall([&] { OnFolderChange(folder); });
}

void TFileDialogStrip::Refresh() {
    if (!FSite || !FSite->Panel) return;
    TSite& s = *FSite;
    s.Filling = true;
    s.Label->setText(ToQ(LabelCaption));
    s.Combo->setToolTip(ToQ(ComboHint));
    s.Add->setToolTip(ToQ(ButtonHint));
    s.Combo->clear();
    QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);
    for (const std::string& entry : Items) {
        // An empty entry adds a blank item, with no icon and without ItemText.
        if (entry.empty()) {
            s.Combo->addItem(QString());
            continue;
        }
        // ItemText only changes what is shown; the entry itself is still used to look up the icon.
        const std::string text = ItemText ? ItemText(entry) : entry;
        // An existing folder gets its own icon; a missing folder, or one with no icon, gets the
        // greyed folder image.
        QIcon icon = DirectoryExists(entry) ? icons.icon(QFileInfo(ToQ(entry))) : QIcon();
        if (icon.isNull()) {
            // A folder that is gone shows the folder image greyed.
            icon = QIcon(folderIcon.pixmap(16, 16, QIcon::Disabled));
        }
        s.Combo->addItem(icon, ToQ(text));
    }
    s.Combo->setCurrentIndex(ItemIndex);
    s.Add->setEnabled(AddEnabled);
    s.Filling = false;
}

namespace file_dialog_strip {

TAttachment::TAttachment(QFileDialog* dialog, TFileDialogStrip* strip, const std::string& folder) : FStrip(strip) {
    // With a null strip the attachment does nothing, here or in its destructor.
    if (!strip) return;
    strip->FSite = new TFileDialogStrip::TSite;
    TFileDialogStrip::TSite& s = *strip->FSite;
    s.Dialog = dialog;
    // With a null dialog the site has no widgets, so Refresh returns at once, but OnShow and
    // OnFolderChange still run, the latter with Folder.
    if (dialog) {
        s.Panel = new QWidget(dialog);
        s.Panel->setObjectName(QStringLiteral("clientPanel"));
        auto* row = new QHBoxLayout(s.Panel);
        row->setContentsMargins(0, 4, 0, 0);
        s.Label = new QLabel(s.Panel);
        s.Label->setObjectName(QStringLiteral("favorites"));
        s.Combo = new QComboBox(s.Panel);
        s.Combo->setObjectName(QStringLiteral("favcombo"));
        s.Combo->setMinimumContentsLength(30);
        s.Label->setBuddy(s.Combo);
        s.Add = new QToolButton(s.Panel);
        s.Add->setObjectName(QStringLiteral("addfavButton"));
        s.Add->setIcon(QIcon::fromTheme(QStringLiteral("bookmark-new"),
                                        dialog->style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
        row->addWidget(s.Label);
        row->addWidget(s.Combo, 1);
        row->addWidget(s.Add);
        // In a grid layout the panel becomes a new row spanning every column; another layout
        // simply appends it; a dialog with no layout does not place it.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(s.Panel, grid->rowCount(), 0, 1, grid->columnCount());
        else if (dialog->layout())
            dialog->layout()->addWidget(s.Panel);
        // The panel is the context of these connections, so they end when the panel is destroyed
        // with the dialog.
        QObject::connect(s.Add, &QToolButton::clicked, s.Panel, [strip] {
            if (strip->OnAddClick) SafeCall([&] { strip->OnAddClick(); });
        });
        // Activated fires on the user's choice. FSite and Filling are checked because the strip
        // may be detached or refilling by then.
        QObject::connect(s.Combo, QOverload<int>::of(&QComboBox::activated), s.Panel, [strip](int index) {
            if (strip->FSite && !strip->FSite->Filling && strip->OnSelect) SafeCall([&] { strip->OnSelect(index); });
        });
        // Reports each folder the user moves to inside the dialog.
        QObject::connect(dialog, &QFileDialog::directoryEntered, s.Panel, [strip](const QString& dir) {
            if (strip->FSite && strip->OnFolderChange) SafeCall([&] { strip->OnFolderChange(FromQ(dir)); });
        });
    }
    // OnShow runs first so that it can set the items before Refresh shows them, then
    // OnFolderChange reports the starting folder. These three are called directly, not through
    // SafeCall as the signal handlers are.
    if (strip->OnShow) strip->OnShow();
    strip->Refresh();
    if (strip->OnFolderChange) strip->OnFolderChange(dialog ? strip->Folder() : folder);
}

TAttachment::~TAttachment() {
    if (!FStrip) return;
    // Hides whatever tooltip is showing, such as a hint from the strip's controls.
    QToolTip::hideText();
    TFileDialogStrip::TSite* site = FStrip->FSite;
    // FSite is cleared before the site is deleted, so any handler that checks it sees the strip
    // detached, OnClose included.
    FStrip->FSite = nullptr;
    delete site;
    if (FStrip->OnClose) SafeCall([&] { FStrip->OnClose(); });
}

}  // namespace file_dialog_strip
