#include "ui/unattended/credential_capabilities.h"

#include <QPointer>
#include <functional>

#include "desk/desk_client.h"
#include "ui/host/capability_dialog.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/unattended_dialog_rules.h"

namespace corvane::ui {

QCoro::Task<std::optional<QStringList>> askCredentialCapabilities(QWidget* parent, DeskClient& client,
                                                                  QString title, QStringList initial,
                                                                  QString credentialKey) {
    HostedSession session;
    session.hosts = client.session().has_value() && client.host();
    session.unattended = client.sessionUnattended();
    session.admittedBy = client.unattendedGrantKey();
    session.peerName = client.peerName();
    const std::optional<QString> note =
        capabilityNote(sessionEndingNotice(session, credentialKey), client.remoteControlLive());
    QPointer<QDialog> dialog =
        new CapabilityDialog(parent, title, initial, note, QStringLiteral("Save"), nullptr);
    std::function<QCoro::Task<>()> ask = [dialog] { return waitForDialog(dialog); };
    co_await client.pauseRemoteInputWhile(ask);
    std::optional<QStringList> answer;
    if (dialog) {
        answer = static_cast<CapabilityDialog*>(dialog.data())->answer();
        dialog->deleteLater();
    }
    co_return answer;
}

}  // namespace corvane::ui
