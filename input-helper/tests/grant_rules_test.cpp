// Black-box: the grant, session, epoch and sequence rules, and every request type's answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/helper_process.h"

namespace corvane::input::testing {
namespace {

class GrantRules : public ::testing::Test {
protected:
    Json grant(std::string_view session, std::uint64_t epoch, bool allow = true) {
        return helper_.request(grant_request("g", session, epoch, allow));
    }
    Json input(std::string_view session, std::uint64_t epoch, std::uint64_t seq,
               Json event = move_event(0, 0)) {
        return helper_.request(input_request("i", session, epoch, seq, std::move(event)));
    }
    Json heartbeat(std::string_view session, std::uint64_t epoch) {
        return helper_.request(heartbeat_request("h", session, epoch));
    }
    Json revoke(std::string_view session, std::uint64_t epoch) {
        return helper_.request(
            Json{{"requestId", "r"}, {"type", "revoke"}, {"sessionId", session}, {"permissionEpoch", epoch}});
    }

    HelperProcess helper_;
};

TEST_F(GrantRules, InputAndHeartbeatNeedAGrantAndRevokeNeedsASession) {
    EXPECT_EQ(error_code_of(input("A", 1, 1)), "PERMISSION_DENIED");
    EXPECT_EQ(error_code_of(heartbeat("A", 1)), "PERMISSION_DENIED");
    EXPECT_EQ(error_code_of(revoke("A", 1)), "WRONG_SESSION");
}

TEST_F(GrantRules, GrantWithEmptyOrOverlongSessionOrEpochZeroIsAnInvalidEvent) {
    const auto reply = grant("", 1);
    EXPECT_EQ(reply.at("error"),
              Json({{"code", "INVALID_EVENT"}, {"message", "The input event is invalid"}}));
    EXPECT_EQ(error_code_of(grant(std::string(129, 's'), 1)), "INVALID_EVENT");
    EXPECT_EQ(error_code_of(grant("A", 0)), "INVALID_EVENT");
    EXPECT_EQ(result_of(grant(std::string(128, 's'), 1)),
              Json({{"allowControl", true}, {"permissionEpoch", 1}}));
}

TEST_F(GrantRules, SameSessionNeedsAGreaterEpochAndStartsSequencesAfresh) {
    ASSERT_EQ(result_of(grant("A", 5)), Json({{"allowControl", true}, {"permissionEpoch", 5}}));
    EXPECT_EQ(result_of(input("A", 5, 1)), Json::object());
    EXPECT_EQ(error_code_of(grant("A", 5)), "STALE_EPOCH");
    EXPECT_EQ(error_code_of(grant("A", 4)), "STALE_EPOCH");
    EXPECT_EQ(result_of(grant("A", 6)).at("permissionEpoch"), 6);
    EXPECT_EQ(result_of(input("A", 6, 1)), Json::object());
}

TEST_F(GrantRules, ReplacedSessionIsRetiredForGood) {
    grant("A", 1);
    grant("B", 1);
    EXPECT_EQ(error_code_of(grant("A", 9)), "WRONG_SESSION");
    EXPECT_EQ(error_code_of(input("A", 1, 1)), "WRONG_SESSION");
}

TEST_F(GrantRules, At128DistinctSessionsNoFurtherSessionIsGranted) {
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(result_of(grant("s" + std::to_string(i), 1)).at("allowControl"), true) << i;
    }
    const auto reply = grant("s128", 1);
    EXPECT_EQ(reply.at("error"), Json({{"code", "PERMISSION_DENIED"},
                                       {"message", "Local input permission has not been granted"}}));
    // The held session is still served.
    EXPECT_EQ(result_of(grant("s127", 2)).at("permissionEpoch"), 2);
}

TEST_F(GrantRules, SequenceNumbersMustRiseAndARefusedEventLeavesItsNumberFree) {
    grant("A", 1);
    EXPECT_EQ(error_code_of(input("A", 1, 0)), "STALE_SEQUENCE");
    EXPECT_EQ(result_of(input("A", 1, 5)), Json::object());
    const auto repeated = input("A", 1, 5);
    EXPECT_EQ(repeated.at("error").at("message"), "An input sequence was repeated or arrived out of order");
    EXPECT_EQ(error_code_of(input("A", 1, 4)), "STALE_SEQUENCE");
    EXPECT_EQ(error_code_of(input("A", 1, 9, move_event(1.5, 0))), "INVALID_EVENT");
    EXPECT_EQ(result_of(input("A", 1, 9)), Json::object());
    EXPECT_EQ(result_of(input("A", 1, 18446744073709551615ull)), Json::object());
}

TEST_F(GrantRules, InputEpochMustEqualTheGrants) {
    grant("A", 3);
    EXPECT_EQ(error_code_of(input("A", 4, 1)), "STALE_EPOCH");
    EXPECT_EQ(error_code_of(input("A", 2, 1)), "STALE_EPOCH");
    EXPECT_EQ(error_code_of(input("B", 3, 1)), "WRONG_SESSION");
    EXPECT_EQ(error_code_of(heartbeat("A", 4)), "STALE_EPOCH");
    EXPECT_EQ(result_of(heartbeat("A", 3)), Json::object());
}

TEST_F(GrantRules, EventValuesOutsideTheirLimitsAreInvalid) {
    struct Case {
        Json event;
        bool valid;
    };
    const Case cases[] = {
        {move_event(0, 1), true},
        {move_event(-0.0, 0.5), true},
        {move_event(-0.001, 0), false},
        {move_event(0, 1.0001), false},
        {Json{{"kind", "pointer_down"}, {"button", 0}, {"x", 0.5}}, false},
        {Json{{"kind", "pointer_up"}, {"button", 0}, {"x", 0.5}, {"y", 2}}, false},
        {Json{{"kind", "pointer_up"}, {"button", 0}, {"x", 0.5}, {"y", 1}}, true},
        {Json{{"kind", "wheel"}, {"deltaX", 10000}, {"deltaY", -10000}}, true},
        {Json{{"kind", "wheel"}, {"deltaX", 0}, {"deltaY", -10000.5}}, false},
        {Json{{"kind", "wheel"}, {"deltaX", 1e300}, {"deltaY", 0}}, false},
        {key_event("key_down", std::string(64, 'C'), std::string(64, 'k')), true},
        {key_event("key_down", std::string(65, 'C'), ""), false},
        {key_event("key_up", "KeyA", std::string(65, 'k')), false},
        {Json{{"kind", "release_all"}}, true},
    };
    grant("A", 1);
    std::uint64_t seq = 0;
    for (const Case& c : cases) {
        const auto reply = input("A", 1, ++seq, c.event);
        if (c.valid) {
            EXPECT_TRUE(reply.at("ok").get<bool>()) << c.event.dump() << " " << reply.dump();
        } else {
            EXPECT_EQ(error_code_of(reply), "INVALID_EVENT") << c.event.dump();
        }
    }
}

TEST_F(GrantRules, RevokeDropsControlButKeepsTheSession) {
    grant("A", 2);
    EXPECT_EQ(error_code_of(revoke("A", 1)), "STALE_EPOCH");
    EXPECT_EQ(error_code_of(revoke("B", 2)), "WRONG_SESSION");
    EXPECT_EQ(result_of(revoke("A", 2)), Json({{"allowControl", false}}));
    EXPECT_EQ(result_of(revoke("A", 2)), Json({{"allowControl", false}}));
    EXPECT_EQ(error_code_of(input("A", 2, 1)), "PERMISSION_DENIED");
    EXPECT_EQ(result_of(revoke("A", 7)), Json({{"allowControl", false}}));
    EXPECT_EQ(error_code_of(grant("A", 7)), "STALE_EPOCH");
    EXPECT_EQ(result_of(grant("A", 8)).at("allowControl"), true);
}

TEST_F(GrantRules, GrantWithoutControlReleasesHeldInputAndRefusesInput) {
    grant("A", 1);
    input("A", 1, 1, button_event("pointer_down", 0));
    helper_.take_log();
    EXPECT_EQ(result_of(grant("A", 2, false)), Json({{"allowControl", false}, {"permissionEpoch", 2}}));
    EXPECT_EQ(helper_.take_log(), std::vector<std::string>{"button 0 up"});
    EXPECT_EQ(error_code_of(input("A", 2, 2)), "PERMISSION_DENIED");
    EXPECT_EQ(error_code_of(heartbeat("A", 2)), "PERMISSION_DENIED");
}

TEST_F(GrantRules, RenewingTheActiveGrantKeepsHeldInputAndAnyOtherGrantReleasesIt) {
    grant("A", 1);
    input("A", 1, 1, key_event("key_down", "ShiftLeft", "Shift"));
    ASSERT_EQ(helper_.take_log(), std::vector<std::string>{"key Shift down"});
    grant("A", 2);
    EXPECT_TRUE(helper_.take_log().empty());
    grant("B", 1);
    EXPECT_EQ(helper_.take_log(), std::vector<std::string>{"key Shift up"});
}

TEST_F(GrantRules, DisplayIdsAreCheckedAndAnUnknownDisplayDropsControl) {
    grant("A", 1);
    input("A", 1, 1, button_event("pointer_down", 2));
    helper_.take_log();
    auto with_display = [&](std::string_view id, std::uint64_t epoch) {
        Json request = grant_request("d", "A", epoch);
        request["displayId"] = id;
        return helper_.request(request);
    };
    EXPECT_EQ(with_display("", 2).at("error"),
              Json({{"code", "INVALID_REQUEST"}, {"message", "Invalid display id"}}));
    EXPECT_EQ(error_code_of(with_display(std::string(65, 'd'), 2)), "INVALID_REQUEST");
    EXPECT_TRUE(helper_.take_log().empty());
    EXPECT_EQ(
        with_display("HDMI-1", 2).at("error"),
        Json({{"code", "DISPLAY_UNAVAILABLE"}, {"message", "The selected display cannot be controlled"}}));
    EXPECT_EQ(helper_.take_log(), std::vector<std::string>{"button 2 up"});
    EXPECT_EQ(error_code_of(input("A", 1, 2)), "PERMISSION_DENIED");

    helper_.control({{"displays", {{{"id", "HDMI-1"}, {"width", 800}, {"height", 600}}}}});
    EXPECT_EQ(result_of(with_display("HDMI-1", 2)).at("allowControl"), true);
    EXPECT_EQ(helper_.take_log(), std::vector<std::string>{"display HDMI-1"});
}

TEST_F(GrantRules, BackEndRefusalOfControlIsTheAnswerAndChangesNothing) {
    grant("A", 1);
    helper_.control(
        {{"controlRefusal", {{"code", "CONSENT_REVOKED"}, {"message", "stopped from the indicator"}}}});
    EXPECT_EQ(grant("A", 2).at("error"),
              Json({{"code", "CONSENT_REVOKED"}, {"message", "stopped from the indicator"}}));
    EXPECT_EQ(result_of(input("A", 1, 1)), Json::object());
}

TEST(GrantWithoutBackEnd, ControlIsUnsupportedAndCapabilitiesSayWhy) {
    HelperProcess helper({.startCommands = {{{"unavailable", "no X display"}}}});
    const auto caps = result_of(helper.request({{"requestId", "c"}, {"type", "capabilities"}}));
    EXPECT_EQ(caps.at("supported"), false);
    EXPECT_EQ(caps.at("reason"), "Native input is unavailable: no X display");
    EXPECT_EQ(caps.at("guard"), "none");
    EXPECT_EQ(caps.at("width"), 0);
    EXPECT_EQ(helper.request(grant_request("g", "A", 1)).at("error"),
              Json({{"code", "UNSUPPORTED"}, {"message", "Native input is unavailable: no X display"}}));
    EXPECT_EQ(result_of(helper.request(grant_request("g", "A", 1, false))).at("allowControl"), false);
}

TEST(GrantWithoutBackEnd, UnreadableScreenMakesTheBackEndUnavailable) {
    HelperProcess helper({.startCommands = {{{"screen", {0, 0}}}}});
    const auto caps = result_of(helper.request({{"requestId", "c"}, {"type", "capabilities"}}));
    EXPECT_EQ(caps.at("reason"), "The interactive display could not be identified");
}

TEST(OtherRequests, CapabilitiesListProtectedProcessesAndBackEndExtras) {
    HelperProcess helper(
        {.args = {"--stdio", "--protect-pid", "7", "--protect-pid=3", "--protect-pid", "007"}});
    helper.control({{"extraCapabilities", {{"consent", "portal"}, {"platform", "x11-test"}}},
                    {"displays",
                     {{{"id", "DP-1"},
                       {"name", "Left"},
                       {"x", -800},
                       {"width", 800},
                       {"height", 600},
                       {"primary", true}}}}});
    const auto caps = result_of(helper.request({{"requestId", "c"}, {"type", "capabilities"}}));
    std::vector<int> expected{3, 7, getpid()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(caps.at("protectedPids"), Json(expected));
    EXPECT_EQ(caps.at("consent"), "portal");
    EXPECT_EQ(caps.at("platform"), "x11-test");
    EXPECT_EQ(caps.at("displays"), Json::parse(R"([{"height":600,"id":"DP-1","name":"Left","primary":true,
                                                   "width":800,"x":-800,"y":0}])"));
}

TEST(OtherRequests, ConsentHostWindowAndStopAnswers) {
    HelperProcess helper;
    EXPECT_EQ(helper.request({{"requestId", "c"}, {"type", "consent"}}).at("error"),
              Json({{"code", "UNSUPPORTED"},
                    {"message", "This desktop needs no separate consent for remote input"}}));
    EXPECT_EQ(helper.take_log(), std::vector<std::string>{"consent - 120000"});
    helper.control({{"consentResult", {{"restoreToken", "tok2"}}}});
    EXPECT_EQ(result_of(helper.request(
                  {{"requestId", "c"}, {"type", "consent"}, {"restoreToken", "tok"}, {"timeoutMs", 180000}})),
              Json({{"restoreToken", "tok2"}}));
    EXPECT_EQ(helper.take_log(), std::vector<std::string>{"consent tok 180000"});

    EXPECT_EQ(
        result_of(helper.request(
            {{"requestId", "w"}, {"type", "host_window"}, {"pointerInside", true}, {"focused", false}})),
        Json({{"used", false}}));
    EXPECT_EQ(helper.take_log(), std::vector<std::string>{"host_window inside unfocused"});

    EXPECT_EQ(result_of(helper.request({{"requestId", "s"}, {"type", "stop"}})), Json({{"stopped", true}}));
    EXPECT_EQ(helper.wait_exit(), 0);
}

}  // namespace
}  // namespace corvane::input::testing
