#pragma once
// /v1/address-book: each desk's saved desks; a desk sees and changes only its own.
#include "config/service_config.h"
#include "devices/device_auth.h"
#include "http/router.h"
#include "store/address_book_store.h"
#include "util/clock.h"

namespace corvane::service {

void addAddressBookRoutes(Router& router, AddressBookStore& book, DeviceAuth& deviceAuth,
                          const Limits& limits, const Clock& clock);

}  // namespace corvane::service
