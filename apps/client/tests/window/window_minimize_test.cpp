// Minimising the host's window at the controller's request: the host's refusal rules and texts,
// and the exchange between a controller and a host side joined back to back, with a stand-in
// runner window on the host.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/wait_until.h"
#include "window/window_minimize.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

TEST(WindowMinimizeRules, RefusalsInOrder) {
    struct Case {
        bool live;
        bool paused;
        std::optional<std::chrono::milliseconds> since;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {true, false, std::nullopt, std::nullopt}, {true, false, 2000ms, std::nullopt},
        {true, false, 1999ms, "too_soon"},         {true, true, 1999ms, "host_confirming"},
        {false, true, 1999ms, "not_allowed"},      {false, false, std::nullopt, "not_allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(minimizeRefusal(c.live, c.paused, c.since), c.refusal)
            << c.live << c.paused << (c.since ? c.since->count() : -1);
    }
}

TEST(WindowMinimizeRules, Texts) {
    const std::pair<const char*, const char*> cases[] = {
        {"not_allowed", "keyboard and mouse are not allowed now"},
        {"host_confirming", "the person there is answering a question"},
        {"too_soon", "try again in a moment"},
        {"unavailable", "that desk cannot minimize its window"},
        {"", "that desk cannot minimize its window"},
    };
    for (const auto& [reason, why] : cases) {
        EXPECT_EQ(minimizeRefusedText(reason), QStringLiteral("The host did not minimize Corvane: ") + why);
    }
    EXPECT_EQ(minimizedForText("Ana"), "Minimised at Ana's request");
}

class WindowMinimizeExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "desktop_channels_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    MinimizePort port(bool host) {
        return MinimizePort{
            .sessionId = [this]() -> std::optional<QString> { return session; },
            .canControl = [this] { return canControl; },
            .remoteControlLive = [this] { return controlLive; },
            .remoteInputPaused = [this] { return inputPaused; },
            .minimizeWindow =
                [this] {
                    ++minimizes;
                    return windowThere;
                },
            .partnerName = [host] { return host ? QStringLiteral("Ana") : QStringLiteral("Ben's desk"); },
            .send =
                [this, host](const Json& message) {
                    sent.push_back(message);
                    if (!deliver) {
                        return true;
                    }
                    // As a data channel does: the other side reads it later.
                    QTimer::singleShot(0, [this, host, message] {
                        if (host) {
                            controller.receiveResult(message);
                        } else {
                            this->host.receiveRequest(message);
                        }
                    });
                    return true;
                },
            .notify = [this](const QString& text) { notices << text; },
            .changed = [this] { ++changes; },
        };
    }

    // Asks from the controller and gives the controller's notices of this exchange.
    QStringList ask() {
        notices.clear();
        controller.request();
        EXPECT_TRUE(testing::waitUntil([&] { return notices.size() == 2; }, 5000));
        return notices;
    }

    std::optional<QString> session = QStringLiteral("s1");
    bool canControl = true;
    bool controlLive = true;
    bool inputPaused = false;
    bool windowThere = true;
    bool deliver = true;
    int minimizes = 0;
    int changes = 0;
    std::vector<Json> sent;
    QStringList notices;
    ManualClock clock;
    WindowMinimize controller{clock, port(false), 30ms};
    WindowMinimize host{clock, port(true), 30ms};
};

const QString kAsking = QStringLiteral("Asking the host to minimize Corvane…");

TEST_F(WindowMinimizeExchange, TheHostMinimisesOnceEveryTwoSeconds) {
    EXPECT_EQ(ask(), (QStringList{kAsking, "Corvane was minimized on the remote."}));
    EXPECT_EQ(minimizes, 1);
    EXPECT_EQ(host.statusLine(), "Minimised at Ana's request");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["type"], "window.minimize");
    EXPECT_EQ(sent[0]["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(sent[1].dump(), Json({{"v", 1},
                                    {"type", "window.result"},
                                    {"inReplyTo", sent[0]["id"]},
                                    {"action", "minimize"},
                                    {"ok", true}})
                                  .dump());

    // A second request within 2 s is refused while the window stays minimised.
    clock.advance(1999ms);
    EXPECT_EQ(ask(), (QStringList{kAsking, "The host did not minimize Corvane: try again in a moment"}));
    EXPECT_EQ(minimizes, 1);
    EXPECT_EQ(sent.back()["reason"], "too_soon");
    EXPECT_EQ(sent.back()["ok"], false);
    clock.advance(1ms);
    EXPECT_EQ(ask().last(), "Corvane was minimized on the remote.");
    EXPECT_EQ(minimizes, 2);

    host.sessionEnded();
    EXPECT_EQ(host.statusLine(), "");
    // A new session may minimise at once.
    EXPECT_EQ(ask().last(), "Corvane was minimized on the remote.");
}

TEST_F(WindowMinimizeExchange, RefusalsReachTheController) {
    controlLive = false;
    EXPECT_EQ(ask().last(), "The host did not minimize Corvane: keyboard and mouse are not allowed now");
    controlLive = true;
    inputPaused = true;
    EXPECT_EQ(ask().last(), "The host did not minimize Corvane: the person there is answering a question");
    inputPaused = false;
    windowThere = false;
    EXPECT_EQ(ask().last(), "The host did not minimize Corvane: that desk cannot minimize its window");
    EXPECT_EQ(sent.back()["reason"], "unavailable");
    EXPECT_EQ(host.statusLine(), "");
    EXPECT_EQ(changes, 0);
    // The failed try counts as a minimise for the 2 s rule.
    windowThere = true;
    EXPECT_EQ(ask().last(), "The host did not minimize Corvane: try again in a moment");
    EXPECT_EQ(minimizes, 1);
}

TEST_F(WindowMinimizeExchange, WithoutControlTheControllerDoesNotAsk) {
    canControl = false;
    try {
        controller.request();
        FAIL() << "asked without control";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Keyboard and mouse are not allowed in this session");
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(WindowMinimizeExchange, TheHostReadsOnlyIdsOfOneTo64Characters) {
    const auto request = [&](Json id) {
        sent.clear();
        host.receiveRequest(Json{{"v", 1}, {"type", "window.minimize"}, {"id", id}});
        return sent.size();
    };
    deliver = false;
    EXPECT_EQ(request(std::string(65, 'a')), 0u);
    EXPECT_EQ(request(""), 0u);
    EXPECT_EQ(request(7), 0u);
    EXPECT_EQ(request(std::string(64, 'a')), 1u);
    EXPECT_EQ(minimizes, 1);
}

TEST_F(WindowMinimizeExchange, TheControllerTakesOnlyTheAnswerToItsLastRequest) {
    deliver = false;
    controller.request();
    const Json id = sent.back()["id"];
    notices.clear();
    const auto answer = [&](Json inReplyTo, Json ok, const char* action = "minimize") {
        controller.receiveResult(Json{
            {"v", 1}, {"type", "window.result"}, {"inReplyTo", inReplyTo}, {"action", action}, {"ok", ok}});
    };
    answer(id, "true");
    answer("another", true);
    answer(id, true, "close");
    EXPECT_TRUE(notices.isEmpty());
    answer(id, true);
    answer(id, true);
    EXPECT_EQ(notices, QStringList{"Corvane was minimized on the remote."});
}

TEST_F(WindowMinimizeExchange, AnOlderHostIsNamedAfterItsSilenceAndALateAnswerStillShows) {
    deliver = false;
    controller.request();
    const Json id = sent.back()["id"];
    const QString silent = QStringLiteral(
        "The host did not answer: it runs an older Corvane. Ask the person there to minimize it, or to "
        "update Corvane.");
    ASSERT_TRUE(testing::waitUntil([&] { return notices.contains(silent); }, 5000));
    controller.receiveResult(
        Json{{"v", 1}, {"type", "window.result"}, {"inReplyTo", id}, {"action", "minimize"}, {"ok", true}});
    EXPECT_EQ(notices.last(), "Corvane was minimized on the remote.");

    // The silence of a session that has ended is not reported.
    notices.clear();
    controller.request();
    session = QStringLiteral("s2");
    ASSERT_FALSE(testing::waitUntil([&] { return notices.contains(silent); }, 300));
}

}  // namespace
}  // namespace corvane
