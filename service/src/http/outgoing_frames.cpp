#include "http/outgoing_frames.h"

namespace corvane::service {

namespace {
constexpr char kHeadEnd[] = "\r\n\r\n";
constexpr int kPong = 0xA;

// The header length a frame's first two bytes call for.
int headerLength(unsigned char second) {
    const int length = second & 0x7F;
    return 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + ((second & 0x80) != 0 ? 4 : 0);
}
}  // namespace

int OutgoingFrames::feed(QByteArrayView bytes) {
    int pongs = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (state_) {
            case State::Handshake: {
                const char c = bytes[at++];
                handshakeMatched_ =
                    c == kHeadEnd[handshakeMatched_] ? handshakeMatched_ + 1 : (c == '\r' ? 1 : 0);
                if (handshakeMatched_ == 4) {
                    state_ = State::Header;
                }
                break;
            }
            case State::Header: {
                header_[headerHave_++] = static_cast<unsigned char>(bytes[at++]);
                if (headerHave_ < 2 || headerHave_ < headerLength(header_[1])) {
                    break;
                }
                const int length7 = header_[1] & 0x7F;
                std::uint64_t length = static_cast<std::uint64_t>(length7);
                if (length7 >= 126) {
                    const int extra = length7 == 126 ? 2 : 8;
                    length = 0;
                    for (int i = 0; i < extra; ++i) {
                        length = (length << 8) | header_[2 + i];
                    }
                }
                if ((header_[0] & 0x0F) == kPong) {
                    ++pongs;
                }
                headerHave_ = 0;
                payloadLeft_ = length;
                state_ = length > 0 ? State::Payload : State::Header;
                break;
            }
            case State::Payload: {
                const auto take =
                    std::min<std::uint64_t>(payloadLeft_, static_cast<std::uint64_t>(bytes.size() - at));
                payloadLeft_ -= take;
                at += static_cast<qsizetype>(take);
                if (payloadLeft_ == 0) {
                    state_ = State::Header;
                }
                break;
            }
        }
    }
    return pongs;
}

}  // namespace corvane::service
