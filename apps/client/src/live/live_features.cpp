#include "live/live_features.h"

#include "clipboard/clipboard_exchange.h"
#include "clipboard/clipboard_rules.h"
#include "inactivity/inactivity_watch.h"
#include "platform/clipboard.h"
#include "quality/quality_governor.h"
#include "quality/quality_loop.h"
#include "session/peer_features.h"
#include "sound/sound_guard.h"
#include "window/window_minimize.h"

namespace corvane {

namespace {

const QString kInactivityKey = QStringLiteral("corvane.inactivityMinutes");

}  // namespace

LiveFeatures::LiveFeatures(const MonotonicClock& clock, LiveSetup setup, LivePort port)
    : clock_(clock), port_(std::move(port)) {
    if (setup.clipboard == nullptr) {
        ownClipboard_ = std::make_unique<platform::SystemClipboard>();
    }
    auto changedNow = [this] { port_.changed(); };
    chat_ = std::make_unique<Chat>(ChatPort{
        .allowed = [this] { return canChat(); },
        .send = port_.send,
        .partnerName = port_.partnerRawName,
        .partnerActivity = [this] { noteActivity(); },
        .changed = changedNow,
    });
    clipboard_ = std::make_unique<ClipboardExchange>(
        setup.clipboard != nullptr ? *setup.clipboard : *ownClipboard_,
        ClipboardPort{
            .host = port_.host,
            .direction = [this](bool sending) { return clipboardDirection(sending); },
            .send = port_.send,
            .authenticatorSecret = port_.authenticatorSecret,
            .changed = changedNow,
        });
    soundGuard_ = std::make_unique<SoundGuard>(std::move(setup.soundCheck));
    sound_ = std::make_unique<SoundExchange>(
        clock_, SoundPort{
                    .host = port_.host,
                    .takesRequests = [this] { return port_.active() && port_.peerConnected(); },
                    .facts =
                        [this] {
                            const QString audio = QStringLiteral("audio.listen");
                            SoundRequestFacts facts;
                            facts.unattended = port_.unattended();
                            facts.captureSupported = canShareAudio();
                            facts.captureReason = audioUnavailableReason();
                            facts.requested = port_.requestedCapabilities().contains(audio);
                            facts.granted = port_.capabilities().contains(audio);
                            facts.sharing = port_.sharingAudio();
                            facts.canRenegotiate =
                                canShareAudio() &&
                                port_.peerFeatures().has(QStringLiteral("media.renegotiate"));
                            facts.reconnecting = port_.holdsSession();
                            return facts;
                        },
                    .canRequest = [this] { return canRequestSound(); },
                    .switchOn = port_.switchSoundOn,
                    .partnerName = port_.partnerName,
                    .send = port_.send,
                    .notify = port_.notify,
                    .localNotify =
                        [this](const QString& text) {
                            port_.localNotify(text);
                            port_.changed();
                        },
                    .prompt = port_.soundPrompt,
                    .promptDone = port_.soundPromptDone,
                    .changed = changedNow,
                });
    inactivity_ = std::make_unique<InactivityWatch>(
        clock_, setup.inactivityMinute,
        InactivityPort{
            .hostingLive = [this] { return port_.active() && port_.hostAuthorized(); },
            .live = port_.active,
            .hosting = port_.host,
            .send = [this](const Json& message) { port_.send(message); },
            .endSession = [this] { port_.end(QStringLiteral("inactivity_timeout"), std::nullopt); },
            .changed = changedNow,
        });
    minimize_ = std::make_unique<WindowMinimize>(clock_, MinimizePort{
                                                             .sessionId = port_.sessionId,
                                                             .canControl = port_.canControl,
                                                             .remoteControlLive = port_.remoteControlLive,
                                                             .remoteInputPaused = port_.remoteInputPaused,
                                                             .minimizeWindow = port_.minimizeWindow,
                                                             .partnerName = port_.partnerName,
                                                             .send = port_.send,
                                                             .notify = port_.notify,
                                                             .changed = changedNow,
                                                         });
}

LiveFeatures::~LiveFeatures() = default;

void LiveFeatures::sessionRequested() {
    chat_->clear();
    clipboard_->clear();
    sound_->sessionRequested();
}

void LiveFeatures::sessionAuthorized() {
    inactivity_->start();
}

void LiveFeatures::sessionEnded() {
    clipboard_->dropRequests();
    inactivity_->sessionEnded();
    sound_->sessionEnded();
}

void LiveFeatures::minimizeSessionEnded() {
    minimize_->sessionEnded();
}

void LiveFeatures::capabilitiesChanged() {
    if (!port_.capabilities().contains(QStringLiteral("clipboard.read"))) {
        clipboard_->dropRequests();
    }
}

void LiveFeatures::noteActivity() {
    inactivity_->noteActivity();
}

// A host that has not admitted its partner takes nothing the partner asks of it.
bool LiveFeatures::shutOut() const {
    return port_.host() && !port_.hostAuthorized();
}

bool LiveFeatures::dispatch(const Json& message, const QString& type) {
    if (type == QLatin1String("chat")) {
        if (!shutOut()) {
            chat_->receive(message);
        }
    } else if (type == QLatin1String("clipboard")) {
        if (!shutOut()) {
            noteActivity();
            clipboard_->receive(message);
            clipboardStatusSet();
        }
    } else if (type == QLatin1String("clipboard.request")) {
        if (!shutOut()) {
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
        if (!shutOut() && validQualityMode(message)) {
            port_.quality().hostMode(QString::fromStdString(message["mode"].get<std::string>()));
        }
    } else if (type == QLatin1String("quality.state")) {
        port_.quality().receiveState(message);
    } else if (type == QLatin1String("quality.report")) {
        port_.quality().receiveReport(message);
    } else if (type == QLatin1String("sound.request")) {
        if (!shutOut()) {
            sound_->receiveRequest(message);
        }
    } else if (type == QLatin1String("sound.reply")) {
        sound_->receiveReply(message);
    } else if (type == QLatin1String("window.minimize")) {
        minimize_->receiveRequest(message);
    } else if (type == QLatin1String("window.result")) {
        minimize_->receiveResult(message);
    } else {
        return false;
    }
    return true;
}

bool LiveFeatures::canChat() const {
    return port_.active() && (!port_.host() || port_.hostAuthorized()) &&
           port_.capabilities().contains(QStringLiteral("chat"));
}

bool LiveFeatures::clipboardDirection(bool sending) const {
    if (shutOut()) {
        return false;
    }
    return clipboardAllowed(port_.capabilities(), port_.active(), port_.host(), sending);
}

QString LiveFeatures::clipboardStatus() const {
    return clipboard_->status();
}

void LiveFeatures::requestClipboard() {
    clipboard_->request();
    clipboardStatusSet();
}

void LiveFeatures::sendClipboard() {
    clipboard_->sendOwn();
    clipboardStatusSet();
}

void LiveFeatures::clipboardStatusSet() {
    if (!clipboard_->status().isEmpty()) {
        minimize_->clearStatusLine();
    }
}

int LiveFeatures::inactivityMinutes() const {
    return inactivity_->minutes();
}

void LiveFeatures::setInactivityMinutes(int minutes) {
    inactivity_->setMinutes(minutes);
    port_.setPreference(kInactivityKey, minutes);
}

void LiveFeatures::loadInactivitySetting() {
    const std::optional<QVariant> stored = port_.preference(kInactivityKey);
    bool number = false;
    const int minutes = stored ? stored->toInt(&number) : 0;
    inactivity_->loadMinutes(number ? minutes : 0);
}

void LiveFeatures::keepSession() {
    inactivity_->keep();
}

std::optional<QDateTime> LiveFeatures::inactivityEndsAt() const {
    if (!port_.hasSession()) {
        return std::nullopt;
    }
    const auto at = inactivity_->endsAt();
    if (!at) {
        return std::nullopt;
    }
    return QDateTime::currentDateTime().addMSecs((*at - clock_.now()).count());
}

void LiveFeatures::minimizeHostApp() {
    minimize_->request();
}

QString LiveFeatures::minimizeNotice() const {
    return minimize_->statusLine();
}

void LiveFeatures::clearMinimizeNote() {
    minimize_->clearStatusLine();
}

}  // namespace corvane
