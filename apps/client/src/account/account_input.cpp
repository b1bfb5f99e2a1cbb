#include "account/account_input.h"

#include <algorithm>

#include "wire/text_rules.h"

namespace corvane {

namespace {

constexpr qsizetype kMaxEmailBytes = 254;
constexpr qsizetype kRecoveryCodeLength = 10;
// The recovery code alphabet leaves out 0, 1, I, L and O, which read alike.
const QString kRecoveryAlphabet = QStringLiteral("23456789ABCDEFGHJKMNPQRSTUVWXYZ");

bool emailForbidden(QChar c) {
    return c.isSpace() || wire::isControlOrLineBreak(c);
}

bool recoveryCode(const QString& code) {
    return code.size() == kRecoveryCodeLength &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return kRecoveryAlphabet.contains(c); });
}

}  // namespace

QString normalizeEmail(const QString& text) {
    return text.trimmed().toLower();
}

bool validEmail(const QString& email) {
    if (email.isEmpty() || email.toUtf8().size() > kMaxEmailBytes ||
        std::any_of(email.begin(), email.end(), emailForbidden)) {
        return false;
    }
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && email.count(QLatin1Char('@')) == 1 && email.indexOf(QLatin1Char('.'), at + 1) > at;
}

std::optional<QString> twoStepCode(const QString& text) {
    QString code;
    for (QChar c : text.trimmed()) {
        if (!c.isSpace() && c != QLatin1Char('-')) {
            code.append(c);
        }
    }
    code = code.toUpper();
    if (wire::isAsciiDigits(code, 6) || recoveryCode(code)) {
        return code;
    }
    return std::nullopt;
}

}  // namespace corvane
