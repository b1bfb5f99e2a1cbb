#pragma once
// Which session tab a server message belongs to. The hub's socket carries the messages of every
// tab: a tab owns the sessions it took part in and the requests it made, and the hub remembers the
// requests of tabs that closed before the service echoed them, so those are ended unseen.
#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// The keys of a message that name its tab.
struct TabRoute {
    // The session the message is about ("sessionId", else its session's "id").
    std::optional<QString> sessionKey;
    // The request id of a session this desk asked for as controller.
    std::optional<QString> requestKey;
};

// A message names no tab when it is the service's "authenticated".
TabRoute tabRouteOf(const nlohmann::ordered_json& message, const QString& ownDeviceId);

// The sessions and requests one tab owns.
class TabKeys {
public:
    void noteRequest(const QString& requestId) { requestIds_.insert(requestId); }
    void noteSession(const QString& sessionId) { sessionIds_.insert(sessionId); }
    bool madeRequest(const QString& requestId) const { return requestIds_.contains(requestId); }
    bool owns(const TabRoute& route) const;

private:
    QSet<QString> sessionIds_;
    QSet<QString> requestIds_;
};

// The requests of tabs closed before their echo, each kept for 3 minutes.
class ClosedRequests {
public:
    using milliseconds = std::chrono::milliseconds;
    static constexpr milliseconds kKept{180000};

    void note(const QString& requestId, milliseconds now);
    // Whether the request was closed; it is forgotten then.
    bool take(const QString& requestId) { return closed_.remove(requestId) != 0; }
    bool empty() const { return closed_.isEmpty(); }

private:
    QHash<QString, milliseconds> closed_;
};

}  // namespace corvane
