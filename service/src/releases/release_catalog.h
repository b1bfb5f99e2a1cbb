#pragma once
// The releases this service publishes (signed manifests; the signing happens elsewhere), the
// oldest version desks may still use, and the update advice each desk gets in "authenticated".
#include <optional>
#include <string>
#include <vector>

#include "protocol/api_error.h"

namespace corvane::service {

class ReleaseCatalog {
public:
    // {"releases": [manifest, ...], "minimumVersion"?, "downloadUrl"?}; each manifest an object
    // of the eight text members desks expect. Throws 400 naming what is wrong; keeps the old
    // catalog then.
    void set(const Json& catalog);
    // The newest release for the platform, architecture and channel.
    std::optional<Json> latest(const std::string& platform, const std::string& arch,
                               const std::string& channel) const;
    // {"required", "minimumVersion"?, "latestVersion"?, "downloadUrl"?} for a desk of that version
    // (empty when it did not say); none when the service has nothing to advise.
    std::optional<Json> advice(const std::string& clientVersion) const;

private:
    std::vector<Json> releases_;
    std::string minimumVersion_;
    std::string downloadUrl_;
};

}  // namespace corvane::service
