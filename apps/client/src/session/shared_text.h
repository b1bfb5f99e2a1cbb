#pragma once
// What chat and clipboard messages share: the size limit of their text, their fresh ids and the
// send time they carry.
#include <QDateTime>
#include <QString>

namespace corvane {

// Chat and clipboard text is at most 16 KiB in UTF-8.
inline constexpr qsizetype kMaxSharedTextBytes = 16384;

bool fitsSharedText(const QString& text);

// A fresh version-4 UUID for a message's "id".
QString freshMessageId();

// A "sentAt": UTC, ISO 8601 with milliseconds and a trailing "Z".
std::string sentAtText(const QDateTime& at);

}  // namespace corvane
