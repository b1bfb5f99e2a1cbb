#pragma once
// Release versions: three dot-separated numbers and an optional pre-release after the first "-",
// at most 32 characters, ordered as the app orders them (a pre-release before its release).
#include <string_view>

namespace corvane::install_update {

bool validReleaseVersion(std::string_view version);
// -1, 0 or 1; both must be valid release versions.
int compareReleaseVersions(std::string_view a, std::string_view b);

}  // namespace corvane::install_update
