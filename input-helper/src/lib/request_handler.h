#pragma once
// Answers one request with exactly one reply, and runs the periodic tick that expires a grant
// without heartbeat and notices a change of the desktop holding the input.
#include <cstdint>

#include "ipc/json.h"
#include "lib/helper_state.h"

namespace corvane::input {

inline constexpr std::uint64_t kDesktopPollIntervalMs = 250;
inline constexpr char kPlatformName[] = "linux";

// value is the parsed line; now is milliseconds since the helper started.
Json handle_request(HelperState& state, const Json& value, std::uint64_t now);

void heartbeat_tick(HelperState& state, std::uint64_t now);

}  // namespace corvane::input
