#include "http/connection_gate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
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

// Descriptors the process holds now (the database, the listening sockets, the event loop's own).
std::size_t descriptorsInUse() {
    const QDir folder(QStringLiteral("/proc/self/fd"));
    return folder.exists() ? static_cast<std::size_t>(folder.count()) : 64;
}

}  // namespace

ConnectionGate::ConnectionGate(const Limits& limits, QObject* parent)
    : QTcpServer(parent),
      limits_(limits),
      maxConnections_(static_cast<std::size_t>(std::max<qintptr>(
          descriptorLimit() - limits.descriptorReserve - static_cast<qintptr>(descriptorsInUse()), 1))),
      highestDescriptor_(descriptorLimit() - 1 - limits.descriptorReserve / 2) {
    monotonic_.start();
    const qint64 shortest = std::min(limits.idleConnectionMs, limits.requestMs);
    sweep_.setInterval(static_cast<int>(std::clamp<qint64>(shortest / 4, 20, 1000)));
    connect(&sweep_, &QTimer::timeout, this, &ConnectionGate::closeExpired);
    sweep_.start();
}

ConnectionGate::~ConnectionGate() {
    // Sockets that outlive the gate (a WebSocket may own one) must not report back to it.
    for (auto it = sockets_.cbegin(); it != sockets_.cend(); ++it) {
        it.key()->watch({}, {});
    }
}

void ConnectionGate::incomingConnection(qintptr descriptor) {
    // Sockets not yet destroyed are counted whether or not their descriptor is closed yet, so the
    // count errs on the safe side. Past half the reserve nothing gets in at all.
    if (descriptor > highestDescriptor_ ||
        (static_cast<std::size_t>(sockets_.size()) >= maxConnections_ && !makeRoom())) {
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
    sockets_.insert(socket, {peer, byAge_.insert(byAge_.end(), socket)});
    byPeer_.insert(peer, socket);
    socket->watch(
        [this](GuardedSocket* upgraded) {
            auto found = sockets_.find(upgraded);
            if (found != sockets_.end() && found->age != byAge_.end()) {
                byAge_.erase(found->age);
                found->age = byAge_.end();
            }
        },
        [this](GuardedSocket* gone) { forget(gone); });
    addPendingConnection(socket);
}

void ConnectionGate::forget(GuardedSocket* socket) {
    const auto found = sockets_.constFind(socket);
    if (found == sockets_.cend()) {
        return;
    }
    const std::pair<QString, quint16> peer = found->peer;
    if (found->age != byAge_.end()) {
        byAge_.erase(found->age);
    }
    sockets_.erase(found);
    if (byPeer_.value(peer) == socket) {
        byPeer_.remove(peer);
    }
    auto it = perAddress_.find(peer.first);
    if (it != perAddress_.end() && --it.value() <= 0) {
        perAddress_.erase(it);
    }
}

bool ConnectionGate::makeRoom() {
    while (!byAge_.empty()) {
        GuardedSocket* oldest = byAge_.front();
        byAge_.pop_front();
        sockets_[oldest].age = byAge_.end();
        if (oldest->state() != QAbstractSocket::UnconnectedState) {
            oldest->abort();  // frees its descriptor now
            return true;
        }
    }
    return false;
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
