#pragma once
// The host's conversation with its input helper during a live session: grants, heartbeats,
// inputs and revocations run one at a time through one chain (the helper lock), the helper's
// grant follows the session's permission epoch, and a recoverable refusal is healed by one fresh
// grant and one more try.
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "corvane/async/serial_chain.h"
#include "corvane/json/strict.h"
#include "input/native_input.h"

namespace corvane {

// What the desk client tells the helper session.
struct HelperSessionPort {
    // The current session's id; none without a session (or one without an id).
    std::function<std::optional<QString>()> sessionId;
    // The session's permission epoch.
    std::function<std::int64_t()> sessionEpoch;
    // This desk hosts the session and the host is authorised.
    std::function<bool()> authorizedHost;
    // The host's input gate is open.
    std::function<bool()> gateOpen;
    // The screen chosen for control, sent with every grant when set.
    std::function<std::optional<QString>()> displayId;
    // Asks the system's consent before a grant where the helper needs one; may be empty.
    std::function<QCoro::Task<>()> ensurePortalConsent;
    // Empties the host input queue (every revocation does).
    std::function<void()> clearQueue;
};

class HelperSession {
public:
    HelperSession(NativeInput& native, HelperSessionPort port) : native_(native), port_(std::move(port)) {}
    HelperSession(const HelperSession&) = delete;
    HelperSession& operator=(const HelperSession&) = delete;

    // Runs the operation after every earlier one; passes on its result or failure. Pass a named
    // callable.
    template <typename Operation>
    auto locked(Operation operation) -> decltype(operation()) {
        return lock_.run(std::move(operation));
    }

    // Grants again when the session's epoch moved since the last grant (host, authorised, gate
    // open, helper available). Not locked: callers inside a locked operation use it.
    QCoro::Task<> ensureGrant();
    // A fresh grant under a higher helper epoch. A refusal fails with GrantRefused.
    QCoro::Task<> grant();
    // Empties the host input queue and, through the lock, takes the helper's grant back; a
    // failed revocation closes the helper. No grant stands afterwards.
    QCoro::Task<> revoke();
    // One request of the session (its id and the helper epoch first, then the fields), with one
    // fresh grant and one more try after a recoverable refusal while the session and the open
    // gate are still the same. Not locked.
    QCoro::Task<json::Json> call(QString sessionId, QString type, json::Json fields,
                                 std::chrono::milliseconds timeout = NativeInput::kRequestTimeout);
    // The helper's heartbeat for the session, through the lock. One heartbeat at a time waits for
    // the lock or the helper; one that arrives meanwhile is folded into it (it would tell the
    // helper the same thing), so a partner's flood of heartbeats queues no work.
    QCoro::Task<> heartbeat(QString sessionId);

    // The epoch the helper sees; raised before every grant, never reset.
    std::int64_t helperEpoch() const { return helperEpoch_; }
    // The session's epoch at the last grant; -1 while no grant stands.
    std::int64_t grantedEpoch() const { return grantedEpoch_; }
    // A session was requested or ended, or remote control stopped: no grant stands.
    void forgetGrant() { grantedEpoch_ = -1; }

private:
    json::Json request(const QString& sessionId, const json::Json& fields) const;

    NativeInput& native_;
    HelperSessionPort port_;
    SerialChain lock_;
    // A heartbeat waits for the lock or the helper; shared with it, which may outlive this session.
    std::shared_ptr<bool> heartbeatUnderway_ = std::make_shared<bool>(false);
    std::int64_t helperEpoch_ = 0;
    std::int64_t grantedEpoch_ = -1;
};

}  // namespace corvane
