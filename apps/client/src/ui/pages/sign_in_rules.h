#pragma once
// What the sign-in view shows, from the client's sign-in state and the view's own busy flags.
#include <QString>

namespace corvane::ui {

enum class SignInStep { Email, Code, TwoStep };

// A pending two-step check comes first, then a sent e-mail code, else the e-mail step.
SignInStep signInStep(bool twoStepPending, bool codeSent);

QString emailStepExplanation(int codeLength);
// The address the code went to and its lifetime in minutes, rounded up.
QString codeStepExplanation(int codeLength, const QString& email, int lifetimeSeconds);
QString codeFieldLabel(int codeLength);
// The digits of a typed or pasted code, at most codeLength of them.
QString codeDigits(const QString& typed, int codeLength);
// A check needs a code to check against and exactly codeLength digits, and none already running.
bool canVerify(bool verifying, bool hasChallenge, const QString& code, int codeLength);

// The resend button's text and state; resendLeft is the wait in whole seconds.
QString resendText(int resendLeft, bool sending);
bool resendEnabled(int resendLeft, bool sending, bool verifying);
QString resentNote(const QString& email);

}  // namespace corvane::ui
