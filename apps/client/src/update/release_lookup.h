#pragma once
// Asking the service for the newest release of a package kind.
#include <QString>
#include <exception>

#include "update/update_error.h"
#include "update/update_package.h"

namespace corvane::update {

// "/v1/releases/latest?platform=…&arch=…&channel=stable"
QString releasePath(UpdatePackage package);
// What a failed look-up means to the user: 404 is no release for this kind, another service error
// is shown with its own text, an UpdateError passes unchanged, anything else is an unreachable
// service.
UpdateError lookupFailure(const std::exception_ptr& error);

}  // namespace corvane::update
