#include "rest/wol_routes.h"

#include "protocol/body_reader.h"

namespace corvane::service {

namespace {

constexpr std::size_t kLongestDeviceId = 128;

}  // namespace

void addWolRoutes(Router& router, DeviceAuth& deviceAuth, AccountAuth& accountAuth, WolStore& wol,
                  WakeService& wakes, const Clock& clock) {
    router.add("POST", "/v1/devices/me/wol", [&](const RestRequest& request, const PathParams&) {
        const DeviceRecord device = deviceAuth.requireDesk(request.authorization);
        wol.put(device.id, readWolTarget(request.body()), clock.nowMs());
        return RestReply::ok(Json::object());
    });
    router.add("DELETE", "/v1/devices/me/wol", [&](const RestRequest& request, const PathParams&) {
        wol.remove(deviceAuth.requireDesk(request.authorization).id);
        return RestReply::ok(Json::object());
    });
    router.add("POST", "/v1/devices/me/wol/report", [&](const RestRequest& request, const PathParams&) {
        wakes.report(deviceAuth.requireDesk(request.authorization).id, request.body());
        return RestReply::ok(Json::object());
    });
    router.add("POST", "/v1/wake", [&](const RestRequest& request, const PathParams&) {
        const SignedInAccount signedIn = accountAuth.require(request.authorization);
        const std::string deviceId = BodyReader(request.body()).text("deviceId", kLongestDeviceId);
        return RestReply::ok(wakes.start(signedIn.account.id, deviceId));
    });
    router.add("GET", "/v1/wake/{}", [&](const RestRequest& request, const PathParams& path) {
        const SignedInAccount signedIn = accountAuth.require(request.authorization);
        return RestReply::ok(wakes.state(signedIn.account.id, path.at(0)));
    });
}

}  // namespace corvane::service
