#pragma once
// The host's admission of remote input for one session: only while open, only for the current
// permission epoch and only with a rising sequence number. Every closing grant raises the
// generation, which retires every input filed before it.
#include <cstdint>

namespace corvane {

class InputGate {
public:
    // True when the input may pass; it then becomes the last admitted one.
    bool accept(std::int64_t epoch, std::int64_t seq);
    // An older epoch is ignored; a newer one starts the sequence afresh. Reopening at the same
    // epoch keeps the sequence, so numbers keep rising within an epoch.
    void grant(std::int64_t epoch, bool open);

    std::int64_t epoch() const { return epoch_; }
    std::int64_t lastSeq() const { return lastSeq_; }
    bool open() const { return open_; }
    std::int64_t generation() const { return generation_; }

private:
    std::int64_t epoch_ = 0;
    std::int64_t lastSeq_ = -1;
    bool open_ = false;
    std::int64_t generation_ = 0;
};

}  // namespace corvane
