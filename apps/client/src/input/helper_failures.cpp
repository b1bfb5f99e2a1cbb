#include "input/helper_failures.h"

#include "input/grant_refused.h"
#include "wire/user_message.h"

namespace corvane {

bool isRecoverable(const HelperError& error) {
    return error.code == QLatin1String("PERMISSION_DENIED") ||
           error.code == QLatin1String("HEARTBEAT_EXPIRED") || error.code == QLatin1String("STALE_EPOCH") ||
           error.code == QLatin1String("WRONG_SESSION");
}

QString helperFailureText(const std::exception& error) {
    const auto* helper = dynamic_cast<const HelperError*>(&error);
    if (helper == nullptr) {
        return userMessage(error);
    }
    const QString& code = helper->code;
    if (code == QLatin1String("CONSENT_DENIED")) {
        return QStringLiteral("the system dialog did not allow remote interaction");
    }
    if (code == QLatin1String("CONSENT_REVOKED")) {
        return QStringLiteral("it was stopped from the system’s screen-sharing indicator");
    }
    if (code == QLatin1String("CONSENT_FAILED")) {
        return QStringLiteral("the system’s remote desktop service did not answer (%1)").arg(helper->message);
    }
    if (code == QLatin1String("HELPER_TIMEOUT")) {
        return QStringLiteral("the input helper stopped responding");
    }
    if (code == QLatin1String("HELPER_CLOSED")) {
        return QStringLiteral("the input helper stopped");
    }
    if (code == QLatin1String("DISPLAY_UNAVAILABLE")) {
        return QStringLiteral("the shared screen is no longer connected");
    }
    if (code == QLatin1String("INPUT_FAILED")) {
        return QStringLiteral("this computer could not apply the input (%1)").arg(helper->message);
    }
    return helper->message;
}

QString helperFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return helperFailureText(e);
    } catch (...) {
        return {};
    }
}

HelperFailureAction helperFailureAction(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const GrantRefused&) {
        return HelperFailureAction::StopControl;
    } catch (const HelperError& e) {
        for (const char* dropped : {"PERMISSION_DENIED", "STALE_SEQUENCE", "STALE_EPOCH", "INVALID_EVENT",
                                    "INVALID_REQUEST", "HEARTBEAT_EXPIRED"}) {
            if (e.code == QLatin1String(dropped)) {
                return HelperFailureAction::Ignore;
            }
        }
        return HelperFailureAction::StopControl;
    } catch (...) {
        return HelperFailureAction::Unusable;
    }
}

QString remoteControlStoppedText(const QString& reason) {
    return QStringLiteral("Remote keyboard and mouse were turned off: %1. Allow control again to retry.")
        .arg(reason);
}

QString probeTimedOutText(const QString& status) {
    return QStringLiteral("%1; the next session tries again").arg(status);
}

}  // namespace corvane
