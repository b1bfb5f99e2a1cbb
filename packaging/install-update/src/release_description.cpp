#include "release_description.h"

#include <algorithm>
#include <vector>

#include "release_version.h"

namespace corvane::install_update {

namespace {

constexpr std::size_t kFields = 7;

bool lowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool alphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A letter or digit, then up to 199 letters, digits and "._+~-".
bool plainFileName(std::string_view name) {
    const auto allowed = [](char c) {
        return alphanumeric(c) || std::string_view("._+~-").find(c) != std::string_view::npos;
    };
    return !name.empty() && name.size() <= 200 && alphanumeric(name.front()) &&
           std::all_of(name.begin(), name.end(), allowed);
}

bool endsWithDeb(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(".deb");
}

}  // namespace

std::optional<ReleaseDescription> ReleaseDescription::parse(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos || lines.size() > kFields) {
            break;
        }
        start = end + 1;
    }
    if (lines.size() != kFields) {
        return std::nullopt;
    }
    return ReleaseDescription{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6]};
}

std::optional<std::string> debianReleaseProblem(const ReleaseDescription& description) {
    if (description.platform != "linux" || description.arch != "x64" || description.channel != "stable") {
        return "it is a release for " + description.platform + " " + description.arch + " (" +
               description.channel + "), not for a Debian package of this computer";
    }
    if (!validReleaseVersion(description.version)) {
        return "its version is not a release version";
    }
    if (description.sha256.size() != 64 || !lowerHex(description.sha256)) {
        return "its SHA-256 is not 64 lower-case hexadecimal digits";
    }
    if (!plainFileName(description.artifact) || description.artifact.find("..") != std::string::npos ||
        !endsWithDeb(description.artifact)) {
        return "its artifact is not the file name of a Debian package";
    }
    return std::nullopt;
}

}  // namespace corvane::install_update
