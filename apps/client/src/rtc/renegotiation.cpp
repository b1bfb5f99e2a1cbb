#include "rtc/renegotiation.h"

#include <QPointer>

#include "core/errors.h"
#include "rtc/peer_connection.h"
#include "rtc/rtc_error.h"
#include "rtc/sdp_transport.h"

namespace corvane::rtc {

namespace {

void ensureAlive(const QPointer<PeerConnection>& connection) {
    if (!connection || connection->state() == PeerState::Closed) {
        throw RtcError(QStringLiteral("the connection closed"));
    }
}

}  // namespace

QCoro::Task<SessionDescription> answerRenegotiation(PeerConnection* connection, QString offerSdp) {
    QPointer<PeerConnection> guarded(connection);
    ensureAlive(guarded);
    if (transportOf(offerSdp).error == QStringLiteral("too large")) {
        throw StateError(QStringLiteral("The offer is larger than 64 KiB."));
    }
    if (!sameTransport(connection->remoteDescription(), offerSdp)) {
        throw StateError(QStringLiteral("This offer would change the connection."));
    }
    auto applyingOffer =
        connection->setRemoteDescription(SessionDescription{SessionDescription::Type::Offer, offerSdp});
    co_await std::move(applyingOffer);
    ensureAlive(guarded);
    auto creating = guarded->createAnswer();
    const SessionDescription answer = co_await std::move(creating);
    ensureAlive(guarded);
    auto applyingAnswer = guarded->setLocalDescription(answer);
    co_await std::move(applyingAnswer);
    co_return answer;
}

QCoro::Task<void> completeRenegotiation(PeerConnection* connection, SessionDescription offer,
                                        QString answerSdp) {
    QPointer<PeerConnection> guarded(connection);
    ensureAlive(guarded);
    if (!sameTransport(connection->remoteDescription(), answerSdp)) {
        throw StateError(QStringLiteral("The answer would change the connection."));
    }
    auto applyingOffer = connection->setLocalDescription(std::move(offer));
    co_await std::move(applyingOffer);
    ensureAlive(guarded);
    auto applyingAnswer =
        guarded->setRemoteDescription(SessionDescription{SessionDescription::Type::Answer, answerSdp});
    co_await std::move(applyingAnswer);
}

}  // namespace corvane::rtc
