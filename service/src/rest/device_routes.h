#pragma once
// /v1/devices/...: registration, online visibility (unless the service leaves that feature out, when
// its path is unknown as on a service without it) and missed requests.
#include "accounts/account_auth.h"
#include "devices/device_auth.h"
#include "devices/registration.h"
#include "http/router.h"
#include "store/missed_store.h"

namespace corvane::service {

void addDeviceRoutes(Router& router, Registration& registration, AccountAuth& accountAuth,
                     DeviceAuth& deviceAuth, DeviceStore& devices, MissedStore& missed, bool presence);

}  // namespace corvane::service
