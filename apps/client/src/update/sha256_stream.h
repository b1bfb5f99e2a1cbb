#pragma once
// A running SHA-256 over the chunks added to it, and the hash of a file read as a stream.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <optional>

namespace corvane::update {

class Sha256Stream {
public:
    void add(const QByteArray& chunk) { hash_.addData(chunk); }
    // 64 lower-case hex digits.
    QString finish() { return QString::fromLatin1(hash_.result().toHex()); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// The lower-case hex SHA-256 of the file, or none when it cannot be read.
std::optional<QString> sha256OfFile(const QString& path);

}  // namespace corvane::update
