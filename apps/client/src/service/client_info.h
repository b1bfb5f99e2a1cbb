#pragma once
// What this build and machine tell the service in `authenticate`.
#include <QString>
#include <nlohmann/json.hpp>

namespace corvane {

struct ClientInfo {
    QString version;
    QString os;
    QString arch;

    static ClientInfo current();
    // {"version", "os", "arch"}; a member whose value is empty (or an invalid version) is left out.
    nlohmann::ordered_json toJson() const;
};

// The build's version as the service and the update checks know it.
QString buildVersion();
// At most 32 characters of digits and dots with an optional "+build" suffix, as "1.0.3" or "1.0.3+146".
bool validVersion(const QString& text);
// Whitespace runs become one blank, then whole code points are kept while their UTF-8 bytes fit the
// limit; the result is trimmed.
QString fitText(const QString& text, int byteLimit);

}  // namespace corvane
