#pragma once
// What a row of the settings' trusted devices shows: its name with the desk ID, and its key's
// fingerprint over what it may do.
#include <QString>

namespace corvane::unattended {
struct TrustedDevice;
}

namespace corvane::ui {

// "Laptop · 123 456 789", or the name alone without a desk ID.
QString trustedDeviceTitle(const unattended::TrustedDevice& device);
// "Fingerprint …" and, on the next line, "Allowed: …". A key that is not 32 bytes still gets the
// fingerprint of no bytes.
QString trustedDeviceSubtitle(const unattended::TrustedDevice& device);

}  // namespace corvane::ui
