#pragma once
// What a person types while signing in: the e-mail address and the two-step code.
#include <QString>
#include <optional>

namespace corvane {

// Trimmed and lower-cased.
QString normalizeEmail(const QString& text);
// Not empty, at most 254 UTF-8 bytes, no white space or control character, exactly one "@" that
// is not the first character, and a "." somewhere after it.
bool validEmail(const QString& email);

// The code as the service compares it: without white space or "-", upper-cased. Six digits from an
// authenticator app, or a ten-character recovery code; anything else gives none.
std::optional<QString> twoStepCode(const QString& text);

}  // namespace corvane
