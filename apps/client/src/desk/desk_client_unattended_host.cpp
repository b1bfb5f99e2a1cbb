// DeskClient: the host's unattended access (unattended/UnattendedHost), what it needs of the desk
// and its session, and the routes to it; the sign-in transcript of the session's connection.
#include <QPointer>

#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "input/desk_input.h"
#include "peer/session_media.h"
#include "rtc/data_channel.h"
#include "rtc/peer_connection.h"
#include "rtc/screen_capture.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"
#include "unattended/connection_transcript.h"
#include "unattended/unattended_controller.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"
#include "update/update_hint.h"

namespace corvane {

using namespace unattended;

namespace {

QCoro::Task<std::optional<QString>> noTranscript() {
    co_return std::nullopt;
}

}  // namespace

void DeskClient::setUpUnattended() {
    setUpUnattendedSettings();
    setUpUnattendedController();
    transcriptFor = [](DeskClient& client, QString nonce, QString purpose) {
        return client.signInTranscript(std::move(nonce), std::move(purpose));
    };
    UnattendedHostPort port;
    port.hosting = [this] { return host(); };
    port.active = [this] { return active(); };
    port.sessionId = [this] {
        return parts_->slot->hasSession() ? std::optional<QString>(parts_->slot->sessionId()) : std::nullopt;
    };
    port.record = [this] { return parts_->slot->acceptedRecord(); };
    port.session = [this]() -> const Json* { return parts_->slot->hasSession() ? &*session() : nullptr; };
    port.sessionUnattended = [this] { return sessionUnattended(); };
    port.hostAuthorized = [this] { return hostAuthorized(); };
    port.peerName = [this] { return peerName(); };
    port.localCapabilities = [this] { return localCapabilities(); };
    port.advertised = [this] { return advertiseUnattended(); };
    port.updateRequired = [this] { return updateRequired(); };
    port.updateRefusal = [](const QString& peer) { return update::updateUnattendedText(peer); };
    port.postConsent = [this](QString id, Json body) -> QCoro::Task<> {
        co_await api("POST", sessionPath(id, "consent"), std::move(body));
    };
    port.sendService = [this](const Json& message) { send(message); };
    port.sendControl = [this](const Json& message) { parts_->peer->sendControl(message); };
    port.controlChannel = [this] { return media().controlChannel.data(); };
    port.enrolPossible = [this] { return media().enrolPossible; };
    port.enrolImpossible = [this] { media().enrolPossible = false; };
    port.transcript = [this](QString nonce, QString purpose) {
        return transcriptFor(*this, std::move(nonce), std::move(purpose));
    };
    port.displays = [this]() -> QCoro::Task<std::optional<Json>> {
        co_return co_await parts_->input->sessionDisplays();
    };
    port.capture = [this](std::optional<QString> displayId) -> QCoro::Task<> {
        if (captureScreen) {
            co_await captureScreen(*this, std::move(displayId), false);
        }
    };
    port.followControlDisplay = [this] { setControlEligible(controlDisplayId().has_value()); };
    port.consentControl = [this] { return parts_->input->consentControl(true); };
    port.setGrant = [this](const QStringList& grant) { parts_->slot->setGrant(grant); };
    port.narrowToGrant = [this] { return parts_->slot->narrowToGrant(); };
    port.showPicture = [this] {
        if (media().videoSender != nullptr && media().screen) {
            media().videoSender->setSource(media().screen.get());
            videoRenderer_->setSource(media().screen->frames());
        }
    };
    port.narrowAtService = [this](QString id, QStringList capabilities) {
        return parts_->permissions->postPermissions(std::move(id), std::move(capabilities), true);
    };
    port.openInputGate = [this](bool control) {
        parts_->input->parts()->host.gate().grant(epoch(), control);
    };
    port.authorized = [this] {
        parts_->peer->applyLocalAudio();
        parts_->live->sessionAuthorized();
    };
    port.end = [this](QString reason, std::optional<QString> display, bool remote) {
        EndOptions options;
        options.display = std::move(display);
        options.remote = remote;
        return end(std::move(reason), options);
    };
    port.refuseWideningWhileHolding = [this] { parts_->permissions->refuseWideningWhileHolding(); };
    port.showStatus = [this](const QString& text) { link().display = text; };
    port.clearMinimizeNote = [this] { parts_->live->clearMinimizeNote(); };
    port.windowWanted = [this] { emit windowWanted(); };
    port.changed = [this] { emit changed(); };
    parts_->unattendedHost =
        std::make_unique<UnattendedHost>(*parts_->unattendedSettings, std::move(port), this);
}

void DeskClient::resetUnattendedExchange(bool ownUnattendedRequest) {
    parts_->unattendedHost->reset();
    parts_->unattendedController->newSession(ownUnattendedRequest);
}

std::optional<QString> DeskClient::unattendedSessionEnded(const QString& reason) {
    parts_->unattendedHost->sessionEnded();
    return parts_->unattendedController->sessionEnded(reason);
}

QString DeskClient::unattendedGrantKey() const {
    return parts_->unattendedHost->grantKey();
}

bool DeskClient::canEnroll() const {
    return parts_->unattendedHost->canEnroll();
}

bool DeskClient::enrollInProgress() const {
    return parts_->unattendedHost->enrollInProgress();
}

bool DeskClient::peerTrusted() const {
    return parts_->unattendedHost->peerTrusted();
}

QCoro::Task<> DeskClient::startEnroll() {
    return parts_->unattendedHost->startEnroll();
}

void DeskClient::cancelEnroll() {
    parts_->unattendedHost->cancelEnroll();
}

QCoro::Task<> DeskClient::confirmEnroll(QStringList capabilities) {
    return parts_->unattendedHost->confirmEnroll(std::move(capabilities));
}

const EnrollCandidate* DeskClient::enrollCandidate() const {
    return parts_->unattendedHost->enrollCandidate();
}

void DeskClient::enrollOutlived() {
    parts_->unattendedHost->enrollOutlived();
}

QString DeskClient::enrollStatus() const {
    return parts_->unattendedHost->enrollStatus();
}

QCoro::Task<std::optional<QString>> DeskClient::signInTranscript(QString nonce, QString purpose) {
    const SessionRecord* accepted = parts_->slot->acceptedRecord();
    if (!media().connection || accepted == nullptr || parts_->slot->sessionId() != accepted->id) {
        return noTranscript();
    }
    const SessionRecord& record = *accepted;
    rtc::PeerConnection* connection = media().connection.get();
    const bool hosting = deviceId() == record.hostDeviceId || hub()->deviceId() == record.hostDeviceId;
    return connectionTranscript(connection, record, hosting, std::move(nonce), std::move(purpose),
                                [guard = QPointer<DeskClient>(this), connection, id = record.id] {
                                    return guard && guard->parts_->peer->current(connection, id);
                                });
}

}  // namespace corvane
