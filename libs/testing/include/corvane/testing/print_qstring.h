#pragma once
// Lets failing expectations show texts as text instead of as raw bytes.
#include <QString>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
