#pragma once
// One offered file on the receiving side, and the checks an offer passes before it is taken.
#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

#include "corvane/json/strict.h"
#include "files/sha256.h"

namespace corvane::files {

inline constexpr qint64 kMaxFileSize = 104857600;  // 100 MiB
inline constexpr qsizetype kMaxChunk = 16384;
inline constexpr qsizetype kMaxFileText = 20000;  // characters of one text message

// The bytes of an accepted file as they arrive, hashed on arrival so the check at the end needs
// no second pass over up to 100 MiB.
class IncomingFile {
public:
    // Throws FormatError "Invalid file offer" for a size outside 0..100 MiB, a safe name of "." or
    // "..", or a digest that is not 64 lower-case hex digits.
    IncomingFile(QString transferId, const QString& rawName, qint64 size, QString sha256);

    const QString& transferId() const { return transferId_; }
    const QString& name() const { return name_; }
    const QString& sha256() const { return sha256_; }
    qint64 size() const { return size_; }
    bool accepted() const { return accepted_; }
    void setAccepted(bool accepted) { accepted_ = accepted; }
    qint64 received() const { return bytes_.size(); }

    // Throws StateError "Unexpected file data" before acceptance, for a chunk over 16 KiB or one
    // that passes the announced size.
    void add(const QByteArray& chunk);
    // The verified content; throws StateError "Incomplete file" or "Checksum mismatch".
    QByteArray finish();

private:
    QString transferId_;
    QString name_;
    QString sha256_;
    qint64 size_;
    bool accepted_ = false;
    QByteArray bytes_;
    Sha256 digest_;
};

// What an offer asks of the receiver before anything of this desk's state is looked at.
enum class OfferReason { NotAllowed, Busy, TooLarge, Failed };
QString offerReasonText(OfferReason reason);  // the wire word: "not_allowed", "busy", ...

struct OfferIgnored {};  // no usable transfer id: no answer at all
struct OfferRefused {
    QString transferId;
    OfferReason reason;
};
struct OfferTaken {
    QString transferId;
    QString name;  // safe name
    qint64 size;
    QString sha256;
};
using OfferVerdict = std::variant<OfferIgnored, OfferRefused, OfferTaken>;

// The offer checks in their order: the transfer id, the direction, nothing in the way, the size
// limit, then the fields and what IncomingFile accepts.
OfferVerdict judgeOffer(const json::Json& message, bool receivingAllowed, bool inTheWay);

}  // namespace corvane::files
