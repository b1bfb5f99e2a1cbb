#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "corvane/testing/print_qstring.h"
#include "rtc/rtc_error.h"
#include "rtc/sound_capture.h"

using namespace corvane::rtc;

namespace {

int threadCount() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

}  // namespace

// Asking again and again while no sound server runs (a desk without sound, a session that asks for
// it each time) costs nothing that stays behind.
TEST(SoundCaptureTest, WithoutASoundServerEachAttemptFailsClearlyAndLeavesNoThreadBehind) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/corvane-no-sound-server");
    const auto attempt = [] {
        EXPECT_EQ(SoundCapture::computerSoundUnavailable(),
                  QStringLiteral("no sound server is running for this desktop"));
        SoundCapture capture(SoundCapture::Source::ComputerSound);
        EXPECT_THROW(capture.start(), RtcError);
    };
    attempt();  // the media framework's own start-up threads
    const int before = threadCount();
    for (int i = 0; i < 20; ++i) {
        attempt();
    }
    EXPECT_LE(threadCount(), before + 1);
    qunsetenv("PULSE_SERVER");
}
