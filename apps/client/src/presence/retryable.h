#pragma once
// Which failures of a connect are worth trying again.
#include <exception>

namespace corvane {

// A network failure (unreachable, timed out), or a service answer 408, 429 or 500 and above.
bool retryableConnectError(std::exception_ptr failure);
bool isNetworkFailure(std::exception_ptr failure);

}  // namespace corvane
