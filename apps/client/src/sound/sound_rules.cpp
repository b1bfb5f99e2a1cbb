#include "sound/sound_rules.h"

#include <unordered_map>

#include "corvane/json/strict.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxSoundIdUnits = 64;

const QString kCannotShare = QStringLiteral("This computer cannot share its sound.");

bool soundResult(const Json& value) {
    return value.is_string() &&
           (value == "allowed" || value == "denied" || value == "unavailable" || value == "busy");
}

}  // namespace

SoundDecision soundRequestDecision(const SoundRequestFacts& facts) {
    if (facts.unattended) {
        return {false, QStringLiteral("Sound is not shared in unattended sessions."),
                QStringLiteral("unavailable")};
    }
    if (!facts.captureSupported) {
        return {false, facts.captureReason.isEmpty() ? kCannotShare : facts.captureReason,
                QStringLiteral("unavailable")};
    }
    if (!facts.requested) {
        return {false, QStringLiteral("This session did not ask for sound."), QStringLiteral("unavailable")};
    }
    if (facts.granted && facts.sharing) {
        return {false, QString(), QStringLiteral("allowed")};
    }
    if (!facts.sharing && !facts.canRenegotiate) {
        return {false, QStringLiteral("This computer can share its sound only when it accepts a session."),
                QStringLiteral("unavailable")};
    }
    if (facts.reconnecting) {
        return {false, QStringLiteral("Reconnecting to the service. Ask again in a moment."),
                QStringLiteral("unavailable")};
    }
    if (facts.busy) {
        return {false, QString(), QStringLiteral("busy")};
    }
    if (facts.declinedAt && facts.now - *facts.declinedAt < kSoundDeclineMemory) {
        return {false, QStringLiteral("The host declined sound a moment ago."), QStringLiteral("denied")};
    }
    return {true, QString(), QString()};
}

QString soundReplyText(const QString& result, const QString& reason) {
    const QString cleaned = cleanSoundText(reason);
    if (result == QLatin1String("allowed")) {
        return QStringLiteral("The host is sharing this computer's sound.");
    }
    if (result == QLatin1String("busy")) {
        return QStringLiteral("The host is already answering a request for sound.");
    }
    if (result == QLatin1String("denied")) {
        return cleaned.isEmpty() ? QStringLiteral("The host declined to share sound.") : cleaned;
    }
    return cleaned.isEmpty() ? kCannotShare : cleaned;
}

QString soundPromptText(const QString& name) {
    const QString cleaned = cleanSoundText(name);
    return (cleaned.isEmpty() ? QStringLiteral("Your partner") : cleaned) +
           QStringLiteral(" asks to hear this computer's sound");
}

QString soundBlockedReason(const PeerFeatures& features) {
    if (features.sound != QStringLiteral("unavailable")) {
        return {};
    }
    return features.soundReason.isEmpty() ? kCannotShare : features.soundReason;
}

bool validSoundRequest(const Json& message) {
    const auto id = json::text(message, "id", kMaxSoundIdUnits);
    return id && !id->empty();
}

bool validSoundReply(const Json& message) {
    const auto reply = json::text(message, "inReplyTo", kMaxSoundIdUnits);
    const Json* result = json::member(message, "result");
    const Json* reason = json::member(message, "reason");
    return reply && !reply->empty() && result != nullptr && soundResult(*result) &&
           (reason == nullptr || reason->is_null() || reason->is_string());
}

std::optional<QString> foreignAudioSource(const rtc::StatsReports& stats, const QStringList& ownTracks) {
    std::unordered_map<std::string, const Json*> byId;
    for (const Json& report : stats) {
        if (const Json* id = json::member(report, "id"); id != nullptr) {
            byId.emplace(id->is_string() ? id->get<std::string>() : id->dump(), &report);
        }
    }
    for (const Json& report : stats) {
        const Json* kind = json::member(report, "kind");
        if (kind == nullptr) {
            kind = json::member(report, "mediaType");
        }
        if (json::text(report, "type", 32) != std::optional<std::string>("outbound-rtp") || kind == nullptr ||
            *kind != "audio") {
            continue;
        }
        const auto sourceId = json::text(report, "mediaSourceId", 1024);
        const auto source = sourceId ? byId.find(*sourceId) : byId.end();
        if (source == byId.end()) {
            continue;
        }
        const auto track = json::text(*source->second, "trackIdentifier", 1024);
        if (track && !track->empty() && !ownTracks.contains(QString::fromStdString(*track))) {
            return QString::fromStdString(*track);
        }
    }
    return std::nullopt;
}

}  // namespace corvane
