// Black-box: corvane-input as a process: command line, exit paths, bounded queues, and the
// heartbeat that releases held input when the application stops sending it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/helper_process.h"

namespace corvane::input::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Clock = std::chrono::steady_clock;

std::int64_t ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void hold_shift(HelperProcess& helper) {
    ASSERT_EQ(result_of(helper.request(grant_request("g", "S", 1))).at("allowControl"), true);
    ASSERT_EQ(
        result_of(helper.request(input_request("k", "S", 1, 1, key_event("key_down", "ShiftLeft", "Shift")))),
        Json::object());
    ASSERT_THAT(helper.take_log(), ElementsAre("key Shift down"));
}

TEST(CommandLine, BadArgumentsAreNamedWithTheUsageAndExitCode2) {
    std::vector<std::string> tooMany{"--stdio"};
    for (int i = 1; i <= 33; ++i) {
        tooMany.push_back("--protect-pid=" + std::to_string(i));
    }
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "--stdio is required"},
        {{"--protect-pid", "5"}, "--stdio is required"},
        {{"--stdio", "--stdio"}, "Unexpected argument --stdio"},
        {{"--help"}, "Unexpected argument --help"},
        {{"--stdio", "--protect-pid"}, "--protect-pid needs a process id"},
        {{"--stdio", "--protect-pid", "0"}, "Invalid process id 0"},
        {{"--stdio", "--protect-pid", "+5"}, "Invalid process id +5"},
        {{"--stdio", "--protect-pid", "2147483648"}, "Invalid process id 2147483648"},
        {{"--stdio", "--protect-pid", "00000000001"}, "Invalid process id 00000000001"},
        {{"--stdio", "--protect-pid="}, "Invalid process id "},
        {{"--protect-pid", "--stdio"}, "Invalid process id --stdio"},
        {{"--stdio", "--protect-pid-5"}, "Unexpected argument --protect-pid-5"},
        {tooMany, "Too many --protect-pid arguments"},
    };
    for (const auto& [args, error] : cases) {
        HelperProcess helper({.args = args});
        EXPECT_EQ(helper.wait_exit(), 2) << error;
        EXPECT_EQ(helper.take_stderr(),
                  error +
                      "\nUsage: corvane-input --stdio [--protect-pid <pid>]...\n"
                      "Private child-process IPC only; no network input service.\n"
                      "Remote button presses, wheel steps and keys never reach a window owned by a\n"
                      "protected process (the parent by default, plus each --protect-pid).\n");
    }
}

TEST(CommandLine, ThirtyTwoProcessIdsWithLeadingZerosAreAccepted) {
    std::vector<std::string> args{"--stdio", "--protect-pid", "007", "--protect-pid=2147483647"};
    for (int i = 0; i < 30; ++i) {
        args.push_back("--protect-pid=7");
    }
    HelperProcess helper({.args = args});
    const auto pids =
        result_of(helper.request({{"requestId", "c"}, {"type", "capabilities"}})).at("protectedPids");
    EXPECT_THAT(pids, Contains(7));
    EXPECT_THAT(pids, Contains(2147483647));
    EXPECT_EQ(pids.size(), 3u) << "the parent, 7 and 2147483647, each once";
}

TEST(Exit, StopAnswersReleasesAndEnds) {
    HelperProcess helper;
    hold_shift(helper);
    const auto start = Clock::now();
    EXPECT_EQ(result_of(helper.request({{"requestId", "shutdown"}, {"type", "stop"}})),
              Json({{"stopped", true}}));
    EXPECT_EQ(helper.wait_exit(), 0);
    EXPECT_LT(ms_since(start), 2500) << "ended by the request, not by the heartbeat's three seconds";
    EXPECT_THAT(helper.take_log(), ElementsAre("key Shift up"));
}

TEST(Exit, StopWithoutUsableIdIsAnsweredAndDoesNotEnd) {
    HelperProcess helper;
    EXPECT_EQ(error_code_of(helper.request({{"type", "stop"}})), "INVALID_REQUEST");
    EXPECT_EQ(helper.request({{"requestId", "c"}, {"type", "capabilities"}}).at("ok"), true);
    EXPECT_FALSE(helper.wait_exit(100ms).has_value());
}

TEST(Exit, EndOfInputAnswersQueuedLinesThenReleasesAndEnds) {
    HelperProcess helper;
    helper.send_line(line_of(grant_request("1", "S", 1)));
    helper.send_line(line_of(input_request("2", "S", 1, 1, button_event("pointer_down", 2))));
    helper.send_line(R"({"requestId":"3","type":"capabilities"})");
    helper.close_stdin();
    for (const char* id : {"1", "2", "3"}) {
        EXPECT_EQ(helper.read_reply().at("requestId"), id);
    }
    EXPECT_EQ(helper.wait_exit(), 0);
    EXPECT_THAT(helper.take_log(), ElementsAre("button 2 down", "button 2 up"));
    EXPECT_FALSE(helper.read_reply_line(100ms).has_value());
}

TEST(Exit, ShutdownSignalsReleaseAndEndWithoutNotice) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        HelperProcess helper;
        hold_shift(helper);
        helper.send_signal(signal);
        EXPECT_EQ(helper.wait_exit(), 0) << signal;
        EXPECT_THAT(helper.take_log(), ElementsAre("key Shift up"));
        EXPECT_EQ(helper.take_stderr(), "");
    }
}

TEST(Exit, ParentEndingEndsTheHelperWithANotice) {
    // The helper's parent is a shell that the test kills; the orphaned helper is handed to this
    // process, which can then wait for it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // (A background job's standard input would be /dev/null without the detour through fd 9.)
    HelperProcess parent({.shellWrapper = R"(exec 9<&0; "$0" "$@" <&9 9<&- & echo $!; exec sleep 60 9<&-)"});
    const auto helperPid = parent.read_reply_line();
    ASSERT_TRUE(helperPid.has_value());
    hold_shift(parent);
    kill(parent.pid(), SIGKILL);
    ASSERT_EQ(parent.wait_exit(), -SIGKILL);

    EXPECT_TRUE(parent.wait_for_log("key Shift up").has_value());
    int status = -1;
    const auto deadline = Clock::now() + 5s;
    while (waitpid(std::stoi(*helperPid), &status, WNOHANG) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(parent.take_stderr(), "corvane-input: the parent process exited; stopping\n");
}

TEST(Queues, LinesWrittenBeforeStartUpAreAnsweredInOrder) {
    HelperProcess helper;
    std::string lines;
    for (int i = 1; i <= 40; ++i) {
        lines += R"({"requestId":")" + std::to_string(i) +
                 R"(","type":"capabilities"})"
                 "\n";
    }
    helper.write_raw(lines);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(helper.read_reply().at("requestId"), std::to_string(i));
    }
}

TEST(Queues, ApplicationThatStopsReadingRepliesEndsTheHelper) {
    HelperProcess helper;
    hold_shift(helper);
    // The smallest pipe holds a page; after it and 32 queued replies the helper gives up.
    ASSERT_GT(fcntl(helper.stdout_fd(), F_SETPIPE_SZ, 4096), 0);
    std::string lines;
    for (int i = 0; i < 400; ++i) {
        lines += R"({"requestId":"x","type":"capabilities"})"
                 "\n";
    }
    helper.write_raw(lines);
    EXPECT_EQ(helper.wait_exit(), 0);
    EXPECT_THAT(helper.take_log(), ElementsAre("key Shift up"));
    int replies = 0;
    while (helper.read_reply_line(50ms)) {
        ++replies;
    }
    EXPECT_LT(replies, 400);
}

TEST(Queues, ApplicationThatClosedItsEndOfTheRepliesEndsTheHelper) {
    HelperProcess helper;
    hold_shift(helper);
    helper.close_replies();
    // The write that fails ends the writer; the reply after it finds no writer and ends the helper.
    std::optional<int> exitCode;
    for (int i = 0; i < 20 && !exitCode; ++i) {
        helper.send_line(R"({"requestId":"c","type":"capabilities"})");
        exitCode = helper.wait_exit(50ms);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_THAT(helper.take_log(), ElementsAre("key Shift up"));
}

TEST(Heartbeat, HeldInputIsReleasedThreeSecondsAfterTheGrantEvenWhileInputsFlowAndAnInputRearms) {
    HelperProcess helper;
    const auto granted = Clock::now();
    hold_shift(helper);
    std::uint64_t seq = 1;
    // Inputs up to shortly before the three seconds do not keep the grant alive...
    while (ms_since(granted) < 2600) {
        ASSERT_EQ(result_of(helper.request(input_request("m", "S", 1, ++seq, move_event(0.5, 0.5)))),
                  Json::object());
        EXPECT_THAT(helper.take_log(300ms), ElementsAre("move 960 540"));
    }
    ASSERT_TRUE(helper.wait_for_log("key Shift up", 2s).has_value());
    EXPECT_GE(ms_since(granted), 2950);
    // Three seconds after the grant, not after the last input (at 5.6 s or later).
    EXPECT_LT(ms_since(granted), 5500);

    // The grant stays: the next admitted input is performed and restarts the three seconds.
    const auto rearmed = Clock::now();
    EXPECT_EQ(
        result_of(helper.request(input_request("k", "S", 1, ++seq, key_event("key_down", "AltLeft", "Alt")))),
        Json::object());
    ASSERT_TRUE(helper.wait_for_log("key Alt up", 5s).has_value());
    EXPECT_GE(ms_since(rearmed), 2950);
}

TEST(Heartbeat, HeartbeatsKeepHeldInputAndItsReleaseFollowsTheLastOne) {
    HelperProcess helper;
    hold_shift(helper);
    // Besides the key: a character pressed as a key of the layout, and a button.
    ASSERT_EQ(result_of(helper.request(input_request("k", "S", 1, 2, key_event("key_down", "Digit1", "!")))),
              Json::object());
    ASSERT_EQ(result_of(helper.request(input_request("b", "S", 1, 3, button_event("pointer_down", 2)))),
              Json::object());
    ASSERT_THAT(helper.take_log(), ElementsAre("keycode 11 down", "button 2 down"));
    Clock::time_point lastHeartbeat;
    for (int i = 0; i < 4; ++i) {
        EXPECT_THAT(helper.take_log(900ms), IsEmpty());
        ASSERT_EQ(result_of(helper.request(heartbeat_request("h", "S", 1))), Json::object());
        lastHeartbeat = Clock::now();
    }
    EXPECT_THAT(helper.wait_for_log("button 2 up", 5s),
                ::testing::Optional(ElementsAre("key Shift up", "keycode 11 up", "button 2 up")));
    EXPECT_GE(ms_since(lastHeartbeat), 2950);
    EXPECT_LT(ms_since(lastHeartbeat), 5500);
    // An expired grant is never refused as expired: the next heartbeat simply re-arms it.
    EXPECT_EQ(result_of(helper.request(heartbeat_request("h", "S", 1))), Json::object());
}

}  // namespace
}  // namespace corvane::input::testing
