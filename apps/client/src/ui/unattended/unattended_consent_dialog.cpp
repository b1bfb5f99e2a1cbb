#include "ui/unattended/unattended_consent_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/dialog_guards.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/consent_lines.h"
#include "ui/unattended/dialog_parts.h"

namespace corvane::ui {

UnattendedConsentDialog::UnattendedConsentDialog(QWidget* parent, const QString& confirmLabel, bool pauseNote)
    : QDialog(parent) {
    QVBoxLayout* layout = frameDialog(*this, QStringLiteral("unattended-consent-dialog"),
                                      QStringLiteral("Allow unattended access?"), LineIcon::ShieldCrossed,
                                      corvane::palette().warningColor);
    auto* lines = new ConsentLines(this);
    layout->addWidget(lines);
    if (pauseNote) {
        addPausedInputNote(*layout, *this);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel =
        dialogButton(QStringLiteral("consent-cancel"), QStringLiteral("Cancel"), false, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* enable = dialogButton(QStringLiteral("consent-enable"), confirmLabel, true, this);
    enable->setEnabled(false);
    connect(lines, &ConsentLines::changed, enable, &QPushButton::setEnabled);
    connect(enable, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(enable);
    layout->addLayout(buttons);
}

QCoro::Task<bool> confirmUnattendedConsent(QWidget* parent, DeskClient& client, QString confirmLabel) {
    QPointer<QDialog> dialog = new UnattendedConsentDialog(parent, confirmLabel, client.remoteControlLive());
    std::function<QCoro::Task<>()> ask = [dialog]() -> QCoro::Task<> {
        if (dialog) {
            co_await openAndWait(dialog);
        }
    };
    co_await client.pauseRemoteInputWhile(ask, knownSessionId(client));
    const bool confirmed = dialog && dialog->result() == QDialog::Accepted;
    if (dialog) {
        dialog->deleteLater();
    }
    co_return confirmed;
}

}  // namespace corvane::ui
