#include "rest/wol_routes.h"

namespace corvane::service {

void addWolRoutes(Router& router, DeviceAuth& deviceAuth, WolStore& wol, const Clock& clock) {
    router.add("POST", "/v1/devices/me/wol", [&](const RestRequest& request, const PathParams&) {
        const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
        wol.put(device.id, readWolTarget(request.body()), clock.nowMs());
        return RestReply::ok(Json::object());
    });
    router.add("DELETE", "/v1/devices/me/wol", [&](const RestRequest& request, const PathParams&) {
        wol.remove(deviceAuth.requireDesk(request.authorization).id);
        return RestReply::ok(Json::object());
    });
}

}  // namespace corvane::service
