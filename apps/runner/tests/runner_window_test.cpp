// The runner's window and tray channels and its close rule, driven as the application drives them,
// with a stand-in window and a stand-in application on the other end of the tray channel.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantMap>

#include "runner_window.h"
#include "stand_in_window.h"

namespace corvane::runner {
namespace {

struct Fixture : ::testing::Test {
    StandInWindow window;
    RunnerChannels channels;
    QStringList appHeard;  // tray messages the application received, with what the window did before
    void SetUp() override {
        channels.tray.setAppHandler([this](const QString& method, const QVariant&) {
            appHeard << method + QStringLiteral(" after ") + window.done.join(QLatin1Char(','));
            return ChannelReply::success(true);
        });
    }
};

TEST_F(Fixture, WindowChannelAnswersEachMethod) {
    RunnerWindow runner(window, channels, true);
    EXPECT_TRUE(channels.window.callRunner(QStringLiteral("present")).ok());
    EXPECT_TRUE(channels.window.callRunner(QStringLiteral("minimize")).ok());
    const ChannelReply background = channels.window.callRunner(QStringLiteral("isBackground"));
    EXPECT_TRUE(background.ok());
    EXPECT_EQ(background.value, QVariant(true));
    EXPECT_EQ(channels.window.callRunner(QStringLiteral("fullscreen"), true).kind,
              ChannelReply::Kind::notImplemented);
    EXPECT_EQ(channels.window.callRunner(QStringLiteral("Present")).kind, ChannelReply::Kind::notImplemented);
    EXPECT_EQ(window.done, (QStringList{"present", "minimize"}));
}

TEST_F(Fixture, PresentAsksForAttentionWhenTheDesktopKeepsTheWindowBack) {
    RunnerWindow runner(window, channels, false);
    window.raises = false;
    EXPECT_TRUE(channels.window.callRunner(QStringLiteral("present")).ok());
    EXPECT_EQ(window.done, (QStringList{"present", "urgent"}));
}

TEST_F(Fixture, WithoutWindowMinimizeFailsAndTheOthersSucceed) {
    window.present_ = false;
    RunnerWindow runner(window, channels, false);
    const ChannelReply minimize = channels.window.callRunner(QStringLiteral("minimize"));
    EXPECT_EQ(minimize.kind, ChannelReply::Kind::error);
    EXPECT_EQ(minimize.code, "UNAVAILABLE");
    EXPECT_EQ(minimize.message, "Corvane has no window to minimise");
    EXPECT_TRUE(channels.window.callRunner(QStringLiteral("present")).ok());
    EXPECT_TRUE(channels.window.callRunner(QStringLiteral("quit")).ok());
    EXPECT_EQ(channels.window.callRunner(QStringLiteral("isBackground")).value, QVariant(false));
    EXPECT_TRUE(window.done.isEmpty());
}

TEST_F(Fixture, TrayInitAndUpdate) {
    RunnerWindow runner(window, channels, false);
    const ChannelReply init =
        channels.tray.callRunner(QStringLiteral("init"), QVariantMap{{"title", "Corvane"}});
    ASSERT_TRUE(init.ok());
    const QVariantMap answer = init.value.toMap();
    EXPECT_EQ(answer.value("available"), QVariant(false));
    EXPECT_EQ(answer.value("hostPresent"), QVariant(false));
    EXPECT_EQ(answer.value("reason").toString().size(), 103);

    struct Case {
        const char* name;
        QVariant arguments;
        CloseFlags expected;
    };
    const QVariantMap all{{"keepRunning", true}, {"canHide", false}, {"endOnClose", true}, {"session", "x"}};
    const Case cases[] = {
        {"all set", all, {true, false, true}},
        {"not a map keeps the flags", QVariant(QStringLiteral("keepRunning")), {true, false, true}},
        {"a non-bool gives the default",
         QVariantMap{{"keepRunning", "yes"}, {"canHide", 0}},
         {false, true, false}},
        {"absent keys give the defaults", QVariantMap{}, {false, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(channels.tray.callRunner(QStringLiteral("update"), c.arguments).ok()) << c.name;
        EXPECT_EQ(runner.flags().keepRunning, c.expected.keepRunning) << c.name;
        EXPECT_EQ(runner.flags().canHide, c.expected.canHide) << c.name;
        EXPECT_EQ(runner.flags().endOnClose, c.expected.endOnClose) << c.name;
    }
    EXPECT_EQ(channels.tray.callRunner(QStringLiteral("closing")).kind, ChannelReply::Kind::notImplemented);
}

TEST(CloseRule, Table) {
    struct Case {
        CloseFlags flags;
        bool quitting;
        CloseDecision expected;
    };
    const Case cases[] = {
        {{false, true, false}, false, {}},
        {{false, false, true}, false, {}},
        {{true, true, false}, false, {true, false, false}},
        {{true, false, false}, false, {true, false, true}},
        {{true, false, true}, false, {true, true, false}},
        {{true, true, true}, false, {true, true, false}},
        {{true, false, false}, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closeRule(c.flags, c.quitting), c.expected)
            << c.flags.keepRunning << c.flags.canHide << c.flags.endOnClose << c.quitting;
    }
}

TEST_F(Fixture, KeptCloseMinimisesAndTellsTheApplicationInOrder) {
    RunnerWindow runner(window, channels, false);
    channels.tray.callRunner(QStringLiteral("update"),
                             QVariantMap{{"keepRunning", true}, {"canHide", false}});
    EXPECT_TRUE(runner.closeRequested());
    channels.tray.callRunner(QStringLiteral("update"),
                             QVariantMap{{"keepRunning", true}, {"canHide", false}, {"endOnClose", true}});
    EXPECT_TRUE(runner.closeRequested());
    // The sessions are ended before the window goes down, and "closeKept" follows the minimise.
    EXPECT_EQ(appHeard, (QStringList{"closeKept after minimize", "closeEndsSession after minimize"}));
    EXPECT_EQ(window.done, (QStringList{"minimize", "minimize"}));
}

TEST_F(Fixture, QuitEndsTheProgramEvenWhileKeptRunning) {
    RunnerWindow runner(window, channels, false);
    channels.tray.callRunner(QStringLiteral("update"),
                             QVariantMap{{"keepRunning", true}, {"canHide", false}});
    EXPECT_TRUE(channels.window.callRunner(QStringLiteral("quit")).ok());
    EXPECT_EQ(window.done, QStringList{"close"});
    EXPECT_FALSE(runner.closeRequested());
    EXPECT_TRUE(appHeard.isEmpty());
}

TEST_F(Fixture, HandlersGoWithTheRunnerWindow) {
    { RunnerWindow runner(window, channels, false); }
    EXPECT_EQ(channels.window.callRunner(QStringLiteral("present")).kind, ChannelReply::Kind::notImplemented);
    EXPECT_EQ(channels.tray.callRunner(QStringLiteral("init")).kind, ChannelReply::Kind::notImplemented);
}

}  // namespace
}  // namespace corvane::runner
