// The helper role: magic packets on this desk's network when the service asks for them.
#include "wake_on_lan/wake_on_lan.h"
#include "wake_on_lan/wol_requests.h"

namespace corvane::wol {

namespace {

constexpr qsizetype kLongestWakeId = 128;

// The wake id of a message that is not acceptable otherwise, when it still names a wake.
std::optional<QString> usableWakeId(const nlohmann::ordered_json& message) {
    if (!message.is_object()) {
        return std::nullopt;
    }
    const auto id = message.find("wakeId");
    if (id == message.end() || !id->is_string()) {
        return std::nullopt;
    }
    const auto wakeId = QString::fromStdString(id->get<std::string>());
    if (wakeId.isEmpty() || wakeId.size() > kLongestWakeId) {
        return std::nullopt;
    }
    return wakeId;
}

WolSendResult nothingSent() {
    return {0, QStringLiteral("socket_error")};
}

std::optional<QString> badRequest() {
    return QStringLiteral("bad_request");
}

}  // namespace

QCoro::Task<> WakeOnLan::handleWake(Json message) {
    const auto watch = lifetime_.watch();
    const auto push = parseWakePush(message);
    if (!push) {
        if (const auto wakeId = usableWakeId(message)) {
            co_await report(*wakeId, false, badRequest());
        }
        co_return;
    }
    // A network that merely holds this desk's address could reach past its own: a neighbour's
    // address pushed as a small network would get the packets straight.
    if (!port_.ownNetworks().contains(push->network)) {
        co_await report(push->wakeId, false, badRequest());
        co_return;
    }
    if (!pacer_.admit(push->macs, port_.now())) {
        co_await report(push->wakeId, false, QStringLiteral("not_sent"));
        co_return;
    }
    WolSendResult result = nothingSent();
    MagicSendOptions defaults;
    try {
        result =
            co_await sendMagicPackets(push->macs, push->network, port_.packetSocket(), std::move(defaults));
    } catch (const std::exception&) {
        // Counted as a socket error.
    }
    if (!watch) {
        co_return;
    }
    if (result.count > 0) {
        lastSent_ = port_.now();
        port_.notify();
    }
    co_await report(push->wakeId, result.count > 0, result.reason);
}

QCoro::Task<> WakeOnLan::report(QString wakeId, bool sent, std::optional<QString> reason) {
    Json body{{"wakeId", wakeId.toStdString()}, {"sent", sent}};
    if (!sent && reason) {
        body["reason"] = reason->toStdString();
    }
    const auto api = port_.api;
    try {
        co_await api(kPost, kReportPath, body, false);
    } catch (const std::exception&) {
        // The service ends the wake by its own deadline.
    }
}

}  // namespace corvane::wol
