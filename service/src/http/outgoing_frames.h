#pragma once
// Follows what the service writes on an upgraded connection: first the rest of the handshake
// answer, then WebSocket frames (unmasked, as a server sends them). It tells how many pong frames
// went out, which is how pings a peer sent become visible: the WebSocket layer answers them itself
// and reports nothing.
#include <QByteArrayView>

#include "http/frame_walker.h"

namespace corvane::service {

class OutgoingFrames {
public:
    // Takes the next written bytes; answers the pong frames whose header they complete.
    int feed(QByteArrayView bytes);

private:
    int handshakeMatched_ = 0;  // bytes of the blank line that ends the handshake answer (4: all)
    FrameWalker frames_;
};

}  // namespace corvane::service
