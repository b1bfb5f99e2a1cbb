#include "wire/desk_ids.h"

#include "locale/language.h"
#include "wire/text_rules.h"

namespace corvane {

namespace {
constexpr qsizetype deskIdDigits = 9;
constexpr qsizetype codeDigits = 6;
}  // namespace

QString normalizeDeskId(const QString& text) {
    return wire::withoutWhitespace(text);
}

QString formatDeskId(const std::optional<QString>& value) {
    if (!value) {
        return {};
    }
    const QString digits = normalizeDeskId(*value);
    if (!wire::isAsciiDigits(digits, deskIdDigits)) {
        return *value;
    }
    return QStringList{digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3)}.join(QLatin1Char(' '));
}

std::optional<QString> deskIdError(const QString& text, const QString& ownId) {
    const QString id = normalizeDeskId(text);
    if (!wire::isAsciiDigits(id, deskIdDigits)) {
        return tr(QStringLiteral("Enter a nine-digit desk ID."));
    }
    // The ID is nine digits by now, so an empty own ID never matches.
    if (id == normalizeDeskId(ownId)) {
        return tr(
            QStringLiteral("That is this desk's own ID. Enter the ID of the desk you want to connect to."));
    }
    return std::nullopt;
}

std::optional<QString> normalizeCode(const QString& text) {
    QString code = wire::withoutWhitespace(text);
    if (!wire::isAsciiDigits(code, codeDigits)) {
        return std::nullopt;
    }
    return code;
}

}  // namespace corvane
