#pragma once
// Where one-time codes go. No mail leaves this service: each code goes to the outbox, where the
// operator (or a test) reads it, and nowhere else.
#include <string>

#include "accounts/outbox.h"
#include "config/faults.h"
#include "util/clock.h"

namespace corvane::service {

class CodeMailer {
public:
    CodeMailer(Outbox& outbox, const Clock& clock, const Faults& faults)
        : outbox_(outbox), clock_(clock), faults_(faults) {}

    // Throws 503 MAIL_UNAVAILABLE when the code cannot be sent.
    void send(const std::string& email, const std::string& purpose, const std::string& code);

private:
    Outbox& outbox_;
    const Clock& clock_;
    const Faults& faults_;
};

}  // namespace corvane::service
