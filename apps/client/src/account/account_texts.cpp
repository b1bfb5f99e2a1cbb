#include "account/account_texts.h"

#include <chrono>

#include "corvane/json/strict.h"
#include "locale/language.h"
#include "presence/api_answer.h"
#include "wire/endpoints.h"
#include "wire/formatting.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

bool hasCode(const ApiError& error, const char* code) {
    return error.code == QLatin1String(code);
}

QString waitText(int seconds) {
    return formatDuration(std::chrono::seconds(seconds));
}

QString restartingText() {
    return tr(QStringLiteral("The service is restarting. Try again in a moment."));
}

// The attemptsLeft member of the error object, when it is a number.
std::optional<double> errorAttemptsLeft(const ApiError& error) {
    const Json* inner = error.body ? json::object(*error.body, "error") : nullptr;
    return inner != nullptr ? json::number(*inner, "attemptsLeft") : std::nullopt;
}

}  // namespace

QString signInToContinueText() {
    return tr(QStringLiteral("Sign in to continue."));
}

QString codeExpiredText() {
    return tr(QStringLiteral("This code has expired. Ask for a new one."));
}

QString twoStepExpiredText() {
    return tr(QStringLiteral("This sign-in has expired. Start again with a new email code."));
}

QString invalidEmailText() {
    return tr(QStringLiteral("Enter a valid email address."));
}

ApiError unreadableAnswerError() {
    return ApiError(200, std::nullopt, QStringLiteral("The service returned an unreadable response"));
}

QString accountErrorText(const ApiError& error) {
    const QString support = supportEmail();
    if (hasCode(error, "INVALID_EMAIL")) {
        return invalidEmailText();
    }
    if (hasCode(error, "OTP_INVALID")) {
        return tr(QStringLiteral("That code is not right."));
    }
    if (hasCode(error, "OTP_EXPIRED")) {
        return codeExpiredText();
    }
    if (hasCode(error, "MAIL_UNAVAILABLE")) {
        return tr(QStringLiteral("We could not send the code. Try again in a moment."));
    }
    if (hasCode(error, "SIGN_IN_REQUIRED")) {
        return signInToContinueText();
    }
    if (hasCode(error, "DEVICE_OTHER_ACCOUNT")) {
        return tr(QStringLiteral("This device belongs to another account."));
    }
    if (hasCode(error, "RATE_LIMITED")) {
        return codeLimitText(error.cause, error.retryAfter);
    }
    if (hasCode(error, "SERVICE_RESTARTING")) {
        return restartingText();
    }
    if (hasCode(error, "CAPACITY")) {
        return error.message;
    }
    if (hasCode(error, "ACCOUNT_SUSPENDED")) {
        return serviceText(error, tr(QStringLiteral("This account is suspended. Write to {support}."),
                                     {{QStringLiteral("support"), support}}));
    }
    if (hasCode(error, "SIGNUPS_CLOSED")) {
        return serviceText(error, tr(QStringLiteral("New sign-ups are paused. Try again later.")));
    }
    if (hasCode(error, "DEVICE_BLOCKED")) {
        return serviceText(error, tr(QStringLiteral("This desk is blocked. Write to {support}."),
                                     {{QStringLiteral("support"), support}}));
    }
    if (error.status == 503 && !hasCode(error, "TWO_STEP_UNAVAILABLE")) {
        return restartingText();
    }
    return error.message;
}

std::optional<int> rateLimitWait(const ApiError& error) {
    if (!hasCode(error, "RATE_LIMITED") || !error.retryAfter || *error.retryAfter <= 0) {
        return std::nullopt;
    }
    return error.retryAfter;
}

QString codeLimitText(const std::optional<QString>& cause, std::optional<int> retryAfter) {
    const bool timed = retryAfter && *retryAfter >= 1;
    const QVariantMap wait{{QStringLiteral("wait"), timed ? waitText(*retryAfter) : QString()}};
    if (cause == QLatin1String("otp_resend")) {
        return timed
                   ? tr(QStringLiteral("A code was sent a moment ago. You can ask for a new one in {wait}."),
                        wait)
                   : tr(QStringLiteral(
                         "A code was sent a moment ago. Wait a minute before asking for a new one."));
    }
    if (cause == QLatin1String("otp_hourly")) {
        return timed ? tr(QStringLiteral(
                              "Too many codes were sent to this email address. Try again in {wait}."),
                          wait)
                     : tr(QStringLiteral("Too many codes were sent to this email address. Try again later."));
    }
    if (cause == QLatin1String("otp_address")) {
        return timed
                   ? tr(QStringLiteral(
                            "Too many sign-in codes were asked for from your network. Try again in {wait}."),
                        wait)
                   : tr(QStringLiteral(
                         "Too many sign-in codes were asked for from your network. Try again later."));
    }
    return timed ? tr(QStringLiteral("Too many requests. Try again in {wait}."), wait)
                 : tr(QStringLiteral("Too many requests. Wait a few minutes before trying again."));
}

std::optional<int> attemptsLeftOf(const ApiError& error) {
    if (!hasCode(error, "OTP_INVALID") || !error.body || !error.body->is_object()) {
        return std::nullopt;
    }
    const Json* inner = json::object(*error.body, "error");
    const bool inside = inner != nullptr && json::member(*inner, "attemptsLeft") != nullptr;
    const auto left = json::number(inside ? *inner : *error.body, "attemptsLeft");
    if (!left || *left < 0 || *left > 1e9) {
        return std::nullopt;
    }
    return static_cast<int>(*left);
}

QString attemptsLeftText(int attemptsLeft) {
    if (attemptsLeft == 0) {
        return tr(QStringLiteral("Ask for a new one."));
    }
    return attemptsLeft == 1
               ? tr(QStringLiteral("1 attempt left."))
               : tr(QStringLiteral("{n} attempts left."), {{QStringLiteral("n"), attemptsLeft}});
}

std::optional<QString> twoStepChallengeOf(const ApiError& error) {
    if (!hasCode(error, "TWO_STEP_REQUIRED") || !error.body) {
        return std::nullopt;
    }
    const Json* inner = json::object(*error.body, "error");
    const auto challenge = inner != nullptr ? json::text(*inner, "challengeId", 64) : std::nullopt;
    if (!challenge || challenge->empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(*challenge);
}

bool twoStepSpent(const ApiError& error) {
    return hasCode(error, "TWO_STEP_EXPIRED") ||
           (hasCode(error, "TWO_STEP_INVALID") && errorAttemptsLeft(error) == 0.0);
}

QString twoStepErrorText(const ApiError& error) {
    if (hasCode(error, "TWO_STEP_INVALID")) {
        const QString wrong = tr(QStringLiteral("That code is not right."));
        const auto left = errorAttemptsLeft(error);
        if (!left) {
            return wrong;
        }
        if (*left == 0) {
            return tr(QStringLiteral("That code is not right. Start again."));
        }
        return wrong + QLatin1Char(' ') + attemptsLeftText(static_cast<int>(*left));
    }
    if (hasCode(error, "TWO_STEP_EXPIRED")) {
        return twoStepExpiredText();
    }
    if (hasCode(error, "RATE_LIMITED") && error.cause == QLatin1String("two_step_locked")) {
        return error.retryAfter && *error.retryAfter > 0
                   ? tr(QStringLiteral("Too many wrong codes. Try again in {wait}."),
                        {{QStringLiteral("wait"), waitText(*error.retryAfter)}})
                   : tr(QStringLiteral("Too many wrong codes. Try again later."));
    }
    return accountErrorText(error);
}

QString deleteSendNote(const QString& email) {
    return tr(QStringLiteral("We will email a code to {email} to confirm."),
              {{QStringLiteral("email"), email}});
}

QString deleteIntroText(const QString& email) {
    return tr(QStringLiteral("This deletes {email} and cannot be undone."),
              {{QStringLiteral("email"), email}});
}

QString accountDeletedNotice() {
    return tr(QStringLiteral("Your account was deleted."));
}

QString platformLabel(const QString& platform) {
    const QString key = platform.toLower();
    if (key == QLatin1String("linux")) {
        return QStringLiteral("Linux");
    }
    if (key == QLatin1String("macos")) {
        return QStringLiteral("macOS");
    }
    if (key == QLatin1String("windows")) {
        return QStringLiteral("Windows");
    }
    if (key == QLatin1String("android")) {
        return QStringLiteral("Android");
    }
    if (key == QLatin1String("ios")) {
        return QStringLiteral("iOS");
    }
    if (key == QLatin1String("web") || key == QLatin1String("browser")) {
        return tr(QStringLiteral("Browser"));
    }
    if (key.isEmpty()) {
        return tr(QStringLiteral("Unknown platform"));
    }
    return platform;
}

}  // namespace corvane
