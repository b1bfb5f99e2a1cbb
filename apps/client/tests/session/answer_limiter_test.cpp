// The pace at which the partner's requests are answered: which types make this side answer, and
// how many of them are answered over time.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "session/answer_limiter.h"

using namespace corvane;
using std::chrono::milliseconds;

TEST(AnswerLimiter, OnlyRequestsThatMakeThisSideAnswerArePaced) {
    const char* answering[] = {"clipboard.request", "window.minimize", "sound.request", "recording",
                               "features",          "quality.mode",    "auth.response", "auth.code.response",
                               "auth.challenge",    "media.offer"};
    for (const char* type : answering) {
        EXPECT_TRUE(answerPace(type)) << type;
    }
    // Input, heartbeats and the partner's own answers and notes are never dropped here.
    const char* others[] = {"input",          "heartbeat",   "stop",         "chat",        "clipboard",
                            "window.result",  "sound.reply", "media.answer", "permission",  "inactivity.keep",
                            "quality.report", "signaling",   "auth.result",  "no.such.type"};
    AnswerLimiter limiter;
    for (const char* type : others) {
        EXPECT_FALSE(answerPace(type)) << type;
        for (int i = 0; i < 1000; ++i) {
            ASSERT_TRUE(limiter.admit(type, milliseconds(0))) << type;
        }
    }
}

// Requests of one type over time (ms after the first), each finished at once: a few pass at once,
// then one per interval; a quiet time brings the few back, never more.
TEST(AnswerLimiter, AFewAreAnsweredAtOnceThenOnePerInterval) {
    struct Case {
        const char* name;
        std::vector<int> at;
        std::vector<bool> answered;
    };
    const Case cases[] = {
        {"a burst of six", {0, 0, 0, 0, 0, 0}, {true, true, true, true, false, false}},
        {"one per half second keeps up",
         {0, 500, 1000, 1500, 2000, 2500, 3000},
         {true, true, true, true, true, true, true}},
        {"a flood gets one per interval",
         {0, 0, 0, 0, 0, 100, 499, 500, 600, 999, 1000},
         {true, true, true, true, false, false, false, true, false, false, true}},
        {"a quiet time refills no more than the burst",
         {0, 0, 0, 0, 60000, 60000, 60000, 60000, 60000},
         {true, true, true, true, true, true, true, true, false}},
        {"half a refill is no refill",
         {0, 0, 0, 0, 250, 749, 750, 1000},
         {true, true, true, true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        AnswerLimiter limiter;
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const bool answered = limiter.admit("clipboard.request", milliseconds(c.at[i]));
            EXPECT_EQ(answered, c.answered[i]) << c.name << ", request " << i;
            if (answered) {
                limiter.finished("clipboard.request");
            }
        }
    }
}

TEST(AnswerLimiter, ARequestIsAnsweredOnlyWhenTheLastOfItsTypeIsDone) {
    AnswerLimiter limiter;
    ASSERT_TRUE(limiter.admit("auth.response", milliseconds(0)));
    EXPECT_FALSE(limiter.admit("auth.response", milliseconds(10000)));
    // Another type has a pace of its own.
    EXPECT_TRUE(limiter.admit("auth.challenge", milliseconds(10000)));
    limiter.finished("auth.response");
    EXPECT_TRUE(limiter.admit("auth.response", milliseconds(10000)));
    // Finishing a type that nothing answers changes nothing.
    limiter.finished("chat");
    EXPECT_FALSE(limiter.admit("auth.response", milliseconds(10000)));

    // An offer that comes while another is answered reaches the controller, which answers it
    // itself; it is only paced.
    EXPECT_TRUE(limiter.admit("media.offer", milliseconds(10000)));
    EXPECT_TRUE(limiter.admit("media.offer", milliseconds(10000)));
}
