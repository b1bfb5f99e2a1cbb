#pragma once
// /v1/releases/latest: the newest signed release for a package kind; no credentials needed.
#include "http/router.h"
#include "releases/release_catalog.h"

namespace corvane::service {

void addReleaseRoutes(Router& router, const ReleaseCatalog& catalog);

}  // namespace corvane::service
