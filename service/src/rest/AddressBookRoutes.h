#pragma once
// /v1/address-book: each desk's saved desks; a desk sees and changes only its own.
#include "config/ServiceConfig.h"
#include "devices/DeviceAuth.h"
#include "http/Router.h"
#include "store/AddressBookStore.h"
#include "util/Clock.h"

namespace corvane::service {

void addAddressBookRoutes(Router& router, AddressBookStore& book, DeviceAuth& deviceAuth,
                          const Limits& limits, const Clock& clock);

}  // namespace corvane::service
