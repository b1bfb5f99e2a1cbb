#pragma once
// The remote-input parts one desk client owns: its client of the input helper, the helper's
// session operations, the host's gate and queue, and the controller's sending and pacing.
#include "input/controller_input.h"
#include "input/helper_session.h"
#include "input/host_input.h"
#include "input/native_input.h"
#include "input/portal_consent.h"

namespace corvane {

struct DeskInput {
    DeskInput(const MonotonicClock& clock, platform::SecureStore& secrets, std::function<void()> changed,
              HelperSessionPort helperPort, HostInputPort hostPort, ControllerInputPort controllerPort)
        : portal(native, secrets, std::move(changed)),
          helper(native, std::move(helperPort)),
          host(native, helper, clock, std::move(hostPort)),
          controller(std::move(controllerPort), clock) {}

    NativeInput native;
    PortalConsent portal;
    HelperSession helper;
    HostInput host;
    ControllerInput controller;
};

}  // namespace corvane
