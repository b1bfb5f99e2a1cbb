#pragma once
// The one QCoreApplication of a test program, and waiting on its event loop with a deadline.
#include <functional>

class QCoreApplication;

namespace corvane::service::testing {

QCoreApplication& qtApp();
// Runs the event loop until done() holds or timeoutMs pass (stretched by the machine's time scale,
// corvane/testing/patience.h); answers done().
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace corvane::service::testing
