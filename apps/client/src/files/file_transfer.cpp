// File transfer's frame of work: the session it follows, the files channel's frames handled one
// after another, sending messages, and the texts of failures.
#include "files/file_transfer.h"

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "files/file_error.h"
#include "files/file_texts.h"
#include "files/files_link.h"
#include "session/capabilities.h"
#include "wire/user_message.h"

namespace corvane::files {

namespace {

const QString kUnusableMessage = QStringLiteral("A file message from your partner could not be used.");

}  // namespace

FileTransfer::FileTransfer(FileTransferPort port, const MonotonicClock& clock, QObject* parent)
    : QObject(parent), port_(std::move(port)), clock_(clock) {
    busyTimer_.setSingleShot(true);
    QObject::connect(&busyTimer_, &QTimer::timeout, this, [this] {
        if (port_.sessionId() == busyArmedSession_) {
            kickQueue();
        }
    });
}

FileTransfer::~FileTransfer() = default;

void FileTransfer::notifyChanged() {
    emit changed();
    if (port_.changed) {
        port_.changed();
    }
}

bool FileTransfer::fileDirection(bool sending) const {
    if (port_.sessionId().isEmpty() || port_.pending()) {
        return false;
    }
    const bool host = port_.host();
    if (host && !port_.hostAuthorized()) {
        return false;
    }
    return directionAllowed(port_.capabilities(), host, sending);
}

bool FileTransfer::channelOpen() const {
    return link_ && link_->isOpen() && linkSessionId_ == port_.sessionId();
}

bool FileTransfer::grantTakesFiles() const {
    return port_.host() && port_.sessionUnattended() && port_.hostAuthorized() && !grantFilesStopped_ &&
           port_.grantAllowsFiles && port_.grantAllowsFiles();
}

bool FileTransfer::acceptsFilesWithoutAsking() const {
    return acceptAll_ || grantTakesFiles();
}

void FileTransfer::sessionStarted() {
    status_.clear();
    log_.clear();
    lastSaved_.reset();
    acceptAll_ = false;
    withoutAskingCount_ = 0;
    withoutAskingBytes_ = 0;
    withoutAskingIds_.clear();
    grantTransferId_.reset();
    grantFilesStopped_ = false;
    clearSending();
    queue_.clear();
    queueSessionId_.reset();
    resetQueueWaits();
}

void FileTransfer::sessionEnded() {
    const int notSent = static_cast<int>(queue_.size());
    // A file on its way, in either direction, did not arrive: its line says so instead of
    // standing at the last progress.
    const std::optional<QString> cut = incoming_    ? std::optional<QString>(incoming_->name())
                                       : sendingId_ ? std::optional<QString>(sendingName_)
                                                    : std::nullopt;
    incoming_.reset();
    acceptAll_ = false;
    withoutAskingIds_.clear();
    grantTransferId_.reset();
    clearSending();
    queue_.clear();
    queueSessionId_.reset();
    resetQueueWaits();
    link_ = nullptr;
    linkSessionId_.clear();
    if (cut) {
        status_ = cutBySessionEndText(*cut);
        notifyChanged();
    }
    if (notSent > 0 && port_.localNotify) {
        port_.localNotify(notSentText(notSent));
    }
    if (kept_ && !saving_) {
        const QString name = kept_->name;
        kept_.reset();
        if (port_.localNotify) {
            port_.localNotify(fileDiscardedMessage(name));
        }
    }
}

void FileTransfer::attach(FilesLink* link, const QString& sessionId) {
    link_ = link;
    linkSessionId_ = sessionId;
    QPointer<FilesLink> guard(link);
    QObject::connect(link, &FilesLink::textReceived, this, [this, guard, sessionId](const QString& text) {
        frame(&text, nullptr, guard, sessionId);
    });
    QObject::connect(
        link, &FilesLink::binaryReceived, this,
        [this, guard, sessionId](const QByteArray& bytes) { frame(nullptr, &bytes, guard, sessionId); });
}

void FileTransfer::frame(const QString* text, const QByteArray* binary, QPointer<FilesLink> link,
                         QString sessionId) {
    // Frames of a channel whose session is over, and the host's before it is authorised, go unread.
    if (!link || link != link_ || sessionId.isEmpty() || port_.sessionId() != sessionId ||
        (port_.host() && !port_.hostAuthorized())) {
        return;
    }
    if (port_.noteActivity) {
        port_.noteActivity();
    }
    if (binary != nullptr && !frames_.busy()) {
        // Nothing waits before it: the chunk is taken at once, without a turn through the chain.
        try {
            binaryFrame(*binary);
        } catch (...) {
            handlingFailed(std::current_exception(), sessionId);
        }
        return;
    }
    const qint64 bytes = text != nullptr ? text->size() * qint64(sizeof(QChar)) : binary->size();
    if (waitingFrames_ >= kMaxWaitingFrames || waitingBytes_ + bytes > kMaxWaitingBytes) {
        overwhelmed();
        return;
    }
    overwhelmed_ = false;
    ++waitingFrames_;
    waitingBytes_ += bytes;
    std::optional<QString> textCopy = text != nullptr ? std::optional<QString>(*text) : std::nullopt;
    std::optional<QByteArray> binaryCopy =
        binary != nullptr ? std::optional<QByteArray>(*binary) : std::nullopt;
    auto step = [this, textCopy, binaryCopy, sessionId, bytes]() {
        --waitingFrames_;
        waitingBytes_ -= bytes;
        return handleFrame(textCopy, binaryCopy, sessionId);
    };
    frames_.run(std::move(step));
}

void FileTransfer::overwhelmed() {
    if (overwhelmed_) {
        return;
    }
    overwhelmed_ = true;
    // A file whose chunks were among the dropped frames fails its check at "file.complete".
    status_ = overwhelmedText(port_.peerRawName());
    notifyChanged();
}

QCoro::Task<> FileTransfer::handleFrame(std::optional<QString> text, std::optional<QByteArray> binary,
                                        QString sessionId) {
    if (port_.sessionId() != sessionId) {
        co_return;
    }
    QPointer<FileTransfer> self(this);
    std::exception_ptr failure;
    try {
        if (binary) {
            binaryFrame(*binary);
        } else {
            auto handling = textFrame(*text, sessionId);
            const bool handled = co_await std::move(handling);
            if (self && handled) {
                notifyChanged();
                kickQueue();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        handlingFailed(failure, sessionId);
    }
}

void FileTransfer::handlingFailed(std::exception_ptr failure, const QString& sessionId) {
    if (port_.sessionId() != sessionId) {
        return;
    }
    status_ = failureText(failure);
    incoming_.reset();
    notifyChanged();
}

QCoro::Task<bool> FileTransfer::textFrame(QString text, QString sessionId) {
    if (text.size() > kMaxFileText) {
        co_return false;
    }
    const json::Json message = json::Json::parse(text.toStdString());  // its own error when not JSON
    if (!message.is_object()) {
        throw FormatError(kUnusableMessage);
    }
    if (json::number(message, "v") != 1.0) {
        co_return false;
    }
    const json::Json* typeValue = json::member(message, "type");
    const QString type = typeValue != nullptr && typeValue->is_string()
                             ? QString::fromStdString(typeValue->get<std::string>())
                             : QString();
    if (type == QLatin1String("file.offer")) {
        auto offering = receiveOffer(message);
        co_return co_await std::move(offering);
    }
    if (type == QLatin1String("file.complete")) {
        const std::optional<std::string> id = json::text(message, "transferId", 128);
        if (!incoming_ || !id || QString::fromStdString(*id) != incoming_->transferId()) {
            co_return false;
        }
        auto completing = complete(sessionId);
        co_await std::move(completing);
        co_return true;
    }
    if (type == QLatin1String("file.cancel")) {
        receiveCancel(message, sessionId);
        co_return true;
    }
    if (type == QLatin1String("file.accept") || type == QLatin1String("file.reject") ||
        type == QLatin1String("file.result") || type == QLatin1String("file.saved") ||
        type == QLatin1String("file.error")) {
        co_return reactToAnswer(type, message);
    }
    co_return true;
}

void FileTransfer::send(const json::Json& message) {
    if (port_.noteActivity) {
        port_.noteActivity();
    }
    if (!link_ || !link_->isOpen()) {
        throw StateError(QStringLiteral("File channel is unavailable"));
    }
    json::Json out = {{"v", 1}};
    for (const auto& [key, value] : message.items()) {
        out[key] = value;
    }
    if (!link_->sendText(QString::fromStdString(out.dump()))) {
        throw StateError(QStringLiteral("File channel is unavailable"));
    }
}

void FileTransfer::sendQuietly(const json::Json& message) {
    try {
        send(message);
    } catch (...) {
    }
}

void FileTransfer::refuseOffer(const QString& transferId, const QString& reason) {
    send({{"type", "file.reject"},
          {"transferId", transferId.toStdString()},
          {"reason", reason.toStdString()}});
}

QString FileTransfer::failureText(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const FileSystemError&) {
        return QStringLiteral("A file could not be read or written.");
    } catch (const nlohmann::json::type_error&) {
        return kUnusableMessage;
    } catch (const nlohmann::json::out_of_range&) {
        return kUnusableMessage;
    } catch (const nlohmann::json::parse_error& error) {
        // The reader's words are for whoever looks into it, not for the person.
        qWarning("Corvane files: a message from the partner is not JSON: %s", error.what());
        return kUnusableMessage;
    } catch (...) {
        return userMessage(failure);
    }
}

void FileTransfer::appendLog(FileLogEntry entry) {
    log_.append(std::move(entry));
}

}  // namespace corvane::files
