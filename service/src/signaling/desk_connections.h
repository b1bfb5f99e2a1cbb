#pragma once
// Every signalling socket, and which one each online desk is reached on. A desk has at most one:
// attaching a second one detaches the first, which the caller then closes.
#include <QObject>
#include <QWebSocket>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/faults.h"
#include "config/service_config.h"
#include "http/guarded_socket.h"
#include "sessions/desk_link.h"
#include "signaling/signaling_connection.h"
#include "util/clock.h"

namespace corvane::service {

class DeskConnections : public QObject, public DeskLink {
    Q_OBJECT
public:
    DeskConnections(const Clock& clock, const Limits& limits, const Faults& faults);
    ~DeskConnections() override;

    // connection, when known, is the socket under the WebSocket (see GuardedSocket).
    void adopt(QWebSocket* socket, GuardedSocket* connection);

    bool isOnline(const std::string& deviceId) const override;
    void send(const std::string& deviceId, const corvane::json::Json& message) override;

    // Makes connection the desk's; answers the connection it replaces, now detached, or nullptr.
    SignalingConnection* attach(SignalingConnection* connection, const std::string& deviceId);
    // Forgets the desk's connection when it is this one; true when it was.
    bool detach(SignalingConnection* connection);
    SignalingConnection* of(const std::string& deviceId) const;
    std::vector<SignalingConnection*> all() const;

    std::size_t online() const { return byDevice_.size(); }

signals:
    void frame(SignalingConnection* connection, const QString& text);
    // Emitted before the connection is destroyed.
    void gone(SignalingConnection* connection);

private:
    void remove(SignalingConnection* connection);

    const Clock& clock_;
    const Limits& limits_;
    const Faults& faults_;
    std::unordered_map<SignalingConnection*, std::unique_ptr<SignalingConnection>> connections_;
    std::unordered_map<std::string, SignalingConnection*> byDevice_;
};

}  // namespace corvane::service
