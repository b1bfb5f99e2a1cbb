// The application's side of the window channel against a stand-in runner: what goes out, and how
// the replies (success, error, not implemented, no runner at all) come back.
#include <gtest/gtest.h>

#include <QStringList>

#include "window/window_control.h"

namespace corvane {
namespace {

struct StandInRunner {
    MethodChannel channel{QStringLiteral("com.corvane/window")};
    QStringList calls;
    ChannelReply reply = ChannelReply::success();
    StandInRunner() {
        channel.setRunnerHandler([this](const QString& method, const QVariant& arguments) {
            calls << (arguments.isValid() ? method + QLatin1Char(' ') + arguments.toString() : method);
            return reply;
        });
    }
};

TEST(WindowControl, SendsEachMethodWithItsArguments) {
    StandInRunner runner;
    const WindowControl control(&runner.channel);
    control.present();
    EXPECT_TRUE(control.minimize());
    control.setFullscreen(true);
    EXPECT_TRUE(control.quit());
    EXPECT_EQ(runner.calls, (QStringList{"present", "minimize", "fullscreen true", "quit"}));
}

TEST(WindowControl, FailuresBecomeFalse) {
    const ChannelReply failures[] = {ChannelReply::error(QStringLiteral("UNAVAILABLE"),
                                                         QStringLiteral("Corvane has no window to minimise")),
                                     ChannelReply::notImplemented()};
    for (const ChannelReply& failure : failures) {
        StandInRunner runner;
        runner.reply = failure;
        const WindowControl control(&runner.channel);
        EXPECT_FALSE(control.minimize());
        EXPECT_FALSE(control.quit());
        control.present();  // swallowed
    }
    const WindowControl alone;
    EXPECT_FALSE(alone.minimize());
    EXPECT_FALSE(alone.quit());
    alone.setFullscreen(false);
}

}  // namespace
}  // namespace corvane
