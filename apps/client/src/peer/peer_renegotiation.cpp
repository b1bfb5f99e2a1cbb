// Media added to a running session: the host's offer and the controller's answer travel over the
// control channel, and each end applies a description only when its transport is unchanged.
//
// webrtcbin cannot roll a description back, so the host applies its own offer only together with
// the checked answer (rtc/renegotiation.h): a refused or late answer leaves both ends as they were.
#include "core/errors.h"
#include "corvane/json/strict.h"
#include "peer/peer_session.h"
#include "peer/session_media.h"
#include "rtc/audio_sender.h"
#include "core/next_signal.h"
#include "rtc/peer_connection.h"
#include "rtc/remote_audio.h"
#include "rtc/renegotiation.h"
#include "rtc/sound_capture.h"
#include "session/description_text.h"
#include "session/peer_features.h"
#include "session/session_record.h"

namespace corvane {

namespace {

constexpr std::chrono::milliseconds kAnswerWait(15000);

const QString kSoundFailed = QStringLiteral("This computer's sound could not be started.");
const QString kAudio = QStringLiteral("audio.listen");

}  // namespace

bool PeerSession::canStartSoundLater() const {
    const QString audio = kAudio;
    return port_.active() && port_.hostAuthorized() && !port_.unattended() && !sharingAudio() &&
           media_->connection && media_->screen && port_.canShareAudio() &&
           media_->peerFeatures.has(QStringLiteral("media.renegotiate")) &&
           port_.requestedCapabilities().contains(audio) && port_.localCapabilities().contains(audio);
}

void PeerSession::applyLocalAudio() {
    if (media_->audioSender == nullptr) {
        return;
    }
    const bool send = sharingAudio() && port_.capabilities().contains(kAudio);
    if (send != media_->audioSender->hasSource()) {
        media_->audioSender->setSource(send ? media_->sound.get() : nullptr);
    }
}

void PeerSession::applyRemoteAudio() {
    if (media_->remoteAudio != nullptr) {
        media_->remoteAudio->setPlaying(port_.capabilities().contains(kAudio) && !port_.remoteAudioMuted());
    }
}

QCoro::Task<> PeerSession::startSound() {
    if (!port_.hasSession() || !port_.host() || port_.pending() || !media_->connection ||
        !media_->audioSender) {
        throw StateError(kSoundFailed);
    }
    if (media_->sound) {
        co_return;
    }
    port_.refuseWidening();
    const QString id = port_.sessionId();
    QPointer<PeerSession> guard(this);
    std::unique_ptr<rtc::SoundCapture> sound = port_.openSound();
    if (!sound) {
        throw StateError(kSoundFailed);
    }
    sound->start();
    // Part of the session from now on, but sent only once "audio.listen" is granted.
    media_->sound = std::move(sound);
    applyLocalAudio();
    std::exception_ptr failure;
    try {
        auto renegotiating = renegotiate(id);
        co_await std::move(renegotiating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (guard && port_.hasSession() && port_.sessionId() == id) {
            media_->sound.reset();
            applyLocalAudio();
        }
        std::rethrow_exception(failure);
    }
    if (!guard || !port_.hasSession() || port_.sessionId() != id) {
        throw StateError(kSoundFailed);
    }
    port_.refuseWidening();
    try {
        co_await port_.grantAudio(id, true);
    } catch (const StateError&) {
        throw;
    } catch (...) {
        throw StateError(kSoundFailed);
    }
    if (guard) {
        applyLocalAudio();
    }
}

QCoro::Task<> PeerSession::setAudio(bool on) {
    if (on && canStartSoundLater()) {
        co_await startSound();
        co_return;
    }
    if (!port_.active() || !port_.hostAuthorized() || !sharingAudio()) {
        co_return;
    }
    if (on) {
        port_.refuseWidening();
    }
    co_await port_.grantAudio(port_.sessionId(), on);
}

QCoro::Task<> PeerSession::renegotiate(QString sessionId) {
    if (media_->renegotiating) {
        throw StateError(QStringLiteral("Another renegotiation is under way."));
    }
    auto marker = std::make_shared<int>(0);
    media_->renegotiating = marker;
    QPointer<PeerSession> guard(this);
    rtc::PeerConnection* connection = media_->connection.get();
    auto stillCurrent = [&] { return guard && current(connection, sessionId); };
    std::exception_ptr failure;
    try {
        if (!stillCurrent()) {
            throw StateError(kSoundFailed);
        }
        auto creating = connection->createOffer();
        const rtc::SessionDescription offer = co_await std::move(creating);
        if (!stillCurrent()) {
            throw StateError(kSoundFailed);
        }
        const QString offerId = QStringLiteral("o%1").arg(++renegotiationSeq_);
        QPointer<PendingAnswer> answer = new PendingAnswer(this);
        media_->renegotiations.insert(offerId, answer);
        sendControl({{"v", 1},
                     {"type", "media.offer"},
                     {"id", offerId.toStdString()},
                     {"sdp", offer.sdp.toStdString()}});
        NextSignal wait(answer.data(), &PendingAnswer::settled, kAnswerWait);
        if (!answer->isSettled()) {
            co_await wait.arrival();
        }
        if (!guard) {
            co_return;
        }
        media_->renegotiations.remove(offerId);
        const std::optional<QString> sdp = answer ? answer->sdp() : std::nullopt;
        const QString why = answer ? answer->failure() : QString();
        const bool settled = answer && answer->isSettled();
        delete answer.data();
        if (!settled) {
            throw StateError(QStringLiteral("The partner did not answer in time."));
        }
        if (!sdp) {
            throw StateError(why);
        }
        if (!stillCurrent()) {
            throw StateError(QStringLiteral("The session ended"));
        }
        auto completing = rtc::completeRenegotiation(connection, offer, *sdp);
        co_await std::move(completing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard && media_->renegotiating == marker) {
        media_->renegotiating.reset();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void PeerSession::receiveMediaAnswer(const Json& message) {
    const QString id = textOf(message, "inReplyTo");
    const QPointer<PendingAnswer> waiting = media_->renegotiations.take(id);
    if (!waiting || waiting->isSettled()) {
        return;
    }
    const Json* sdp = json::member(message, "sdp");
    if (sdp != nullptr && sdp->is_string()) {
        waiting->complete(QString::fromStdString(sdp->get<std::string>()));
    } else {
        waiting->fail(QStringLiteral("The partner could not add sound."));
    }
}

QCoro::Task<> PeerSession::receiveMediaOffer(Json offer) {
    if (media_->renegotiationOffer) {
        sendControl({{"v", 1},
                     {"type", "media.answer"},
                     {"inReplyTo", textOf(offer, "id").toStdString()},
                     {"error", "Another offer is being answered."}});
        co_return;
    }
    auto marker = std::make_shared<int>(0);
    media_->renegotiationOffer = marker;
    QPointer<PeerSession> guard(this);
    auto answering = answerOffer(std::move(offer));
    co_await std::move(answering);
    if (guard && media_->renegotiationOffer == marker) {
        media_->renegotiationOffer.reset();
    }
}

QCoro::Task<> PeerSession::answerOffer(Json offer) {
    if (!media_->connection || !port_.hasSession()) {
        co_return;
    }
    const QString id = port_.sessionId();
    rtc::PeerConnection* connection = media_->connection.get();
    const std::string offerId = textOf(offer, "id").toStdString();
    QPointer<PeerSession> guard(this);
    QString failure;
    try {
        auto answering = rtc::answerRenegotiation(connection, descriptionText(offer));
        const rtc::SessionDescription answer = co_await std::move(answering);
        if (!guard || !current(connection, id)) {
            co_return;
        }
        sendControl(
            {{"v", 1}, {"type", "media.answer"}, {"inReplyTo", offerId}, {"sdp", answer.sdp.toStdString()}});
        co_return;
    } catch (const StateError& refused) {
        failure = QString::fromUtf8(refused.what());
    } catch (...) {
        failure = QStringLiteral("failed");
    }
    if (!guard || !current(connection, id)) {
        co_return;
    }
    sendControl({{"v", 1},
                 {"type", "media.answer"},
                 {"inReplyTo", offerId},
                 {"error", cleanSoundText(failure).toStdString()}});
}

}  // namespace corvane
