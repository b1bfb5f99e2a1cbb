#pragma once
// /v1/devices/me/wol: the wake-on-LAN target a desk reports about itself, and its deletion.
#include "devices/device_auth.h"
#include "http/router.h"
#include "store/wol_store.h"
#include "util/clock.h"

namespace corvane::service {

void addWolRoutes(Router& router, DeviceAuth& deviceAuth, WolStore& wol, const Clock& clock);

}  // namespace corvane::service
