#include "native/x11/process_start.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace corvane::input {

std::optional<std::uint64_t> parse_process_start(std::string_view stat) {
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos) {
        return std::nullopt;
    }
    // The fields after the name: state is the 3rd field of the line, the start time the 22nd.
    constexpr int kStartField = 22 - 3;
    std::string_view rest = stat.substr(nameEnd + 1);
    for (int field = 0;; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) {
            return std::nullopt;
        }
        rest = rest.substr(begin);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == kStartField) {
            const std::string_view digits = rest.substr(0, end);
            std::uint64_t value = 0;
            for (const char c : digits) {
                if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) {
                    return std::nullopt;
                }
                value = value * 10 + static_cast<std::uint64_t>(c - '0');
            }
            return digits.empty() ? std::nullopt : std::optional<std::uint64_t>(value);
        }
        rest = rest.substr(end);
    }
}

std::optional<std::uint64_t> process_start(long pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    if (!file) {
        return std::nullopt;
    }
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parse_process_start(stat);
}

}  // namespace corvane::input
