#pragma once
// What a version is and how two versions are ordered; the version this build runs as.
#include <QString>
#include <nlohmann/json.hpp>

namespace corvane::update {

// The version of this build: what the service is told, what the download identifies itself as and
// what every "newer" check compares with.
inline constexpr char kRunningVersion[] = "1.0.3";
QString runningVersion();

// At most 32 characters of three dot-separated decimal numbers with an optional pre-release part
// after the first "-", as "1.0.3" or "1.0.3-rc.1". There is no "+build" part.
bool validVersion(const QString& value);
// The same for a JSON value: anything but a text is not a version.
bool validVersion(const nlohmann::ordered_json& value);

// -1, 0 or 1. Both must be valid versions. Core numbers compare as integers of any length; a
// release is above its pre-releases; pre-release identifiers compare numerically when both are
// digits, a numeric identifier is below a non-numeric one, others by UTF-16 code units, and a
// longer list is above its own prefix.
int compareVersions(const QString& a, const QString& b);

// True when both are valid versions and candidate orders above base.
bool newerVersion(const QString& candidate, const QString& base);

}  // namespace corvane::update
