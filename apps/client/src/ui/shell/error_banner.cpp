#include "ui/shell/error_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "locale/language.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"

namespace corvane::ui {

ErrorBanner::ErrorBanner(QWidget* parent) : QFrame(parent), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("error-banner"));
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 6);
    text_->setObjectName(QStringLiteral("error-text"));
    text_->setWordWrap(true);
    setTextRole(*text_, TextRole::Danger);
    row->addWidget(text_, 1);
    dismiss_ = makeButton(ButtonKind::Text, QStringLiteral("Dismiss"), QStringLiteral("error-dismiss"), this);
    connect(dismiss_, &QPushButton::clicked, this, &ErrorBanner::dismissed);
    row->addWidget(dismiss_);
    hide();
}

void ErrorBanner::setError(const QString& text) {
    text_->setText(text);
    setVisible(!text.isEmpty());
}

}  // namespace corvane::ui
