#include "releases/release_version.h"

#include <string_view>
#include <vector>

namespace corvane::service {

namespace {

std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(at, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

int compareNumbers(std::string_view a, std::string_view b) {
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return sign(a.compare(b));
}

int compareIdentifiers(std::string_view a, std::string_view b) {
    if (digits(a) && digits(b)) {
        return compareNumbers(a, b);
    }
    if (digits(a) != digits(b)) {
        return digits(a) ? -1 : 1;
    }
    return sign(a.compare(b));  // ASCII only, so bytes order as UTF-16 units do
}

}  // namespace

// "major.minor.patch", each a run of digits, optionally followed by "-" and a pre-release made of
// letters, digits, dots and dashes; at most 32 characters.
bool validReleaseVersion(const std::string& text) {
    if (text.size() > 32) {
        return false;
    }
    const std::string_view version(text);
    const std::size_t dash = version.find('-');
    const auto core = split(version.substr(0, dash), '.');
    if (core.size() != 3 || !digits(core[0]) || !digits(core[1]) || !digits(core[2])) {
        return false;
    }
    if (dash == std::string_view::npos) {
        return true;
    }
    const std::string_view preRelease = version.substr(dash + 1);
    constexpr std::string_view allowed = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-";
    return !preRelease.empty() && preRelease.find_first_not_of(allowed) == std::string_view::npos;
}

int compareReleaseVersions(const std::string& a, const std::string& b) {
    const std::string_view left(a);
    const std::string_view right(b);
    const std::size_t dashA = left.find('-');
    const std::size_t dashB = right.find('-');
    const auto coreA = split(left.substr(0, dashA), '.');
    const auto coreB = split(right.substr(0, dashB), '.');
    for (std::size_t i = 0; i < 3; ++i) {
        if (const int order = compareNumbers(coreA[i], coreB[i]); order != 0) {
            return order;
        }
    }
    if (dashA == std::string_view::npos || dashB == std::string_view::npos) {
        return dashA == dashB ? 0 : dashA == std::string_view::npos ? 1 : -1;
    }
    const auto idsA = split(left.substr(dashA + 1), '.');
    const auto idsB = split(right.substr(dashB + 1), '.');
    for (std::size_t i = 0; i < idsA.size() && i < idsB.size(); ++i) {
        if (const int order = compareIdentifiers(idsA[i], idsB[i]); order != 0) {
            return order;
        }
    }
    return idsA.size() == idsB.size() ? 0 : idsA.size() < idsB.size() ? -1 : 1;
}

}  // namespace corvane::service
