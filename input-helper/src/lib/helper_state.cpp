#include "lib/helper_state.h"

namespace corvane::input {

HelperState new_helper_state(std::unique_ptr<NativeBackend> backend, std::unique_ptr<PlatformProbe> probe,
                             const std::vector<ProcessId>& protectedIds, NoticeWriter notice) {
    HelperState state;
    state.backend = std::move(backend);
    state.probe = std::move(probe);
    state.protectedPids.insert(protectedIds.begin(), protectedIds.end());
    state.notice = std::move(notice);
    return state;
}

void close_helper_state(HelperState& state) {
    state.grant.controlAllowed = false;
    release_held(state);
    // The back end releases once more as it goes.
    state.backend.reset();
    state.probe.reset();
}

void release_held(HelperState& state) {
    if (state.backend) {
        state.backend->release_all_held();
    }
    state.buttonLatches = {};
    state.keyLatches.clear();
}

bool desktop_check(HelperState& state) {
    const bool own = state.probe->input_desktop_is_own();
    if (own == state.otherDesktop) {
        state.otherDesktop = !own;
        release_held(state);
    }
    return own;
}

std::vector<ProcessId> protected_pid_list(const HelperState& state) {
    return {state.protectedPids.begin(), state.protectedPids.end()};
}

}  // namespace corvane::input
