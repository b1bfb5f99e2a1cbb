#pragma once
// /v1/devices/...: registration, online visibility (unless the service leaves that feature out, when
// its path is unknown as on a service without it) and missed requests.
#include "accounts/AccountAuth.h"
#include "devices/DeviceAuth.h"
#include "devices/Registration.h"
#include "http/Router.h"
#include "store/MissedStore.h"

namespace corvane::service {

void addDeviceRoutes(Router& router, Registration& registration, AccountAuth& accountAuth,
                     DeviceAuth& deviceAuth, DeviceStore& devices, MissedStore& missed, bool presence);

}  // namespace corvane::service
