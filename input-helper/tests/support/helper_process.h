#pragma once
// Runs the built corvane-input as a child over pipes, the way the application does, and reads its
// replies, notices and (with the scripted fake back end) the log of what it injected. Waits for a
// reply, a log line or the exit stretch with the machine's time scale (corvane/testing/patience.h).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/line_channel.h"

namespace corvane::input::testing {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct HelperLaunch {
    std::vector<std::string> args{"--stdio"};
    // Run with the scripted fake back end (control and log pipes); otherwise the X11 back end.
    bool fake = true;
    // Fake commands that must be in place before the back end is created.
    std::vector<Json> startCommands;
    // Run the helper under "sh -c <wrapper>" with the helper's path as $0 and its arguments as $@.
    std::optional<std::string> shellWrapper;
};

class HelperProcess {
public:
    explicit HelperProcess(HelperLaunch launch = {});
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Writes raw bytes to the helper's standard input; false once the helper stopped reading.
    bool write_raw(std::string_view bytes);
    void send_line(std::string_view line) { write_raw(std::string(line) + "\n"); }
    // Sends the request as one compact line and returns the next reply line, parsed.
    Json request(const Json& request);
    std::optional<std::string> read_reply_line(std::chrono::milliseconds timeout = 5s);
    // The next reply, parsed; notices that come before it are kept in notices().
    Json read_reply(std::chrono::milliseconds timeout = 5s);
    const std::vector<Json>& notices() const { return notices_; }

    // A scripted fake command, applied before the next request is answered.
    void control(const Json& command);
    // Log lines of the fake until one equals expected (included); none when it did not come in time.
    std::optional<std::vector<std::string>> wait_for_log(std::string_view expected,
                                                         std::chrono::milliseconds timeout = 5s);
    // Log lines that arrive within the time (the fake logs before the reply is written).
    std::vector<std::string> take_log(std::chrono::milliseconds timeout = 20ms);
    std::string take_stderr(std::chrono::milliseconds timeout = 50ms);

    void close_stdin();
    // Stops reading replies for good: the helper's next write fails.
    void close_replies();
    void send_signal(int signal);
    // Exit code, or none when the helper did not exit in time (or ended by a signal: -signal).
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 5s);
    pid_t pid() const { return pid_; }
    int stdout_fd() const { return stdout_.fd(); }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int control_ = -1;
    LineChannel stdout_;
    LineChannel stderr_;
    LineChannel log_;
    std::optional<int> exitCode_;
    std::vector<Json> notices_;
};

// Compact one-line form, as the application writes requests.
std::string line_of(const Json& value);

// Builders of the common requests.
Json grant_request(std::string_view id, std::string_view session, std::uint64_t epoch,
                   bool allowControl = true);
Json input_request(std::string_view id, std::string_view session, std::uint64_t epoch, std::uint64_t seq,
                   Json event);
Json heartbeat_request(std::string_view id, std::string_view session, std::uint64_t epoch);
Json key_event(std::string_view kind, std::string_view code, std::string_view key);
Json button_event(std::string_view kind, int button);
Json move_event(double x, double y);

// The "result" of a successful reply, or the "error" code of a failed one.
Json result_of(const Json& reply);
std::string error_code_of(const Json& reply);

}  // namespace corvane::input::testing
