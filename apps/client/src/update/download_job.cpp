#include "update/download_job.h"

#include <QNetworkReply>

#include "update/update_error.h"

namespace corvane::update {

namespace {

// The sentence for a failure of the connection itself.
QString transportReason(QNetworkReply::NetworkError error, const QString& text) {
    switch (error) {
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("the secure connection could not be set up");
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
            return QStringLiteral("the download server could not be reached");
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::ProtocolFailure:
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            return text;
        default:
            return QStringLiteral("the connection failed");
    }
}

UpdateError downloadFailed(const QString& reason) {
    return UpdateError(UpdateFailure::download, QStringLiteral("The download failed: %1.").arg(reason));
}

}  // namespace

DownloadJob::DownloadJob(QNetworkReply* reply, std::unique_ptr<QFile> file, QString path,
                         const DownloadLimits& limits, DownloadProgress progress, const bool& cancelled)
    : reply_(reply),
      file_(std::move(file)),
      path_(std::move(path)),
      limits_(limits),
      progress_(std::move(progress)),
      cancelled_(cancelled) {
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] { fail(DownloadEnd::stalled); });
    watchdog_.start(limits_.connect);  // until the secure connection stands
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        if (!headSeen_) {
            watchdog_.start(limits_.head);
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &DownloadJob::onHead);
    connect(reply, &QIODevice::readyRead, this, &DownloadJob::onData);
    connect(reply, &QNetworkReply::finished, this, &DownloadJob::onFinished);
}

DownloadJob::~DownloadJob() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void DownloadJob::onHead() {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (status.toInt() >= 300 && status.toInt() < 400)) {
        return;  // a redirect the network layer follows
    }
    headSeen_ = true;
    status_ = status.toInt();
    if (status_ != 200) {
        fail(DownloadEnd::status);
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
        total_ = length.toLongLong();
        if (*total_ > limits_.maxBytes) {
            fail(DownloadEnd::tooLarge);
            return;
        }
    }
    watchdog_.start(limits_.chunk);
    progress_(0, total_);
}

void DownloadJob::onData() {
    if (finished_ || !headSeen_) {
        return;
    }
    while (reply_ && reply_->bytesAvailable() > 0 && !finished_) {
        if (cancelled_) {
            fail(DownloadEnd::cancelled);
            return;
        }
        const QByteArray chunk = reply_->read(1 << 20);
        received_ += chunk.size();
        if (received_ > limits_.maxBytes) {
            fail(DownloadEnd::tooLarge);
            return;
        }
        hash_.add(chunk);
        if (file_->write(chunk) != chunk.size()) {
            fail(DownloadEnd::file);
            return;
        }
        progress_(received_, total_);
    }
    watchdog_.start(limits_.chunk);
}

void DownloadJob::onFinished() {
    if (finished_) {
        return;
    }
    if (!headSeen_ && reply_->error() == QNetworkReply::NoError) {
        onHead();
        if (finished_) {
            return;
        }
    }
    onData();
    if (finished_) {
        return;
    }
    if (cancelled_) {
        fail(DownloadEnd::cancelled);
    } else if (reply_->error() != QNetworkReply::NoError) {
        const bool early = headSeen_ && reply_->error() == QNetworkReply::RemoteHostClosedError;
        transportReason_ = transportReason(reply_->error(), reply_->errorString());
        fail(early && total_ ? DownloadEnd::endedEarly : DownloadEnd::transport);
    } else if (total_ && *total_ != received_) {
        fail(DownloadEnd::endedEarly);
    } else if (!file_->flush()) {
        fail(DownloadEnd::file);
    } else {
        digest_ = hash_.finish();
        finish();
    }
}

void DownloadJob::fail(DownloadEnd end) {
    if (finished_) {
        return;
    }
    end_ = cancelled_ ? DownloadEnd::cancelled : end;
    finish();
}

void DownloadJob::finish() {
    finished_ = true;
    watchdog_.stop();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    file_->close();
    if (end_ != DownloadEnd::none) {
        QFile::remove(path_);
    }
    emit done();
}

QString DownloadJob::result() const {
    switch (end_) {
        case DownloadEnd::none:
            return digest_;
        case DownloadEnd::status:
            throw downloadFailed(QStringLiteral("the server answered %1").arg(status_));
        case DownloadEnd::tooLarge:
            throw downloadFailed(QStringLiteral("the file is larger than an update can be"));
        case DownloadEnd::stalled:
            throw downloadFailed(QStringLiteral("the connection stopped answering"));
        case DownloadEnd::cancelled:
            throw UpdateError(UpdateFailure::cancelled, QStringLiteral("Cancelled."));
        case DownloadEnd::endedEarly:
            throw downloadFailed(QStringLiteral("the connection ended early"));
        case DownloadEnd::file:
            throw downloadFailed(QStringLiteral("the connection failed"));
        case DownloadEnd::transport:
            throw downloadFailed(transportReason_);
    }
    return {};
}

}  // namespace corvane::update
