#pragma once
// How the session logic reaches desks: through their signalling sockets, when they are online.
#include <string>

#include "corvane/json/strict.h"

namespace corvane::service {

class DeskLink {
public:
    virtual ~DeskLink() = default;
    virtual bool isOnline(const std::string& deviceId) const = 0;
    // Dropped when the desk is offline.
    virtual void send(const std::string& deviceId, const corvane::json::Json& message) = 0;
};

}  // namespace corvane::service
