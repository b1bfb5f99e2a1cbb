#include "http/outgoing_frames.h"

namespace corvane::service {

namespace {
constexpr char kHeadEnd[] = "\r\n\r\n";
constexpr int kPong = 0xA;
}  // namespace

int OutgoingFrames::feed(QByteArrayView bytes) {
    qsizetype at = 0;
    while (handshakeMatched_ < 4 && at < bytes.size()) {
        const char c = bytes[at++];
        handshakeMatched_ = c == kHeadEnd[handshakeMatched_] ? handshakeMatched_ + 1 : (c == '\r' ? 1 : 0);
    }
    int pongs = 0;
    frames_.feed(bytes.sliced(at), [&pongs](const FrameHead& head) {
        if (head.opcode == kPong) {
            ++pongs;
        }
    });
    return pongs;
}

}  // namespace corvane::service
