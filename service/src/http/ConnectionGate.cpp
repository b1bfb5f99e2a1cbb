#include "http/ConnectionGate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace corvane::service {

namespace {

qintptr descriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1 << 20;
    }
    return static_cast<qintptr>(limit.rlim_cur);
}

}  // namespace

ConnectionGate::ConnectionGate(const Limits& limits, QObject* parent)
    : QTcpServer(parent),
      limits_(limits),
      highestDescriptor_(descriptorLimit() - 1 - limits.descriptorReserve) {
    monotonic_.start();
    const qint64 shortest = std::min(limits.idleConnectionMs, limits.requestMs);
    sweep_.setInterval(static_cast<int>(std::clamp<qint64>(shortest / 4, 20, 1000)));
    connect(&sweep_, &QTimer::timeout, this, &ConnectionGate::closeExpired);
    sweep_.start();
}

void ConnectionGate::incomingConnection(qintptr descriptor) {
    // The kernel hands out the lowest free descriptor, so a high one means the table is nearly full.
    if (descriptor > highestDescriptor_) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    auto* socket = new GuardedSocket(limits_, monotonic_, this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(static_cast<int>(descriptor));
        return;
    }
    const QString address = socket->peerAddress().toString();
    int& count = perAddress_[address];
    if (count >= limits_.connectionsPerAddress) {
        delete socket;  // closes the descriptor
        return;
    }
    ++count;
    const std::pair<QString, quint16> peer{address, socket->peerPort()};
    sockets_.insert(socket, peer);
    byPeer_.insert(peer, socket);
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    addPendingConnection(socket);
}

void ConnectionGate::forget(GuardedSocket* socket) {
    const auto found = sockets_.constFind(socket);
    if (found == sockets_.cend()) {
        return;
    }
    const std::pair<QString, quint16> peer = found.value();
    sockets_.erase(found);
    if (byPeer_.value(peer) == socket) {
        byPeer_.remove(peer);
    }
    auto it = perAddress_.find(peer.first);
    if (it != perAddress_.end() && --it.value() <= 0) {
        perAddress_.erase(it);
    }
}

GuardedSocket* ConnectionGate::connectionFrom(const QHostAddress& address, quint16 port) const {
    return byPeer_.value({address.toString(), port}, nullptr);
}

void ConnectionGate::closeExpired() {
    const qint64 now = monotonic_.elapsed();
    std::vector<GuardedSocket*> expired;
    for (auto it = sockets_.cbegin(); it != sockets_.cend(); ++it) {
        GuardedSocket* socket = it.key();
        if (socket->state() != QAbstractSocket::UnconnectedState &&
            connectionExpired(socket->phase(), now, socket->lastHeardMs(), socket->phaseStartMs(), limits_)) {
            expired.push_back(socket);
        }
    }
    for (GuardedSocket* socket : expired) {
        // An idle keep-alive connection is closed politely; anything else is cut.
        if (socket->phase() == ConnectionPhase::Idle && socket->state() == QAbstractSocket::ConnectedState) {
            socket->disconnectFromHost();
        } else {
            socket->abort();
        }
    }
}

}  // namespace corvane::service
