// The program's entry: the toolkit takes its own options from the command
// line, the program block gets the rest.
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/FormatRun.h"
#include "app/Program.h"

namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// How the display is asked for, for a message that says which one failed.
std::string DisplaySettings() {
    std::string text;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!text.empty()) text += ", ";
        text += IsSet(name) ? std::string(name) + "=" + std::getenv(name) : std::string(name) + " unset";
    }
    return text;
}

// While the toolkit starts, its messages are held back: when it finds no
// display it would end the process with an abort and a list of its
// platforms ("Reinstalling the application may fix this problem"); the
// program says what is wrong instead and ends with status 1. A start that
// works passes the messages on as they came.
std::vector<std::pair<QtMsgType, QString>>* heldMessages = nullptr;
QtMessageHandler toolkitHandler = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (heldMessages) heldMessages->emplace_back(type, text);
        else if (toolkitHandler) toolkitHandler(type, context, text);
        return;
    }
    std::fprintf(stderr,
                 "brisko: needs a display to show its window, and cannot reach one (%s); only \"brisko /f file.pas\" "
                 "runs without one\n",
                 DisplaySettings().c_str());
    std::fflush(stderr);
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> params(argv + 1, argv + argc);
    // A format run shows nothing: it starts no toolkit, and so needs no
    // display.
    if (IsFormatRun(params)) return RunFormatFromCommandLine(params);
    // Without a display the toolkit would end the process with a list of
    // its platforms: every other start needs a window.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "brisko: needs a display to show its window, and none is set (DISPLAY or "
                     "WAYLAND_DISPLAY); only \"brisko /f file.pas\" runs without one\n");
        return 1;
    }
    // A display that is named but cannot be reached (or a platform without
    // one) shows only when the toolkit starts.
    std::vector<std::pair<QtMsgType, QString>> held;
    heldMessages = &held;
    toolkitHandler = qInstallMessageHandler(HoldStartMessage);
    QApplication toolkit(argc, argv);
    heldMessages = nullptr;
    qInstallMessageHandler(toolkitHandler);
    for (const auto& [type, text] : held) {
        if (toolkitHandler) toolkitHandler(type, QMessageLogContext(), text);
        else std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    // (The toolkit may have taken some of its own options out.)
    params.assign(argv + 1, argv + argc);
    return RunProgram(params);
}
