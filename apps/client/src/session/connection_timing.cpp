#include "session/connection_timing.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace corvane {

std::optional<long long> wholeNumber(const nlohmann::ordered_json& value) {
    constexpr double kLimit = 9007199254740991.0;  // 2^53 - 1
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<unsigned long long>() > static_cast<unsigned long long>(kLimit)) {
            return std::nullopt;
        }
        const long long n = value.get<long long>();
        return std::llabs(n) <= static_cast<long long>(kLimit) ? std::optional<long long>(n) : std::nullopt;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= kLimit) {
            return static_cast<long long>(d);
        }
    }
    return std::nullopt;
}

int validGrace(const nlohmann::ordered_json& value) {
    const auto n = wholeNumber(value);
    return n && *n >= 10 && *n <= 30 ? static_cast<int>(*n) : 0;
}

milliseconds liveWatchdogFor(int graceSeconds) {
    if (graceSeconds < 10 || graceSeconds > 30) {
        return milliseconds(15000);
    }
    return std::min(milliseconds((graceSeconds - 5) * 1000), milliseconds(15000));
}

milliseconds liveHeartbeatFor(int graceSeconds) {
    return milliseconds(liveWatchdogFor(graceSeconds).count() / 3);
}

int idleTickDivisor(milliseconds period) {
    const double ratio = 10000.0 / static_cast<double>(std::max<long long>(1, period.count()));
    return std::max(1, static_cast<int>(std::lround(ratio)));  // lround rounds halves away from zero
}

milliseconds reconnectDelay(int attempts) {
    static constexpr int kSeconds[] = {1, 2, 5, 10, 30};
    return milliseconds(kSeconds[std::clamp(attempts, 0, 4)] * 1000);
}

milliseconds holdReconnectDelay(int attempts, const std::function<double()>& random) {
    static constexpr int kMs[] = {500, 1000, 1000, 2000};
    const int base = kMs[std::clamp(attempts - 1, 0, 3)];
    return milliseconds(std::lround(base * (0.75 + 0.5 * random())));
}

double sharedRandom() {
    return QRandomGenerator::global()->generateDouble();
}

}  // namespace corvane
