#include "native/x11/process_credentials.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace corvane::input {
namespace {

// The value of "Name:\t..." in the status text.
std::optional<std::string_view> field(std::string_view status, std::string_view name) {
    for (std::size_t start = 0; start < status.size();) {
        std::size_t end = status.find('\n', start);
        if (end == std::string_view::npos) {
            end = status.size();
        }
        const std::string_view line = status.substr(start, end - start);
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
            return line.substr(name.size() + 1);
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool parse_ids(std::string_view text, std::array<std::uint32_t, 4>& ids) {
    const char* pos = text.data();
    const char* end = text.data() + text.size();
    for (std::uint32_t& id : ids) {
        while (pos < end && (*pos == ' ' || *pos == '\t')) {
            ++pos;
        }
        const auto [next, error] = std::from_chars(pos, end, id);
        if (error != std::errc()) {
            return false;
        }
        pos = next;
    }
    return true;
}

bool parse_mask(std::string_view text, std::uint64_t& mask) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(first);
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), mask, 16);
    return error == std::errc() && next == text.data() + text.size();
}

template <std::size_t N>
bool all_among(const std::array<std::uint32_t, N>& ids, const std::array<std::uint32_t, N>& allowed) {
    return std::all_of(ids.begin(), ids.end(), [&](std::uint32_t id) {
        return std::find(allowed.begin(), allowed.end(), id) != allowed.end();
    });
}

}  // namespace

std::optional<ProcessCredentials> parse_process_status(std::string_view status) {
    ProcessCredentials credentials;
    const auto uid = field(status, "Uid");
    const auto gid = field(status, "Gid");
    const auto permitted = field(status, "CapPrm");
    const auto effective = field(status, "CapEff");
    if (!uid || !gid || !permitted || !effective || !parse_ids(*uid, credentials.uids) ||
        !parse_ids(*gid, credentials.gids) || !parse_mask(*permitted, credentials.capPermitted) ||
        !parse_mask(*effective, credentials.capEffective)) {
        return std::nullopt;
    }
    return credentials;
}

std::optional<ProcessCredentials> read_process_credentials(ProcessId pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse_process_status(text.str());
}

bool more_privileged(const ProcessCredentials& owner, const ProcessCredentials& helper) {
    const std::uint64_t ownerCaps = owner.capPermitted | owner.capEffective;
    const std::uint64_t helperCaps = helper.capPermitted | helper.capEffective;
    return !all_among(owner.uids, helper.uids) || !all_among(owner.gids, helper.gids) ||
           (ownerCaps & ~helperCaps) != 0;
}

}  // namespace corvane::input
