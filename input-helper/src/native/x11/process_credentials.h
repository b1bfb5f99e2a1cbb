#pragma once
// Who a process runs as and what it may do, from /proc/<pid>/status, and whether a window owner
// is more privileged than the helper.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "native/platform_probe.h"

namespace corvane::input {

struct ProcessCredentials {
    std::array<std::uint32_t, 4> uids{};  // real, effective, saved, filesystem
    std::array<std::uint32_t, 4> gids{};
    std::uint64_t capPermitted = 0;
    std::uint64_t capEffective = 0;
};

// None when a field is missing or unreadable.
std::optional<ProcessCredentials> parse_process_status(std::string_view status);

std::optional<ProcessCredentials> read_process_credentials(ProcessId pid);

// The owner can do something the helper cannot: it holds a user or group id the helper does not
// hold, or a capability the helper lacks.
bool more_privileged(const ProcessCredentials& owner, const ProcessCredentials& helper);

}  // namespace corvane::input
