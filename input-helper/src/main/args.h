#pragma once
// The helper's command line: "--stdio" once, and up to 32 "--protect-pid" process ids.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "native/platform_probe.h"

namespace corvane::input {

inline constexpr std::size_t kMaxProtectIds = 32;

struct Options {
    bool stdio = false;
    std::vector<ProcessId> protectIds;  // command-line order, repeats kept
};

// The options, or the text of the first error.
std::variant<Options, std::string> parse_args(const std::vector<std::string_view>& args);

// Four lines, each ended by a line feed.
extern const char kUsageText[];

}  // namespace corvane::input
