#pragma once
// A small HTTPS server on 127.0.0.1 for update tests, with a certificate made for it. Each path
// answers as its route says: a status, a body, whether a length is announced, and where the
// server stops sending (closing or going quiet).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <optional>

namespace corvane::testing {

struct Route {
    int status = 200;
    QByteArray body;
    bool announceLength = true;
    std::optional<qint64> announcedLength;  // a length other than the body's
    std::optional<qint64> closeAfter;       // close the connection after this many body bytes
    std::optional<qint64> stallAfter;       // stop sending (keep the connection) after this many
};

class LoopbackHttps : public QObject {
    Q_OBJECT
public:
    LoopbackHttps();
    void route(const QString& path, Route route) { routes_[path] = std::move(route); }
    QString url(const QString& path) const;
    const QSslCertificate& certificate() const { return certificate_; }
    QList<QByteArray> requests() const { return requests_; }

private:
    void serve(QSslSocket* socket);

    QSslCertificate certificate_;
    QSslKey key_;
    QSslServer server_;
    QHash<QString, Route> routes_;
    QList<QByteArray> requests_;
};

}  // namespace corvane::testing
