#include "wire/names.h"

#include <algorithm>

#include "wire/text_rules.h"

namespace corvane {

namespace {
constexpr qsizetype maxNameLength = 80;
}

std::optional<QString> nameError(const QString& name) {
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("Enter a name.");
    }
    if (wire::codePointCount(name) > maxNameLength) {
        return QStringLiteral("Use at most 80 characters.");
    }
    if (std::any_of(name.begin(), name.end(), wire::isUnsafeInName)) {
        return QStringLiteral("Use one line, without control characters.");
    }
    return std::nullopt;
}

QString displayName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    std::copy_if(name.begin(), name.end(), std::back_inserter(kept),
                 [](QChar c) { return !wire::isUnsafeInName(c); });
    return wire::cutCodePoints(kept.trimmed(), maxNameLength);
}

QString displayName(const nlohmann::ordered_json& value) {
    const std::optional<QString> text = wire::textOf(value);
    return text ? displayName(*text) : QString();
}

}  // namespace corvane
