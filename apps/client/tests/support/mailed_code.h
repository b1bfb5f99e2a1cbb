#pragma once
// The codes the test service would e-mail: it keeps them in its outbox.
#include <QString>
#include <string>

#include "service.h"

namespace corvane::testing {

// The newest code the service e-mailed to the address for the purpose; empty when there is none.
inline QString mailedCode(service::Service& service, const QString& email,
                          const std::string& purpose = "sign_in") {
    const auto entries = service.outbox(email.toStdString());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->purpose == purpose) {
            return QString::fromStdString(it->code);
        }
    }
    return {};
}

}  // namespace corvane::testing
