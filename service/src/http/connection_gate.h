#pragma once
// The listening socket of one port, which decides who gets a connection at all: a peer address
// holds at most connectionsPerAddress of them, and the last descriptorReserve descriptors of the
// process are never handed to connections, so a flood cannot starve the database or the desks
// already online. When a new connection would reach into the reserve, the oldest plain HTTP
// connection makes room for it (signalling sockets are never cut for this), so a flood of idle
// connections cannot lock new desks out either. Every connection is a GuardedSocket; a timer
// closes those that idle or trickle (see ConnectionTimeouts).
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <list>

#include "config/service_config.h"
#include "http/guarded_socket.h"

namespace corvane::service {

class ConnectionGate : public QTcpServer {
    Q_OBJECT
public:
    explicit ConnectionGate(const Limits& limits, QObject* parent = nullptr);
    ~ConnectionGate() override;

    // The connection with this peer end, or nullptr.
    GuardedSocket* connectionFrom(const QHostAddress& address, quint16 port) const;
    std::size_t connections() const { return sockets_.size(); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void forget(GuardedSocket* socket);
    void closeExpired();

    const Limits& limits_;
    std::size_t maxConnections_;  // what the descriptor table holds beyond the reserve
    qintptr highestDescriptor_;
    QElapsedTimer monotonic_;
    QHash<QString, int> perAddress_;
    struct Entry {
        std::pair<QString, quint16> peer;
        std::list<GuardedSocket*>::iterator age;  // in byAge_ while plain HTTP, else byAge_.end()
    };
    bool makeRoom();

    QHash<GuardedSocket*, Entry> sockets_;
    std::list<GuardedSocket*> byAge_;  // plain HTTP connections, oldest first
    QHash<std::pair<QString, quint16>, GuardedSocket*> byPeer_;
    QTimer sweep_;
};

}  // namespace corvane::service
