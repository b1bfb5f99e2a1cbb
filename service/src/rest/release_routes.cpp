#include "rest/release_routes.h"

namespace corvane::service {

void addReleaseRoutes(Router& router, const ReleaseCatalog& catalog) {
    router.add("GET", "/v1/releases/latest", [&](const RestRequest& request, const PathParams&) {
        const auto release = catalog.latest(request.queryValue(QStringLiteral("platform")),
                                            request.queryValue(QStringLiteral("arch")),
                                            request.queryValue(QStringLiteral("channel")));
        if (!release) {
            throw ApiError(404, code::kNotFound, "No release is published for this platform.");
        }
        return RestReply::ok(*release);
    });
}

}  // namespace corvane::service
