#pragma once
// A receiver asks for a key frame whenever it misses a packet. On a link that drops many, every
// frame would then be a key frame, each several times the size of a frame that only carries what
// changed, and the link drops still more of them. So the host answers a receiver at most once per
// gap: a request that comes sooner is owed, and the first frame after the gap makes it, so a key
// frame that was itself lost is still replaced. This computer's own requests (a new source, the
// connection up) do not count as a receiver's and are always made. Times in ms; the caller keeps
// one of these per encoder and serialises the calls.
#include <cstdint>
#include <optional>

namespace corvane::rtc {

inline constexpr std::int64_t kKeyFrameGapMs = 500;

class KeyFrameRequests {
public:
    // A receiver asked at now: true when the encoder makes the key frame now, false when it is owed.
    bool receiverAsked(std::int64_t now);
    // A key frame left the encoder at now, whoever asked for it.
    void keyFrameMade(std::int64_t now);
    // A frame enters the encoder at now: true when it is to be the key frame owed.
    bool owedNow(std::int64_t now);
    // When the key frame owed may be made (the gap's end); none when nothing is owed. A screen that
    // stands still gives no frame by itself, so the sender asks its capture for one then.
    std::optional<std::int64_t> owedFrom() const;

private:
    bool withinGap(std::int64_t now) const;

    std::optional<std::int64_t> lastAt_;  // the last key frame asked for or made
    bool owed_ = false;
};

}  // namespace corvane::rtc
