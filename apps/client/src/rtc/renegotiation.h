#pragma once
// Renegotiating a running connection (media added mid-session) without ever rolling back: webrtcbin
// 1.22 accepts a rollback but changes nothing, so no description is applied until both have been
// checked.
//
// The host creates its offer with createOffer() and sends it over the control channel, leaving its
// signalling state untouched. The controller answers with answerRenegotiation(). The host then
// applies offer and answer together with completeRenegotiation(). A refusal before that point
// leaves both sides as they were; the offer is simply dropped.
//
// webrtcbin leaves the data section out of an offer from a side that knows no data channel yet, so
// the host offers only once the controller's channels reached it (they carry the request anyway).
//
// Descriptions on this road bypass the service, so each side accepts one only when its transport
// (ICE credentials, DTLS fingerprint, BUNDLE group, number of sections) equals the description in
// force.
#include <QCoroTask>

#include "rtc/signaling_values.h"

namespace corvane::rtc {

class PeerConnection;

// Controller: checks and applies the host's offer and returns the applied answer. Throws
// StateError "The offer is larger than 64 KiB." or "This offer would change the connection." with
// nothing applied; RtcError when the engine refuses (then the connection may be left with the
// offer applied and should be ended).
QCoro::Task<SessionDescription> answerRenegotiation(PeerConnection* connection, QString offerSdp);

// Host: applies its unapplied offer and the controller's answer. Throws StateError "The answer
// would change the connection." with nothing applied; RtcError when the engine refuses.
QCoro::Task<void> completeRenegotiation(PeerConnection* connection, SessionDescription offer,
                                        QString answerSdp);

}  // namespace corvane::rtc
