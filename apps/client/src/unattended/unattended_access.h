#pragma once
// What a desk client keeps of a session's unattended access: the running sign-in or enrolment
// exchange on the host, and the controller's sign-in. DeskClient routes to it
// (desk_client_unattended*.cpp); the settings they use are UnattendedSettings.
#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <memory>
#include <optional>

#include "unattended/admission.h"
#include "unattended/auth_exchange.h"
#include "unattended/controller_sign_in.h"

namespace corvane {

struct EnrollCandidate {
    QString deviceId;
    QString publicId;
    QString name;
    QString publicKey;
    QString fingerprint() const;
};

struct UnattendedAccess {
    UnattendedAccess();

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
