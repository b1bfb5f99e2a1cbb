#pragma once
// The sign-in transcript of a live peer connection: its certificates' fingerprints read from its
// statistics, checked against both descriptions, and placed by which side hosts the session.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

#include "session/session_record.h"

namespace corvane::rtc {
class PeerConnection;
}

namespace corvane::unattended {

// None when the fingerprints cannot be read or agree with no description, when reading fails, or
// when stillCurrent answers false once the statistics are in (the connection or session changed).
QCoro::Task<std::optional<QString>> connectionTranscript(rtc::PeerConnection* connection,
                                                         SessionRecord record, bool hosting, QString nonce,
                                                         QString purpose, std::function<bool()> stillCurrent);

}  // namespace corvane::unattended
