#pragma once
// The helper refused a grant. Its refusals of a grant do not heal by granting again (a session it
// retired, no room for another session, no native input), so unlike the same codes on an input
// or a heartbeat this failure always reaches the user.
#include "core/errors.h"

namespace corvane {

class GrantRefused : public HelperError {
public:
    explicit GrantRefused(const HelperError& refusal) : HelperError(refusal.code, refusal.message) {}
};

}  // namespace corvane
