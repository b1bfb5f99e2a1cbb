#include "main/helper_main.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/stdin_reader.h"
#include "ipc/stdout_writer.h"
#include "lib/helper_state.h"
#include "lib/replies.h"
#include "lib/request_handler.h"
#include "main/args.h"
#include "main/parent_watch.h"
#include "main/platform_choice.h"
#include "main/shutdown_signals.h"

namespace corvane::input {
namespace {

constexpr auto kLineWait = std::chrono::milliseconds(50);
constexpr auto kWriterDrainLimit = std::chrono::milliseconds(100);
// How long a reply may wait for room when the writer is 32 replies behind. An application that
// stopped reading ends the helper either way; a writer thread that was merely scheduled late
// after a burst of requests does not.
constexpr auto kReplyRoomWait = std::chrono::milliseconds(100);

void write_stderr(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void write_notice(const std::string& text) {
    write_stderr("corvane-input: " + text + "\n");
}

class MonotonicMs {
public:
    std::uint64_t now() const {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return elapsed.count() < 0
                   ? 0
                   : static_cast<std::uint64_t>(
                         std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool is_stop_request(const Json& value) {
    if (!value.is_object()) {
        return false;
    }
    const auto type = value.find("type");
    return type != value.end() && type->is_string() && type->get_ref<const std::string&>() == "stop";
}

struct Loop {
    HelperState& state;
    LineQueue& lines;
    ReplyQueue& replies;
    const ShutdownSignals& signals;
    ParentWatch& parent;
    const MonotonicMs& clock;

    // Returns when the helper is to end.
    void run() {
        std::vector<Json> answered;
        for (;;) {
            if (signals.requested()) {
                return;
            }
            if (parent.parent_ended()) {
                write_notice("the parent process exited; stopping");
                return;
            }
            heartbeat_tick(state, clock.now());
            LineQueue::Taken taken = lines.pop_all_for(kLineWait);
            if (taken.closed) {
                return;
            }
            bool stopRequested = false;
            for (LineItem& item : taken.items) {
                answered.push_back(answer(item, stopRequested));
                if (stopRequested) {
                    break;
                }
            }
            // A writer that stays 32 replies behind, or is gone, ends the helper rather than stall it.
            if (replies.push_all_for(answered, kReplyRoomWait) != PushResult::Pushed || stopRequested) {
                return;
            }
        }
    }

    Json answer(const LineItem& item, bool& stopRequested) {
        if (const Json* value = std::get_if<Json>(&item)) {
            const std::uint64_t start = clock.now();
            Json reply = handle_request(state, *value, start);
            excuse_busy_time(state.grant, clock.now() - start);
            stopRequested = is_stop_request(*value) && reply.at("ok") == true;
            return reply;
        }
        const auto& error = std::get<LineError>(item);
        return build_error_reply(error.requestId, error_code::kInvalidRequest, error.message);
    }
};

std::vector<ProcessId> protected_ids(const ParentWatch& parent, const Options& options) {
    std::vector<ProcessId> ids;
    if (parent.parent()) {
        ids.push_back(*parent.parent());
    }
    ids.insert(ids.end(), options.protectIds.begin(), options.protectIds.end());
    return ids;
}

}  // namespace

int helper_main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = parse_args(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        write_stderr(*error + "\n" + kUsageText);
        return 2;
    }
    const Options& options = std::get<Options>(parsed);

    // A reader that went away must end the writer, not the process.
    signal(SIGPIPE, SIG_IGN);
    const std::unique_ptr<ShutdownSignals> signals = ShutdownSignals::install();
    if (!signals) {
        write_stderr("Cannot install the native input shutdown handler\n");
        return 1;
    }
    auto lines = std::make_shared<LineQueue>(kLineQueueCapacity);
    StdinReader reader(STDIN_FILENO, lines);
    auto replies = std::make_shared<ReplyQueue>(kReplyQueueCapacity);
    StdoutWriter writer(STDOUT_FILENO, replies);
    const MonotonicMs clock;
    ParentWatch parent = ParentWatch::find();
    const HoldAnnouncer announce_hold = [replies](std::uint64_t waitMs) {
        std::vector<Json> notice{build_hold_notice(waitMs)};
        replies->push_all_for(notice, kReplyRoomWait);
    };
    PlatformServices platform = open_platform(write_notice, announce_hold);
    HelperState state = new_helper_state(std::move(platform.backend), std::move(platform.probe),
                                         protected_ids(parent, options), write_notice);
    try {
        Loop{state, *lines, *replies, *signals, parent, clock}.run();
    } catch (...) {
        // Whatever went wrong, nothing stays pressed on the desktop.
        close_helper_state(state);
        throw;
    }
    state.grant.controlAllowed = false;
    release_held(state);
    replies->close_producer();
    writer.wait_finished(kWriterDrainLimit);
    close_helper_state(state);
    return 0;
}

}  // namespace corvane::input
