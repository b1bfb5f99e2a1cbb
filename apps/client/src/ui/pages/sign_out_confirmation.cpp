#include "ui/pages/sign_out_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/dialog_card.h"
#include "ui/host/dialog_wait.h"
#include "ui/shell/shell_state.h"

namespace corvane::ui {

namespace {

QDialog* signOutDialog(const QString& text, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    frameAsCard(*dialog);
    dialog->setObjectName(QStringLiteral("sign-out-dialog"));
    if (parent != nullptr) {
        dialog->setPalette(parent->window()->palette());
    }
    dialog->setWindowTitle(QStringLiteral("Sign out of Corvane?"));
    dialog->setFixedWidth(420);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = dialogTitle(dialog->windowTitle(), dialog);
    layout->addWidget(title);
    auto* body = new QLabel(text, dialog);
    body->setObjectName(QStringLiteral("sign-out-text"));
    body->setWordWrap(true);
    setTextRole(*body, TextRole::Text);
    layout->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel =
        makeButton(ButtonKind::Text, QStringLiteral("Cancel"), QStringLiteral("sign-out-cancel"), dialog);
    auto* confirm = makeButton(ButtonKind::Filled, QStringLiteral("Sign out"),
                               QStringLiteral("confirm-sign-out"), dialog);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    cancel->setFocus();
    return dialog;
}

}  // namespace

QString signOutText(const std::optional<QString>& sessionPeer) {
    const QString rest = QStringLiteral(
        "This desk goes offline and receives no requests until you sign in again. Its desk ID stays the "
        "same.");
    return sessionPeer ? QStringLiteral("Your session with %1 ends. ").arg(*sessionPeer) + rest : rest;
}

void confirmSignOut(ShellState& state, QWidget* parent) {
    QPointer<ShellState> shell(&state);
    QPointer<QWidget> place(parent);
    state.run([shell, place]() -> QCoro::Task<> {
        if (shell == nullptr) {
            co_return;
        }
        QPointer<DeskClient> client(&shell->client());
        const auto peer =
            client->session().has_value() ? std::optional<QString>(client->peerName()) : std::nullopt;
        QPointer<QDialog> dialog(signOutDialog(signOutText(peer), place));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        bool confirmed = false;
        QObject::connect(dialog, &QDialog::accepted, dialog, [&confirmed] { confirmed = true; });
        co_await openAndWait(dialog);
        if (!confirmed || shell == nullptr || client == nullptr) {
            co_return;
        }
        try {
            co_await client->signOut();
        } catch (const std::exception& failure) {
            if (shell != nullptr && client != nullptr) {
                Snack notice;
                notice.text = client->signInErrorText(failure);
                shell->showNotice(notice);
            }
        }
    });
}

}  // namespace corvane::ui
