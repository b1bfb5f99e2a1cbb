#pragma once
// Where one-time codes go. No mail leaves this service: each code is written to the outbox table
// and to the log, where the operator (or a test) reads it.
#include <string>

#include "config/Faults.h"
#include "store/OutboxStore.h"
#include "util/Clock.h"

namespace corvane::service {

class CodeMailer {
public:
    CodeMailer(OutboxStore& outbox, const Clock& clock, const Faults& faults)
        : outbox_(outbox), clock_(clock), faults_(faults) {}

    // Throws 503 MAIL_UNAVAILABLE when the code cannot be sent.
    void send(const std::string& email, const std::string& purpose, const std::string& code);

private:
    OutboxStore& outbox_;
    const Clock& clock_;
    const Faults& faults_;
};

}  // namespace corvane::service
