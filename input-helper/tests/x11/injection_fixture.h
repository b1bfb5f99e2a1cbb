#pragma once
// Under Xvfb: a focused window of another client that records what reaches it, and the real
// corvane-input granted control over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/helper_process.h"
#include "x11/fake_desktop_bus.h"
#include "x11/recorder_process.h"

namespace corvane::input::testing {

// The recorder's window covers pixels 100..499 and 100..399 of the 1920x1080 screen.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr double kInsideX = 0.15;  // pixel 288
constexpr double kInsideY = 0.2;   // pixel 216

inline const Json kPerformed = Json::object();

class X11Injection : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no DISPLAY";
        }
        recorder_.emplace(kLeft, kTop, 400, 300, std::vector<std::string>{"focus"});
        ASSERT_TRUE(recorder_->ready());
    }
    // What a test still holds is let go and the helper stops on its own, so that nothing held
    // reaches the next test.
    void TearDown() override {
        if (helper_ && !helper_->wait_exit(std::chrono::milliseconds(0))) {
            send(Json{{"kind", "release_all"}});
            helper_->close_stdin();
            EXPECT_EQ(helper_->wait_exit(), 0);
        }
    }

    void start_helper(std::vector<std::string> args = {"--stdio"}) {
        helper_.emplace(HelperLaunch{.args = std::move(args), .fake = false});
        caps_ = result_of(helper_->request({{"requestId", "c"}, {"type", "capabilities"}}));
        ASSERT_EQ(caps_.at("supported"), true) << caps_.dump();
        ASSERT_EQ(caps_.at("guard"), "x11");
        ASSERT_EQ(result_of(helper_->request(grant_request("g", "S", 1))).at("allowControl"), true);
    }

    Json send(Json event) {
        const Json reply = helper_->request(input_request("i", "S", 1, ++seq_, std::move(event)));
        return reply.value("ok", false) ? reply.at("result") : reply;
    }
    Json key(std::string_view kind, std::string_view code, std::string_view key) {
        return send(key_event(kind, code, key));
    }

    // A bare X server: no desktop services to ask about a lock (desktop_probe_test.cpp asks them),
    // so no wait for their answer holds input back.
    BusEnvironment noBus_{"unix:path=/nonexistent/corvane-no-bus"};
    std::optional<RecorderProcess> recorder_;
    std::optional<HelperProcess> helper_;
    Json caps_;  // the last started helper's capabilities
    std::uint64_t seq_ = 0;
};

}  // namespace corvane::input::testing
