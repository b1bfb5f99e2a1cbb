#pragma once
// Release versions as desks know them: three decimal numbers and an optional pre-release part,
// at most 32 characters; ordered by number, a release above its pre-releases.
#include <string>

namespace corvane::service {

bool validReleaseVersion(const std::string& text);
// -1, 0 or 1; both must be valid.
int compareReleaseVersions(const std::string& a, const std::string& b);

}  // namespace corvane::service
