#include "ui/unattended/trusted_device_lines.h"

#include "ui/unattended/unattended_panel_rules.h"
#include "unattended/encoding.h"
#include "unattended/trusted_device.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

QString trustedDeviceTitle(const unattended::TrustedDevice& device) {
    if (device.publicId.isEmpty()) {
        return device.name;
    }
    return device.name + QStringLiteral(" · ") + formatDeskId(device.publicId);
}

QString trustedDeviceSubtitle(const unattended::TrustedDevice& device) {
    const QByteArray key = unattended::decodeBase64Url(device.publicKey, 32).value_or(QByteArray());
    return QStringLiteral("Fingerprint ") + unattended::keyFingerprint(key) + QStringLiteral("\nAllowed: ") +
           capabilitySummary(device.capabilities, !device.filesWithoutAsking);
}

}  // namespace corvane::ui
