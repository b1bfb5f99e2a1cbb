#pragma once
// The session descriptions this desk reads from its partner: the offer or answer signalled over
// the service, and the offers of media added later over the control channel.
#include <QString>
#include <cstddef>

#include <nlohmann/json.hpp>

namespace corvane {

// The longest description read, in UTF-16 units (64 KiB). A standard engine's offer that lists
// many codecs, retransmission and FEC payloads, header extensions and its candidates is 6 to
// 10 KB; the limit leaves room for a host with many more interfaces.
inline constexpr std::size_t kMaxDescriptionUnits = 65536;

// The "sdp" text of a signal's payload or a control message; empty when it is missing, no text or
// over kMaxDescriptionUnits, which the engine then refuses as unreadable.
QString descriptionText(const nlohmann::ordered_json& carrier);

}  // namespace corvane
