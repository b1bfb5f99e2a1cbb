#include "files/incoming_file.h"

#include <QRegularExpression>

#include "core/errors.h"
#include "files/file_names.h"

namespace corvane::files {

IncomingFile::IncomingFile(QString transferId, const QString& rawName, qint64 size, QString sha256)
    : transferId_(std::move(transferId)),
      name_(safeFileName(rawName)),
      sha256_(std::move(sha256)),
      size_(size) {
    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
    if (size_ < 0 || size_ > kMaxFileSize || name_ == QLatin1String(".") || name_ == QLatin1String("..") ||
        !hexDigest.match(sha256_).hasMatch()) {
        throw FormatError(QStringLiteral("Invalid file offer"));
    }
}

void IncomingFile::add(const QByteArray& chunk) {
    if (!accepted_ || chunk.size() > kMaxChunk || received() + chunk.size() > size_) {
        throw StateError(QStringLiteral("Unexpected file data"));
    }
    if (bytes_.isEmpty()) {
        bytes_.reserve(static_cast<qsizetype>(size_));
    }
    bytes_.append(chunk);
    digest_.add(chunk);
}

QByteArray IncomingFile::finish() {
    if (!accepted_ || received() != size_) {
        throw StateError(QStringLiteral("Incomplete file"));
    }
    if (digest_.hex() != sha256_) {
        throw StateError(QStringLiteral("Checksum mismatch"));
    }
    accepted_ = false;
    return std::exchange(bytes_, QByteArray());
}

QString offerReasonText(OfferReason reason) {
    switch (reason) {
        case OfferReason::NotAllowed:
            return QStringLiteral("not_allowed");
        case OfferReason::Busy:
            return QStringLiteral("busy");
        case OfferReason::TooLarge:
            return QStringLiteral("too_large");
        case OfferReason::Failed:
            break;
    }
    return QStringLiteral("failed");
}

OfferVerdict judgeOffer(const json::Json& message, bool receivingAllowed, bool inTheWay) {
    const json::Json* id = json::member(message, "transferId");
    if (id == nullptr || !id->is_string()) {
        return OfferIgnored{};
    }
    const QString transferId = QString::fromStdString(id->get<std::string>());
    if (transferId.isEmpty() || transferId.size() > 128) {
        return OfferIgnored{};
    }
    if (!receivingAllowed) {
        return OfferRefused{transferId, OfferReason::NotAllowed};
    }
    if (inTheWay) {
        return OfferRefused{transferId, OfferReason::Busy};
    }
    const json::Json* size = json::member(message, "size");
    const bool integerSize = size != nullptr && (size->is_number_integer() || size->is_number_unsigned());
    if (integerSize && (size->is_number_unsigned() ? size->get<std::uint64_t>() > std::uint64_t(kMaxFileSize)
                                                   : size->get<std::int64_t>() > kMaxFileSize)) {
        return OfferRefused{transferId, OfferReason::TooLarge};
    }
    const json::Json* name = json::member(message, "name");
    const json::Json* digest = json::member(message, "sha256");
    if (!integerSize || name == nullptr || !name->is_string() || digest == nullptr || !digest->is_string()) {
        return OfferRefused{transferId, OfferReason::Failed};
    }
    try {
        const IncomingFile file(transferId, QString::fromStdString(name->get<std::string>()),
                                size->get<std::int64_t>(),
                                QString::fromStdString(digest->get<std::string>()));
        return OfferTaken{transferId, file.name(), file.size(), file.sha256()};
    } catch (const FormatError&) {
        return OfferRefused{transferId, OfferReason::Failed};
    }
}

}  // namespace corvane::files
