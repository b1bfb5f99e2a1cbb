// The receiving side: offers and their checks, asking or taking without asking, the answer,
// arriving chunks, completion and its result, cancels, and stopping transfers whose direction was
// switched off.
#include <QTimer>
#include <chrono>

#include "core/errors.h"
#include "files/file_names.h"
#include "files/file_texts.h"
#include "files/file_transfer.h"
#include "files/send_rules.h"
#include "session/host_session.h"

namespace corvane::files {

namespace {

constexpr qint64 kWithoutAskingTotal = 2147483648;  // 2 GiB a session
constexpr qint64 kFreeSpaceKept = 1073741824;       // 1 GiB left in Downloads
constexpr int kWithoutAskingFiles = 20;
constexpr std::chrono::milliseconds kCancelRewordWindow{10000};

const QString kDirectionOff =
    QStringLiteral("Transfer cancelled: file transfer in this direction was turned off.");

QString stopText(const QString& stop) {
    if (stop == QLatin1String("count")) {
        return QStringLiteral("Files are accepted without asking for at most 20 files a session.");
    }
    if (stop == QLatin1String("total")) {
        return QStringLiteral("Files are accepted without asking for at most 2 GiB a session.");
    }
    if (stop == QLatin1String("space")) {
        return QStringLiteral("Downloads would have less than 1 GiB free.");
    }
    return QStringLiteral("This desk has no Downloads folder.");
}

QString stopReason(const QString& stop) {
    if (stop == QLatin1String("space")) {
        return QStringLiteral("too_large");
    }
    if (stop == QLatin1String("folder")) {
        return QStringLiteral("failed");
    }
    return QStringLiteral("not_allowed");
}

}  // namespace

bool FileTransfer::offerIsProgram() const {
    return incoming_ && programFile(incoming_->name());
}

void FileTransfer::giveWayTo(const json::Json& offer) {
    const std::optional<std::string> peerId = json::text(offer, "transferId", 128);
    if (!peerId || peerId->empty() || !sendingId_ || sendingAccepted_ || !sendingFile_ || incoming_ ||
        kept_ || !fileDirection(false) || !givesWayTo(*sendingId_, QString::fromStdString(*peerId))) {
        return;
    }
    queue_.prepend(*sendingFile_);
    if (!queueSessionId_) {
        queueSessionId_ = port_.sessionId();
    }
    clearSending();
}

QCoro::Task<bool> FileTransfer::receiveOffer(json::Json message) {
    giveWayTo(message);
    const OfferVerdict verdict = judgeOffer(message, fileDirection(false), incoming_ || sendingId_ || kept_);
    if (std::holds_alternative<OfferIgnored>(verdict)) {
        co_return false;
    }
    if (const auto* refused = std::get_if<OfferRefused>(&verdict)) {
        refuseOffer(refused->transferId, offerReasonText(refused->reason));
        if (refused->reason == OfferReason::Busy && kept_ && !incoming_ && !sendingId_) {
            const json::Json* name = json::member(message, "name");
            const QString offered = name != nullptr && name->is_string()
                                        ? safeFileName(QString::fromStdString(name->get<std::string>()))
                                        : QStringLiteral("a file");
            const QString text = keptFileBlocksOffer(port_.peerRawName(), offered, kept_->name);
            if (!saving_) {
                status_ = text;
                notifyChanged();
            }
            if (port_.notify) {
                port_.notify(text);
            }
        }
        co_return false;
    }
    const auto& taken = std::get<OfferTaken>(verdict);
    incoming_ = std::make_unique<IncomingFile>(taken.transferId, taken.name, taken.size, taken.sha256);
    const bool program = programFile(taken.name);
    QString suffix;
    if (acceptsFilesWithoutAsking() && !program) {
        const bool byGrant = !acceptAll_;
        const std::optional<QString> stop = withoutAskingStop(taken.size);
        if (!stop) {
            ++withoutAskingCount_;
            withoutAskingBytes_ += taken.size;
            withoutAskingIds_.insert(taken.transferId);
            if (byGrant) {
                grantTransferId_ = taken.transferId;
            }
            acceptFile(true);
            co_return false;
        }
        if (byGrant) {
            incoming_.reset();
            kickQueueLater();
            refuseOffer(taken.transferId, stopReason(*stop));
            appendLog({false, taken.name, QStringLiteral("Refused: ") + stopText(*stop), std::nullopt,
                       std::nullopt});
            status_ = QStringLiteral("Refused ") + taken.name + QStringLiteral(": ") + stopText(*stop);
            notifyChanged();
            co_return false;
        }
        suffix = QStringLiteral(" ") + stopText(*stop) + QStringLiteral(" Accept or decline it.");
    }
    status_ = QStringLiteral("Incoming file: ") + taken.name + QStringLiteral(" (") + humanSize(taken.size) +
              QStringLiteral(")") + suffix;
    if (program) {
        status_ += QStringLiteral(" ") + programWarning(taken.name);
    }
    co_return true;
}

std::optional<QString> FileTransfer::withoutAskingStop(qint64 size) const {
    if (withoutAskingCount_ >= kWithoutAskingFiles) {
        return QStringLiteral("count");
    }
    if (withoutAskingBytes_ + size > kWithoutAskingTotal) {
        return QStringLiteral("total");
    }
    if (!port_.host()) {
        return std::nullopt;
    }
    std::optional<QString> folder;
    try {
        folder = downloadsDirectory ? downloadsDirectory() : std::nullopt;
    } catch (...) {
        folder.reset();
    }
    if (!folder || folder->isEmpty()) {
        return QStringLiteral("folder");
    }
    const std::optional<qint64> free = freeBytes ? freeBytes(*folder) : std::nullopt;
    if (!free || *free - size < kFreeSpaceKept) {
        return QStringLiteral("space");
    }
    return std::nullopt;
}

void FileTransfer::acceptFile(bool accept, bool all) {
    if (!incoming_ || (accept && incoming_->accepted())) {
        return;
    }
    if (accept && all) {
        acceptAll_ = true;
        withoutAskingCount_ = 1;
        withoutAskingBytes_ = incoming_->size();
    }
    incoming_->setAccepted(accept);
    const QString id = incoming_->transferId();
    const QString name = incoming_->name();
    const qint64 size = incoming_->size();
    if (accept) {
        send({{"type", "file.accept"}, {"transferId", id.toStdString()}});
    } else {
        send({{"type", "file.reject"}, {"transferId", id.toStdString()}, {"reason", "declined"}});
        incoming_.reset();
    }
    receivePercent_ = -1;
    status_ = accept ? transferProgress(0, name, false, size) : QStringLiteral("File declined");
    notifyChanged();
    if (!accept) {
        kickQueue();
    }
}

void FileTransfer::binaryFrame(const QByteArray& chunk) {
    if (!incoming_) {
        return;
    }
    if (!fileDirection(false)) {
        cancelWithdrawnTransfers();
        notifyChanged();
        return;
    }
    try {
        incoming_->add(chunk);
    } catch (const StateError&) {
        // The file cannot arrive whole any more: the sender hears so and ends its side as well.
        sendQuietly({{"type", "file.result"},
                     {"transferId", incoming_->transferId().toStdString()},
                     {"ok", false},
                     {"error", "Integrity mismatch"}});
        throw;
    }
    const int percent = transferPercent(incoming_->received(), incoming_->size());
    if (percent == receivePercent_) {
        return;
    }
    receivePercent_ = percent;
    status_ = transferProgress(incoming_->received(), incoming_->name(), false, incoming_->size());
    notifyChanged();
}

QCoro::Task<> FileTransfer::complete(QString sessionId) {
    std::unique_ptr<IncomingFile> file = std::move(incoming_);
    const QString id = file->transferId();
    QByteArray bytes;
    try {
        bytes = file->finish();
    } catch (const StateError&) {
        send({{"type", "file.result"},
              {"transferId", id.toStdString()},
              {"ok", false},
              {"error", "Integrity mismatch"}});
        status_ = file->name() + QStringLiteral(" arrived damaged and was discarded. Ask for it again.");
        co_return;
    }
    ReceivedFile received{sessionId, file->name(), std::move(bytes), id, false};
    const bool byGrant = grantTransferId_ == id;
    if (byGrant) {
        grantTransferId_.reset();
    }
    const bool withoutAsking = withoutAskingIds_.remove(id);
    const bool quiet = byGrant || (port_.host() && port_.sessionUnattended());
    QPointer<FileTransfer> self(this);
    auto writing = writeToDownloads(received, withoutAsking, quiet);
    const std::optional<QString> saved = co_await std::move(writing);
    if (!self) {
        co_return;
    }
    if (saved) {
        sendQuietly(
            {{"type", "file.result"}, {"transferId", id.toStdString()}, {"ok", true}, {"next", true}});
        if (port_.sessionId() == sessionId) {
            sendQuietly({{"type", "file.saved"}, {"transferId", id.toStdString()}, {"folder", "downloads"}});
        }
        co_return;
    }
    if (quiet) {
        sendQuietly({{"type", "file.result"},
                     {"transferId", id.toStdString()},
                     {"ok", false},
                     {"error", "Could not save the file"}});
        co_return;
    }
    // The file is kept before the sender hears of it, and stays kept when that reply cannot go out:
    // a verified file leaves only by being saved or discarded by its person.
    kept_ = std::move(received);
    sendQuietly({{"type", "file.result"}, {"transferId", id.toStdString()}, {"ok", true}});
    auto saving = saveReceivedFile();
    Q_UNUSED(saving);
}

void FileTransfer::receiveCancel(const json::Json& message, const QString& sessionId) {
    const std::optional<std::string> raw = json::text(message, "transferId", 128);
    if (!raw || raw->empty()) {
        return;
    }
    const QString id = QString::fromStdString(*raw);
    bool sending;
    if (incoming_ && incoming_->transferId() == id) {
        incoming_.reset();
        sending = false;
    } else if (sendingId_ && *sendingId_ == id) {
        clearSending();
        sending = true;
    } else {
        return;
    }
    status_ = QStringLiteral("Transfer cancelled");
    lastCancel_ = LastCancel{clock_.now(), sending, sessionId};
}

QStringList FileTransfer::stopWithdrawnTransfers() {
    QStringList stopped;
    const QString session = port_.sessionId();
    if (session.isEmpty() || port_.pending()) {
        return stopped;
    }
    const bool mayReceive = fileDirection(false);
    const bool maySend = fileDirection(true);
    if (lastCancel_ && lastCancel_->sessionId == session && status_ == QLatin1String("Transfer cancelled") &&
        !(lastCancel_->sending ? maySend : mayReceive) &&
        clock_.now() - lastCancel_->at < kCancelRewordWindow) {
        lastCancel_.reset();
        status_ = kDirectionOff;
    }
    if (sendingId_ && !maySend) {
        stopped << *sendingId_;
        clearSending();
        status_ = kDirectionOff;
    }
    bool incomingCleared = false;
    if (incoming_ && !mayReceive) {
        stopped << incoming_->transferId();
        incoming_.reset();
        incomingCleared = true;
        status_ = kDirectionOff;
    }
    if (!queue_.isEmpty() && !maySend) {
        dropSendQueue();
    }
    if (!mayReceive) {
        acceptAll_ = false;
        if (port_.host() && port_.sessionUnattended()) {
            grantFilesStopped_ = true;
        }
    }
    if (incomingCleared) {
        kickQueueLater();
    }
    return stopped;
}

void FileTransfer::tellCancelled(const QStringList& ids) {
    for (const QString& id : ids) {
        sendQuietly({{"type", "file.cancel"}, {"transferId", id.toStdString()}});
    }
}

QStringList FileTransfer::cancelWithdrawnTransfers() {
    const QStringList ids = stopWithdrawnTransfers();
    tellCancelled(ids);
    return ids;
}

void FileTransfer::permissionsChanged() {
    const QStringList ids = stopWithdrawnTransfers();
    if (!ids.isEmpty()) {
        tellCancelled(ids);
    }
    notifyChanged();
}

void FileTransfer::kickQueueLater() {
    QTimer::singleShot(0, this, [this] { kickQueue(); });
}

}  // namespace corvane::files
