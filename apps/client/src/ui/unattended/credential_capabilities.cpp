#include "ui/unattended/credential_capabilities.h"

#include <QPointer>
#include <functional>

#include "desk/desk_client.h"
#include "ui/host/capability_dialog.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"

namespace corvane::ui {

QCoro::Task<std::optional<QStringList>> askCredentialCapabilities(QWidget* parent, DeskClient& client,
                                                                  QString title, QStringList initial) {
    std::optional<QString> note;
    if (client.remoteControlLive()) {
        note = pausedInputText();
    }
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
