#include "wol/wake_service.h"

#include <algorithm>

#include "protocol/body_reader.h"
#include "util/secrets.h"

namespace corvane::service {

namespace {

constexpr std::size_t kLongestWakeId = 128;
constexpr std::size_t kLongestReason = 32;
constexpr qint64 kMinute = 60'000;

ApiError wakeNotFound() {
    return ApiError(404, "WAKE_NOT_FOUND", "This wake is not known.");
}

}  // namespace

WakeService::WakeService(DeviceStore& devices, WolStore& targets, DeskLink& desks, const Clock& clock,
                         WakeLimits limits)
    : devices_(devices),
      targets_(targets),
      desks_(desks),
      clock_(clock),
      limits_(limits),
      perAccount_(limits.perAccountPerMinute, kMinute),
      repeats_(1, limits.repeatMs) {}

Json WakeService::start(const std::string& accountId, const std::string& deviceId) {
    const qint64 now = clock_.nowMs();
    const auto target = devices_.byId(deviceId);
    if (!target || target->accountId != accountId) {
        throw ApiError(404, code::kNotFound, "This desk is not one of your account's.");
    }
    const auto stored = targets_.of(deviceId);
    if (!stored) {
        throw ApiError(409, "WOL_NOT_STORED", "This desk does not allow Wake-on-LAN.");
    }
    if (desks_.isOnline(deviceId)) {
        throw ApiError(409, "DEVICE_ONLINE", "This desk is online already.");
    }
    if (auto verdict = repeats_.peek(deviceId, now); !verdict.allowed) {
        throw std::move(ApiError(429, code::kRateLimited, "This desk was sent a wake signal a moment ago.")
                            .cause("wake_repeat")
                            .retryAfter(retryAfterSeconds(verdict.retryAfterMs)));
    }
    if (auto verdict = perAccount_.tryAcquire(accountId, now); !verdict.allowed) {
        throw std::move(ApiError(429, code::kRateLimited, "Your account sent too many wake signals.")
                            .cause("wake_account")
                            .retryAfter(retryAfterSeconds(verdict.retryAfterMs)));
    }
    const DeviceRecord* helper = nullptr;
    const auto candidates = devices_.byAccount(accountId);
    for (const DeviceRecord& desk : candidates) {
        if (desk.id == deviceId || desk.signedOut || desk.blocked || !desks_.isOnline(desk.id)) {
            continue;
        }
        const auto own = targets_.of(desk.id);
        if (own && own->network == stored->network) {
            helper = &desk;
            break;
        }
    }
    if (helper == nullptr) {
        throw ApiError(
            409, "WOL_NO_HELPER",
            "No other desk of your account is online on the same network to send the wake signal.");
    }
    repeats_.record(deviceId, now);
    forgetOld(now);
    const std::string wakeId = newUuid();
    wakes_[wakeId] = Wake{accountId, deviceId, helper->id, "sending", "", now};
    Json macs = Json::array();
    for (const std::string& mac : stored->macs) {
        macs.push_back(mac);
    }
    desks_.send(helper->id,
                {{"type", "wol.wake"}, {"wakeId", wakeId}, {"macs", macs}, {"network", stored->network}});
    return {{"wake", {{"wakeId", wakeId}, {"helper", {{"name", helper->name}}}}}};
}

Json WakeService::state(const std::string& accountId, const std::string& wakeId) {
    forgetOld(clock_.nowMs());
    const auto it = wakes_.find(wakeId);
    if (it == wakes_.end() || it->second.accountId != accountId) {
        throw wakeNotFound();
    }
    Wake& wake = it->second;
    // A helper that left before it reported will not report any more.
    if (wake.state == "sending" && !desks_.isOnline(wake.helperId)) {
        wake.state = "no_answer";
    }
    return {{"wake",
             {{"state", wake.state}, {"reason", wake.reason}, {"online", desks_.isOnline(wake.targetId)}}}};
}

void WakeService::report(const std::string& helperDeviceId, const Json& body) {
    const BodyReader reader(body);
    const std::string wakeId = reader.text("wakeId", kLongestWakeId);
    const bool sent = reader.boolean("sent");
    const std::string reason = reader.optionalText("reason", kLongestReason).value_or("");
    const auto it = wakes_.find(wakeId);
    if (it == wakes_.end() || it->second.helperId != helperDeviceId || it->second.state != "sending") {
        throw wakeNotFound();
    }
    it->second.state = sent ? "sent" : "failed";
    it->second.reason = sent ? "" : reason;
}

void WakeService::forgetOld(qint64 now) {
    std::erase_if(wakes_, [&](const auto& entry) { return now - entry.second.startedAt >= limits_.keepMs; });
    while (wakes_.size() >= limits_.kept) {
        const auto oldest = std::min_element(wakes_.begin(), wakes_.end(), [](const auto& a, const auto& b) {
            return a.second.startedAt < b.second.startedAt;
        });
        wakes_.erase(oldest);
    }
    perAccount_.forgetIdle(now);
    repeats_.forgetIdle(now);
}

}  // namespace corvane::service
