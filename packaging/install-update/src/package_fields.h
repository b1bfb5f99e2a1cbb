#pragma once
// The package's own control fields, read from the copy that is installed, against the release the
// description signs.
#include <optional>
#include <string>
#include <string_view>

#include "release_description.h"

namespace corvane::install_update {

struct PackageFields {
    std::string name;
    std::string version;
    std::string architecture;

    // The format dpkg-deb is asked to show them in, and its answer read back: the three fields,
    // one a line; none for any other answer.
    static constexpr std::string_view kShowFormat = "${Package}\\n${Version}\\n${Architecture}\\n";
    static std::optional<PackageFields> fromShown(std::string_view shown);
};

// Which field differs from the signed release (the package name and architecture of this kind, the
// signed version), or none.
std::optional<std::string> fieldsProblem(const PackageFields& fields, const ReleaseDescription& description);

}  // namespace corvane::install_update
