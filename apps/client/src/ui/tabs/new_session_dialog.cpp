#include "ui/tabs/new_session_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/desk_id_input.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/elements/text_field.h"

namespace corvane::ui {

NewSessionDialog::NewSessionDialog(Refusal refusal, QWidget* parent)
    : QDialog(parent), refusal_(std::move(refusal)) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("new-session-dialog"));
    if (parent != nullptr) {
        setPalette(parent->window()->palette());
    }
    setWindowTitle(QStringLiteral("New session"));
    setMaximumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* title = dialogTitle(windowTitle(), this);
    layout->addWidget(title);
    auto* intro =
        new QLabel(QStringLiteral("Connect to another desk in a new tab. Your other sessions go on."), this);
    intro->setWordWrap(true);
    setTextRole(*intro, TextRole::Muted);
    layout->addWidget(intro);

    auto* idLabel = new QLabel(QStringLiteral("Desk ID"), this);
    setTextRole(*idLabel, TextRole::Text);
    deskId_ = new TextField(QStringLiteral("new-session-id"), QStringLiteral("123 456 789"), this);
    QLineEdit& edit = deskId_->edit();
    setReaderName(edit, QStringLiteral("Desk ID"));
    edit.setInputMethodHints(Qt::ImhDigitsOnly);
    idLabel->setBuddy(&edit);
    new DeskIdInputFormatter(edit);
    connect(&edit, &QLineEdit::textEdited, this, [this] { deskId_->setError(std::nullopt); });
    connect(&edit, &QLineEdit::returnPressed, this, &NewSessionDialog::submit);
    layout->addWidget(idLabel);
    layout->addWidget(deskId_);

    unattended_ = new QCheckBox(QStringLiteral("Unattended"), this);
    unattended_->setObjectName(QStringLiteral("new-session-unattended"));
    setReaderName(*unattended_, QStringLiteral("Unattended"));
    const QString subtitle =
        QStringLiteral("No one needs to be there; uses this device's trusted key or the password.");
    setReaderDescription(*unattended_, subtitle);
    layout->addWidget(unattended_);
    auto* note = new QLabel(subtitle, this);
    note->setWordWrap(true);
    setTextRole(*note, TextRole::Muted);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel =
        makeButton(ButtonKind::Text, QStringLiteral("Cancel"), QStringLiteral("new-session-cancel"), this);
    QPushButton* go = makeButton(ButtonKind::Filled, QStringLiteral("Connect"),
                                 QStringLiteral("new-session-connect"), this);
    go->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(go, &QPushButton::clicked, this, &NewSessionDialog::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    edit.setFocus();
}

QString NewSessionDialog::deskId() const {
    return deskId_->edit().text();
}

bool NewSessionDialog::unattended() const {
    return unattended_->isChecked();
}

void NewSessionDialog::submit() {
    const std::optional<QString> error = refusal_(deskId(), unattended());
    deskId_->setError(error);
    if (!error) {
        accept();
    }
}

}  // namespace corvane::ui
