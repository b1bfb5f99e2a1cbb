#pragma once
// The test and operator interface (--test-admin): off by default, and when on, served on its own
// port bound to 127.0.0.1 only. It reads the outbox, sets the announcement, turns two-step sign-in
// on for an account, and injects faults: drop, block or sign out a desk, delay answers, stop mail,
// restart.
#include "http/router.h"

namespace corvane::service {

class Service;

void addAdminRoutes(Router& router, Service& service);

}  // namespace corvane::service
