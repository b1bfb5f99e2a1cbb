#include "http/frame_walker.h"

#include <algorithm>

namespace corvane::service {

namespace {

// The head length a frame's first two bytes call for.
int headLength(unsigned char second) {
    const int length = second & 0x7F;
    return 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + ((second & 0x80) != 0 ? 4 : 0);
}

FrameHead headOf(const unsigned char* head) {
    const int length7 = head[1] & 0x7F;
    std::uint64_t length = static_cast<std::uint64_t>(length7);
    if (length7 >= 126) {
        const int extra = length7 == 126 ? 2 : 8;
        length = 0;
        for (int i = 0; i < extra; ++i) {
            length = (length << 8) | head[2 + i];
        }
    }
    return {.opcode = head[0] & 0x0F, .masked = (head[1] & 0x80) != 0, .length = length};
}

}  // namespace

void FrameWalker::feed(QByteArrayView bytes, const std::function<void(const FrameHead&)>& onHead) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (payloadLeft_ > 0) {
            const auto take =
                std::min<std::uint64_t>(payloadLeft_, static_cast<std::uint64_t>(bytes.size() - at));
            payloadLeft_ -= take;
            at += static_cast<qsizetype>(take);
            continue;
        }
        head_[headHave_++] = static_cast<unsigned char>(bytes[at++]);
        if (headHave_ < 2 || headHave_ < headLength(head_[1])) {
            continue;
        }
        const FrameHead head = headOf(head_);
        headHave_ = 0;
        payloadLeft_ = head.length;
        onHead(head);
    }
}

}  // namespace corvane::service
