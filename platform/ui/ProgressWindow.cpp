#include "platform/ui/ProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

struct TProgressWindow::TImpl {
    std::unique_ptr<QProgressDialog> Dialog;
};

TProgressWindow::TProgressWindow(const std::string& title) : FImpl(std::make_unique<TImpl>()) {
    if (DialogScriptActive()) return;
    ui_internal::EnsureToolkit();
    // Without a parent, so that no other window's end takes it along.
    FImpl->Dialog = std::make_unique<QProgressDialog>(nullptr);
    QProgressDialog& d = *FImpl->Dialog;
    d.setWindowTitle(ui_internal::ToQ(title));
    d.setWindowModality(Qt::ApplicationModal);
    d.setMinimumDuration(500);
    d.setAutoReset(false);
    d.setAutoClose(false);
    d.setRange(0, 1000);
    d.setValue(0);
}

TProgressWindow::~TProgressWindow() = default;

void TProgressWindow::SetText(const std::string& text) {
    if (FImpl->Dialog) FImpl->Dialog->setLabelText(ui_internal::ToQ(text));
}

void TProgressWindow::SetProgress(int64_t done, int64_t total) {
    if (!FImpl->Dialog) return;
    const int64_t scaled = total > 0 ? std::clamp<int64_t>(done * 1000 / total, 0, 1000) : 0;
    FImpl->Dialog->setValue(int(scaled));
}

bool TProgressWindow::Cancelled() {
    if (!FImpl->Dialog) return false;
    QApplication::processEvents();
    return FImpl->Dialog->wasCanceled();
}
