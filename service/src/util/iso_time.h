#pragma once
#include <QtGlobal>
#include <string>

namespace corvane::service {

// "2026-12-14T10:05:46.123Z": the form every time takes on the wire.
std::string isoTime(qint64 msSinceEpoch);

}  // namespace corvane::service
