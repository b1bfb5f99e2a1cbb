#pragma once
// The transport a session description commits to: its BUNDLE group and, per media section, the ICE
// credentials, DTLS fingerprint and ICE options. Descriptions that arrive over the control channel
// bypass the service, so each end applies one only when this summary is unchanged.
#include <optional>
#include <vector>

#include <QString>

namespace corvane::rtc {

struct TransportSection {
    std::optional<QString> ufrag;
    std::optional<QString> pwd;
    std::optional<QString> fingerprint;  // "sha-256 AB:CD:…": algorithm lower case, hex upper case
    QString options;                     // "ice2/renomination", "/renomination", "ice2/" or "/"
    bool operator==(const TransportSection&) const = default;
};

struct TransportSummary {
    QString bundle;                // the BUNDLE group with single spaces, empty when none
    std::optional<QString> error;  // why the description was refused; then no bundle and no sections
    std::vector<TransportSection> sections;
};

// Summarises sdp (none counts as empty). Limits are 65536 UTF-16 units and 65536 UTF-8 bytes.
TransportSummary transportOf(const std::optional<QString>& sdp);

// Both descriptions are readable, commit to the same transport and carry at least one ICE ufrag.
bool sameTransport(const std::optional<QString>& a, const std::optional<QString>& b);

// Length of text in UTF-8 bytes, counted per UTF-16 unit (a lead surrogate counts four and its
// trail is skipped).
qsizetype utf8Length(const QString& text);

}  // namespace corvane::rtc
