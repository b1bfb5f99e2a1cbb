#pragma once
// The rules of the computer's sound in a session: how the host decides on the controller's
// request, the texts each side shows, the checks of the two sound messages, and the check that
// what leaves as sound is this computer's own.
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "rtc/stats_report.h"
#include "session/peer_features.h"

namespace corvane {

// What the host knows when a request for sound arrives.
struct SoundRequestFacts {
    bool unattended = false;
    bool captureSupported = false;
    QString captureReason;   // why sound cannot be captured here
    bool requested = false;  // the session asked for "audio.listen"
    bool granted = false;    // "audio.listen" is granted now
    bool sharing = false;    // this computer's sound belongs to the session
    bool canRenegotiate = false;
    bool reconnecting = false;  // a session hold is in progress
    bool busy = false;          // a request awaits the person, or sound is starting
    std::optional<std::chrono::milliseconds> declinedAt;
    std::chrono::milliseconds now{0};
};

struct SoundDecision {
    bool ask = false;
    QString reason;
    QString result;  // "allowed", "denied", "unavailable", "busy"; empty when asking
    bool operator==(const SoundDecision&) const = default;
};

// The person's decline is remembered this long.
inline constexpr std::chrono::milliseconds kSoundDeclineMemory{30000};

SoundDecision soundRequestDecision(const SoundRequestFacts& facts);

// The controller's notice for a reply.
QString soundReplyText(const QString& result, const QString& reason);
// "<name> asks to hear this computer's sound".
QString soundPromptText(const QString& name);
// Why the host cannot share sound, as its features say; empty when it may.
QString soundBlockedReason(const PeerFeatures& features);

// "sound.request": an "id" of 1 to 64 characters.
bool validSoundRequest(const nlohmann::ordered_json& message);
// "sound.reply": an "inReplyTo" of 1 to 64 characters, a known "result", a text "reason" if any.
bool validSoundReply(const nlohmann::ordered_json& message);

// The track behind an outgoing audio stream that is none of ownTracks; none when all are own.
std::optional<QString> foreignAudioSource(const rtc::StatsReports& stats, const QStringList& ownTracks);

}  // namespace corvane
