#include "release_version.h"

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::install_update {

namespace {

constexpr std::size_t kMaxVersionLength = 32;

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), digit);
}

bool preReleaseCharacter(char c) {
    return digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-';
}

// Unbounded decimal numbers: leading zeros do not count, then the longer is greater.
int compareNumbers(std::string_view a, std::string_view b) {
    const auto significant = [](std::string_view text) {
        const std::size_t first = text.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : text.substr(first);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

int compareIdentifiers(std::string_view a, std::string_view b) {
    const bool numericA = allDigits(a);
    const bool numericB = allDigits(b);
    if (numericA && numericB) {
        return compareNumbers(a, b);
    }
    if (numericA != numericB) {
        return numericA ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

bool validReleaseVersion(std::string_view version) {
    if (version.size() > kMaxVersionLength) {
        return false;
    }
    const std::size_t dash = version.find('-');
    const auto core = split(version.substr(0, dash), '.');
    if (core.size() != 3 || !std::all_of(core.begin(), core.end(), allDigits)) {
        return false;
    }
    if (dash == std::string_view::npos) {
        return true;
    }
    const std::string_view preRelease = version.substr(dash + 1);
    return !preRelease.empty() && std::all_of(preRelease.begin(), preRelease.end(), preReleaseCharacter);
}

int compareReleaseVersions(std::string_view a, std::string_view b) {
    const std::size_t dashA = a.find('-');
    const std::size_t dashB = b.find('-');
    const auto coreA = split(a.substr(0, dashA), '.');
    const auto coreB = split(b.substr(0, dashB), '.');
    for (std::size_t i = 0; i < 3; ++i) {
        if (const int order = compareNumbers(coreA[i], coreB[i]); order != 0) {
            return order;
        }
    }
    const bool releaseA = dashA == std::string_view::npos;
    const bool releaseB = dashB == std::string_view::npos;
    if (releaseA || releaseB) {
        return releaseA == releaseB ? 0 : (releaseA ? 1 : -1);
    }
    const auto preA = split(a.substr(dashA + 1), '.');
    const auto preB = split(b.substr(dashB + 1), '.');
    for (std::size_t i = 0; i < std::min(preA.size(), preB.size()); ++i) {
        if (const int order = compareIdentifiers(preA[i], preB[i]); order != 0) {
            return order;
        }
    }
    return preA.size() == preB.size() ? 0 : (preA.size() < preB.size() ? -1 : 1);
}

}  // namespace corvane::install_update
