#pragma once
// The sentences a controller sees when a desk refuses a request or asks it to wait.
#include <QString>
#include <chrono>
#include <optional>

#include "wire/refusal.h"

namespace corvane {

std::optional<QString> sessionRequestMessage(const QString& code, const QString& deskName, OwnRefusal kind,
                                             bool pairLimit, std::optional<int> retryAfterSeconds,
                                             bool unattended);
QString cooldownMessage(OwnRefusal kind, std::chrono::milliseconds wait, const QString& desk = QString(),
                        bool pairLimit = false);
QString lockoutCountdown(std::chrono::milliseconds wait);

}  // namespace corvane
