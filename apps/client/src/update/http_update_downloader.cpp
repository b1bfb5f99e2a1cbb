#include "update/http_update_downloader.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include "update/download_job.h"
#include "update/private_file.h"
#include "update/update_error.h"

namespace corvane::update {

HttpUpdateDownloader::HttpUpdateDownloader(QString userAgent, QList<QSslCertificate> extraTrust,
                                           DownloadLimits limits, QObject* parent)
    : QObject(parent),
      userAgent_(std::move(userAgent)),
      extraTrust_(std::move(extraTrust)),
      limits_(limits),
      network_(new QNetworkAccessManager(this)) {}

HttpUpdateDownloader::~HttpUpdateDownloader() = default;

QCoro::Task<QString> HttpUpdateDownloader::download(QUrl url, QString path, DownloadProgress progress) {
    cancelled_ = false;
    auto file = createExclusive(path);
    if (!file) {
        throw UpdateError(UpdateFailure::download,
                          QStringLiteral("The download failed: the connection failed."));
    }
    QNetworkRequest request(url);
    if (!userAgent_.isEmpty()) {
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    }
    if (!extraTrust_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraTrust_);
        request.setSslConfiguration(tls);
    }
    // Nothing cached, nothing kept by the network layer beyond one chunk.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = network_->get(request);
    reply->setReadBufferSize(1 << 20);
    current_ = reply;
    DownloadJob job(reply, std::move(file), path, limits_, std::move(progress), cancelled_);
    co_await qCoro(&job, &DownloadJob::done);
    current_ = nullptr;
    co_return job.result();
}

void HttpUpdateDownloader::cancel() {
    cancelled_ = true;
    if (current_) {
        current_->abort();
    }
}

}  // namespace corvane::update
