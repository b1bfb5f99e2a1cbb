// The live features' sound and quality parts: what the session allows of the computer's sound,
// and the controller's quality mode with the loop of the session's media.
#include "live/live_features.h"
#include "quality/quality_governor.h"
#include "quality/quality_loop.h"
#include "session/peer_features.h"
#include "sound/sound_guard.h"

namespace corvane {

namespace {

const QString kAudio = QStringLiteral("audio.listen");
const QString kQualityKey = QStringLiteral("qualityMode");

}  // namespace

QCoro::Task<> LiveFeatures::probeSound() {
    co_await soundGuard_->probe();
}

bool LiveFeatures::canShareAudio() const {
    return soundGuard_->shareable();
}

QString LiveFeatures::audioUnavailableReason() const {
    return canShareAudio() ? QString() : soundGuard_->reason();
}

std::pair<bool, QString> LiveFeatures::hostSoundAvailability() const {
    if (port_.unattended()) {
        return {false, QStringLiteral("Sound is not shared in unattended sessions.")};
    }
    if (!canShareAudio()) {
        return {false, soundGuard_->reason()};
    }
    if (!port_.requestedCapabilities().contains(kAudio)) {
        return {false, QStringLiteral("This session did not ask for sound.")};
    }
    if (port_.sharingAudio() || port_.peerFeatures().has(QStringLiteral("media.renegotiate"))) {
        return {true, QString()};
    }
    return {false, QStringLiteral("This computer can share its sound only when it accepts a session.")};
}

bool LiveFeatures::audioOnlyAtAccept() const {
    return port_.host() && port_.active() && port_.hostAuthorized() && !port_.sharingAudio() &&
           !port_.unattended() && port_.requestedCapabilities().contains(kAudio) &&
           port_.localCapabilities().contains(kAudio) && !port_.canStartSoundLater();
}

bool LiveFeatures::hostAnswersSound() const {
    return !port_.host() && port_.active() && !port_.awaitingAuth() && port_.peerConnected() &&
           port_.peerFeatures().has(QStringLiteral("sound.request"));
}

QString LiveFeatures::soundRequestBlocked() const {
    return soundBlockedReason(port_.peerFeatures());
}

bool LiveFeatures::canRequestSound() const {
    return hostAnswersSound() && soundRequestBlocked().isEmpty();
}

bool LiveFeatures::requestSound() {
    return sound_->request();
}

std::optional<SoundRequest> LiveFeatures::soundRequest() const {
    return sound_->current();
}

bool LiveFeatures::remoteAudioMuted() const {
    return sound_->muted();
}

void LiveFeatures::toggleRemoteAudio() {
    sound_->setMuted(!sound_->muted());
    port_.applyRemoteAudio();
    port_.changed();
}

std::optional<HostSoundRequest> LiveFeatures::hostSoundRequest() const {
    return sound_->pending();
}

QCoro::Task<> LiveFeatures::answerSoundRequest(bool allow, QString id, QString reason) {
    return sound_->answer(allow, std::move(id), std::move(reason));
}

void LiveFeatures::foreignSound() {
    port_.end(QStringLiteral("host_capture_ended"),
              QStringLiteral("Computer audio stopped: something other than this computer's sound was "
                             "about to be sent"));
}

void LiveFeatures::loadQualitySetting() {
    const std::optional<QVariant> stored = port_.preference(kQualityKey);
    qualityChoice_.loadLastChoice(stored ? stored->toString() : QString());
}

void LiveFeatures::startQualityMode() {
    qualityChoice_.startRequest(port_.hubFeatures().qualityChoice_.lastChoice());
}

void LiveFeatures::setQualityMode(const QString& mode) {
    const std::optional<QString> normal = qualityChoice_.choose(mode);
    if (!normal) {
        return;
    }
    port_.hubFeatures().qualityChoice_.rememberChoice(*normal);
    if (port_.active() && !port_.host()) {
        port_.quality().sendMode();
    }
    port_.changed();
    port_.setPreference(kQualityKey, *normal);
}

QString LiveFeatures::qualityText() const {
    if (const QualityLoop* loop = port_.runningQuality()) {
        return loop->text();
    }
    return qualityLabel(
        port_.peerFeatures().has(QStringLiteral("quality")) ? qualityChoice_.mode() : QStringLiteral("auto"),
        std::nullopt, std::nullopt);
}

std::optional<nlohmann::ordered_json> LiveFeatures::peerQuality() const {
    const QualityLoop* loop = port_.runningQuality();
    return loop != nullptr ? loop->peerQuality() : std::nullopt;
}

bool LiveFeatures::receivingVideo() const {
    const QualityLoop* loop = port_.runningQuality();
    return loop != nullptr && loop->receivedVideo().has_value();
}

}  // namespace corvane
