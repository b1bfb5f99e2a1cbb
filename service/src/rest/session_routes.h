#pragma once
// /v1/sessions/... and /v1/ice-servers: requesting, answering, changing and ending sessions, the
// session history and the ICE servers of a session.
#include "config/service_config.h"
#include "devices/device_auth.h"
#include "http/router.h"
#include "sessions/session_service.h"
#include "util/clock.h"

namespace corvane::service {

void addSessionRoutes(Router& router, SessionService& sessions, DeviceAuth& deviceAuth,
                      const ServiceConfig& config, const Clock& clock);

}  // namespace corvane::service
