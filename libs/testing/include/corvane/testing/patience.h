#pragma once
// How long a test waits for what must happen. A test's waits are generous deadlines, never the
// figure under test (speed belongs to the benchmarks): they hold on a loaded two-core machine as
// they are. CORVANE_TEST_TIME_SCALE (a number from 1 to 100, default 1) stretches every one of them
// for a slower machine still, such as a sanitizer build on a shared runner.
//
// Header only and free of Qt, so tests of every area can use it.
#include <chrono>
#include <cstdlib>

namespace corvane::testing {

// The factor from the environment; 1 when it is unset or not a number from 1 to 100.
inline double timeScale() {
    static const double scale = [] {
        const char* text = std::getenv("CORVANE_TEST_TIME_SCALE");
        if (text == nullptr) {
            return 1.0;
        }
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return end != text && *end == '\0' && value >= 1 && value <= 100 ? value : 1.0;
    }();
    return scale;
}

// A wait of ms milliseconds on this machine.
inline int patientMs(int ms) {
    return static_cast<int>(ms * timeScale());
}

template <typename Rep, typename Period>
std::chrono::milliseconds patient(std::chrono::duration<Rep, Period> wait) {
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
        std::chrono::duration<double, std::milli>(wait).count() * timeScale()));
}

}  // namespace corvane::testing
