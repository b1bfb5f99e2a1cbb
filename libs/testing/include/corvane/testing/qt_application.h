#pragma once
// The Qt application object of a test process, made by the test that first needs one. Test
// sources share programs, so none makes one while the program starts: a process runs the tests of
// one unit, and that unit decides whether it wants a core application or one with widgets.
#include <QCoreApplication>
#include <string>

namespace corvane::testing {

// Makes the process's application object of the given kind (QCoreApplication, QApplication),
// named as the test unit is. It lives until the process ends.
template <typename Application>
Application* makeApplication(const char* name) {
    static int argc = 1;
    static std::string program;
    static char* argv[] = {nullptr, nullptr};
    program = name;
    argv[0] = program.data();
    return new Application(argc, argv);
}

// The process's application object with widgets (QApplication), on the offscreen platform: made
// by the first call, the same one after. Where the process made its application object already
// (on a display), that one.
template <typename Application>
Application& offscreenApplication(const char* name) {
    static Application* instance = [name] {
        if (auto* existing = qobject_cast<Application*>(QCoreApplication::instance())) {
            return existing;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return makeApplication<Application>(name);
    }();
    return *instance;
}

// Makes a core application unless the process has an application object already: the event
// dispatcher that timers need. As a fixture's first member it is there before the others.
struct CoreApplication {
    explicit CoreApplication(const char* name) {
        if (QCoreApplication::instance() == nullptr) {
            makeApplication<QCoreApplication>(name);
        }
    }
};

}  // namespace corvane::testing
