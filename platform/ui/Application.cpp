/*
 * Provides the single application object and a message loop built on the toolkit's own. The
 * toolkit is created lazily on first need, Run pumps events until Terminate sets a flag and wakes
 * the dispatcher, and exceptions that escape handlers end in HandleException, which passes them to
 * OnException or shows an error box.
 */
#include "platform/ui/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>

#include "platform/core/MessageBoxes.h"
#include "platform/ui/UiInternal.h"

namespace ui_internal {

void EnsureToolkit() {
    if (QCoreApplication::instance()) return;
    // The toolkit keeps references to these for its whole life.
    static int argc = 1;
    static char name[] = "brisko";
    static char* argv[] = {name, nullptr};
    // Deliberately never freed: controls may outlive any scope that could
    // own it, and the process ends right after the last of them.
    new QApplication(argc, argv);
}

}  // namespace ui_internal

uint64_t GetTickCount64() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    // The start is fixed by the first call, and the offset makes even that first reading 1000
    // rather than 0.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000;
}

// Truncation to 32 bits wraps after about 49.7 days (2^32 ms).
uint32_t GetTickCount() { return uint32_t(GetTickCount64()); }

TApplication* Application = nullptr;

TApplication& GetApplication() {
    if (!Application) Application = new TApplication();
    return *Application;
}

TApplication::TApplication() : TComponent(nullptr) {
    // Only the first application made becomes the global one; later ones leave it unchanged.
    if (!Application) Application = this;
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() { ui_internal::EnsureToolkit(); }

void TApplication::ProcessMessages() {
    ui_internal::EnsureToolkit();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Run() {
    ui_internal::EnsureToolkit();
    while (!FTerminated) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate() {
    FTerminated = true;
    // Run may be blocked waiting for more events, and without this wake-up it would only see the
    // flag after the next unrelated event.
    if (QCoreApplication::instance())
        if (auto* d = QCoreApplication::instance()->eventDispatcher()) d->wakeUp();
}

void TApplication::HandleException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (OnException) {
        OnException(this, e);
        return;
    }
    ShowException(e);
}

void TApplication::ShowException(const std::exception& e) {
    std::string text = ExceptionText(e);
    // "File not found" is shown as "File not found."
    if (!text.empty() && text.back() != '.') text += '.';
    MessageDlg(text, mtError, mbOK);
}
