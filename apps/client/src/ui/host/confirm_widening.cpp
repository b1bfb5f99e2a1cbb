#include "ui/host/confirm_widening.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/dialog_guards.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {

QDialog* wideningDialog(QWidget* parent, DeskClient& client, const QString& message, const QString& title,
                        const QString& confirm, bool paused) {
    auto* dialog = new QDialog(parent);
    frameAsCard(*dialog);
    dialog->setObjectName(QStringLiteral("widening-confirm"));
    dialog->setModal(true);
    const Palette& p = corvane::palette();
    dialog->setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#widening-confirm")));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(dialogHeading(title, *dialog));
    auto* body = new QLabel(message, dialog);
    body->setWordWrap(true);
    body->setFixedWidth(420);
    layout->addWidget(body);
    if (paused) {
        addPausedInputNote(*layout, *dialog);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(corvane::tr(QStringLiteral("Cancel")), dialog);
    cancel->setObjectName(QStringLiteral("widening-cancel"));
    setReaderName(*cancel, cancel->text());
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* allow = new QPushButton(confirm, dialog);
    allow->setObjectName(QStringLiteral("widening-allow"));
    setReaderName(*allow, confirm);
    allow->setProperty("primary", true);
    QObject::connect(allow, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(allow);
    layout->addLayout(buttons);
    // Bound to the session it asks about: it closes with no answer when that session goes.
    const std::optional<QString> asked = knownSessionId(client);
    QObject::connect(&client, &DeskClient::changed, dialog, [dialog, &client, asked] {
        if (dialog->isVisible() && knownSessionId(client) != asked) {
            dialog->reject();
        }
    });
    return dialog;
}

QCoro::Task<> askInto(QPointer<QDialog> dialog, std::shared_ptr<bool> answer) {
    if (!dialog) {
        co_return;
    }
    co_await openAndWait(dialog);
    if (dialog) {
        *answer = dialog->result() == QDialog::Accepted;
        dialog->deleteLater();
    }
}

}  // namespace

QCoro::Task<bool> confirmWidening(QWidget* parent, DeskClient& client, QString message, QString title,
                                  bool always, QString confirm) {
    const bool live = client.remoteControlLive();
    if (!live && !always) {
        co_return true;
    }
    QPointer<DeskClient> guard(&client);
    const std::optional<QString> asked = knownSessionId(client);
    QPointer<QDialog> dialog = wideningDialog(parent, client, message, title, confirm, live);
    auto answer = std::make_shared<bool>(false);
    if (live && asked) {
        std::function<QCoro::Task<>()> ask = [dialog, answer] { return askInto(dialog, answer); };
        co_await client.pauseRemoteInputWhile(ask, asked);
    } else {
        co_await askInto(dialog, answer);
    }
    if (dialog) {
        dialog->deleteLater();
    }
    co_return *answer&& guard&& knownSessionId(*guard) == asked;
}

}  // namespace corvane::ui
