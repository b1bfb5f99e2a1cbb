#include "accounts/CodeMailer.h"

#include <QDebug>

#include "protocol/ApiError.h"
#include "store/Database.h"

namespace corvane::service {

void CodeMailer::send(const std::string& email, const std::string& purpose, const std::string& code) {
    const ApiError unavailable(503, code::kMailUnavailable,
                               "We could not send the code. Try again in a moment.");
    if (faults_.mailUnavailable) {
        throw unavailable;
    }
    try {
        outbox_.add({clock_.nowMs(), email, purpose, code});
    } catch (const DatabaseError&) {
        throw unavailable;
    }
    qInfo().noquote() << "outbox:" << QString::fromStdString(purpose) << "code for"
                      << QString::fromStdString(email) << "is" << QString::fromStdString(code);
}

}  // namespace corvane::service
