#pragma once
// Small texts of the host's side of a session: the first line of its banner, the reasons of a
// refused unattended sign-in and file sizes as people read them.
#include <QString>
#include <optional>

namespace corvane {

// The banner's first line. extra is the route's label, or none.
QString hostBannerSummary(bool authorized, bool controlAllowed, const QString& peerName,
                          const std::optional<QString>& extra, bool unattended);

// Why an unattended sign-in was refused, as the end of "Refused unattended access for <name>: ".
QString hostAuthReason(const QString& code);
// The same for the authenticator code.
QString hostCodeReason(const QString& code);

// 1023 B, 1.0 KiB, 1.5 KiB, 2.0 MiB; GiB is the largest unit.
QString humanSize(qint64 bytes);

}  // namespace corvane
