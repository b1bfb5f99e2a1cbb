#pragma once
// Desk IDs (nine digits, shown as "123 456 789") and the six-digit authenticator codes a person
// types.
#include <QString>
#include <optional>

namespace corvane {

// The text with every whitespace character removed.
QString normalizeDeskId(const QString& text);
// Nine digits, however spaced, are shown in three groups of three; anything else as given. None
// gives the empty text.
QString formatDeskId(const std::optional<QString>& value);
// None for a usable desk ID, else the translated sentence saying what is wrong; an ID equal to
// `ownId` is refused because a desk cannot connect to itself.
std::optional<QString> deskIdError(const QString& text, const QString& ownId = QString());

// The code without whitespace when it is exactly six ASCII digits.
std::optional<QString> normalizeCode(const QString& text);

}  // namespace corvane
