#pragma once
// Wake-on-LAN: the target a desk reports about itself (/v1/devices/me/wol), the helper's report,
// and an account's wakes of its desks (/v1/wake).
#include "accounts/account_auth.h"
#include "devices/device_auth.h"
#include "http/router.h"
#include "store/wol_store.h"
#include "util/clock.h"
#include "wol/wake_service.h"

namespace corvane::service {

void addWolRoutes(Router& router, DeviceAuth& deviceAuth, AccountAuth& accountAuth, WolStore& wol,
                  WakeService& wakes, const Clock& clock);

}  // namespace corvane::service
