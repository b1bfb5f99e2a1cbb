#include "loopback_peers.h"

#include <QCoroTask>
#include <vector>

namespace corvane::bench {

using rtc::IceCandidate;
using rtc::PeerConnection;
using rtc::SessionDescription;

namespace {

struct Negotiation {
    bool done = false;
    bool failed = false;
};

QCoro::Task<void> negotiate(PeerConnection* controller, PeerConnection* host, Negotiation* state) {
    try {
        auto creatingOffer = controller->createOffer();
        const SessionDescription offer = co_await std::move(creatingOffer);
        auto settingOffer = controller->setLocalDescription(offer);
        co_await std::move(settingOffer);
        auto applyingOffer = host->setRemoteDescription(offer);
        co_await std::move(applyingOffer);
        auto creatingAnswer = host->createAnswer();
        const SessionDescription answer = co_await std::move(creatingAnswer);
        auto settingAnswer = host->setLocalDescription(answer);
        co_await std::move(settingAnswer);
        auto applyingAnswer = controller->setRemoteDescription(answer);
        co_await std::move(applyingAnswer);
    } catch (...) {
        state->failed = true;
    }
    state->done = true;
}

}  // namespace

LoopbackPeers::LoopbackPeers() {
    // Candidates wait until the negotiation is through, then all go across at once.
    auto pending = std::make_shared<std::vector<std::pair<PeerConnection*, IceCandidate>>>();
    for (auto [from, to] :
         {std::pair(controller.get(), host.get()), std::pair(host.get(), controller.get())}) {
        QObject::connect(from, &PeerConnection::iceCandidate, to, [pending, to = to](IceCandidate candidate) {
            if (to->remoteDescription()) {
                to->addIceCandidate(candidate);
            } else {
                pending->emplace_back(to, candidate);
            }
        });
    }
    pending_ = pending;
}

bool LoopbackPeers::connect(int timeoutMs) {
    Negotiation state;
    auto running = negotiate(controller.get(), host.get(), &state);
    if (!spinUntil([&] { return state.done; }, timeoutMs) || state.failed) {
        return false;
    }
    for (auto& [to, candidate] : *pending_) {
        to->addIceCandidate(candidate);
    }
    pending_->clear();
    return spinUntil(
        [&] {
            return controller->state() == rtc::PeerState::Connected &&
                   host->state() == rtc::PeerState::Connected;
        },
        timeoutMs);
}

void LoopbackPeers::close() {
    bool closed = false;
    auto closeBoth = [this, &closed]() -> QCoro::Task<void> {
        auto closingController = controller->close();
        co_await std::move(closingController);
        auto closingHost = host->close();
        co_await std::move(closingHost);
        closed = true;
    };
    auto closing = closeBoth();
    spinUntil([&] { return closed; }, 10000);
}

}  // namespace corvane::bench
