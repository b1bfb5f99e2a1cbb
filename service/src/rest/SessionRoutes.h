#pragma once
// /v1/sessions/... and /v1/ice-servers: requesting, answering, changing and ending sessions, the
// session history and the ICE servers of a session.
#include "config/ServiceConfig.h"
#include "devices/DeviceAuth.h"
#include "http/Router.h"
#include "sessions/SessionService.h"
#include "util/Clock.h"

namespace corvane::service {

void addSessionRoutes(Router& router, SessionService& sessions, DeviceAuth& deviceAuth,
                      const ServiceConfig& config, const Clock& clock);

}  // namespace corvane::service
