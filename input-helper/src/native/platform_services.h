#pragma once
// The back end and the probe the helper runs with, created together at start-up.
#include <memory>

#include "native/native_backend.h"
#include "native/platform_probe.h"

namespace corvane::input {

struct PlatformServices {
    std::unique_ptr<NativeBackend> backend;
    std::unique_ptr<PlatformProbe> probe;
};

// The probe guards only a back end that is available; an unavailable one gets the inert probe.
template <typename MakeProbe>
PlatformServices pair_with_probe(std::unique_ptr<NativeBackend> backend, MakeProbe make_probe) {
    std::unique_ptr<PlatformProbe> probe;
    if (backend->is_available()) {
        probe = make_probe();
    } else {
        probe = std::make_unique<InertProbe>();
    }
    return PlatformServices{std::move(backend), std::move(probe)};
}

}  // namespace corvane::input
