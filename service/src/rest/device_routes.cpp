#include "rest/device_routes.h"

#include "protocol/body_reader.h"

namespace corvane::service {

void addDeviceRoutes(Router& router, Registration& registration, AccountAuth& accountAuth,
                     DeviceAuth& deviceAuth, DeviceStore& devices, MissedStore& missed, bool presence) {
    router.add("POST", "/v1/devices/register", [&](const RestRequest& request, const PathParams&) {
        std::optional<SignedInAccount> account;
        if (credentialFrom(request.authorization, "Account")) {
            account = accountAuth.require(request.authorization);
        }
        return RestReply::ok(
            registration.registerDesk(request.body(), account, request.remoteAddress).toJson());
    });
    if (presence) {
        router.add("GET", "/v1/devices/me/presence", [&](const RestRequest& request, const PathParams&) {
            return RestReply::ok({{"visible", deviceAuth.requireDesk(request.authorization).visible}});
        });
        router.add("PUT", "/v1/devices/me/presence", [&](const RestRequest& request, const PathParams&) {
            const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
            const bool visible = BodyReader(request.body()).boolean("visible");
            devices.setVisible(device.id, visible);
            return RestReply::ok({{"visible", visible}});
        });
    }
    router.add("DELETE", "/v1/devices/me/missed", [&](const RestRequest& request, const PathParams&) {
        missed.clear(deviceAuth.requireDesk(request.authorization).id);
        return RestReply::ok(Json::object());
    });
}

}  // namespace corvane::service
