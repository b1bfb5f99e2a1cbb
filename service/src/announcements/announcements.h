#pragma once
// The one service announcement desks show (maintenance, warnings), set by the operator and kept
// across restarts. Desks get it in GET /v1/auth/config and in each "authenticated".
#include <optional>

#include "protocol/api_error.h"
#include "store/settings_store.h"
#include "util/clock.h"

namespace corvane::service {

class Announcements {
public:
    Announcements(SettingsStore& settings, const Clock& clock) : settings_(settings), clock_(clock) {}

    // Checks and stores {"id", "text", "level"?, "linkUrl"?, "endsAt"?}; throws 400 naming a bad member.
    void set(const Json& announcement);
    void clear();
    // The announcement unless it has ended.
    std::optional<Json> current();

private:
    SettingsStore& settings_;
    const Clock& clock_;
};

}  // namespace corvane::service
