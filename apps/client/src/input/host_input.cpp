#include "input/host_input.h"

#include <algorithm>

#include "core/next_signal.h"
#include "input/helper_failures.h"
#include "input/helper_session.h"
#include "input/input_blocked.h"
#include "input/native_input.h"
#include "input/remote_input_event.h"

namespace corvane {

HostInput::HostInput(NativeInput& native, HelperSession& session, const MonotonicClock& clock,
                     HostInputPort port)
    : native_(native),
      session_(session),
      port_(std::move(port)),
      queue_(clock),
      blocked_(
          clock, [this](const QString& reason) { port_.sendControl(inputBlockedMessage(reason)); },
          [this] { port_.changed(); }) {
    native_.onHold = [this](std::chrono::milliseconds wait) { queue_.helperHolds(wait); };
}

HostInput::~HostInput() {
    native_.onHold = nullptr;
    queue_.clear();
}

QCoro::Task<> HostInput::receiveInput(const json::Json& message, const QString& sessionId) {
    return settle(admit(message, sessionId), sessionId);
}

std::shared_ptr<QueuedInput> HostInput::admit(const json::Json& message, const QString& sessionId) {
    if (!port_.authorizedHost()) {
        return nullptr;
    }
    if (!native_.available()) {
        reportHelperStarting();
        if (!native_.starting()) {
            return nullptr;
        }
    }
    const auto epoch = json::integer(message, "permissionEpoch");
    const auto seq = json::integer(message, "seq");
    const json::Json* value = json::member(message, "event");
    const auto event = value != nullptr ? remoteInputEvent(*value) : std::nullopt;
    if (!epoch || !seq || !event) {
        return nullptr;
    }
    if (!gate_.accept(*epoch, *seq) && !isLateRelease(gate_, queue_, *epoch, *event)) {
        return nullptr;
    }
    port_.noteActivity();
    auto input = std::make_shared<QueuedInput>(sessionId, *seq, *event, gate_.generation());
    if (queue_.add(input, paused()) == InputFate::Queued) {
        startPump();
    }
    return input;
}

QCoro::Task<> HostInput::settle(std::shared_ptr<QueuedInput> input, QString sessionId) {
    if (!input) {
        co_return;
    }
    const std::weak_ptr<int> alive = alive_;
    std::optional<json::Json> result;
    std::exception_ptr failure;
    try {
        result = co_await input->finished();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    if (failure) {
        try {
            judge(failure, sessionId);
        } catch (...) {
            if (port_.messageUnusable) {
                port_.messageUnusable(sessionId, std::current_exception());
            }
        }
    } else if (input->held) {
        report(QStringLiteral("host_confirming"));
    } else if (input->cut) {
        report(QStringLiteral("host_busy"));
    } else if (result) {
        report(blockedReasonFor(*result));
    }
}

QCoro::Task<> HostInput::receiveHeartbeat(QString sessionId) {
    if (!port_.authorizedHost() || !gate_.open()) {
        co_return;
    }
    if (!native_.available()) {
        reportHelperStarting();
        co_return;
    }
    const std::weak_ptr<int> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await session_.heartbeat(sessionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !alive.expired()) {
        judge(failure, sessionId);
    }
}

void HostInput::judge(const std::exception_ptr& failure, const QString& sessionId) {
    if (port_.sessionId() != sessionId) {
        return;
    }
    switch (helperFailureAction(failure)) {
        case HelperFailureAction::Ignore:
            return;
        case HelperFailureAction::StopControl:
            port_.stopRemoteControl(helperFailureText(failure));
            return;
        case HelperFailureAction::Unusable:
            std::rethrow_exception(failure);
    }
}

void HostInput::reportHelperStarting() {
    if (gate_.open() && native_.starting()) {
        blocked_.report(kHostInputStarting);
    }
}

void HostInput::report(const std::optional<QString>& reason) {
    if (reason) {
        blocked_.report(*reason);
    }
}

void HostInput::startPump() {
    if (!pumping_) {
        pump();  // runs on by itself; receiveInput waits for its own input, not for the pump
    }
}

QCoro::Task<> HostInput::pump() {
    pumping_ = true;
    const std::weak_ptr<int> alive = alive_;
    while (queue_.size() > 0) {
        if (native_.starting()) {
            // Input waits for a helper that still starts; one whose start failed takes none (its
            // failure turns control off).
            NextSignal ended(&native_, &NativeInput::startEnded);
            co_await ended.arrival();
            if (alive.expired()) {
                co_return;
            }
            if (!native_.available()) {
                queue_.clear();
            }
            continue;
        }
        // The step may start after this object is gone, when earlier helper operations still run.
        const auto step = [this, alive]() -> QCoro::Task<> {
            if (!alive.expired()) {
                co_await sendNext();
            }
        };
        try {
            co_await session_.locked(step);
        } catch (...) {
            // sendNext settles its input itself; a closed chain ends the pump
        }
        if (alive.expired()) {
            co_return;
        }
    }
    pumping_ = false;
}

QCoro::Task<> HostInput::sendNext() {
    const auto input = queue_.take([this](const QueuedInput& queued) { return isCurrent(queued); }, paused());
    if (!input) {
        co_return;
    }
    try {
        co_await session_.ensureGrant();
        json::Json fields = json::Json::object();
        fields["seq"] = input->seq;
        fields["event"] = input->event;
        const QString type = QStringLiteral("input");
        const json::Json result =
            co_await session_.call(input->sessionId, type, fields, NativeInput::kInputTimeout);
        input->complete(result);
    } catch (...) {
        input->fail(std::current_exception());
    }
}

bool HostInput::isCurrent(const QueuedInput& input) const {
    return port_.sessionId() == input.sessionId && gate_.open() && gate_.generation() == input.generation;
}

HostInput::Pause HostInput::pause(std::optional<QString> sessionId) {
    pauses_.push_back(sessionId);
    if (paused()) {
        queue_.pause();
    }
    port_.changed();
    return Pause(this, std::move(sessionId));
}

bool HostInput::paused() const {
    const auto current = port_.sessionId();
    return std::any_of(pauses_.begin(), pauses_.end(), [&](const std::optional<QString>& entry) {
        return !entry || (current && entry == current);
    });
}

void HostInput::endPause(const std::optional<QString>& sessionId) {
    const auto found = std::find(pauses_.begin(), pauses_.end(), sessionId);
    if (found != pauses_.end()) {
        pauses_.erase(found);
    }
    port_.changed();
}

HostInput::Pause::Pause(HostInput* owner, std::optional<QString> sessionId)
    : owner_(owner), ownerAlive_(owner->alive_), sessionId_(std::move(sessionId)) {}

HostInput::Pause::Pause(Pause&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      ownerAlive_(std::move(other.ownerAlive_)),
      sessionId_(std::move(other.sessionId_)) {}

HostInput::Pause::~Pause() {
    if (owner_ != nullptr && !ownerAlive_.expired()) {
        owner_->endPause(sessionId_);
    }
}

bool HostInput::inputBlockedRecently() const {
    return port_.sessionId().has_value() && blocked_.appWindowBlockedRecently();
}

void HostInput::sessionRequested() {
    gate_ = InputGate();
    queue_.clear();
    session_.forgetGrant();
    blocked_.forgetAppWindow();
}

void HostInput::sessionEnded() {
    gate_.grant(gate_.epoch() + 1, false);
    queue_.clear();
    session_.forgetGrant();
}

}  // namespace corvane
