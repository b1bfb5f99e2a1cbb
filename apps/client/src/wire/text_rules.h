#pragma once
// Small text rules shared by the wire validators and formatters: reading a JSON value as text,
// counting and cutting by code points or UTF-16 units, and the character classes that must never
// reach a screen.
#include <QString>
#include <QStringView>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane::wire {

// The text of a JSON string; none for every other kind of value.
std::optional<QString> textOf(const nlohmann::ordered_json& value);

// Code points, counting a surrogate pair once.
qsizetype codePointCount(QStringView text);
// Text longer than `limit` code points becomes its first limit - 1 code points and "…".
QString cutCodePoints(const QString& text, qsizetype limit);
// The first `limit` code points, without any mark that something was cut.
QString leadingCodePoints(const QString& text, qsizetype limit);
// Text longer than `limit` UTF-16 units becomes its first limit - 1 units and "…"; a surrogate pair
// is never split, so the kept part may be one unit shorter.
QString cutUnits(const QString& text, qsizetype limit);

// C0 and C1 controls, DEL and the line and paragraph separators.
bool isControlOrLineBreak(QChar c);
// The characters a name may not carry: the controls above plus the bidirectional embeddings,
// overrides and isolates, which can make a name read as something else.
bool isUnsafeInName(QChar c);

QString withoutWhitespace(const QString& text);
// True when the text is exactly `count` ASCII digits.
bool isAsciiDigits(QStringView text, qsizetype count);

}  // namespace corvane::wire
