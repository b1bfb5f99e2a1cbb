// The sending side: picking and queueing, reading and hashing off the event loop, the offer, the
// chunks with back-pressure, the receiver's answers, busy retries and the queue's operations.
#include <QCoroTimer>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <chrono>

#include "core/errors.h"
#include "files/file_error.h"
#include "files/file_names.h"
#include "files/file_reader.h"
#include "files/file_texts.h"
#include "files/file_transfer.h"
#include "files/files_link.h"
#include "files/send_rules.h"

namespace corvane::files {

namespace {

constexpr int kSendsBeforeWait = 16;
constexpr quint64 kBufferedMark = 524288;  // 512 KiB
constexpr std::chrono::milliseconds kDrainPoll{4};
constexpr std::chrono::milliseconds kDrainLimit{30000};

const QString kNoLongerAllowed = QStringLiteral("File transfer is no longer allowed. Nothing was sent.");

std::optional<QString> textOf(const json::Json& message, const char* key) {
    const std::optional<std::string> value = json::text(message, key, 1 << 16);
    return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
}

double defaultJitter() {
    return 0.85 + 0.3 * QRandomGenerator::global()->generateDouble();
}

}  // namespace

QCoro::Task<> FileTransfer::offerFile() {
    if (!fileDirection(true) || incoming_) {
        throw StateError(QStringLiteral("File transfer unavailable or busy"));
    }
    const QString session = port_.sessionId();
    if (!pickFiles) {
        co_return;
    }
    QPointer<FileTransfer> self(this);
    auto picking = pickFiles();
    const QStringList paths = co_await std::move(picking);
    if (!self || paths.isEmpty()) {
        co_return;
    }
    auto sending = sendFiles(paths, session);
    co_await std::move(sending);
}

QCoro::Task<> FileTransfer::sendFiles(QStringList paths, std::optional<QString> sessionId) {
    const QString session = sessionId.value_or(port_.sessionId());
    if (session.isEmpty() || session != port_.sessionId() || !fileDirection(true)) {
        throw StateError(kNoLongerAllowed);
    }
    if (incoming_) {
        throw StateError(port_.peerName() + QStringLiteral(" is offering you ") + incoming_->name() +
                         QStringLiteral(". Accept or decline it first; nothing was sent."));
    }
    if (paths.isEmpty()) {
        co_return;
    }
    const bool idle = !sendingId_ && queue_.isEmpty() && !offering_ && !queueWaitsForBusy();
    const QueueIntake intake =
        planIntake(static_cast<int>(paths.size()), static_cast<int>(queue_.size()), idle);
    std::optional<QString> first;
    if (intake.offerFirstNow) {
        first = paths.takeFirst();
    }
    queue_.append(paths.mid(0, intake.queued));
    if (!queue_.isEmpty()) {
        queueSessionId_ = session;
    }
    if (intake.leftOver > 0 && port_.notify) {
        port_.notify(
            QStringLiteral("Up to 20 files can wait to be sent. Send the rest when these are done. ") +
            notSentText(intake.leftOver));
    }
    notifyChanged();
    if (first) {
        QPointer<FileTransfer> self(this);
        offering_ = true;
        std::exception_ptr failure;
        try {
            auto offering = offerOne(*first, session);
            co_await std::move(offering);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        offering_ = false;
        if (failure) {
            kickQueue();
            std::rethrow_exception(failure);
        }
    }
    kickQueue();
}

void FileTransfer::kickQueue() {
    if (offering_ || queue_.isEmpty() || sendingId_ || incoming_ || paused_ || queueWaitsForBusy()) {
        return;
    }
    auto running = offerNext();
    Q_UNUSED(running);
}

QCoro::Task<> FileTransfer::offerNext() {
    QPointer<FileTransfer> self(this);
    offering_ = true;
    while (!queue_.isEmpty() && !sendingId_ && !incoming_) {
        const QString session = port_.sessionId();
        if (!queueSessionId_ || *queueSessionId_ != session || session.isEmpty() || port_.pending() ||
            (port_.host() && !port_.hostAuthorized()) || !fileDirection(true)) {
            dropSendQueue();
            break;
        }
        const QString path = queue_.takeFirst();
        std::exception_ptr failure;
        try {
            auto offering = offerOne(path, *queueSessionId_);
            co_await std::move(offering);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            const QString text = failureText(failure);
            appendLog({true, safeFileName(path), text, std::nullopt, std::nullopt});
            status_ = text;
            notifyChanged();
        }
    }
    offering_ = false;
}

QCoro::Task<> FileTransfer::offerOne(QString path, QString sessionId) {
    const auto checkSession = [this, &sessionId] {
        if (port_.sessionId() != sessionId || !fileDirection(true)) {
            throw StateError(kNoLongerAllowed);
        }
        if (incoming_) {
            throw StateError(port_.peerName() + QStringLiteral(" is offering you ") + incoming_->name() +
                             QStringLiteral(". Accept or decline it first; nothing was sent."));
        }
    };
    checkSession();
    if (sendingId_) {
        throw StateError(QStringLiteral("File transfer unavailable or busy"));
    }
    const QString name = safeFileName(path);
    QPointer<FileTransfer> self(this);
    ReadFile read;
    try {
        auto reading = readAndHash(path);
        read = co_await std::move(reading);
    } catch (const FileSystemError& failure) {
        throw StateError(fileReadMessage(failure.errorNumber, name));
    }
    if (!self) {
        co_return;
    }
    if (port_.sessionId() != sessionId || !fileDirection(true)) {
        throw StateError(kNoLongerAllowed);
    }
    if (sendingId_ || incoming_) {
        queue_.prepend(path);
        queueSessionId_ = sessionId;
        notifyChanged();
        co_return;
    }
    sendingFile_ = path;
    sendingBytes_ = read.bytes;
    sendingId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sendingAccepted_ = false;
    sendingName_ = name;
    sendPercent_ = -1;
    status_ = QStringLiteral("Waiting for your partner to accept ") + name;
    try {
        send({{"type", "file.offer"},
              {"transferId", sendingId_->toStdString()},
              {"name", name.toStdString()},
              {"size", read.bytes->size()},
              {"sha256", read.sha256.toStdString()}});
    } catch (...) {
        clearSending();  // an offer that never left holds nothing up
        throw;
    }
    notifyChanged();
}

bool FileTransfer::chunksCurrent(const QString& transferId, const FilesLink* link,
                                 const QString& sessionId) const {
    return sendingId_ == transferId && fileDirection(true) && link_ == link && port_.sessionId() == sessionId;
}

void FileTransfer::stopChunks(const QString& transferId, const QString& sessionId) {
    if (sendingId_ == transferId && port_.sessionId() == sessionId) {
        cancelWithdrawnTransfers();
        notifyChanged();
    }
}

QCoro::Task<> FileTransfer::sendChunks(QString transferId, std::shared_ptr<const QByteArray> bytes) {
    const QPointer<FilesLink> link = link_;
    const QString session = port_.sessionId();
    if (!link || session.isEmpty()) {
        co_return;
    }
    QPointer<FileTransfer> self(this);
    const qsizetype size = bytes->size();
    int unchecked = 0;
    try {
        for (qsizetype offset = 0; offset < size; offset += kMaxChunk) {
            if (!chunksCurrent(transferId, link, session)) {
                stopChunks(transferId, session);
                co_return;
            }
            if (unchecked >= kSendsBeforeWait) {
                unchecked = 0;
                if (port_.noteActivity) {
                    port_.noteActivity();
                }
                const auto start = clock_.now();
                while (link && link->bufferedAmount() > kBufferedMark) {
                    if (clock_.now() - start > kDrainLimit) {
                        throw StateError(QStringLiteral("File transfer timed out"));
                    }
                    co_await QCoro::sleepFor(kDrainPoll);
                    if (!self) {
                        co_return;
                    }
                    if (!chunksCurrent(transferId, link, session)) {
                        stopChunks(transferId, session);
                        co_return;
                    }
                }
                if (!chunksCurrent(transferId, link, session)) {
                    stopChunks(transferId, session);
                    co_return;
                }
            }
            QByteArray chunk =
                QByteArray::fromRawData(bytes->constData() + offset, std::min(kMaxChunk, size - offset));
            if (chunkFilter) {
                chunkFilter(offset, chunk);
            }
            if (!link->sendBinary(chunk)) {
                throw StateError(QStringLiteral("File channel is unavailable"));
            }
            ++unchecked;
            const int percent = transferPercent(offset + chunk.size(), size);
            if (percent != sendPercent_) {
                sendPercent_ = percent;
                status_ = transferProgress(offset + chunk.size(), sendingName_, true, size);
                notifyChanged();
            }
        }
        if (!chunksCurrent(transferId, link, session)) {
            stopChunks(transferId, session);
            co_return;
        }
        send({{"type", "file.complete"}, {"transferId", transferId.toStdString()}});
        status_ = QStringLiteral("Sent ") + sendingName_ +
                  QStringLiteral("; waiting for your partner to verify it");
        notifyChanged();
    } catch (...) {
        if (self && chunksCurrent(transferId, link, session)) {
            clearSending();
            status_ = failureText(std::current_exception());
            notifyChanged();
            kickQueue();
        }
    }
}

std::optional<int> FileTransfer::sendingPercent() const {
    if (!sendingId_ || !sendingAccepted_) {
        return std::nullopt;
    }
    return std::max(0, sendPercent_);
}

bool FileTransfer::reactToAnswer(const QString& type, const json::Json& message) {
    const std::optional<QString> id = textOf(message, "transferId");
    const bool ours = id && !id->isEmpty() && sendingId_ && *sendingId_ == *id;
    const std::optional<QString> peer = port_.peerRawName();
    if (type == QLatin1String("file.accept")) {
        if (!ours || !sendingBytes_) {
            return false;
        }
        busySince_.reset();
        busyAttempts_ = 0;
        sendPercent_ = 0;
        sendingAccepted_ = true;
        status_ = transferProgress(0, sendingName_, true, sendingBytes_->size());
        auto chunks = sendChunks(*sendingId_, sendingBytes_);
        Q_UNUSED(chunks);
        return true;
    }
    if (type == QLatin1String("file.reject")) {
        if (!ours) {
            return false;
        }
        const std::optional<QString> picked = sendingFile_;
        clearSending();
        const QString reason = textOf(message, "reason").value_or(QString());
        if (reason == QLatin1String("busy") && picked) {
            waitForBusy(*picked, sendingName_);
            return true;
        }
        busySince_.reset();
        busyAttempts_ = 0;
        status_ = fileRefusedMessage(reason, peer);
        appendLog({true, sendingName_, status_, std::nullopt, std::nullopt});
        if (reason == QLatin1String("not_allowed")) {
            dropSendQueue();
        }
        return true;
    }
    if (type == QLatin1String("file.result")) {
        if (!ours) {
            return false;
        }
        const bool ok = json::boolean(message, "ok").value_or(false);
        const bool next = json::boolean(message, "next").value_or(false);
        deliveredId_ = ok ? sendingId_ : std::nullopt;
        deliveredName_ = sendingName_;
        clearSending();
        busySince_.reset();
        busyAttempts_ = 0;
        if (pausesQueue(ok, next, static_cast<int>(queue_.size()))) {
            paused_ = true;
        }
        status_ = ok ? QStringLiteral("File delivered and verified")
                     : fileFailedMessage(textOf(message, "error").value_or(QString()), peer);
        appendLog({true, deliveredName_, status_, std::nullopt, std::nullopt});
        return true;
    }
    if (type == QLatin1String("file.saved")) {
        if (!id || !deliveredId_ || *id != *deliveredId_ ||
            textOf(message, "folder") != QStringLiteral("downloads")) {
            return false;
        }
        const QString text = deliveredToDownloads(peer);
        auto newest = std::find_if(log_.rbegin(), log_.rend(), [this](const FileLogEntry& entry) {
            return entry.outgoing && entry.name == deliveredName_;
        });
        if (newest != log_.rend()) {
            newest->text = text;
        } else {
            appendLog({true, deliveredName_, text, std::nullopt, std::nullopt});
        }
        if (!sendingId_ && !incoming_) {
            status_ = text;
        }
        return true;
    }
    // "file.error"
    if (textOf(message, "code") != QStringLiteral("save_failed") || !id || !deliveredId_ ||
        *id != *deliveredId_) {
        return false;
    }
    deliveredId_.reset();
    if (!sendingId_ && !incoming_) {
        status_ = QStringLiteral("Delivered, not saved");
    }
    return true;
}

void FileTransfer::waitForBusy(const QString& path, const QString& name) {
    const auto now = clock_.now();
    if (!busySince_) {
        busySince_ = now;
    }
    const std::optional<QString> peer = port_.peerRawName();
    if (now - *busySince_ >= kBusyGiveUp) {
        const int waiting = static_cast<int>(queue_.size());
        resetQueueWaits();
        queue_.clear();
        queueSessionId_.reset();
        status_ = stayedBusyText(peer, waiting + 1);
        appendLog({true, name, status_, std::nullopt, std::nullopt});
        return;
    }
    queue_.prepend(path);
    if (!queueSessionId_) {
        queueSessionId_ = port_.sessionId();
    }
    const int attempts = busyAttempts_++;
    busyTimer_.stop();
    busyArmedSession_ = port_.sessionId();
    busyTimer_.start(busyRetryDelay(attempts, busyJitter ? busyJitter() : defaultJitter()));
    status_ = busyWaitText(peer, name);
}

void FileTransfer::sendNext() {
    if (queue_.isEmpty()) {
        return;
    }
    paused_ = false;
    notifyChanged();
    kickQueue();
}

void FileTransfer::stopSendQueue() {
    if (queue_.isEmpty()) {
        return;
    }
    const bool busyWait = queueWaitsForBusy();
    const int count = static_cast<int>(queue_.size());
    resetQueueWaits();
    queue_.clear();
    queueSessionId_.reset();
    status_ = busyWait ? QStringLiteral("Transfer cancelled. ") + notSentText(count) : notSentText(count);
    notifyChanged();
}

int FileTransfer::dropSendQueue() {
    const int count = static_cast<int>(queue_.size());
    queue_.clear();
    queueSessionId_.reset();
    resetQueueWaits();
    if (count > 0) {
        QString text = status_;
        while (!text.isEmpty() && text.back().isSpace()) {
            text.chop(1);
        }
        if (!text.isEmpty()) {
            if (!text.endsWith(QLatin1Char('.'))) {
                text += QLatin1Char('.');
            }
            text += QLatin1Char(' ');
        }
        status_ = text + notSentText(count);
        notifyChanged();
    }
    return count;
}

void FileTransfer::cancelFile() {
    const std::optional<QString> id =
        incoming_ ? std::optional<QString>(incoming_->transferId()) : sendingId_;
    if (id) {
        send({{"type", "file.cancel"}, {"transferId", id->toStdString()}});
    }
    const bool wasIncoming = incoming_ != nullptr;
    incoming_.reset();
    clearSending();
    status_ = QStringLiteral("Transfer cancelled");
    if (!wasIncoming) {
        dropSendQueue();
    } else {
        kickQueue();
    }
    notifyChanged();
}

void FileTransfer::resetQueueWaits() {
    paused_ = false;
    busyTimer_.stop();
    busySince_.reset();
    busyAttempts_ = 0;
}

void FileTransfer::clearSending() {
    sendingId_.reset();
    sendingBytes_.reset();
    sendingFile_.reset();
    sendingAccepted_ = false;
}

}  // namespace corvane::files
