#pragma once
// A coturn relay on 127.0.0.1 for one test: long-term credentials (one user, or any user the
// shared secret signed, as the service hands them out), loopback peers allowed (both relays are
// 127.0.0.1), a port of its own, its pid file in a folder of its own. Stopped when the object
// goes, and its folder removed.
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <nlohmann/json.hpp>

namespace corvane::rtc::testing {

class TurnServer {
public:
    TurnServer(QString user, QString password) : user_(std::move(user)), password_(std::move(password)) {}
    struct SharedSecret {
        QString secret;
    };
    explicit TurnServer(SharedSecret shared) : sharedSecret_(std::move(shared.secret)) {}
    ~TurnServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }

    static bool installed() { return !QStandardPaths::findExecutable("turnserver").isEmpty(); }

    // Starts the relay and waits until it answers on its port.
    bool start() {
        // The relay listens on the port for both UDP and TCP, so the port must be free for both:
        // other tests open TCP connections whose own ports come from the same range.
        port_ = 0;
        for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
            QTcpServer tcp;
            QUdpSocket udp;
            if (tcp.listen(QHostAddress::LocalHost, 0) &&
                udp.bind(QHostAddress::LocalHost, tcp.serverPort())) {
                port_ = tcp.serverPort();
            }
        }
        if (port_ == 0 || !folder_.isValid()) {
            return false;
        }
        const int relayBase = 40000 + (port_ % 20000);
        process_.setProgram(QStringLiteral("turnserver"));
        process_.setArguments({"-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1",
                               QString("--listening-port=%1").arg(port_),
                               QString("--min-port=%1").arg(relayBase),
                               QString("--max-port=%1").arg(relayBase + 100), "--realm=corvane.test",
                               "--allow-loopback-peers", "--no-tls", "--no-dtls", "--no-cli", "--fingerprint",
                               "--log-file=stdout", "--simple-log", "--no-stdout-log",
                               // Not the system's /run/turnserver.pid, which outlives the test.
                               QString("--pidfile=%1").arg(folder_.filePath("turnserver.pid"))});
        if (sharedSecret_.isEmpty()) {
            process_.setArguments(process_.arguments()
                                  << "--lt-cred-mech" << QString("--user=%1:%2").arg(user_, password_));
        } else {
            process_.setArguments(process_.arguments()
                                  << "--use-auth-secret"
                                  << QString("--static-auth-secret=%1").arg(sharedSecret_));
        }
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
        if (!process_.waitForStarted(5000)) {
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            process_.waitForReadyRead(100);
            log_ += process_.readAll();
            if (log_.contains("Total General servers") || log_.contains("IPv4. UDP listener opened on")) {
                QThread::msleep(100);
                return true;
            }
        }
        return false;
    }

    quint16 port() const { return port_; }
    QByteArray log() { return log_ + process_.readAll(); }

    // The service's list entry for this relay.
    nlohmann::ordered_json iceServers(const QString& query = {}) const {
        return nlohmann::ordered_json::array(
            {{{"urls", {QString("turn:127.0.0.1:%1%2").arg(port_).arg(query).toStdString()}},
              {"username", user_.toStdString()},
              {"credential", password_.toStdString()}}});
    }

private:
    QString user_;
    QString password_;
    QString sharedSecret_;
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
    QByteArray log_;
};

}  // namespace corvane::rtc::testing
