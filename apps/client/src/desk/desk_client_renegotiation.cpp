// Media added to a running session: the host's offer and the controller's answer travel over the
// control channel, and each end applies a description only when its transport is unchanged.
//
// webrtcbin cannot roll a description back, so the host applies its own offer only together with
// the checked answer (rtc/renegotiation.h): a refused or late answer leaves both ends as they were.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "peer/session_media.h"
#include "rtc/audio_sender.h"
#include "rtc/next_signal.h"
#include "rtc/peer_connection.h"
#include "rtc/remote_audio.h"
#include "rtc/renegotiation.h"
#include "rtc/sound_capture.h"
#include "session/description_text.h"
#include "session/peer_features.h"

namespace corvane {

namespace {

constexpr std::chrono::milliseconds kAnswerWait(15000);

const QString kSoundFailed = QStringLiteral("This computer's sound could not be started.");
const QString kAudio = QStringLiteral("audio.listen");

}  // namespace

bool DeskClient::sharingAudio() const {
    return media_->sound != nullptr;
}

bool DeskClient::canStartSoundLater() const {
    const QString audio = kAudio;
    return active() && hostAuthorized() && !sessionUnattended() && !sharingAudio() && media_->connection &&
           media_->screen && canShareAudio_ &&
           media_->peerFeatures.has(QStringLiteral("media.renegotiate")) && requestedCaps().contains(audio) &&
           localCapabilities().contains(audio);
}

void DeskClient::applyLocalAudio() {
    if (media_->audioSender == nullptr) {
        return;
    }
    const bool send = sharingAudio() && capabilities().contains(kAudio);
    if (send != media_->audioSender->hasSource()) {
        media_->audioSender->setSource(send ? media_->sound.get() : nullptr);
    }
}

void DeskClient::applyRemoteAudio() {
    if (media_->remoteAudio != nullptr) {
        media_->remoteAudio->setPlaying(capabilities().contains(kAudio) && !remoteAudioMuted());
    }
}

QCoro::Task<> DeskClient::startSound() {
    if (!hasSession() || !host() || pending() || !media_->connection || !media_->audioSender) {
        throw StateError(kSoundFailed);
    }
    if (media_->sound) {
        co_return;
    }
    refuseWideningWhileHolding();
    const QString id = sessionId();
    QPointer<DeskClient> guard(this);
    std::unique_ptr<rtc::SoundCapture> sound = openSound ? openSound() : nullptr;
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
        if (guard && hasSession() && sessionId() == id) {
            media_->sound.reset();
            applyLocalAudio();
        }
        std::rethrow_exception(failure);
    }
    if (!guard || !hasSession() || sessionId() != id) {
        throw StateError(kSoundFailed);
    }
    refuseWideningWhileHolding();
    QStringList widened = stringsOf(*sessionObject(), "capabilities");
    if (!widened.contains(kAudio)) {
        widened << kAudio;
    }
    if (sessionRecord() && !sessionRecord()->granted.contains(kAudio)) {
        sessionRecord()->granted << kAudio;
    }
    try {
        co_await postPermissions(id, widened, false);
    } catch (const StateError&) {
        throw;
    } catch (...) {
        throw StateError(kSoundFailed);
    }
    if (guard) {
        applyLocalAudio();
    }
}

QCoro::Task<> DeskClient::setAudio(bool on) {
    if (on && canStartSoundLater()) {
        co_await startSound();
        co_return;
    }
    if (!active() || !hostAuthorized() || !sharingAudio()) {
        co_return;
    }
    QStringList updated = stringsOf(*sessionObject(), "capabilities");
    if (on) {
        refuseWideningWhileHolding();
        if (!updated.contains(kAudio)) {
            updated << kAudio;
        }
        if (sessionRecord() && !sessionRecord()->granted.contains(kAudio)) {
            sessionRecord()->granted << kAudio;
        }
    } else {
        updated.removeAll(kAudio);
        if (sessionRecord()) {
            sessionRecord()->granted.removeAll(kAudio);
        }
        // Silent at once: the narrowing stops feeding the sender.
        narrowLocally({kAudio});
    }
    co_await postPermissions(sessionId(), updated, !on);
}

QCoro::Task<> DeskClient::renegotiate(QString sessionId) {
    if (media_->renegotiating) {
        throw StateError(QStringLiteral("Another renegotiation is under way."));
    }
    auto marker = std::make_shared<int>(0);
    media_->renegotiating = marker;
    QPointer<DeskClient> guard(this);
    rtc::PeerConnection* connection = media_->connection.get();
    auto current = [&] { return guard && peerCurrent(connection, sessionId); };
    std::exception_ptr failure;
    try {
        if (!current()) {
            throw StateError(kSoundFailed);
        }
        auto creating = connection->createOffer();
        const rtc::SessionDescription offer = co_await std::move(creating);
        if (!current()) {
            throw StateError(kSoundFailed);
        }
        const QString offerId = QStringLiteral("o%1").arg(++renegotiationSeq_);
        QPointer<PendingAnswer> answer = new PendingAnswer(this);
        media_->renegotiations.insert(offerId, answer);
        sendControl({{"v", 1},
                     {"type", "media.offer"},
                     {"id", offerId.toStdString()},
                     {"sdp", offer.sdp.toStdString()}});
        rtc::NextSignal wait(answer.data(), &PendingAnswer::settled, kAnswerWait);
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
        if (!current()) {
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

void DeskClient::receiveMediaAnswer(const Json& message) {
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

QCoro::Task<> DeskClient::receiveMediaOffer(Json offer) {
    if (media_->renegotiationOffer) {
        sendControl({{"v", 1},
                     {"type", "media.answer"},
                     {"inReplyTo", textOf(offer, "id").toStdString()},
                     {"error", "Another offer is being answered."}});
        co_return;
    }
    auto marker = std::make_shared<int>(0);
    media_->renegotiationOffer = marker;
    QPointer<DeskClient> guard(this);
    auto answering = answerOffer(std::move(offer));
    co_await std::move(answering);
    if (guard && media_->renegotiationOffer == marker) {
        media_->renegotiationOffer.reset();
    }
}

QCoro::Task<> DeskClient::answerOffer(Json offer) {
    if (!media_->connection || !hasSession()) {
        co_return;
    }
    const QString id = sessionId();
    rtc::PeerConnection* connection = media_->connection.get();
    const std::string offerId = textOf(offer, "id").toStdString();
    QPointer<DeskClient> guard(this);
    QString failure;
    try {
        auto answering = rtc::answerRenegotiation(connection, descriptionText(offer));
        const rtc::SessionDescription answer = co_await std::move(answering);
        if (!guard || !peerCurrent(connection, id)) {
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
    if (!guard || !peerCurrent(connection, id)) {
        co_return;
    }
    sendControl({{"v", 1},
                 {"type", "media.answer"},
                 {"inReplyTo", offerId},
                 {"error", cleanSoundText(failure).toStdString()}});
}

}  // namespace corvane
