#pragma once
// One transfer of HttpUpdateDownloader: the reply, its watchdog, the file and the running hash.
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>

#include "update/http_update_downloader.h"
#include "update/sha256_stream.h"

class QNetworkReply;

namespace corvane::update {

// Why a transfer ended without a body; the first one found counts.
enum class DownloadEnd { none, status, tooLarge, stalled, cancelled, endedEarly, file, transport };

class DownloadJob : public QObject {
    Q_OBJECT
public:
    DownloadJob(QNetworkReply* reply, std::unique_ptr<QFile> file, QString path, const DownloadLimits& limits,
                DownloadProgress progress, const bool& cancelled);
    ~DownloadJob() override;

    // The digest after done(); throws the failure instead.
    QString result() const;

signals:
    void done();

private:
    void onHead();
    void onData();
    void onFinished();
    void fail(DownloadEnd end);
    void finish();

    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QFile> file_;
    QString path_;  // the file's own name is lost when it is opened by descriptor
    DownloadLimits limits_;
    DownloadProgress progress_;
    const bool& cancelled_;
    QTimer watchdog_;
    Sha256Stream hash_;
    qint64 received_ = 0;
    std::optional<qint64> total_;
    bool headSeen_ = false;
    bool finished_ = false;
    DownloadEnd end_ = DownloadEnd::none;
    int status_ = 0;
    QString digest_;
    QString transportReason_;
};

}  // namespace corvane::update
