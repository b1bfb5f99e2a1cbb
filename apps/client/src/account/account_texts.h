#pragma once
// The sentences of sign-in, the account panel and account deletion, and the readers of the service's
// sign-in errors they are chosen by.
#include <QString>
#include <optional>

#include "core/errors.h"

namespace corvane {

QString signInToContinueText();
QString codeExpiredText();
QString twoStepExpiredText();
QString invalidEmailText();
// The failure of a successful answer that cannot be used.
ApiError unreadableAnswerError();

// The text for a failed account request, by the error's code.
QString accountErrorText(const ApiError& error);
// The seconds a "RATE_LIMITED" answer asks to wait, when above zero.
std::optional<int> rateLimitWait(const ApiError& error);
// A refused request for a code; the wait is named only when retryAfter is at least one second.
QString codeLimitText(const std::optional<QString>& cause, std::optional<int> retryAfter);
// The attempts left after a wrong e-mailed code ("OTP_INVALID"), from error.attemptsLeft or else the
// body's own attemptsLeft.
std::optional<int> attemptsLeftOf(const ApiError& error);
QString attemptsLeftText(int attemptsLeft);

// The challenge of the two-step step that a "TWO_STEP_REQUIRED" answer opens (1 to 64 characters).
std::optional<QString> twoStepChallengeOf(const ApiError& error);
// The two-step challenge is gone: expired, or no attempts left.
bool twoStepSpent(const ApiError& error);
QString twoStepErrorText(const ApiError& error);

QString deleteSendNote(const QString& email);
QString deleteIntroText(const QString& email);
QString accountDeletedNotice();
// A device's platform as the account panel names it.
QString platformLabel(const QString& platform);

}  // namespace corvane
