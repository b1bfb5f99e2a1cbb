#pragma once
// The host's answer to an attended request: the chosen screen (and sound) captured, remote input
// asked of the helper, the grant recorded in the slot, and the consent posted to the service. A
// capture finished for a request that is gone is let go at once. The rest of the client is reached
// through the port.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "session/capabilities.h"
#include "session_slot/end_options.h"

namespace corvane {

class SessionSlot;

// What the desk client provides.
struct ConsentPort {
    using Json = nlohmann::ordered_json;

    // A POST to the service on this desk's credentials.
    std::function<QCoro::Task<Json>(QString path, Json body)> post;
    // The service refuses this version.
    std::function<bool()> updateRequired;
    // This computer's sound can be captured.
    std::function<bool()> canShareAudio;
    // Captures the chosen display (and sound when asked); answers whether sound came with it.
    std::function<QCoro::Task<bool>(std::optional<QString> displayId, bool audio)> capture;
    // Lets go of a capture made for the session id when nobody asks for it any more.
    std::function<void(const QString& sessionId)> releaseCapture;
    // A capture waiting for its session is let go.
    std::function<void()> dropPendingCapture;
    // Asks the input helper for remote input when the person chose it; answers whether it may.
    std::function<QCoro::Task<bool>(bool chosen)> consentControl;
    std::function<QStringList()> localCapabilities;
    std::function<void(const QString&)> localNotify;
    std::function<QCoro::Task<>(QString reason, EndOptions options)> end;
};

class HostConsent : public QObject {
public:
    using Json = nlohmann::ordered_json;

    HostConsent(SessionSlot& slot, ConsentPort port);

    // The host's answer to the pending request (a session id other than the pending one, or no
    // pending request, does nothing).
    QCoro::Task<> consent(bool accept, std::optional<QString> sessionId, ConsentChoice choice,
                          std::optional<QString> displayId);

private:
    SessionSlot& slot_;
    ConsentPort port_;
};

}  // namespace corvane
