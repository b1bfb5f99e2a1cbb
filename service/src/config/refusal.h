#pragma once
// A fault tests switch on: requests to one method and path are answered with a given error, whatever
// they carry. It stands for the refusals this service never has cause for itself (it is never full,
// never suspends an account, never closes sign-ups, never requires an update), so desks can be tested
// against them.
#include <string>
#include <vector>

#include "protocol/api_error.h"

namespace corvane::service {

struct Refusal {
    std::string method;
    std::vector<std::string> path;  // segments; "*" matches any one segment
    ApiError error;
};

// Reads {"method", "path", "status", "code", "message"?, "cause"?, "retryAfter"?}; throws a 400
// naming the member that is wrong.
Refusal readRefusal(const Json& value);

// The first refusal for this request, or null.
const Refusal* refusalFor(const std::vector<Refusal>& refusals, const std::string& method,
                          const std::vector<std::string>& segments);

}  // namespace corvane::service
