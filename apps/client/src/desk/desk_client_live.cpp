// The live-session features (live/live_features.h) in the desk client: their port, the quality
// loop of the session's media, and the forwards of the screens' calls.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "live/live_features.h"
#include "peer/session_media.h"
#include "platform/preferences.h"
#include "quality/quality_loop.h"
#include "rtc/sound_capture.h"
#include "rtc/video_sender.h"

namespace corvane {

void DeskClient::setUpLiveFeatures() {
    LivePort port{
        .hasSession = [this] { return parts_->slot->hasSession(); },
        .sessionId = [this]() -> std::optional<QString> {
            return parts_->slot->hasSession() ? std::optional(parts_->slot->sessionId()) : std::nullopt;
        },
        .host = [this] { return host(); },
        .active = [this] { return active(); },
        .hostAuthorized = [this] { return hostAuthorized(); },
        .unattended = [this] { return sessionUnattended(); },
        .awaitingAuth = [this] { return awaitingAuth(); },
        .capabilities = [this] { return capabilities(); },
        .requestedCapabilities = [this] { return parts_->slot->requestedCapabilities(); },
        .localCapabilities = [this] { return localCapabilities(); },
        .partnerName = [this] { return peerName(); },
        .partnerRawName = [this] { return parts_->slot->peerRawName(); },
        .peerConnected = [this] { return peerConnected(); },
        .peerFeatures = [this]() -> const PeerFeatures& { return peerFeatures(); },
        .sharingAudio = [this] { return sharingAudio(); },
        .canStartSoundLater = [this] { return canStartSoundLater(); },
        .switchSoundOn = [this] { return sharingAudio() ? setAudio(true) : startSound(); },
        .applyRemoteAudio = [this] { parts_->peer->applyRemoteAudio(); },
        .holdsSession = [this] { return holdsSession(); },
        .canControl = [this] { return canControl(); },
        .remoteControlLive = [this] { return remoteControlLive(); },
        .remoteInputPaused = [this] { return remoteInputPaused(); },
        .quality = [this]() -> QualityLoop& { return quality(); },
        .runningQuality = [this] { return media().quality.get(); },
        .hubFeatures = [this]() -> LiveFeatures& { return *hub()->parts_->live; },
        .send = [this](const Json& message) { return parts_->peer->sendControl(message); },
        .end =
            [this](QString reason, std::optional<QString> display) {
                EndOptions options;
                options.display = std::move(display);
                return end(std::move(reason), options);
            },
        .notify = [this](const QString& text) { notify(text); },
        .localNotify = [this](const QString& text) { localNotify(text); },
        .changed = [this] { emit changed(); },
        .minimizeWindow = [this] { return setup_.window.minimize(); },
        .soundPrompt =
            [this](const QString& id, const QString& title, const QString& body) {
                setup_.window.present();
                if (onSoundRequest) {
                    onSoundRequest(id, title, body);
                }
            },
        .soundPromptDone =
            [this](const QString& id) {
                if (onSoundRequestDone) {
                    onSoundRequestDone(id);
                }
            },
        .authenticatorSecret =
            [this] {
                return authenticatorSecret ? authenticatorSecret()
                                           : hub()->parts_->unattendedSettings->authenticatorSecret();
            },
        .preference = [this](const QString& key) -> std::optional<QVariant> {
            try {
                return preferences_.value(key);
            } catch (const platform::PreferencesError&) {
                return std::nullopt;
            }
        },
        .setPreference = [this](const QString& key, const QVariant& value) { setPreference(key, value); },
    };
    parts_->live = std::make_unique<LiveFeatures>(*clock_,
                                                  LiveSetup{
                                                      .clipboard = setup_.clipboard,
                                                      .inactivityMinute = setup_.inactivityMinute,
                                                      .soundCheck = setup_.soundCheck,
                                                  },
                                                  std::move(port));
}

QualityLoop& DeskClient::quality() {
    if (!media().quality) {
        DeskClient* self = this;
        media().quality = std::make_unique<QualityLoop>(QualityPort{
            .host = [self] { return self->host(); },
            .hostAuthorized = [self] { return self->hostAuthorized(); },
            .mode = [self] { return self->qualityMode(); },
            .peerHas = [self](const QString& name) { return self->peerFeatures().has(name); },
            .connection = [self] { return self->media().connection.get(); },
            .applyToSender =
                [self](const rtc::SenderParameters& parameters) {
                    if (self->media().videoSender == nullptr) {
                        throw StateError(QStringLiteral("no video is sent"));
                    }
                    self->media().videoSender->setParameters(parameters);
                },
            .send = [self](const Json& message) { return self->parts_->peer->sendControl(message); },
            .ownSoundTracks =
                [self] {
                    return self->media().sound ? QStringList{self->media().sound->trackId()} : QStringList();
                },
            .foreignSound = [self] { self->parts_->live->foreignSound(); },
            .changed = [self] { emit self->changed(); },
        });
    }
    return *media().quality;
}

// The screens' calls.
bool DeskClient::canChat() const {
    return parts_->live->canChat();
}
bool DeskClient::chat(const QString& text) {
    return parts_->live->chat(text);
}
const QList<ChatEntry>& DeskClient::chatMessages() const {
    return parts_->live->chatMessages();
}
int DeskClient::chatUnread() const {
    return parts_->live->chatUnread();
}
bool DeskClient::chatVisible() const {
    return parts_->live->chatVisible();
}
void DeskClient::setChatVisible(bool visible) {
    parts_->live->setChatVisible(visible);
}
bool DeskClient::clipboardDirection(bool sending) const {
    return parts_->live->clipboardDirection(sending);
}
QString DeskClient::clipboardStatus() const {
    return parts_->live->clipboardStatus();
}
void DeskClient::requestClipboard() {
    parts_->live->requestClipboard();
}
void DeskClient::sendClipboard() {
    parts_->live->sendClipboard();
}
int DeskClient::inactivityMinutes() const {
    return parts_->live->inactivityMinutes();
}
void DeskClient::setInactivityMinutes(int minutes) {
    parts_->live->setInactivityMinutes(minutes);
}
void DeskClient::keepSession() {
    parts_->live->keepSession();
}
std::optional<QDateTime> DeskClient::inactivityEndsAt() const {
    return parts_->live->inactivityEndsAt();
}
void DeskClient::minimizeHostApp() {
    parts_->live->minimizeHostApp();
}
QString DeskClient::minimizeNotice() const {
    return parts_->live->minimizeNotice();
}
QString DeskClient::qualityMode() const {
    return parts_->live->qualityMode();
}
void DeskClient::setQualityMode(const QString& mode) {
    parts_->live->setQualityMode(mode);
}
QString DeskClient::qualityText() const {
    return parts_->live->qualityText();
}
std::optional<Json> DeskClient::peerQuality() const {
    return parts_->live->peerQuality();
}
bool DeskClient::canShareAudio() const {
    return parts_->live->canShareAudio();
}
QString DeskClient::audioUnavailableReason() const {
    return parts_->live->audioUnavailableReason();
}
bool DeskClient::hostAnswersSound() const {
    return parts_->live->hostAnswersSound();
}
QString DeskClient::soundRequestBlocked() const {
    return parts_->live->soundRequestBlocked();
}
bool DeskClient::canRequestSound() const {
    return parts_->live->canRequestSound();
}
bool DeskClient::requestSound() {
    return parts_->live->requestSound();
}
std::optional<SoundRequest> DeskClient::soundRequest() const {
    return parts_->live->soundRequest();
}
bool DeskClient::remoteAudioMuted() const {
    return parts_->live->remoteAudioMuted();
}
void DeskClient::toggleRemoteAudio() {
    parts_->live->toggleRemoteAudio();
}
std::optional<HostSoundRequest> DeskClient::hostSoundRequest() const {
    return parts_->live->hostSoundRequest();
}
QCoro::Task<> DeskClient::answerSoundRequest(bool allow, QString id, QString reason) {
    return parts_->live->answerSoundRequest(allow, std::move(id), std::move(reason));
}
bool DeskClient::audioOnlyAtAccept() const {
    return parts_->live->audioOnlyAtAccept();
}

}  // namespace corvane
