#include "accounts/code_mailer.h"

#include "protocol/api_error.h"

namespace corvane::service {

void CodeMailer::send(const std::string& email, const std::string& purpose, const std::string& code) {
    const ApiError unavailable(503, code::kMailUnavailable,
                               "We could not send the code. Try again in a moment.");
    if (faults_.mailUnavailable) {
        throw unavailable;
    }
    if (!outbox_.add({clock_.nowMs(), email, purpose, code})) {
        throw unavailable;
    }
}

}  // namespace corvane::service
