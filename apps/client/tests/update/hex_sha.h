#pragma once
// The SHA-256 of some bytes as a manifest names it: lower-case hex.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace corvane::testing {

inline QString hexSha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace corvane::testing
