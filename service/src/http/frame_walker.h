#pragma once
// Walks a stream of WebSocket frames as it arrives, in pieces cut anywhere, and tells the head of
// each frame once it is whole; payloads are stepped over, never kept.
#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace corvane::service {

struct FrameHead {
    int opcode = 0;
    bool masked = false;
    std::uint64_t length = 0;
};

class FrameWalker {
public:
    // Takes the next bytes of the stream; calls onHead for every head they complete.
    void feed(QByteArrayView bytes, const std::function<void(const FrameHead&)>& onHead);

private:
    unsigned char head_[14] = {};
    int headHave_ = 0;
    std::uint64_t payloadLeft_ = 0;
};

}  // namespace corvane::service
