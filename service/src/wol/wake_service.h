#pragma once
// Waking a sleeping desk of an account through another desk of that account that is online on the
// same network: the service picks the helper, sends it "wol.wake" and keeps what it reports.
#include <QtGlobal>
#include <map>
#include <string>

#include "protocol/api_error.h"
#include "sessions/desk_link.h"
#include "store/device_store.h"
#include "store/wol_store.h"
#include "util/clock.h"
#include "util/window_limiter.h"

namespace corvane::service {

struct WakeLimits {
    int perAccountPerMinute = 10;
    qint64 repeatMs = 30'000;  // between two wakes of one desk
    qint64 keepMs = 600'000;   // how long a wake can be looked up
    std::size_t kept = 1024;   // wakes held at once; the oldest goes first
};

class WakeService {
public:
    WakeService(DeviceStore& devices, WolStore& targets, DeskLink& desks, const Clock& clock,
                WakeLimits limits = {});

    // {"wake": {"wakeId", "helper": {"name"}}}
    Json start(const std::string& accountId, const std::string& deviceId);
    // {"wake": {"state", "reason", "online"}}; 404 WAKE_NOT_FOUND for another account's or an old one.
    Json state(const std::string& accountId, const std::string& wakeId);
    // The helper's outcome; 404 WAKE_NOT_FOUND unless the wake was sent to this desk.
    void report(const std::string& helperDeviceId, const Json& body);

private:
    struct Wake {
        std::string accountId;
        std::string targetId;
        std::string helperId;
        std::string state = "sending";
        std::string reason;
        qint64 startedAt = 0;
    };
    void forgetOld(qint64 now);

    DeviceStore& devices_;
    WolStore& targets_;
    DeskLink& desks_;
    const Clock& clock_;
    WakeLimits limits_;
    WindowLimiter perAccount_;
    WindowLimiter repeats_;
    std::map<std::string, Wake> wakes_;
};

}  // namespace corvane::service
