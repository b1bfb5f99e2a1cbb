#include "update/sha256_stream.h"

#include <QFile>

namespace corvane::update {

std::optional<QString> sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    constexpr qint64 kChunk = 1 << 20;
    Sha256Stream stream;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            return std::nullopt;
        }
        stream.add(chunk);
    }
    return stream.finish();
}

}  // namespace corvane::update
