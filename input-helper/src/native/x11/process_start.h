#pragma once
// When a process started, in clock ticks since boot, from /proc/<pid>/stat: with its id, it tells
// a process apart from a later one that was given the same id.
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane::input {

// The start time (the 22nd field) of a /proc/<pid>/stat text; none when it cannot be read. The
// command name in parentheses may hold spaces and parentheses of its own.
std::optional<std::uint64_t> parse_process_start(std::string_view stat);

std::optional<std::uint64_t> process_start(long pid);

}  // namespace corvane::input
