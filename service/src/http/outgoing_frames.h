#pragma once
// Follows what the service writes on an upgraded connection: first the rest of the handshake
// answer, then WebSocket frames (unmasked, as a server sends them). It tells how many pong frames
// went out, which is how pings a peer sent become visible: the WebSocket layer answers them itself
// and reports nothing.
#include <QByteArrayView>
#include <cstdint>

namespace corvane::service {

class OutgoingFrames {
public:
    // Takes the next written bytes; answers the pong frames whose header they complete.
    int feed(QByteArrayView bytes);

private:
    enum class State { Handshake, Header, Payload };

    State state_ = State::Handshake;
    int handshakeMatched_ = 0;  // bytes of the blank line that ends the handshake answer
    unsigned char header_[10] = {};
    int headerHave_ = 0;
    std::uint64_t payloadLeft_ = 0;
};

}  // namespace corvane::service
