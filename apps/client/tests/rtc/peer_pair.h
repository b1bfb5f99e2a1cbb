#pragma once
// Two peer connections of one process wired to each other as the session wires them over the
// service: candidates held until the remote description is set, the controller's offer, the host's
// answer. The hooks let a test change a description on its way, as a party in the middle could.
#include <QCoreApplication>
#include <functional>
#include <memory>
#include <vector>

#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "rtc/peer_connection.h"

namespace corvane::rtc::testing {

class PeerPair {
public:
    explicit PeerPair(const PeerConfiguration& configuration = {})
        : controller(std::make_unique<PeerConnection>(configuration)),
          host(std::make_unique<PeerConnection>(configuration)) {
        wire(*controller, *host, hostRemoteSet_, hostPending_);
        wire(*host, *controller, controllerRemoteSet_, controllerPending_);
    }

    // Offer, answer and the candidates that waited; the rewrites see each description on its way.
    QCoro::Task<void> negotiate(std::function<QString(QString)> rewriteOffer = {},
                                std::function<QString(QString)> rewriteAnswer = {}) {
        auto creatingOffer = controller->createOffer();
        SessionDescription offer = co_await std::move(creatingOffer);
        auto settingOffer = controller->setLocalDescription(offer);
        co_await std::move(settingOffer);
        if (rewriteOffer) {
            offer.sdp = rewriteOffer(offer.sdp);
        }
        auto applyingOffer = host->setRemoteDescription(offer);
        co_await std::move(applyingOffer);
        hostRemoteSet_ = true;
        flush(*host, hostPending_);
        auto creatingAnswer = host->createAnswer();
        SessionDescription answer = co_await std::move(creatingAnswer);
        auto settingAnswer = host->setLocalDescription(answer);
        co_await std::move(settingAnswer);
        if (rewriteAnswer) {
            answer.sdp = rewriteAnswer(answer.sdp);
        }
        auto applyingAnswer = controller->setRemoteDescription(answer);
        co_await std::move(applyingAnswer);
        controllerRemoteSet_ = true;
        flush(*controller, controllerPending_);
    }

    bool bothConnected() const {
        return controller->state() == PeerState::Connected && host->state() == PeerState::Connected;
    }

    std::unique_ptr<PeerConnection> controller;
    std::unique_ptr<PeerConnection> host;

private:
    static void wire(PeerConnection& from, PeerConnection& to, bool& remoteSet,
                     std::vector<IceCandidate>& pending) {
        QObject::connect(&from, &PeerConnection::iceCandidate, &to,
                         [&to, &remoteSet, &pending](IceCandidate c) {
                             if (remoteSet) {
                                 to.addIceCandidate(c);
                             } else {
                                 pending.push_back(c);
                             }
                         });
    }
    static void flush(PeerConnection& to, std::vector<IceCandidate>& pending) {
        for (const IceCandidate& candidate : pending) {
            to.addIceCandidate(candidate);
        }
        pending.clear();
    }

    bool hostRemoteSet_ = false;
    bool controllerRemoteSet_ = false;
    std::vector<IceCandidate> hostPending_;
    std::vector<IceCandidate> controllerPending_;
};

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "rtc_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

}  // namespace corvane::rtc::testing
