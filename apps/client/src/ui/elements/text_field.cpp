#include "ui/elements/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "theme/text_role.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

TextField::TextField(const QString& key, const QString& hint, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), error_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edit_->setObjectName(key);
    edit_->setProperty("textRole", QString::fromLatin1(roleName(TextRole::Text)));
    setHint(hint);
    layout->addWidget(edit_);
    error_->setObjectName(key + QStringLiteral("-error"));
    error_->setWordWrap(true);
    setTextRole(*error_, TextRole::Danger);
    error_->setMaximumHeight(error_->fontMetrics().lineSpacing() * 3 + 2);
    error_->hide();
    layout->addWidget(error_);
}

void TextField::setHint(const QString& hint) {
    edit_->setPlaceholderText(hint);
    setReaderName(*edit_, hint);
}

void TextField::setError(const std::optional<QString>& error) {
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    setReaderDescription(*edit_, error.value_or(QString()));
}

std::optional<QString> TextField::error() const {
    if (error_->isHidden()) {
        return std::nullopt;
    }
    return error_->text();
}

}  // namespace corvane::ui
