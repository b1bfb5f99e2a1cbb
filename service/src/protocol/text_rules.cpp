#include "protocol/text_rules.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>

namespace corvane::service {

namespace {

bool matches(const QRegularExpression& pattern, std::string_view text) {
    return pattern.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))).hasMatch();
}

bool forbiddenInName(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string trimmed(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
}

std::string normalizeEmail(std::string_view email) {
    return QString::fromUtf8(email.data(), static_cast<qsizetype>(email.size()))
        .trimmed()
        .toLower()
        .toStdString();
}

bool validEmail(std::string_view email) {
    if (email.empty() || email.size() > 254) {
        return false;
    }
    const QString text = QString::fromUtf8(email.data(), static_cast<qsizetype>(email.size()));
    for (QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    const auto at = email.find('@');
    if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    return email.find('.', at + 1) != std::string_view::npos;
}

bool isDeskId(std::string_view text) {
    return text.size() == 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool validDeskName(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.trimmed().isEmpty()) {
        return false;
    }
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() > 80) {
        return false;
    }
    return std::none_of(codePoints.begin(), codePoints.end(), [](uint c) { return forbiddenInName(c); });
}

bool isReasonCode(std::string_view text) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(?:_[a-z0-9]+)*$"));
    return !text.empty() && text.size() <= 64 && matches(pattern, text);
}

bool isUuid(std::string_view text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return text.size() == 36 && matches(pattern, text);
}

bool isPlatformWord(std::string_view text) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_.-]{1,32}$"));
    return matches(pattern, text);
}

}  // namespace corvane::service
