#include "fake/fake_probe.h"

#include <algorithm>

namespace corvane::input {

bool FakeProbe::input_desktop_is_own() {
    const auto& other = world_->script().otherDesktop;
    if (!other) {
        desktopNotice_.own_desktop();
        return true;
    }
    desktopNotice_.other_desktop(*other);
    return false;
}

std::optional<std::string> FakeProbe::window_owner_check(const std::vector<ProcessId>& pids) {
    const auto& elevated = world_->script().elevated;
    if (std::any_of(pids.begin(), pids.end(), [&](ProcessId pid) { return elevated.contains(pid); })) {
        return kElevatedWindow;
    }
    return std::nullopt;
}

bool FakeProbe::host_window_hint(bool pointerInside, bool focused) {
    world_->log(std::string("host_window ") + (pointerInside ? "inside" : "outside") + " " +
                (focused ? "focused" : "unfocused"));
    return world_->script().hostWindowUsed;
}

}  // namespace corvane::input
