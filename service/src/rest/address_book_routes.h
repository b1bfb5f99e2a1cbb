#pragma once
// /v1/address-book: each desk's saved desks; a desk sees and changes only its own. Each saved
// desk's "status" ("online" or "offline") is listed where that desk lets itself be seen online
// (always when presence is off, as a service without online visibility shows every desk).
#include "config/service_config.h"
#include "devices/device_auth.h"
#include "http/router.h"
#include "sessions/desk_link.h"
#include "store/address_book_store.h"
#include "store/device_store.h"
#include "util/clock.h"

namespace corvane::service {

struct AddressBookStatus {
    DeviceStore& devices;
    const DeskLink& desks;
    bool presence = true;
};

void addAddressBookRoutes(Router& router, AddressBookStore& book, DeviceAuth& deviceAuth,
                          const AddressBookStatus& status, const Limits& limits, const Clock& clock);

}  // namespace corvane::service
