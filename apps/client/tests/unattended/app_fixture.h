#pragma once
// A QCoreApplication for tests that run tasks on an event loop.
#include <QCoreApplication>

namespace corvane::testing {

inline void ensureCoreApplication() {
    static int argc = 1;
    static char name[] = "unattended_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

}  // namespace corvane::testing
