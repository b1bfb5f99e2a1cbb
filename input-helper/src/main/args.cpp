#include "main/args.h"

#include <algorithm>
#include <optional>

namespace corvane::input {
namespace {

constexpr std::string_view kStdio = "--stdio";
constexpr std::string_view kProtectPid = "--protect-pid";
constexpr std::size_t kMaxPidDigits = 10;
constexpr std::uint64_t kMaxPid = 2147483647;

std::optional<ProcessId> parse_pid(std::string_view value) {
    if (value.empty() || value.size() > kMaxPidDigits ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (const char c : value) {
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number < 1 || number > kMaxPid) {
        return std::nullopt;
    }
    return static_cast<ProcessId>(number);
}

}  // namespace

const char kUsageText[] =
    "Usage: corvane-input --stdio [--protect-pid <pid>]...\n"
    "Private child-process IPC only; no network input service.\n"
    "Remote button presses, wheel steps and keys never reach a window owned by a\n"
    "protected process (the parent by default, plus each --protect-pid).\n";

std::variant<Options, std::string> parse_args(const std::vector<std::string_view>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::string_view value;
        if (arg == kStdio) {
            if (options.stdio) {
                return "Unexpected argument " + std::string(arg);
            }
            options.stdio = true;
            continue;
        } else if (arg == kProtectPid) {
            if (i + 1 == args.size()) {
                return std::string("--protect-pid needs a process id");
            }
            value = args[++i];
        } else if (arg.size() > kProtectPid.size() && arg.starts_with(kProtectPid) &&
                   arg[kProtectPid.size()] == '=') {
            value = arg.substr(kProtectPid.size() + 1);
        } else {
            return "Unexpected argument " + std::string(arg);
        }
        const std::optional<ProcessId> pid = parse_pid(value);
        if (!pid) {
            return "Invalid process id " + std::string(value);
        }
        options.protectIds.push_back(*pid);
        if (options.protectIds.size() > kMaxProtectIds) {
            return std::string("Too many --protect-pid arguments");
        }
    }
    if (!options.stdio) {
        return std::string("--stdio is required");
    }
    return options;
}

}  // namespace corvane::input
