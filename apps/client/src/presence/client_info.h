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

// Whitespace runs become one blank, then whole code points are kept while their UTF-8 bytes fit the
// limit; the result is trimmed.
QString fitText(const QString& text, int byteLimit);

}  // namespace corvane
