#pragma once
// The helper's one state object, owned and touched by the main thread only: the grant, the back
// end, the probe and the admission state of input events (press latches, protected processes).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/grant_state.h"
#include "lib/notice_writer.h"
#include "native/native_backend.h"
#include "native/platform_probe.h"

namespace corvane::input {

inline constexpr std::size_t kMaxKeyLatches = 64;

// The decision taken at a press, which its release follows: the block reason, or none when allowed.
struct PressLatch {
    std::optional<std::string> reason;
};

struct HelperState {
    GrantState grant;
    std::unique_ptr<NativeBackend> backend;
    std::unique_ptr<PlatformProbe> probe;
    std::set<ProcessId> protectedPids;
    std::array<std::optional<PressLatch>, 3> buttonLatches;
    std::unordered_map<std::string, PressLatch> keyLatches;
    std::optional<std::string> windowCheckError;
    std::uint64_t nextProbePollMs = 0;
    bool otherDesktop = false;
    NoticeWriter notice;
};

HelperState new_helper_state(std::unique_ptr<NativeBackend> backend, std::unique_ptr<PlatformProbe> probe,
                             const std::vector<ProcessId>& protectedIds, NoticeWriter notice);

// Drops control, releases everything held and closes the back end and the probe.
void close_helper_state(HelperState& state);

// The back end releases every key and button it holds and every press latch is forgotten.
void release_held(HelperState& state);

// Whether the helper's own desktop has the input; a change either way releases everything held.
bool desktop_check(HelperState& state);

std::vector<ProcessId> protected_pid_list(const HelperState& state);

}  // namespace corvane::input
