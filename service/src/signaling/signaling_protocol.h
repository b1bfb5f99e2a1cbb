#pragma once
// What desks and the service say on the signalling socket: the authenticate handshake (with resume
// claims), heartbeats, peer signals and session reports, errors, and the close codes desks tell
// apart (1008 "Signed out" / "Desk blocked", 1012 restarting, 4409 online elsewhere).
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "announcements/announcements.h"
#include "config/faults.h"
#include "config/service_config.h"
#include "devices/device_auth.h"
#include "releases/release_catalog.h"
#include "sessions/session_service.h"
#include "signaling/desk_connections.h"
#include "store/device_store.h"
#include "store/missed_store.h"
#include "store/wol_store.h"

namespace corvane::service {

namespace close {
inline constexpr int kPolicy = 1008;
inline constexpr int kRestarting = 1012;
inline constexpr int kReplaced = 4409;
inline const QString kSignedOut = QStringLiteral("Signed out");
inline const QString kDeskBlocked = QStringLiteral("Desk blocked");
inline const QString kServiceRestarting = QStringLiteral("Service restarting");
}  // namespace close

class SignalingProtocol : public QObject {
    Q_OBJECT
public:
    SignalingProtocol(DeskConnections& desks, SessionService& sessions, DeviceAuth& deviceAuth,
                      DeviceStore& devices, MissedStore& missed, WolStore& wol, Announcements& announcements,
                      const ReleaseCatalog& releases, const Clock& clock, const ServiceConfig& config,
                      const Faults& faults);

    // Closes sockets that never authenticated in time, and drops desks that fell silent.
    void runDue();
    // From now on frames and departures are ignored: the service is going down, and what its
    // sessions become is decided when it starts again.
    void stop();

private:
    void onFrame(SignalingConnection* connection, const QString& text);
    void onGone(SignalingConnection* connection);
    void authenticate(SignalingConnection* connection, const Json& message);
    void handle(SignalingConnection* connection, const std::string& type, const Json& message);
    Json authenticatedMessage(const DeviceRecord& device, const std::string& clientVersion,
                              const std::vector<Json>& answers);
    std::vector<std::string> offeredFeatures() const;
    static void sendError(SignalingConnection* connection, const ApiError& error, const Json& message);

    DeskConnections& desks_;
    SessionService& sessions_;
    DeviceAuth& deviceAuth_;
    DeviceStore& devices_;
    MissedStore& missed_;
    WolStore& wol_;
    Announcements& announcements_;
    const ReleaseCatalog& releases_;
    const Clock& clock_;
    const ServiceConfig& config_;
    const Faults& faults_;
};

}  // namespace corvane::service
