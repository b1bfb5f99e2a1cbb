#include "wire/session_errors.h"

#include <gtest/gtest.h>

using namespace corvane;
using json = nlohmann::ordered_json;

namespace {

json errorMessage(const json& sessionId, const char* code) {
    json message = {{"type", "error"}, {"error", {{"code", code}, {"message", "..."}}}};
    if (!sessionId.is_null()) {
        message["sessionId"] = sessionId;
    }
    return message;
}

}  // namespace

TEST(SessionErrors, LateAndQuietErrorsAreTheOnesForAnotherSession) {
    using std::nullopt;
    struct Case {
        const char* name;
        json message;
        std::optional<QString> current;
        bool late;
        bool quiet;
    } cases[] = {
        {"names another session", errorMessage("s-old", "RATE_LIMITED"), "s-now", true, true},
        {"names a session while none is current", errorMessage("s-old", "RATE_LIMITED"), nullopt, true, true},
        {"names the current session", errorMessage("s-now", "RATE_LIMITED"), "s-now", false, false},
        {"stale code without any session", errorMessage(nullptr, "SESSION_NOT_FOUND"), nullopt, true, true},
        {"stale code, empty current id", errorMessage(nullptr, "SESSION_STATE"), "", true, true},
        {"wrong role without any session", errorMessage(nullptr, "SIGNAL_ROLE"), nullopt, true, true},
        {"empty session id counts as none", errorMessage("", "SIGNAL_ROLE"), nullopt, true, true},
        {"empty session id during a session", errorMessage("", "RATE_LIMITED"), "s-now", false, false},
        {"stale code during a session", errorMessage(nullptr, "SESSION_STATE"), "s-now", false, false},
        {"other code without any session", errorMessage(nullptr, "RATE_LIMITED"), nullopt, false, false},
        {"peer away in the current session", errorMessage("s-now", "PEER_AWAY"), "s-now", false, true},
        {"peer away without a session id", errorMessage(nullptr, "PEER_AWAY"), "s-now", false, false},
        {"peer away without any session", errorMessage(nullptr, "PEER_AWAY"), nullopt, false, false},
        {"non-text session id", errorMessage(12, "SESSION_NOT_FOUND"), nullopt, true, true},
        {"error without a code", {{"type", "error"}, {"error", "broken"}}, nullopt, false, false},
        {"not a map", json::array({"error"}), "s-now", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lateSessionError(c.message, c.current), c.late);
        EXPECT_EQ(quietSessionError(c.message, c.current), c.quiet);
    }
}
