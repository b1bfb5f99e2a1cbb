#pragma once
// The ICE servers a session may use, as the service lists them (RTCIceServer maps), and their
// translation into the URIs webrtcbin takes: one STUN server, any number of TURN servers with the
// credentials inside the URI.
#include <optional>

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace corvane::rtc {

// What a peer connection is built from.
struct PeerConfiguration {
    nlohmann::ordered_json iceServers = nlohmann::ordered_json::array();
    bool relayOnly = false;  // only relayed candidates ("iceTransportPolicy": "relay")
};

// An entry whose "urls" (a list, or one text) holds a turn: or turns: URL, in any case.
bool hasTurnServer(const nlohmann::ordered_json& iceServers);

// The configuration for the service's list (null counts as empty). Throws StateError when relay
// only is chosen and the list offers no TURN server, FormatError when the list is not a list.
PeerConfiguration peerConfiguration(const nlohmann::ordered_json& iceServers, bool relayOnly);

struct WebrtcIceUris {
    std::optional<QString> stun;  // webrtcbin takes a single STUN server: the first one listed
    QStringList turn;             // "turn(s)://user:password@host:port[?transport=…]"
};

// The URIs of every usable entry. TURN entries without a username and a credential text are left
// out (a relay cannot be used without them); user name and credential are percent-encoded.
WebrtcIceUris webrtcIceUris(const nlohmann::ordered_json& iceServers);

}  // namespace corvane::rtc
