// The live-session features the screens reach through the desk client: chat, clipboard exchange,
// the inactivity limit and the video quality. Each is its own class (chat/, clipboard/,
// inactivity/, quality/); here they are wired to the session and their control messages are
// handed to them.
#include "chat/chat.h"
#include "clipboard/clipboard_exchange.h"
#include "clipboard/clipboard_rules.h"
#include "desk/desk_client.h"
#include "inactivity/inactivity_watch.h"
#include "peer/session_media.h"
#include "platform/clipboard.h"
#include "platform/preferences.h"
#include "quality/quality_loop.h"
#include "rtc/peer_connection.h"
#include "rtc/sound_capture.h"
#include "rtc/video_sender.h"
#include "sound/sound_guard.h"
#include "window/window_minimize.h"

namespace corvane {

namespace {

const QString kInactivityKey = QStringLiteral("corvane.inactivityMinutes");

}  // namespace

void DeskClient::setUpLiveFeatures() {
    if (setup_.clipboard == nullptr) {
        ownClipboard_ = std::make_unique<platform::SystemClipboard>();
    }
    auto changedNow = [this] { emit changed(); };
    auto sendNow = [this](const Json& message) { return sendControl(message); };
    chat_ = std::make_unique<Chat>(ChatPort{
        .allowed = [this] { return canChat(); },
        .send = sendNow,
        .partnerName = [this] { return peerRawName(); },
        .partnerActivity = [this] { noteActivity(); },
        .changed = changedNow,
    });
    clipboard_ = std::make_unique<ClipboardExchange>(
        setup_.clipboard != nullptr ? *setup_.clipboard : *ownClipboard_,
        ClipboardPort{
            .host = [this] { return host(); },
            .direction = [this](bool sending) { return clipboardDirection(sending); },
            .send = sendNow,
            .authenticatorSecret =
                [this] { return authenticatorSecret ? authenticatorSecret() : authenticatorSecretNow(); },
            .changed = changedNow,
        });
    soundGuard_ = std::make_unique<SoundGuard>(setup_.soundCheck);
    sound_ = std::make_unique<SoundExchange>(
        *clock_, SoundPort{
                     .host = [this] { return host(); },
                     .takesRequests = [this] { return active() && peerConnected(); },
                     .facts =
                         [this] {
                             const QString audio = QStringLiteral("audio.listen");
                             SoundRequestFacts facts;
                             facts.unattended = sessionUnattended();
                             facts.captureSupported = canShareAudio();
                             facts.captureReason = audioUnavailableReason();
                             facts.requested = requestedCaps().contains(audio);
                             facts.granted = capabilities().contains(audio);
                             facts.sharing = sharingAudio();
                             facts.canRenegotiate =
                                 canShareAudio() && peerFeatures().has(QStringLiteral("media.renegotiate"));
                             facts.reconnecting = holdsSession();
                             return facts;
                         },
                     .canRequest = [this] { return canRequestSound(); },
                     .switchOn = [this] { return sharingAudio() ? setAudio(true) : startSound(); },
                     .partnerName = [this] { return peerName(); },
                     .send = sendNow,
                     .notify = [this](const QString& text) { notify(text); },
                     .localNotify =
                         [this](const QString& text) {
                             localNotify(text);
                             emit changed();
                         },
                     .prompt =
                         [this](const QString& id, const QString& title, const QString& body) {
                             setup_.window.present();
                             if (onSoundRequest) {
                                 onSoundRequest(id, title, body);
                             }
                         },
                     .promptDone =
                         [this](const QString& id) {
                             if (onSoundRequestDone) {
                                 onSoundRequestDone(id);
                             }
                         },
                     .changed = changedNow,
                 });
    inactivity_ = std::make_unique<InactivityWatch>(
        *clock_, setup_.inactivityMinute,
        InactivityPort{
            .hostingLive = [this] { return active() && hostAuthorized(); },
            .live = [this] { return active(); },
            .hosting = [this] { return host(); },
            .send = [this](const Json& message) { sendControl(message); },
            .endSession = [this] { end(QStringLiteral("inactivity_timeout")); },
            .changed = changedNow,
        });
}

bool DeskClient::canChat() const {
    return active() && (!host() || hostAuthorized()) && capabilities().contains(QStringLiteral("chat"));
}

bool DeskClient::chat(const QString& text) {
    return chat_->send(text);
}

const QList<ChatEntry>& DeskClient::chatMessages() const {
    return chat_->messages();
}

int DeskClient::chatUnread() const {
    return chat_->unread();
}

bool DeskClient::chatVisible() const {
    return chat_->visible();
}

void DeskClient::setChatVisible(bool visible) {
    chat_->setVisible(visible);
}

bool DeskClient::clipboardDirection(bool sending) const {
    if (host() && !hostAuthorized()) {
        return false;
    }
    return clipboardAllowed(capabilities(), active(), host(), sending);
}

QString DeskClient::clipboardStatus() const {
    return clipboard_->status();
}

void DeskClient::requestClipboard() {
    clipboard_->request();
    clipboardStatusSet();
}

void DeskClient::sendClipboard() {
    clipboard_->sendOwn();
    clipboardStatusSet();
}

void DeskClient::clipboardStatusSet() {
    // The newest status line of the host replaces the note of a minimise.
    if (!clipboard_->status().isEmpty()) {
        minimize_->clearStatusLine();
    }
}

int DeskClient::inactivityMinutes() const {
    return inactivity_->minutes();
}

void DeskClient::setInactivityMinutes(int minutes) {
    inactivity_->setMinutes(minutes);
    setPreference(kInactivityKey, minutes);
}

void DeskClient::keepSession() {
    inactivity_->keep();
}

std::optional<QDateTime> DeskClient::inactivityEndsAt() const {
    if (!hasSession()) {
        return std::nullopt;
    }
    const auto at = inactivity_->endsAt();
    if (!at) {
        return std::nullopt;
    }
    return QDateTime::currentDateTime().addMSecs((*at - now()).count());
}

void DeskClient::loadInactivitySetting() {
    std::optional<QVariant> stored;
    try {
        stored = preferences_.value(kInactivityKey);
    } catch (const platform::PreferencesError&) {
    }
    bool number = false;
    const int minutes = stored ? stored->toInt(&number) : 0;
    inactivity_->loadMinutes(number ? minutes : 0);
}

void DeskClient::noteActivity() {
    inactivity_->noteActivity();
}

void DeskClient::liveSessionRequested() {
    chat_->clear();
    clipboard_->clear();
    sound_->sessionRequested();
}

void DeskClient::liveSessionEnded() {
    clipboard_->dropRequests();
    inactivity_->sessionEnded();
    sound_->sessionEnded();
}

void DeskClient::liveSessionAuthorized() {
    inactivity_->start();
}

void DeskClient::liveCapabilitiesChanged() {
    if (!capabilities().contains(QStringLiteral("clipboard.read"))) {
        clipboard_->dropRequests();
    }
}

bool DeskClient::dispatchLiveControl(const Json& message, const QString& type) {
    const bool shutOut = host() && !hostAuthorized();
    if (type == QLatin1String("chat")) {
        if (!shutOut) {
            chat_->receive(message);
        }
    } else if (type == QLatin1String("clipboard")) {
        if (!shutOut) {
            noteActivity();
            clipboard_->receive(message);
            clipboardStatusSet();
        }
    } else if (type == QLatin1String("clipboard.request")) {
        if (!shutOut) {
            noteActivity();
            clipboard_->answerRequest(message);
            clipboardStatusSet();
        }
    } else if (type == QLatin1String("clipboard.unavailable")) {
        clipboard_->receiveUnavailable(message);
    } else if (type == QLatin1String("inactivity.warning")) {
        inactivity_->receiveWarning(message);
    } else if (type == QLatin1String("inactivity.cleared")) {
        inactivity_->receiveCleared();
    } else if (type == QLatin1String("inactivity.keep")) {
        inactivity_->receiveKeep();
    } else if (type == QLatin1String("quality.mode")) {
        if (!shutOut && validQualityMode(message)) {
            quality().hostMode(QString::fromStdString(message["mode"].get<std::string>()));
        }
    } else if (type == QLatin1String("quality.state")) {
        quality().receiveState(message);
    } else if (type == QLatin1String("quality.report")) {
        quality().receiveReport(message);
    } else if (type == QLatin1String("sound.request")) {
        if (!shutOut) {
            sound_->receiveRequest(message);
        }
    } else if (type == QLatin1String("sound.reply")) {
        sound_->receiveReply(message);
    } else {
        return false;
    }
    return true;
}

}  // namespace corvane

namespace corvane {

namespace {

const QString kQualityKey = QStringLiteral("qualityMode");

}  // namespace

QualityLoop& DeskClient::quality() {
    if (!media().quality) {
        DeskClient* self = this;
        media().quality = std::make_unique<QualityLoop>(QualityPort{
            .host = [self] { return self->host(); },
            .hostAuthorized = [self] { return self->hostAuthorized(); },
            .mode = [self] { return self->qualityChoice_.mode(); },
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
            .foreignSound = [self] { self->foreignSound(); },
            .changed = [self] { emit self->changed(); },
        });
    }
    return *media().quality;
}

void DeskClient::loadQualitySetting() {
    try {
        const auto stored = preferences_.value(kQualityKey);
        qualityChoice_.loadLastChoice(stored ? stored->toString() : QString());
    } catch (const platform::PreferencesError&) {
    }
}

QString DeskClient::qualityMode() const {
    return qualityChoice_.mode();
}

void DeskClient::startQualityMode() {
    qualityChoice_.startRequest(hub()->qualityChoice_.lastChoice());
}

void DeskClient::setQualityMode(const QString& mode) {
    const std::optional<QString> normal = qualityChoice_.choose(mode);
    if (!normal) {
        return;
    }
    hub()->qualityChoice_.rememberChoice(*normal);
    if (active() && !host()) {
        quality().sendMode();
    }
    emit changed();
    setPreference(kQualityKey, *normal);
}

QString DeskClient::qualityText() const {
    if (media().quality) {
        return media().quality->text();
    }
    return qualityLabel(
        peerFeatures().has(QStringLiteral("quality")) ? qualityChoice_.mode() : QStringLiteral("auto"),
        std::nullopt, std::nullopt);
}

std::optional<Json> DeskClient::peerQuality() const {
    return media().quality ? media().quality->peerQuality() : std::nullopt;
}

bool DeskClient::receivingVideo() const {
    return media().quality && media().quality->receivedVideo().has_value();
}

}  // namespace corvane

namespace corvane {

QCoro::Task<> DeskClient::probeSound() {
    co_await soundGuard_->probe();
}

bool DeskClient::canShareAudio() const {
    return soundGuard_->shareable();
}

QString DeskClient::audioUnavailableReason() const {
    return canShareAudio() ? QString() : soundGuard_->reason();
}

std::pair<bool, QString> DeskClient::hostSoundAvailability() const {
    if (sessionUnattended()) {
        return {false, QStringLiteral("Sound is not shared in unattended sessions.")};
    }
    if (!canShareAudio()) {
        return {false, soundGuard_->reason()};
    }
    if (!requestedCaps().contains(QStringLiteral("audio.listen"))) {
        return {false, QStringLiteral("This session did not ask for sound.")};
    }
    if (sharingAudio() || peerFeatures().has(QStringLiteral("media.renegotiate"))) {
        return {true, QString()};
    }
    return {false, QStringLiteral("This computer can share its sound only when it accepts a session.")};
}

bool DeskClient::hostAnswersSound() const {
    return !host() && active() && !awaitingAuth() && peerConnected() &&
           peerFeatures().has(QStringLiteral("sound.request"));
}

QString DeskClient::soundRequestBlocked() const {
    return soundBlockedReason(peerFeatures());
}

bool DeskClient::canRequestSound() const {
    return hostAnswersSound() && soundRequestBlocked().isEmpty();
}

bool DeskClient::requestSound() {
    return sound_->request();
}

std::optional<SoundRequest> DeskClient::soundRequest() const {
    return sound_->current();
}

bool DeskClient::remoteAudioMuted() const {
    return sound_->muted();
}

void DeskClient::toggleRemoteAudio() {
    sound_->setMuted(!sound_->muted());
    applyRemoteAudio();
    emit changed();
}

std::optional<HostSoundRequest> DeskClient::hostSoundRequest() const {
    return sound_->pending();
}

QCoro::Task<> DeskClient::answerSoundRequest(bool allow, QString id, QString reason) {
    return sound_->answer(allow, std::move(id), std::move(reason));
}

bool DeskClient::audioOnlyAtAccept() const {
    const QString audio = QStringLiteral("audio.listen");
    return host() && active() && hostAuthorized() && !sharingAudio() && !sessionUnattended() &&
           requestedCaps().contains(audio) && localCapabilities().contains(audio) && !canStartSoundLater();
}

void DeskClient::foreignSound() {
    EndOptions options;
    options.display = QStringLiteral(
        "Computer audio stopped: something other than this computer's sound was about to be sent");
    end(QStringLiteral("host_capture_ended"), options);
}

}  // namespace corvane
