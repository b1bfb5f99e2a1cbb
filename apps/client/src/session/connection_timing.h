#pragma once
// The timing rules of the signalling connection: heartbeat, watchdog and reconnect delays. The
// service's grace is the time it keeps a session whose desk lost its socket; the client beats
// often enough that the service never has to use it while the socket is fine.
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

using std::chrono::milliseconds;

// A whole number: an integer, or a finite real without fraction within ±(2^53 − 1).
std::optional<long long> wholeNumber(const nlohmann::ordered_json& value);
// The grace in seconds when it is a whole number in 10..30, else 0.
int validGrace(const nlohmann::ordered_json& value);

milliseconds liveWatchdogFor(int graceSeconds);
milliseconds liveHeartbeatFor(int graceSeconds);
constexpr milliseconds idleWatchdog{30000};
// Without a live session a heartbeat goes on every n-th tick, about every 10 s.
int idleTickDivisor(milliseconds period);

milliseconds reconnectDelay(int attempts);
// While a session is held the desk tries again quickly, with jitter; random() gives [0, 1].
milliseconds holdReconnectDelay(int attempts, const std::function<double()>& random);
double sharedRandom();

}  // namespace corvane
