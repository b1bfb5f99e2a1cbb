#include "session/resume.h"

#include <cmath>

#include "corvane/json/strict.h"
#include "session/connection_timing.h"
#include "session/session_record.h"
#include "wire/end_reason_labels.h"
#include "wire/end_reasons.h"
#include "wire/names.h"

namespace corvane {

using Json = nlohmann::ordered_json;

qint64 holdDeadline(qint64 nowMs, qint64 lastIncomingMs, const Json& grace) {
    const int seconds = validGrace(grace);
    if (seconds == 0) {
        return 0;
    }
    return std::min(nowMs - 5000, lastIncomingMs) + seconds * 1000LL;
}

ResumeClaim resumeClaim(const QStringList& heldIds, bool multiOffered) {
    ResumeClaim claim;
    if (heldIds.isEmpty()) {
        return claim;
    }
    claim.resume = heldIds.first();
    if (multiOffered && heldIds.size() > 1) {
        claim.resumeMore = heldIds.mid(1);
    }
    return claim;
}

std::optional<Json> resumeAnswerFor(const Json& authenticated, const QStringList& claimedIds,
                                    const std::optional<QString>& id) {
    if (!id || !claimedIds.contains(*id) || !authenticated.is_object()) {
        return std::nullopt;
    }
    if (*id == claimedIds.first()) {
        const Json* answer = json::member(authenticated, "resume");
        return answer != nullptr ? std::optional<Json>(*answer) : std::nullopt;
    }
    const Json* more = json::member(authenticated, "resumeMore");
    if (more == nullptr || !more->is_array()) {
        return std::nullopt;
    }
    for (const Json& entry : *more) {
        if (entry.is_object() && textOf(entry, "sessionId") == *id) {
            return entry;
        }
    }
    return std::nullopt;
}

QString ResumeOutcome::toString() const {
    switch (kind) {
        case Kind::Tampered:
            return QStringLiteral("ResumeOutcome(tampered)");
        case Kind::Resumed:
            return QStringLiteral("ResumeOutcome(resumed, peerAway: %1, peerGraceSeconds: %2)")
                .arg(peerAway ? QStringLiteral("true") : QStringLiteral("false"),
                     peerGraceSeconds ? QString::number(*peerGraceSeconds) : QStringLiteral("none"));
        case Kind::Over:
            break;
    }
    return QStringLiteral("ResumeOutcome(over, %1, %2)")
        .arg(reason, endedBy.value_or(QStringLiteral("none")));
}

namespace {

QString idText(const Json& object, const char* key) {
    const Json* value = json::member(object, key);
    if (value == nullptr) {
        return {};
    }
    if (value->is_string()) {
        return QString::fromStdString(value->get<std::string>());
    }
    return value->is_null() ? QString() : QString::fromStdString(value->dump());
}

bool isTrue(const Json* value) {
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

}  // namespace

ResumeOutcome resumeOutcome(const Json& answer, const Json& expected, const QString& role) {
    const char* own = role == QLatin1String("host") ? "hostDeviceId" : "controllerDeviceId";
    const char* other = role == QLatin1String("host") ? "controllerDeviceId" : "hostDeviceId";
    const QString expectedId = idText(expected, "id");
    ResumeOutcome outcome;
    if (answer.is_object() && isTrue(json::member(answer, "resumed"))) {
        outcome.kind = ResumeOutcome::Kind::Tampered;
        const Json* session = json::member(answer, "session");
        if (session == nullptr || !session->is_object() || idText(answer, "sessionId") != expectedId ||
            idText(*session, "id") != expectedId || sessionModeOf(*session) != sessionModeOf(expected) ||
            idText(*session, own) != idText(expected, own) ||
            idText(*session, other) != idText(expected, other)) {
            return outcome;
        }
        outcome.kind = ResumeOutcome::Kind::Resumed;
        outcome.session = *session;
        outcome.peerAway = isTrue(json::member(answer, "peerAway"));
        if (outcome.peerAway) {
            const Json* grace = json::member(answer, "peerGraceSeconds");
            outcome.peerGraceSeconds = graceLeft(grace != nullptr ? *grace : Json());
        }
        return outcome;
    }
    QString reason;
    if (answer.is_object()) {
        const Json* given = json::member(answer, "reason");
        if (given != nullptr && given->is_string()) {
            reason = endReasonText(QString::fromStdString(given->get<std::string>()));
        }
    }
    if (!reason.isEmpty()) {
        const Json* ender = json::member(answer, "endedBy");
        outcome.endedBy = endedByRole(ender != nullptr ? *ender : Json());
    }
    outcome.reason = reason.isEmpty() ? QStringLiteral("connection_lost") : reason;
    return outcome;
}

QString sessionModeOf(const Json& session) {
    return textOf(session, "mode") == QLatin1String("unattended") ? QStringLiteral("unattended")
                                                                  : QStringLiteral("attended");
}

int graceLeft(const Json& value) {
    double seconds = 0;
    if (value.is_boolean()) {
        seconds = value.get<bool>() ? 1 : 0;
    } else if (value.is_number()) {
        seconds = value.get<double>();
    } else if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        bool ok = true;
        seconds = text.isEmpty() ? 0 : text.toDouble(&ok);
        if (!ok) {
            seconds = 0;
        }
    }
    if (!std::isfinite(seconds)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::ceil(seconds), 0.0, 30.0));
}

int countdownSeconds(std::chrono::microseconds left) {
    if (left.count() <= 0) {
        return 0;
    }
    return static_cast<int>((left.count() + 999999) / 1000000);
}

QString holdCountdown(int seconds) {
    return QStringLiteral("If the service isn't back in %1 s, the session ends.").arg(seconds);
}

QString partnerAwayCountdown(int seconds) {
    return QStringLiteral("The session ends in %1 s if it isn't back.").arg(seconds);
}

QString partnerAwayText(const QString& partnerName) {
    QString name = displayName(partnerName);
    if (name.isEmpty()) {
        name = QStringLiteral("The other device");
    }
    return name +
           QStringLiteral(
               " lost its connection to the Corvane service. The session continues while it reconnects.");
}

}  // namespace corvane
