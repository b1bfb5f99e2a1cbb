#include "support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "corvane/testing/patience.h"

namespace corvane::service::testing {

namespace {
int argc = 1;
char name[] = "service_test";
char* argv[] = {name, nullptr};
}  // namespace

QCoreApplication& qtApp() {
    static QCoreApplication app(argc, argv);
    return app;
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    qtApp();
    const int deadlineMs = corvane::testing::patientMs(timeoutMs);
    // Sleeps while no event comes, waking now and then to look again.
    QTimer lookAgain;
    lookAgain.start(5);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= deadlineMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace corvane::service::testing
