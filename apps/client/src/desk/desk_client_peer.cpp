// The session's peer connection (peer/): its port, and the forwards of the client's calls.
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "files/files_link.h"
#include "live/live_features.h"
#include "peer/peer_session.h"
#include "quality/quality_loop.h"
#include "rtc/data_channel.h"
#include "rtc/sound_capture.h"
#include "unattended/unattended_access.h"

namespace corvane {

std::unique_ptr<PeerSession> DeskClient::makePeerSession() {
    PeerPort port{
        .hasSession = [this] { return hasSession(); },
        .sessionId = [this] { return sessionId(); },
        .host = [this] { return host(); },
        .pending = [this] { return pending(); },
        .active = [this] { return active(); },
        .unattended = [this] { return sessionUnattended(); },
        .hostAuthorized = [this] { return hostAuthorized(); },
        .capabilities = [this] { return capabilities(); },
        .requestedCapabilities = [this] { return requestedCaps(); },
        .localCapabilities = [this] { return localCapabilities(); },
        .peerName = [this] { return peerName(); },
        .relayOnly = [this] { return relayOnly(); },
        .keepRelayOnly =
            [this](bool value) {
                identity().relayOnly = value;
                setPreference(QStringLiteral("relayOnly"), value);
            },
        .canShareAudio = [this] { return canShareAudio(); },
        .soundAvailability = [this] { return live_->hostSoundAvailability(); },
        .remoteAudioMuted = [this] { return remoteAudioMuted(); },
        .hasDeviceKey = [this] { return deviceIdentity() != nullptr; },
        .now = [this] { return now(); },
        .get = [this](QString path) { return api("GET", std::move(path)); },
        .send = [this](const Json& message) { send(message); },
        .end =
            [this](QString reason, std::optional<QString> display) {
                EndOptions options;
                options.display = std::move(display);
                return end(std::move(reason), options);
            },
        .endReason = [this] { return endReason(); },
        .forgetEndReason =
            [this] {
                setHostNotice(QString());
                setEndReason({});
            },
        .tampered = [this] { return tampered(); },
        .showStatus = [this](const QString& text) { link().display = text; },
        .setError = [this](const QString& text) { error_ = text; },
        .clearError = [this] { error_.clear(); },
        .changed = [this] { emit changed(); },
        .notify = [this](const QString& text) { notify(text); },
        .connected = [this] { onPeerConnected(); },
        .hostControlOpened = [this](const QString& id) { startHostSignIn(id); },
        .filesChannel =
            [this](rtc::DataChannel* channel, const QString& id) {
                files_->attach(new files::ChannelLink(channel, channel), id);
            },
        .inputEnded = [this] { inputSessionEnded(); },
        .liveEnded = [this] { live_->sessionEnded(); },
        .activity = [this] { live_->noteActivity(); },
        .sendInstead = [this](const Json& message) -> std::optional<bool> {
            if (controlSender) {
                return controlSender(message);
            }
            return std::nullopt;
        },
        .dispatch = [this](Json message,
                           QString type) { return dispatchControl(std::move(message), std::move(type)); },
        .peerFeaturesArrived = [this] { quality().peerFeaturesArrived(); },
        .nextControlSeq = [this] { return nextControlSeq(); },
        .refuseWidening = [this] { refuseWideningWhileHolding(); },
        .grantAudio = [this](QString id, bool on) { return grantAudio(std::move(id), on); },
        .openSound = [this]() -> std::unique_ptr<rtc::SoundCapture> {
            return openSound ? openSound() : nullptr;
        },
    };
    return std::make_unique<PeerSession>(std::move(port), videoRenderer_, this);
}

QCoro::Task<> DeskClient::grantAudio(QString id, bool on) {
    const QStringList updated = slot_->withAudio(on);
    if (!on) {
        // Silent at once: the narrowing stops feeding the sender.
        narrowLocally({QStringLiteral("audio.listen")});
    }
    co_await postPermissions(std::move(id), updated, !on);
}

void DeskClient::setRelayOnly(bool value) {
    peer_->setRelayOnly(value);
}

void DeskClient::dropPendingCapture() {
    peer_->dropCapture();
    if (slot_->record) {
        slot_->record->granted.clear();
    }
    emit changed();
}

void DeskClient::sendStop(const QString& reason, const EndOptions& options) {
    peer_->sendStop(reason, options.remote ? options.endedBy : std::nullopt);
}

SessionMedia& DeskClient::media() const {
    return peer_->media();
}
bool DeskClient::peerConnected() const {
    return peer_->connected();
}
bool DeskClient::peerInterrupted() const {
    return peer_->interrupted();
}
void DeskClient::setPeerConnected(bool connected) {
    peer_->setConnected(connected);
}
void DeskClient::stopPeerInterruption() {
    peer_->stopInterruption();
}
void DeskClient::peerStateChanged(rtc::PeerState state) {
    peer_->stateChanged(state);
}
std::optional<rtc::ConnectionRoute> DeskClient::route() const {
    return peer_->route();
}
rtc::RemoteAudio* DeskClient::remoteAudio() const {
    return peer_->remoteAudio();
}
rtc::DataChannel* DeskClient::controlChannel() const {
    return peer_->controlChannel();
}
int DeskClient::pendingCandidateCount() const {
    return peer_->pendingCandidateCount();
}
bool DeskClient::screenMayBeShared() const {
    return peer_->screenMayBeShared();
}
bool DeskClient::hasLocalStream() const {
    return peer_->hasLocalStream();
}
const PeerFeatures& DeskClient::peerFeatures() const {
    return peer_->peerFeatures();
}
bool DeskClient::featuresAnnounced() const {
    return peer_->featuresAnnounced();
}
bool DeskClient::enrolPossible() const {
    return peer_->enrolPossible();
}
bool DeskClient::peerRecording() const {
    return peer_->peerRecording();
}
std::optional<qint64> DeskClient::peerHeartbeatSeq() const {
    return peer_->peerHeartbeatSeq();
}
QCoro::Task<> DeskClient::receiveControl(Json message, QString sessionId) {
    return peer_->receiveControl(std::move(message), std::move(sessionId));
}
void DeskClient::controlHeartbeat() {
    peer_->controlHeartbeat();
}
QCoro::Task<> DeskClient::startSound() {
    return peer_->startSound();
}
QCoro::Task<> DeskClient::setAudio(bool on) {
    return peer_->setAudio(on);
}
bool DeskClient::canStartSoundLater() const {
    return peer_->canStartSoundLater();
}
bool DeskClient::sharingAudio() const {
    return peer_->sharingAudio();
}
QCoro::Task<> DeskClient::startPeerConnection() {
    return peer_->start();
}
QCoro::Task<bool> DeskClient::captureLocal(std::optional<QString> displayId, bool audio) {
    return peer_->capture(std::move(displayId), audio);
}
QCoro::Task<> DeskClient::signal(Json message) {
    return peer_->signal(std::move(message));
}
bool DeskClient::peerCurrent(const rtc::PeerConnection* connection, const QString& sessionId) const {
    return peer_->current(connection, sessionId);
}
void DeskClient::releasePeer(const QString& endedId) {
    peer_->release(endedId);
}
void DeskClient::stopSharing() {
    peer_->stopSharing();
}
bool DeskClient::sendControl(const Json& message) {
    return peer_->sendControl(message);
}
void DeskClient::announce() {
    peer_->announce();
}
void DeskClient::applyLocalAudio() {
    peer_->applyLocalAudio();
}
void DeskClient::applyRemoteAudio() {
    peer_->applyRemoteAudio();
}

}  // namespace corvane
