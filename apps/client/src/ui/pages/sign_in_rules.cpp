#include "ui/pages/sign_in_rules.h"

#include <chrono>

#include "wire/formatting.h"

namespace corvane::ui {

SignInStep signInStep(bool twoStepPending, bool codeSent) {
    if (twoStepPending)
        return SignInStep::TwoStep;
    return codeSent ? SignInStep::Code : SignInStep::Email;
}

QString emailStepExplanation(int codeLength) {
    return QStringLiteral(
               "Enter your email address and we will send you a %1-digit code. A new address gets a "
               "new account.")
        .arg(codeLength);
}

QString codeStepExplanation(int codeLength, const QString& email, int lifetimeSeconds) {
    const int minutes = (lifetimeSeconds + 59) / 60;
    // One pass over the sentence: a "%3" inside the address stays as typed.
    return QStringLiteral("We sent a %1-digit code to %2. It expires in %3 minute%4.")
        .arg(QString::number(codeLength), email, QString::number(minutes),
             minutes == 1 ? QString() : QStringLiteral("s"));
}

QString codeFieldLabel(int codeLength) {
    return QStringLiteral("%1-digit code").arg(codeLength);
}

QString codeDigits(const QString& typed, int codeLength) {
    QString digits;
    for (const QChar c : typed) {
        if (digits.size() >= codeLength)
            break;
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

bool canVerify(bool verifying, bool hasChallenge, const QString& code, int codeLength) {
    return !verifying && hasChallenge && code.size() == codeLength;
}

QString resendText(int resendLeft, bool sending) {
    if (resendLeft > 0)
        return QStringLiteral("Send a new code in ") + formatDuration(std::chrono::seconds(resendLeft));
    return sending ? QStringLiteral("Sending…") : QStringLiteral("Send a new code");
}

bool resendEnabled(int resendLeft, bool sending, bool verifying) {
    return !sending && !verifying && resendLeft == 0;
}

QString resentNote(const QString& email) {
    return QStringLiteral("We sent a new code to %1.").arg(email);
}

}  // namespace corvane::ui
