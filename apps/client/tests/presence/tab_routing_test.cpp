// Which tab a server message belongs to, and the memory of requests whose tab closed first.
#include <gtest/gtest.h>

#include "presence/tab_routing.h"

using namespace std::chrono_literals;

// Named, not anonymous: the test program is built in unity batches.
namespace tab_routing_test {

using corvane::ClosedRequests;
using corvane::TabKeys;
using corvane::tabRouteOf;
using Json = nlohmann::ordered_json;

const QString kOwn = QStringLiteral("own-device");

TEST(TabRouting, MessagesGoToTheTabOfTheirSessionOrOwnRequest) {
    TabKeys tab;
    tab.noteSession(QStringLiteral("s-1"));
    tab.noteRequest(QStringLiteral("r-1"));
    const struct Case {
        const char* name;
        Json message;
        bool owned;
    } cases[] = {
        {"its session by sessionId", {{"type", "signal"}, {"sessionId", "s-1"}}, true},
        {"its session by the session object",
         {{"type", "session.ended"}, {"session", {{"id", "s-1"}}}},
         true},
        {"another session", {{"type", "signal"}, {"sessionId", "s-2"}}, false},
        {"sessionId wins over the session object",
         {{"type", "session.ended"}, {"sessionId", "s-2"}, {"session", {{"id", "s-1"}}}},
         false},
        {"a sessionId that is not text names none",
         {{"type", "session.ended"}, {"sessionId", 7}, {"session", {{"id", "s-1"}}}},
         false},
        {"its request, asked by this desk",
         {{"type", "session.requested"},
          {"session", {{"id", "s-9"}, {"requestId", "r-1"}, {"controllerDeviceId", "own-device"}}}},
         true},
        {"the same request id from another controller",
         {{"type", "session.requested"},
          {"session", {{"id", "s-9"}, {"requestId", "r-1"}, {"controllerDeviceId", "stranger"}}}},
         false},
        {"authenticated belongs to the hub", {{"type", "authenticated"}, {"sessionId", "s-1"}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tab.owns(tabRouteOf(c.message, kOwn)), c.owned) << c.name;
    }
    EXPECT_TRUE(tab.madeRequest(QStringLiteral("r-1")));
    EXPECT_FALSE(tab.madeRequest(QStringLiteral("r-2")));
}

TEST(TabRouting, ClosedRequestsAreTakenOnceAndForgottenAfterThreeMinutes) {
    ClosedRequests closed;
    EXPECT_TRUE(closed.empty());
    closed.note(QStringLiteral("old"), 0ms);
    closed.note(QStringLiteral("taken"), 1000ms);
    EXPECT_TRUE(closed.take(QStringLiteral("taken")));
    EXPECT_FALSE(closed.take(QStringLiteral("taken")));
    // A later note clears what is older than three minutes.
    closed.note(QStringLiteral("new"), ClosedRequests::kKept + 1ms);
    EXPECT_FALSE(closed.take(QStringLiteral("old")));
    EXPECT_TRUE(closed.take(QStringLiteral("new")));
    EXPECT_TRUE(closed.empty());
}

}  // namespace tab_routing_test
