#pragma once
// What a desk client keeps of unattended access: the host's policy, store and authenticator, this
// device's identity, the running sign-in or enrolment exchange on the host, and the controller's
// sign-in. DeskClient routes to it (desk_client_unattended*.cpp).
#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/autostart.h"
#include "unattended/admission.h"
#include "unattended/auth_exchange.h"
#include "unattended/authenticator.h"
#include "unattended/controller_sign_in.h"
#include "unattended/device_identity.h"
#include "unattended/policy.h"
#include "unattended/unattended_store.h"

namespace corvane {

struct EnrollCandidate {
    QString deviceId;
    QString publicId;
    QString name;
    QString publicKey;
    QString fingerprint() const;
};

struct UnattendedAccess {
    UnattendedAccess(platform::SecureStore& secrets, Autostart* autostart);

    unattended::UnattendedPolicy policy;
    unattended::UnattendedStore store;
    unattended::UnattendedAuthenticator authenticator;
    std::optional<unattended::DeviceIdentity> identity;
    QString identityProblem;
    QString error;
    bool policyUnreadable = false;
    int policyRetries = 0;
    QTimer policyRetryTimer;
    std::unique_ptr<Autostart> ownAutostart;  // when the setup named none
    Autostart& autostart;
    QString autostartProblem;

    // Host.
    std::optional<unattended::UnattendedDecision> decision;
    std::shared_ptr<unattended::HostAuthSession> hostAuth;
    QTimer authTimer;
    std::shared_ptr<unattended::HostAuthSession> enrollAuth;
    std::optional<EnrollCandidate> enrollCandidate;
    QTimer enrollTimer;
    QString enrollStatus;
    QHash<QString, QDateTime> authenticatedSent;

    // Controller.
    unattended::ControllerSignIn signIn;
};

}  // namespace corvane
