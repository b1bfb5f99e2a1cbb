// DeskClient: the host's unattended access (unattended/UnattendedHost), what it needs of the desk
// and its session, and the routes to it; the sign-in transcript of the session's connection.
#include <QPointer>

#include "desk/desk_client.h"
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
    port.sessionId = [this] { return hasSession() ? std::optional<QString>(sessionId()) : std::nullopt; };
    port.record = [this]() -> const SessionRecord* { return sessionRecord() ? &*sessionRecord() : nullptr; };
    port.session = [this]() -> const Json* { return hasSession() ? &*session() : nullptr; };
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
    port.sendControl = [this](const Json& message) { sendControl(message); };
    port.controlChannel = [this] { return media().controlChannel.data(); };
    port.enrolPossible = [this] { return media().enrolPossible; };
    port.enrolImpossible = [this] { media().enrolPossible = false; };
    port.transcript = [this](QString nonce, QString purpose) {
        return transcriptFor(*this, std::move(nonce), std::move(purpose));
    };
    port.displays = [this]() -> QCoro::Task<std::optional<Json>> {
        if (!inputSupported()) {
            co_return std::nullopt;
        }
        const std::shared_ptr<DeskInput> input = deskInput();
        co_await input->native.probe();
        co_await input->native.close();
        co_return input->native.displays();
    };
    port.capture = [this](std::optional<QString> displayId) -> QCoro::Task<> {
        if (captureScreen) {
            co_await captureScreen(*this, std::move(displayId), false);
        }
    };
    port.followControlDisplay = [this] { setControlEligible(controlDisplayId().has_value()); };
    port.consentControl = [this] { return consentControl(true); };
    port.setGrant = [this](const QStringList& grant) { sessionRecord()->granted = grant; };
    port.narrowToGrant = [this] {
        const QStringList narrowed = sessionRecord()->narrow((*sessionObject())["capabilities"]);
        (*sessionObject())["capabilities"] = jsonList(narrowed);
        return narrowed;
    };
    port.showPicture = [this] {
        if (media().videoSender != nullptr && media().screen) {
            media().videoSender->setSource(media().screen.get());
            videoRenderer_->setSource(media().screen->frames());
        }
    };
    port.narrowAtService = [this](QString id, QStringList capabilities) {
        return postPermissions(std::move(id), std::move(capabilities), true);
    };
    port.openInputGate = [this](bool control) { deskInput()->host.gate().grant(epoch(), control); };
    port.authorized = [this] {
        applyLocalAudio();
        liveSessionAuthorized();
    };
    port.end = [this](QString reason, std::optional<QString> display, bool remote) {
        EndOptions options;
        options.display = std::move(display);
        options.remote = remote;
        return end(std::move(reason), options);
    };
    port.refuseWideningWhileHolding = [this] { refuseWideningWhileHolding(); };
    port.showStatus = [this](const QString& text) { link().display = text; };
    port.clearMinimizeNote = [this] { clearMinimizeNote(); };
    port.windowWanted = [this] { emit windowWanted(); };
    port.changed = [this] { emit changed(); };
    unattendedHost_ = std::make_unique<UnattendedHost>(*unattendedSettings_, std::move(port), this);
}

void DeskClient::resetUnattendedExchange(bool ownUnattendedRequest) {
    unattendedHost_->reset();
    unattendedController_->newSession(ownUnattendedRequest);
}

void DeskClient::unattendedSessionEnded(const QString& reason) {
    unattendedHost_->sessionEnded();
    unattendedController_->sessionEnded(reason);
}

QCoro::Task<> DeskClient::consentUnattended() {
    return unattendedHost_->consent();
}

void DeskClient::startHostSignIn(const QString& id) {
    unattendedHost_->startSignIn(id);
}

QCoro::Task<> DeskClient::hostAuthResponse(Json message, QString id) {
    return unattendedHost_->authResponse(std::move(message), std::move(id));
}

QCoro::Task<> DeskClient::hostAuthCode(Json message, QString id) {
    return unattendedHost_->authCode(std::move(message), std::move(id));
}

void DeskClient::hostAuthUnsupported(const Json& message) {
    unattendedHost_->authUnsupported(message);
}

bool DeskClient::answersAuthenticated(const Json& message) {
    return unattendedHost_->answersAuthenticated(message);
}

bool DeskClient::unattendedSignedIn() const {
    return unattendedHost_->signedIn();
}

QString DeskClient::unattendedGrantKey() const {
    return unattendedHost_->grantKey();
}

QCoro::Task<> DeskClient::endRevoked(bool all, std::optional<QString> revoked) {
    return unattendedHost_->endRevoked(all, std::move(revoked));
}

bool DeskClient::canEnroll() const {
    return unattendedHost_->canEnroll();
}

bool DeskClient::enrollInProgress() const {
    return unattendedHost_->enrollInProgress();
}

bool DeskClient::peerTrusted() const {
    return unattendedHost_->peerTrusted();
}

QCoro::Task<> DeskClient::startEnroll() {
    return unattendedHost_->startEnroll();
}

void DeskClient::cancelEnroll() {
    unattendedHost_->cancelEnroll();
}

QCoro::Task<> DeskClient::confirmEnroll(QStringList capabilities) {
    return unattendedHost_->confirmEnroll(std::move(capabilities));
}

const EnrollCandidate* DeskClient::enrollCandidate() const {
    return unattendedHost_->enrollCandidate();
}

void DeskClient::enrollOutlived() {
    unattendedHost_->enrollOutlived();
}

QString DeskClient::enrollStatus() const {
    return unattendedHost_->enrollStatus();
}

QCoro::Task<std::optional<QString>> DeskClient::signInTranscript(QString nonce, QString purpose) {
    if (!media().connection || !sessionRecord() || sessionId() != sessionRecord()->id) {
        return noTranscript();
    }
    const SessionRecord& record = *sessionRecord();
    rtc::PeerConnection* connection = media().connection.get();
    const bool hosting = deviceId() == record.hostDeviceId || hub()->deviceId() == record.hostDeviceId;
    return connectionTranscript(connection, record, hosting, std::move(nonce), std::move(purpose),
                                [guard = QPointer<DeskClient>(this), connection, id = record.id] {
                                    return guard && guard->peerCurrent(connection, id);
                                });
}

}  // namespace corvane
