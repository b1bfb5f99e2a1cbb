#pragma once
// Faults tests switch on to see how desks cope: slow answers, a mail outage, a restart window,
// refused requests and a party in the middle that rewrites the signals it relays or watches what
// desks ask for.
#include <QtGlobal>
#include <functional>
#include <string>

#include <vector>

#include "config/refusal.h"
#include "corvane/json/strict.h"

namespace corvane::service {

struct Faults {
    int answerDelayMs = 0;         // REST answers and signalling frames wait this long
    bool mailUnavailable = false;  // codes cannot be sent
    qint64 restartingUntilMs = 0;  // until then new work is refused as "restarting"
    std::vector<Refusal> refusals;
    // Changes the payload of each signal ("offer", "answer", "candidate") before it is relayed.
    std::function<void(const std::string& kind, corvane::json::Json& payload)> rewriteSignal;
    // Sees the method and path segments of every REST request as it arrives, refused or not.
    std::function<void(const std::string& method, const std::vector<std::string>& path)> watchRequests;

    bool restarting(qint64 nowMs) const { return nowMs < restartingUntilMs; }
};

}  // namespace corvane::service
