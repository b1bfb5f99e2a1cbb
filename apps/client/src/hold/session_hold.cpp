#include "hold/session_hold.h"

#include <QStringList>

#include "session/resume.h"
#include "session/session_record.h"

namespace corvane {

namespace {

const QString kRestartingLine =
    QStringLiteral("The Corvane service is restarting. The session continues meanwhile.");
const QString kLostLine =
    QStringLiteral("Lost the connection to the Corvane service. The session continues while it reconnects.");
constexpr std::chrono::milliseconds kTickPeriod(250);
constexpr std::chrono::milliseconds kAwayShownAfter(3000);
constexpr std::chrono::milliseconds kReconnectedShown(3000);
constexpr std::chrono::milliseconds kCountdownFrom(10000);

}  // namespace

SessionHold::SessionHold(const MonotonicClock& clock, HoldPort port) : clock_(clock), port_(std::move(port)) {
    timer_.setSingleShot(true);
    QObject::connect(&lineTicker_, &QTimer::timeout, &lineTicker_, [this] { lineTick(); });
}

void SessionHold::start(const QString& sessionId, bool serviceRestarting, milliseconds deadline) {
    heldSessionId_ = sessionId;
    serviceRestarting_ = serviceRestarting;
    deadline_ = deadline;
    timer_.stop();
    QObject::disconnect(&timer_, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, sessionId] { port_.expired(sessionId); });
    timer_.start(std::max(milliseconds(0), deadline - clock_.now()));
    const nlohmann::ordered_json lost = {{"v", 1}, {"type", "signaling"}, {"state", "lost"}};
    port_.sendControl(lost);
    syncLineTicker();
}

void SessionHold::clear() {
    heldSessionId_.reset();
    timer_.stop();
    deadline_.reset();
    serviceRestarting_ = false;
}

void SessionHold::forgetPartner() {
    partnerAway_.reset();
    partnerSignalLost_ = false;
    partnerSignalLostAt_.reset();
    reconnectedAt_.reset();
    syncLineTicker();
}

void SessionHold::resumed(std::optional<PartnerAway> partnerAway) {
    partnerAway_ = std::move(partnerAway);
    const nlohmann::ordered_json back = {{"v", 1}, {"type", "signaling"}, {"state", "back"}};
    port_.sendControl(back);
    reconnectedAt_ = clock_.now();
    syncLineTicker();
}

QString SessionHold::holdingDisplay() const {
    return serviceRestarting_ ? kRestartingLine : kLostLine;
}

void SessionHold::partnerSignaling(const nlohmann::ordered_json& message) {
    const QString state = textOf(message, "state");
    if (state == QLatin1String("lost")) {
        partnerSignalLost_ = true;
        if (!partnerSignalLostAt_) {
            partnerSignalLostAt_ = clock_.now();
        }
    } else if (state == QLatin1String("back")) {
        partnerSignalLost_ = false;
        partnerSignalLostAt_.reset();
    }
    syncLineTicker();
    port_.changed();
}

void SessionHold::partnerAwayFor(const QString& role, milliseconds grace) {
    const milliseconds at = clock_.now();
    partnerAway_ = PartnerAway{role, at, at + grace};
    syncLineTicker();
}

void SessionHold::partnerBack() {
    partnerAway_.reset();
    partnerSignalLost_ = false;
    partnerSignalLostAt_.reset();
    syncLineTicker();
}

void SessionHold::syncLineTicker() {
    if (!heldSessionId_ && !partnerAway_ && !partnerSignalLost_ && !reconnectedAt_) {
        lineTicker_.stop();
        return;
    }
    if (!lineTicker_.isActive()) {
        lineTicker_.start(kTickPeriod);
    }
}

void SessionHold::lineTick() {
    const milliseconds at = clock_.now();
    if (heldSessionId_ && deadline_ && at >= *deadline_) {
        port_.expired(*heldSessionId_);
    }
    if (reconnectedAt_ && at - *reconnectedAt_ >= kReconnectedShown) {
        reconnectedAt_.reset();
    }
    const QString signature =
        QStringList{holdLine().value_or(QString()), partnerAwayLine().value_or(QString()),
                    reconnectedRecently() ? QStringLiteral("1") : QStringLiteral("0"),
                    port_.peerInterrupted() ? QStringLiteral("1") : QStringLiteral("0")}
            .join(QLatin1Char('|'));
    if (signature != lastLine_) {
        lastLine_ = signature;
        port_.changed();
    }
    syncLineTicker();
}

std::optional<QString> SessionHold::holdLine() const {
    if (!heldSessionId_ || !deadline_ || !port_.hasSession()) {
        return std::nullopt;
    }
    QStringList parts{holdingDisplay()};
    if (port_.hosting()) {
        parts << QStringLiteral("Sharing continues. Stop ends the session now.");
    }
    const milliseconds left = *deadline_ - clock_.now();
    if (left > milliseconds(0) && left <= kCountdownFrom) {
        parts << holdCountdown(countdownSeconds(left));
    }
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> SessionHold::partnerAwayLine() const {
    if (!port_.live() || heldSessionId_ || port_.peerInterrupted()) {
        return std::nullopt;
    }
    std::optional<milliseconds> since;
    if (partnerAway_) {
        since = partnerAway_->since;
    }
    if (partnerSignalLost_ && partnerSignalLostAt_) {
        since = since ? std::min(*since, *partnerSignalLostAt_) : *partnerSignalLostAt_;
    }
    const milliseconds at = clock_.now();
    if (!since || at - *since < kAwayShownAfter) {
        return std::nullopt;
    }
    QString line = partnerAwayText(port_.partnerName().value_or(QString()));
    if (partnerAway_) {
        const milliseconds left = partnerAway_->until - at;
        if (left > milliseconds(0) && left <= kCountdownFrom) {
            line += QLatin1Char(' ') + partnerAwayCountdown(countdownSeconds(left));
        }
    }
    return line;
}

bool SessionHold::reconnectedRecently() const {
    return reconnectedAt_ && port_.hasSession() && clock_.now() - *reconnectedAt_ < kReconnectedShown;
}

}  // namespace corvane
