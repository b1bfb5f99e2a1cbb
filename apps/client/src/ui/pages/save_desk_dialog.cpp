#include "ui/pages/save_desk_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/desk_id_input.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/save_desk_rules.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

SaveDeskDialog::SaveDeskDialog(OnSave onSave, const QString& entryId, const QString& initialName,
                               const QString& initialDeskId, const QString& ownId,
                               nlohmann::ordered_json savedDesks, QWidget* parent)
    : QDialog(parent),
      onSave_(std::move(onSave)),
      entryId_(entryId),
      ownId_(ownId),
      savedDesks_(std::move(savedDesks)) {
    frameAsCard(*this);
    setObjectName(QStringLiteral("save-desk-dialog"));
    if (parent != nullptr) {
        // A dialog is a window of its own: it takes the main window's colours.
        setPalette(parent->window()->palette());
    }
    setWindowTitle(entryId.isEmpty() ? QStringLiteral("Save a desk") : QStringLiteral("Edit saved desk"));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* title = dialogTitle(windowTitle(), this);
    layout->addWidget(title);

    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    name_ = new QLineEdit(initialName, this);
    name_->setObjectName(QStringLiteral("save-desk-name"));
    name_->setPlaceholderText(QStringLiteral("e.g. Studio workstation"));
    name_->setMaxLength(80);
    setReaderName(*name_, QStringLiteral("Name"));
    nameLabel->setBuddy(name_);
    setTextRole(*nameLabel, TextRole::Text);
    nameErrorLabel_ = new QLabel(this);
    nameErrorLabel_->setObjectName(QStringLiteral("save-desk-name-error"));
    nameErrorLabel_->setWordWrap(true);
    setTextRole(*nameErrorLabel_, TextRole::Danger);
    layout->addWidget(nameLabel);
    layout->addWidget(name_);
    layout->addWidget(nameErrorLabel_);

    auto* idLabel = new QLabel(QStringLiteral("Desk ID"), this);
    deskId_ = new QLineEdit(formatDeskId(initialDeskId), this);
    deskId_->setObjectName(QStringLiteral("save-desk-id"));
    deskId_->setPlaceholderText(QStringLiteral("123 456 789"));
    deskId_->setInputMethodHints(Qt::ImhDigitsOnly);
    setReaderName(*deskId_, QStringLiteral("Desk ID"));
    // Typed or pasted with spaces, dashes or dots, the ID shows as digits in groups of three.
    new DeskIdInputFormatter(*deskId_);
    idLabel->setBuddy(deskId_);
    setTextRole(*idLabel, TextRole::Text);
    layout->addWidget(idLabel);
    layout->addWidget(deskId_);

    // Three lines are kept for the message, so the buttons do not move when it appears.
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("save-desk-error"));
    message_->setWordWrap(true);
    message_->setMinimumHeight(message_->fontMetrics().lineSpacing() * 3);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextRole(*message_, TextRole::Danger);
    layout->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ =
        makeButton(ButtonKind::Text, QStringLiteral("Cancel"), QStringLiteral("save-desk-cancel"), this);
    save_ = makeButton(ButtonKind::Filled, QStringLiteral("Save"), QStringLiteral("save-desk-save"), this);
    // Enter in either field presses the default button, once.
    save_->setDefault(true);
    cancel_->setAutoDefault(false);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] { done(0); });
    connect(save_, &QPushButton::clicked, this, &SaveDeskDialog::submit);
    connect(name_, &QLineEdit::textEdited, this, [this] {
        nameError_.reset();
        render();
    });
    connect(deskId_, &QLineEdit::textEdited, this, [this] {
        idError_.reset();
        render();
    });
    name_->setFocus();
    render();
}

void SaveDeskDialog::submit() {
    if (saving_) {
        return;
    }
    const SaveDeskCheck check = checkSaveDesk(name_->text(), deskId_->text(), ownId_, savedDesks_, entryId_);
    nameError_ = check.nameError;
    idError_ = check.deskIdError;
    failure_.reset();
    if (!check.ok()) {
        render();
        return;
    }
    saving_ = true;
    render();
    [](QPointer<SaveDeskDialog> self, OnSave onSave, SaveDeskCheck check) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await onSave(check.deskId, check.name);
        } catch (const std::exception& error) {
            failure = saveDeskFailureText(error);
        }
        if (self == nullptr) {
            co_return;
        }
        if (!failure) {
            self->done(1);
            co_return;
        }
        self->saving_ = false;
        self->failure_ = failure;
        self->render();
    }(QPointer(this), onSave_, check);
}

void SaveDeskDialog::render() {
    nameErrorLabel_->setText(nameError_.value_or(QString()));
    nameErrorLabel_->setVisible(nameError_.has_value());
    deskId_->setProperty("error", idError_.has_value());
    const QString message = idError_ ? *idError_ : failure_.value_or(QString());
    // The desk-ID error and a refused save share the area, each under its own key.
    message_->setObjectName(idError_ ? QStringLiteral("save-desk-id-error")
                                     : QStringLiteral("save-desk-error"));
    message_->setText(message);
    setReaderName(*message_, message);
    name_->setEnabled(!saving_);
    deskId_->setEnabled(!saving_);
    cancel_->setEnabled(!saving_);
    save_->setEnabled(!saving_);
    setButtonText(*save_, saving_ ? QStringLiteral("Saving…") : QStringLiteral("Save"));
}

}  // namespace corvane::ui
