#pragma once
// A desk's wake-on-LAN target as it reports it: one to four unicast MACs and the IPv4 network it
// is on, as "a.b.c.d/n" with the host bits clear.
#include <string>
#include <vector>

#include "protocol/api_error.h"

namespace corvane::service {

struct WolTargetInput {
    std::vector<std::string> macs;  // lower case, colon separated
    std::string network;
    bool operator==(const WolTargetInput&) const = default;
};

// Throws a 400 INVALID_REQUEST naming what is wrong.
WolTargetInput readWolTarget(const Json& body);

}  // namespace corvane::service
