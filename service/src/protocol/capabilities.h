#pragma once
// The eight capability words of the system, in the order a controller requests them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::service {

inline constexpr std::array<std::string_view, 8> kCapabilities = {
    "screen.view",    "input.control",   "chat",         "files.send", "files.receive",
    "clipboard.read", "clipboard.write", "audio.listen",
};
inline constexpr std::string_view kScreenView = "screen.view";

bool isCapability(std::string_view word);
bool contains(const std::vector<std::string>& list, std::string_view word);
// Every entry of subset is in superset.
bool isSubset(const std::vector<std::string>& subset, const std::vector<std::string>& superset);
// The entries of first that are also in second, in first's order.
std::vector<std::string> intersection(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second);

}  // namespace corvane::service
