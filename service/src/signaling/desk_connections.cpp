#include "signaling/desk_connections.h"

namespace corvane::service {

DeskConnections::DeskConnections(const Clock& clock, const Limits& limits, const Faults& faults)
    : clock_(clock), limits_(limits), faults_(faults) {}

DeskConnections::~DeskConnections() {
    for (auto& [raw, connection] : connections_) {
        connection->disconnect(this);
    }
}

void DeskConnections::adopt(QWebSocket* socket, GuardedSocket* under) {
    auto connection = std::make_unique<SignalingConnection>(socket, under, clock_.nowMs(), limits_, faults_);
    SignalingConnection* raw = connection.get();
    connect(raw, &SignalingConnection::frame, this, &DeskConnections::frame);
    connect(raw, &SignalingConnection::gone, this, &DeskConnections::remove);
    connections_.emplace(raw, std::move(connection));
}

void DeskConnections::remove(SignalingConnection* connection) {
    emit gone(connection);
    detach(connection);
    auto it = connections_.find(connection);
    if (it != connections_.end()) {
        it->second.release()->deleteLater();
        connections_.erase(it);
    }
}

bool DeskConnections::isOnline(const std::string& deviceId) const {
    return byDevice_.count(deviceId) > 0;
}

void DeskConnections::send(const std::string& deviceId, const corvane::json::Json& message) {
    if (auto* connection = of(deviceId)) {
        connection->send(message);
    }
}

SignalingConnection* DeskConnections::attach(SignalingConnection* connection, const std::string& deviceId) {
    SignalingConnection*& slot = byDevice_[deviceId];
    SignalingConnection* previous = slot == connection ? nullptr : slot;
    slot = connection;
    return previous;
}

bool DeskConnections::detach(SignalingConnection* connection) {
    auto it = byDevice_.find(connection->deviceId);
    if (it == byDevice_.end() || it->second != connection) {
        return false;
    }
    byDevice_.erase(it);
    return true;
}

SignalingConnection* DeskConnections::of(const std::string& deviceId) const {
    auto it = byDevice_.find(deviceId);
    return it == byDevice_.end() ? nullptr : it->second;
}

std::vector<SignalingConnection*> DeskConnections::all() const {
    std::vector<SignalingConnection*> list;
    list.reserve(connections_.size());
    for (const auto& [raw, owned] : connections_) {
        list.push_back(raw);
    }
    return list;
}

}  // namespace corvane::service
