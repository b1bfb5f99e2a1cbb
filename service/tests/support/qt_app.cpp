#include "support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace corvane::service::testing
