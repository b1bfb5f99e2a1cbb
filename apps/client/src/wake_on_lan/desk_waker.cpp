// The waker role: asking the service to wake another desk of the account and following the wake
// until that desk is online.
#include "wake_on_lan/wake_on_lan.h"
#include "wake_on_lan/wol_requests.h"

#include <exception>

#include "core/errors.h"
#include "wake_on_lan/wake_texts.h"

namespace corvane::wol {

namespace {

struct WakeState {
    QString state = QStringLiteral("sending");
    QString reason;
    bool online = false;
};

QString textAt(const nlohmann::ordered_json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

nlohmann::ordered_json objectAt(const nlohmann::ordered_json& value, const char* key) {
    if (!value.is_object()) {
        return nlohmann::ordered_json::object();
    }
    const auto it = value.find(key);
    return it != value.end() && it->is_object() ? *it : nlohmann::ordered_json::object();
}

}  // namespace

bool WakeOnLan::current(const Lifetime::Watch& watch, const QString& deviceId, int run) const {
    return watch && wakeRuns_.value(deviceId) == run;
}

bool WakeOnLan::setPhase(const QString& deviceId, int run, WakePhase phase, const QString& text) {
    if (wakeRuns_.value(deviceId) != run) {
        return false;
    }
    wakes_.insert(deviceId, DeskWake{phase, text, port_.now()});
    port_.notify();
    return true;
}

// After every pause the run first checks that this component still exists and that no newer run
// of the same desk took over; the port's calls travel as copies held by the run.
QCoro::Task<> WakeOnLan::wake(AccountDevice device, std::function<QCoro::Task<>()> afterOnline) {
    const auto watch = lifetime_.watch();
    const auto api = port_.api;
    const auto sleep = port_.sleep;
    const QString id = device.deviceId;
    if (const auto it = wakes_.constFind(id); it != wakes_.constEnd() && isBusy(it->phase)) {
        co_return;
    }
    const int run = ++wakeRuns_[id];
    const QString name = device.name.isEmpty() ? QStringLiteral("This desk") : device.name;
    setPhase(id, run, WakePhase::Asking, QStringLiteral("Asking the service to wake %1…").arg(name));

    Json answer;
    std::exception_ptr refusal;
    try {
        const Json body{{"deviceId", id.toStdString()}};
        answer = co_await api(kPost, kWakePath, body, true);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!current(watch, id, run)) {
        co_return;
    }
    if (refusal) {
        setPhase(id, run, WakePhase::Refused, wakeErrorText(refusal));
        co_return;
    }
    const Json wake = objectAt(answer, "wake");
    QString helper = textAt(objectAt(wake, "helper"), "name").trimmed();
    if (helper.isEmpty()) {
        helper = QStringLiteral("another desk");
    }
    const auto wakeId = wake.find("wakeId");
    if (wakeId == wake.end() || !wakeId->is_string()) {
        setPhase(id, run, WakePhase::Refused,
                 QStringLiteral("The wake signal could not be sent. Try again."));
        co_return;
    }
    const QString path = QStringLiteral("/v1/wake/") + QString::fromStdString(wakeId->get<std::string>());
    if (!setPhase(id, run, WakePhase::Sending, wakeSendingText(helper))) {
        co_return;
    }

    WakeState state;
    const auto sendingUntil = port_.now() + kSendingFor;
    while (true) {
        try {
            const Json polled = objectAt(co_await api(kGet, path, std::nullopt, true), "wake");
            if (const auto s = polled.find("state"); s != polled.end() && s->is_string()) {
                state.state = QString::fromStdString(s->get<std::string>());
            }
            state.reason = textAt(polled, "reason");
            state.online = polled.value("online", nlohmann::ordered_json()) == true;
        } catch (const ApiError& e) {
            if (e.code == QStringLiteral("WAKE_NOT_FOUND")) {
                state.state = QStringLiteral("no_answer");
            }
        } catch (const std::exception&) {
            // One lost poll; the deadline ends the run.
        }
        if (!current(watch, id, run)) {
            co_return;
        }
        if (state.state != QLatin1String("sending") || state.online || port_.now() >= sendingUntil) {
            break;
        }
        co_await sleep(kSendingPoll);
        if (!current(watch, id, run)) {
            co_return;
        }
    }

    if (!state.online) {
        if (state.state == QLatin1String("failed")) {
            setPhase(id, run, WakePhase::Failed, wakeFailedText(helper, state.reason));
            co_return;
        }
        if (state.state != QLatin1String("sent")) {
            setPhase(id, run, WakePhase::Failed, wakeNoAnswerText(helper));
            co_return;
        }
        if (!setPhase(id, run, WakePhase::Sent, wakeSentText(helper))) {
            co_return;
        }
        const auto sentUntil = port_.now() + kSentFor;
        while (!state.online && port_.now() < sentUntil) {
            co_await sleep(kSentPoll);
            if (!current(watch, id, run)) {
                co_return;
            }
            try {
                const Json polled = objectAt(co_await api(kGet, path, std::nullopt, true), "wake");
                state.online = polled.value("online", nlohmann::ordered_json()) == true;
            } catch (const std::exception&) {
                // One lost poll; the deadline ends the run.
            }
            if (!current(watch, id, run)) {
                co_return;
            }
        }
    }

    if (!state.online) {
        setPhase(id, run, WakePhase::StillOffline, wakeStillOfflineText(name));
        co_return;
    }
    if (!setPhase(id, run, WakePhase::Online, wakeOnlineText(name)) || !afterOnline) {
        co_return;
    }
    try {
        co_await afterOnline();
    } catch (const std::exception&) {
        // Waking worked; what follows is the caller's.
    }
}

bool WakeOnLan::forgetEndedWakes(const QList<AccountDevice>& devices, milliseconds refreshStart) {
    bool removed = false;
    for (const auto& device : devices) {
        const auto it = wakes_.constFind(device.deviceId);
        if (device.status == QLatin1String("online") || it == wakes_.constEnd() ||
            it->phase != WakePhase::Online || it->at > refreshStart) {
            continue;
        }
        ++wakeRuns_[device.deviceId];
        wakes_.remove(device.deviceId);
        removed = true;
    }
    return removed;
}

}  // namespace corvane::wol
