// The live-session features (live/live_features.h) in the desk client: their port, the quality
// loop of the session's media, and the forwards of the screens' calls.
#include "desk/desk_client.h"
#include "live/live_features.h"
#include "peer/session_media.h"
#include "platform/preferences.h"
#include "quality/quality_loop.h"
#include "rtc/sound_capture.h"
#include "rtc/video_sender.h"

namespace corvane {

void DeskClient::setUpLiveFeatures() {
    LivePort port{
        .hasSession = [this] { return hasSession(); },
        .sessionId = [this]() -> std::optional<QString> {
            return hasSession() ? std::optional(sessionId()) : std::nullopt;
        },
        .host = [this] { return host(); },
        .active = [this] { return active(); },
        .hostAuthorized = [this] { return hostAuthorized(); },
        .unattended = [this] { return sessionUnattended(); },
        .awaitingAuth = [this] { return awaitingAuth(); },
        .capabilities = [this] { return capabilities(); },
        .requestedCapabilities = [this] { return requestedCaps(); },
        .localCapabilities = [this] { return localCapabilities(); },
        .partnerName = [this] { return peerName(); },
        .partnerRawName = [this] { return peerRawName(); },
        .peerConnected = [this] { return peerConnected(); },
        .peerFeatures = [this]() -> const PeerFeatures& { return peerFeatures(); },
        .sharingAudio = [this] { return sharingAudio(); },
        .canStartSoundLater = [this] { return canStartSoundLater(); },
        .switchSoundOn = [this] { return sharingAudio() ? setAudio(true) : startSound(); },
        .applyRemoteAudio = [this] { applyRemoteAudio(); },
        .holdsSession = [this] { return holdsSession(); },
        .canControl = [this] { return canControl(); },
        .remoteControlLive = [this] { return remoteControlLive(); },
        .remoteInputPaused = [this] { return remoteInputPaused(); },
        .quality = [this]() -> QualityLoop& { return quality(); },
        .runningQuality = [this] { return media().quality.get(); },
        .hubFeatures = [this]() -> LiveFeatures& { return *hub()->live_; },
        .send = [this](const Json& message) { return sendControl(message); },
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
            [this] { return authenticatorSecret ? authenticatorSecret() : authenticatorSecretNow(); },
        .preference = [this](const QString& key) -> std::optional<QVariant> {
            try {
                return preferences_.value(key);
            } catch (const platform::PreferencesError&) {
                return std::nullopt;
            }
        },
        .setPreference = [this](const QString& key, const QVariant& value) { setPreference(key, value); },
    };
    live_ = std::make_unique<LiveFeatures>(*clock_,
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
            .send = [self](const Json& message) { return self->sendControl(message); },
            .ownSoundTracks =
                [self] {
                    return self->media().sound ? QStringList{self->media().sound->trackId()} : QStringList();
                },
            .foreignSound = [self] { self->live_->foreignSound(); },
            .changed = [self] { emit self->changed(); },
        });
    }
    return *media().quality;
}

// Forwards for the other parts of the client.
void DeskClient::loadInactivitySetting() {
    live_->loadInactivitySetting();
}
void DeskClient::loadQualitySetting() {
    live_->loadQualitySetting();
}
void DeskClient::startQualityMode() {
    live_->startQualityMode();
}
bool DeskClient::receivingVideo() const {
    return live_->receivingVideo();
}
QCoro::Task<> DeskClient::probeSound() {
    return live_->probeSound();
}
void DeskClient::liveSessionRequested() {
    live_->sessionRequested();
}
void DeskClient::liveSessionAuthorized() {
    live_->sessionAuthorized();
}
void DeskClient::liveCapabilitiesChanged() {
    live_->capabilitiesChanged();
}
void DeskClient::minimizeSessionEnded() {
    live_->minimizeSessionEnded();
}
void DeskClient::clearMinimizeNote() {
    live_->clearMinimizeNote();
}

// The screens' calls.
bool DeskClient::canChat() const {
    return live_->canChat();
}
bool DeskClient::chat(const QString& text) {
    return live_->chat(text);
}
const QList<ChatEntry>& DeskClient::chatMessages() const {
    return live_->chatMessages();
}
int DeskClient::chatUnread() const {
    return live_->chatUnread();
}
bool DeskClient::chatVisible() const {
    return live_->chatVisible();
}
void DeskClient::setChatVisible(bool visible) {
    live_->setChatVisible(visible);
}
bool DeskClient::clipboardDirection(bool sending) const {
    return live_->clipboardDirection(sending);
}
QString DeskClient::clipboardStatus() const {
    return live_->clipboardStatus();
}
void DeskClient::requestClipboard() {
    live_->requestClipboard();
}
void DeskClient::sendClipboard() {
    live_->sendClipboard();
}
int DeskClient::inactivityMinutes() const {
    return live_->inactivityMinutes();
}
void DeskClient::setInactivityMinutes(int minutes) {
    live_->setInactivityMinutes(minutes);
}
void DeskClient::keepSession() {
    live_->keepSession();
}
std::optional<QDateTime> DeskClient::inactivityEndsAt() const {
    return live_->inactivityEndsAt();
}
void DeskClient::minimizeHostApp() {
    live_->minimizeHostApp();
}
QString DeskClient::minimizeNotice() const {
    return live_->minimizeNotice();
}
QString DeskClient::qualityMode() const {
    return live_->qualityMode();
}
void DeskClient::setQualityMode(const QString& mode) {
    live_->setQualityMode(mode);
}
QString DeskClient::qualityText() const {
    return live_->qualityText();
}
std::optional<Json> DeskClient::peerQuality() const {
    return live_->peerQuality();
}
bool DeskClient::canShareAudio() const {
    return live_->canShareAudio();
}
QString DeskClient::audioUnavailableReason() const {
    return live_->audioUnavailableReason();
}
bool DeskClient::hostAnswersSound() const {
    return live_->hostAnswersSound();
}
QString DeskClient::soundRequestBlocked() const {
    return live_->soundRequestBlocked();
}
bool DeskClient::canRequestSound() const {
    return live_->canRequestSound();
}
bool DeskClient::requestSound() {
    return live_->requestSound();
}
std::optional<SoundRequest> DeskClient::soundRequest() const {
    return live_->soundRequest();
}
bool DeskClient::remoteAudioMuted() const {
    return live_->remoteAudioMuted();
}
void DeskClient::toggleRemoteAudio() {
    live_->toggleRemoteAudio();
}
std::optional<HostSoundRequest> DeskClient::hostSoundRequest() const {
    return live_->hostSoundRequest();
}
QCoro::Task<> DeskClient::answerSoundRequest(bool allow, QString id, QString reason) {
    return live_->answerSoundRequest(allow, std::move(id), std::move(reason));
}
bool DeskClient::audioOnlyAtAccept() const {
    return live_->audioOnlyAtAccept();
}

}  // namespace corvane
