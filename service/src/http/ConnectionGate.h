#pragma once
// The listening socket of one port, which decides who gets a connection at all: a peer address
// holds at most connectionsPerAddress of them, and the last descriptorReserve descriptors of the
// process are never handed to connections, so a flood cannot starve the database or the desks
// already online. Every connection is a GuardedSocket; a timer closes those that idle or trickle
// (see ConnectionTimeouts).
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include "config/ServiceConfig.h"
#include "http/GuardedSocket.h"

namespace corvane::service {

class ConnectionGate : public QTcpServer {
    Q_OBJECT
public:
    explicit ConnectionGate(const Limits& limits, QObject* parent = nullptr);

    // The connection with this peer end, or nullptr.
    GuardedSocket* connectionFrom(const QHostAddress& address, quint16 port) const;
    std::size_t connections() const { return sockets_.size(); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void forget(GuardedSocket* socket);
    void closeExpired();

    const Limits& limits_;
    qintptr highestDescriptor_;
    QElapsedTimer monotonic_;
    QHash<QString, int> perAddress_;
    QHash<GuardedSocket*, std::pair<QString, quint16>> sockets_;  // socket -> peer end
    QHash<std::pair<QString, quint16>, GuardedSocket*> byPeer_;
    QTimer sweep_;
};

}  // namespace corvane::service
