#pragma once
// The signed release description as the app hands it over: its seven fields, one a line, in the
// order they are signed (version, platform, arch, channel, download link, SHA-256, artifact), with
// no line feed at the end.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::install_update {

struct ReleaseDescription {
    std::string version;
    std::string platform;
    std::string arch;
    std::string channel;
    std::string downloadUrl;
    std::string sha256;
    std::string artifact;

    // None unless exactly seven lines.
    static std::optional<ReleaseDescription> parse(std::string_view text);
};

// What makes the description unfit for a Debian package of this computer, or none: the platform
// "linux", the arch "x64", the channel "stable", a release version, a lower-case SHA-256 and a
// plain file name ending in ".deb".
std::optional<std::string> debianReleaseProblem(const ReleaseDescription& description);

// The package name and the Debian architecture a release of this kind installs.
inline constexpr std::string_view kPackageName = "corvane";
inline constexpr std::string_view kDebianArchitecture = "amd64";

}  // namespace corvane::install_update
