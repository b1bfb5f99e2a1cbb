#pragma once
// Downloads one package over HTTPS into a new file, hashing it on the way, within a size cap and
// time limits.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace corvane::update {

struct DownloadLimits {
    qint64 maxBytes = 536870912;               // 512 MiB, inclusive
    std::chrono::milliseconds connect{30000};  // until the secure connection stands
    std::chrono::milliseconds head{60000};     // from then to the response head
    std::chrono::milliseconds chunk{60000};    // longest wait for the next piece of the body
};

// Bytes received, and the size the server announced (none without a Content-Length).
using DownloadProgress = std::function<void(qint64 received, std::optional<qint64> total)>;

class HttpUpdateDownloader : public QObject {
    Q_OBJECT
public:
    // extraTrust: certificates trusted besides the system's, for a private download server.
    explicit HttpUpdateDownloader(QString userAgent, QList<QSslCertificate> extraTrust = {},
                                  DownloadLimits limits = {}, QObject* parent = nullptr);
    ~HttpUpdateDownloader() override;

    // Streams the body into a new file at path and gives its lower-case hex SHA-256. Progress is
    // reported with 0 before the first chunk and after every chunk. Throws UpdateError (download or
    // cancelled); the file is removed on any failure.
    QCoro::Task<QString> download(QUrl url, QString path, DownloadProgress progress);
    // Ends a transfer in progress; it fails with "Cancelled.".
    void cancel();

    qint64 maxBytes() const { return limits_.maxBytes; }
    QString userAgent() const { return userAgent_; }

private:
    QString userAgent_;
    QList<QSslCertificate> extraTrust_;
    DownloadLimits limits_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> current_;
    bool cancelled_ = false;
};

}  // namespace corvane::update
