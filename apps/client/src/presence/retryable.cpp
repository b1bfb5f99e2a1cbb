#include "presence/retryable.h"

#include "core/errors.h"

namespace corvane {

bool isNetworkFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool retryableConnectError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError&) {
        return true;
    } catch (const ApiError& error) {
        return error.status == 408 || error.status == 429 || error.status >= 500;
    } catch (...) {
        return false;
    }
}

}  // namespace corvane
