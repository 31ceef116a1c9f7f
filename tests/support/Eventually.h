// Waiting in a test for what the toolkit does in its own time (a real X
// server maps, focuses and delivers when it will).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Lets the program run until Done holds (or a limit passes, far beyond
// what the slowest step takes on a machine whose every core is busy).
inline bool Eventually(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
