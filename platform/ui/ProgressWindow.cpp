#include "platform/ui/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

namespace {

// How long an operation runs before its window appears.
const int ShowAfterMs = 500;

}  // namespace

// The window is ours rather than the toolkit's progress dialog: that one
// shows itself from a timer of its own, also in the middle of a question
// the operation asks, and then covers it and takes its keys.
struct TProgressWindow::TImpl {
    std::string Title;
    std::string Text;
    int Value = 0;
    bool Cancelled = false;
    QElapsedTimer Clock;
    std::unique_ptr<QDialog> Dialog;
    QLabel* Label = nullptr;
    QProgressBar* Bar = nullptr;

    void Make() {
        ui_internal::EnsureToolkit();
        // Without a parent, so that no other window's end takes it along.
        Dialog = std::make_unique<QDialog>(nullptr);
        QDialog& d = *Dialog;
        d.setWindowTitle(ui_internal::ToQ(Title));
        d.setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(&d);
        Label = new QLabel(ui_internal::ToQ(Text), &d);
        Label->setMinimumWidth(320);
        Bar = new QProgressBar(&d);
        Bar->setRange(0, 1000);
        Bar->setValue(Value);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &d);
        layout->addWidget(Label);
        layout->addWidget(Bar);
        layout->addWidget(buttons);
        // Cancel, Esc and the title bar's close button all ask to stop.
        QObject::connect(&d, &QDialog::rejected, [this] { Cancelled = true; });
        QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    }

    // Shows the window once the operation has run long enough.
    void ShowWhenDue() {
        if (Cancelled || DialogScriptActive() || Clock.elapsed() < ShowAfterMs) return;
        if (!Dialog) Make();
        if (!Dialog->isVisible()) Dialog->show();
    }
};

TProgressWindow::TProgressWindow(const std::string& title) : FImpl(std::make_unique<TImpl>()) {
    FImpl->Title = title;
    FImpl->Clock.start();
}

TProgressWindow::~TProgressWindow() = default;

void TProgressWindow::SetText(const std::string& text) {
    FImpl->Text = text;
    if (FImpl->Label) FImpl->Label->setText(ui_internal::ToQ(text));
}

void TProgressWindow::SetProgress(int64_t done, int64_t total) {
    FImpl->Value = int(total > 0 ? std::clamp<int64_t>(done * 1000 / total, 0, 1000) : 0);
    if (FImpl->Bar) FImpl->Bar->setValue(FImpl->Value);
    FImpl->ShowWhenDue();
}

bool TProgressWindow::Cancelled() {
    FImpl->ShowWhenDue();
    if (FImpl->Dialog) QApplication::processEvents();
    return FImpl->Cancelled;
}

void TProgressWindow::Hide() {
    if (FImpl->Dialog) FImpl->Dialog->hide();
    FImpl->Clock.restart();
}
