// The session's peer connection (peer/): its port, and the forwards of the client's calls.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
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
        .hasSession = [this] { return parts_->slot->hasSession(); },
        .sessionId = [this] { return parts_->slot->sessionId(); },
        .host = [this] { return host(); },
        .pending = [this] { return pending(); },
        .active = [this] { return active(); },
        .unattended = [this] { return sessionUnattended(); },
        .hostAuthorized = [this] { return hostAuthorized(); },
        .capabilities = [this] { return capabilities(); },
        .requestedCapabilities = [this] { return parts_->slot->requestedCapabilities(); },
        .localCapabilities = [this] { return localCapabilities(); },
        .peerName = [this] { return peerName(); },
        .relayOnly = [this] { return relayOnly(); },
        .keepRelayOnly =
            [this](bool value) {
                identity().relayOnly = value;
                setPreference(QStringLiteral("relayOnly"), value);
            },
        .canShareAudio = [this] { return canShareAudio(); },
        .soundAvailability = [this] { return parts_->live->hostSoundAvailability(); },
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
                parts_->slot->endReason = QString();
            },
        .tampered = [this] { return parts_->requests->tampered(); },
        .showStatus = [this](const QString& text) { link().display = text; },
        .setError = [this](const QString& text) { error_ = text; },
        .clearError = [this] { error_.clear(); },
        .changed = [this] { emit changed(); },
        .notify = [this](const QString& text) { notify(text); },
        .connected = [this] { onPeerConnected(); },
        .hostControlOpened = [this](const QString& id) { parts_->unattendedHost->startSignIn(id); },
        .filesChannel =
            [this](rtc::DataChannel* channel, const QString& id) {
                parts_->files->attach(new files::ChannelLink(channel, channel), id);
            },
        .inputEnded = [this] { parts_->input->sessionEnded(); },
        .liveEnded = [this] { parts_->live->sessionEnded(); },
        .activity = [this] { parts_->live->noteActivity(); },
        .sendInstead = [this](const Json& message) -> std::optional<bool> {
            if (controlSender) {
                return controlSender(message);
            }
            return std::nullopt;
        },
        .dispatch = [this](Json message,
                           QString type) { return dispatchControl(std::move(message), std::move(type)); },
        .peerFeaturesArrived = [this] { quality().peerFeaturesArrived(); },
        .nextControlSeq = [this] { return parts_->input->nextControlSeq(); },
        .refuseWidening = [this] { parts_->permissions->refuseWideningWhileHolding(); },
        .grantAudio = [this](QString id,
                             bool on) { return parts_->permissions->grantAudio(std::move(id), on); },
        .openSound = [this]() -> std::unique_ptr<rtc::SoundCapture> {
            return openSound ? openSound() : nullptr;
        },
    };
    return std::make_unique<PeerSession>(std::move(port), videoRenderer_, this);
}

void DeskClient::setRelayOnly(bool value) {
    parts_->peer->setRelayOnly(value);
}

void DeskClient::dropPendingCapture() {
    parts_->peer->dropCapture();
    parts_->slot->clearGrant();
    emit changed();
}

SessionMedia& DeskClient::media() const {
    return parts_->peer->media();
}
bool DeskClient::peerConnected() const {
    return parts_->peer->connected();
}
bool DeskClient::peerInterrupted() const {
    return parts_->peer->interrupted();
}
void DeskClient::peerStateChanged(rtc::PeerState state) {
    parts_->peer->stateChanged(state);
}
std::optional<rtc::ConnectionRoute> DeskClient::route() const {
    return parts_->peer->route();
}
rtc::RemoteAudio* DeskClient::remoteAudio() const {
    return parts_->peer->remoteAudio();
}
rtc::DataChannel* DeskClient::controlChannel() const {
    return parts_->peer->controlChannel();
}
int DeskClient::pendingCandidateCount() const {
    return parts_->peer->pendingCandidateCount();
}
bool DeskClient::screenMayBeShared() const {
    return parts_->peer->screenMayBeShared();
}
bool DeskClient::hasLocalStream() const {
    return parts_->peer->hasLocalStream();
}
const PeerFeatures& DeskClient::peerFeatures() const {
    return parts_->peer->peerFeatures();
}
bool DeskClient::featuresAnnounced() const {
    return parts_->peer->featuresAnnounced();
}
bool DeskClient::enrolPossible() const {
    return parts_->peer->enrolPossible();
}
bool DeskClient::peerRecording() const {
    return parts_->peer->peerRecording();
}
std::optional<qint64> DeskClient::peerHeartbeatSeq() const {
    return parts_->peer->peerHeartbeatSeq();
}
QCoro::Task<> DeskClient::receiveControl(Json message, QString sessionId) {
    return parts_->peer->receiveControl(std::move(message), std::move(sessionId));
}
void DeskClient::controlHeartbeat() {
    parts_->peer->controlHeartbeat();
}
QCoro::Task<> DeskClient::startSound() {
    return parts_->peer->startSound();
}
QCoro::Task<> DeskClient::setAudio(bool on) {
    return parts_->peer->setAudio(on);
}
bool DeskClient::canStartSoundLater() const {
    return parts_->peer->canStartSoundLater();
}
bool DeskClient::sharingAudio() const {
    return parts_->peer->sharingAudio();
}
}  // namespace corvane
