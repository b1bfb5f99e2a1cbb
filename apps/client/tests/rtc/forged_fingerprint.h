#pragma once
// A description as a party in the middle passes it on: each certificate fingerprint names another
// certificate. The first byte is inverted, so the forgery differs whatever the real one is.
#include <QRegularExpression>
#include <QString>

namespace corvane::rtc::testing {

inline QString withForgedFingerprint(const QString& sdp) {
    static const QRegularExpression fingerprint("a=fingerprint:sha-256 ([0-9A-F]{2})");
    QString forged;
    qsizetype copied = 0;
    for (auto matches = fingerprint.globalMatch(sdp); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const int first = match.captured(1).toInt(nullptr, 16);
        forged += sdp.mid(copied, match.capturedStart(1) - copied) + QString::asprintf("%02X", 0xFF - first);
        copied = match.capturedEnd(1);
    }
    return forged + sdp.mid(copied);
}

}  // namespace corvane::rtc::testing
