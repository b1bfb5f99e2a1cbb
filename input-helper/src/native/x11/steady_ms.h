#pragma once
// Milliseconds on the steady clock, which every process of the machine shares (CLOCK_MONOTONIC):
// a time one helper records is read by the next.
#include <chrono>
#include <cstdint>

namespace corvane::input {

inline std::uint64_t steady_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace corvane::input
