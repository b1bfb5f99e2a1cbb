#include "update/release_lookup.h"

#include "core/errors.h"
#include "wire/user_message.h"

namespace corvane::update {

QString releasePath(UpdatePackage package) {
    return QStringLiteral("/v1/releases/latest?") + query(package);
}

UpdateError lookupFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UpdateError& failure) {
        return failure;
    } catch (const ApiError& failure) {
        if (failure.status == 404) {
            return UpdateError(
                UpdateFailure::unavailable,
                QStringLiteral("No verified update for this computer is published yet. Try again "
                               "later, or open the download page."));
        }
        return UpdateError(UpdateFailure::download,
                           QStringLiteral("The update could not be looked up: ") + userMessage(failure));
    } catch (...) {
    }
    return UpdateError(
        UpdateFailure::download,
        QStringLiteral("The update could not be looked up: the service could not be reached."));
}

}  // namespace corvane::update
