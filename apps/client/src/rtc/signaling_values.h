#pragma once
// The values that travel over signalling: session descriptions and ICE candidates.
#include <optional>

#include <QString>

namespace corvane::rtc {

struct SessionDescription {
    enum class Type { Offer, Answer };
    Type type = Type::Offer;
    QString sdp;

    // "offer" / "answer", as the wire writes them.
    QString typeName() const {
        return type == Type::Offer ? QStringLiteral("offer") : QStringLiteral("answer");
    }
};

struct IceCandidate {
    QString candidate;  // "candidate:…"
    std::optional<QString> sdpMid;
    std::optional<int> sdpMLineIndex;
    bool operator==(const IceCandidate&) const = default;
};

}  // namespace corvane::rtc
