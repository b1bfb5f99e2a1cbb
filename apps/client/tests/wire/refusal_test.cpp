#include "wire/refusal.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace std::chrono_literals;

TEST(RefusalOf, ClassifiesHowTheControllersOwnRequestEnded) {
    using std::nullopt;
    using us = std::chrono::microseconds;
    struct Case {
        const char* name;
        bool authenticated;
        std::optional<QString> ender;
        std::optional<us> waited;
        const char* reason;
        bool unattended;
        std::optional<us> afterAccept;
        OwnRefusal refusal;
    } cases[] = {
        {"failed sign-in", false, "host", nullopt, "authentication_failed", true, nullopt,
         OwnRefusal::SignIn},
        {"cancelled sign-in, trimmed", true, nullopt, nullopt, " authentication_cancelled ", false, nullopt,
         OwnRefusal::SignIn},
        {"declined", false, "host", 1s, "host_rejected", false, nullopt, OwnRefusal::Request},
        {"unanswered", false, nullopt, 30s, "request_timeout", true, nullopt, OwnRefusal::Request},
        {"host ended", false, "host", 20s, "host_stopped", false, nullopt, OwnRefusal::None},
        {"no ender", false, nullopt, 20s, "controller_stopped", false, nullopt, OwnRefusal::None},
        {"gave up after 9.9 s", false, "controller", 9'900ms, "request_cancelled", false, nullopt,
         OwnRefusal::None},
        {"gave up after 10 s", false, "controller", 10s, "request_cancelled", false, nullopt,
         OwnRefusal::Request},
        {"gave up, time unknown", false, "controller", nullopt, "request_cancelled", false, nullopt,
         OwnRefusal::None},
        {"signed in, gave up after 12 s", true, "controller", 12s, "controller_stopped", true, nullopt,
         OwnRefusal::Request},
        {"left 34 s after accept without sign-in", false, "controller", nullopt, "controller_stopped", true,
         34s, OwnRefusal::SignIn},
        {"left 35 s after accept without sign-in", false, "controller", nullopt, "controller_stopped", true,
         35s, OwnRefusal::None},
        {"left before accept without sign-in", false, "controller", 50s, "request_cancelled", true, nullopt,
         OwnRefusal::SignIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf(c.authenticated, c.ender, c.waited, c.reason, c.unattended, c.afterAccept),
                  c.refusal);
    }
}
