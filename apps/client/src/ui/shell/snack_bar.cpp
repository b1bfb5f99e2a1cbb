#include "ui/shell/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/labelled_icon_button.h"

namespace corvane::ui {

SnackBar::SnackBar(QWidget* parent) : QFrame(parent), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("snack-bar"));
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    text_->setWordWrap(true);
    setTextRole(*text_, TextRole::Text);
    row->addWidget(text_, 1);
    action_ = makeButton(ButtonKind::Text, QString(), QStringLiteral("snack-action"), this);
    connect(action_, &QPushButton::clicked, this, [this] {
        const auto action = onAction_;
        dismiss();
        if (action) {
            action();
        }
    });
    row->addWidget(action_);
    close_ = labelledIconButton(
        QIcon(), QStringLiteral("Close"), [this] { dismiss(); }, QStringLiteral("snack-close"), this);
    setTextRole(*close_, TextRole::Text);
    row->addWidget(close_);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SnackBar::dismiss);
    hide();
}

void SnackBar::present(const Snack& snack) {
    dismiss();
    text_->setObjectName(snack.key);
    text_->setText(snack.text);
    setButtonText(*action_, snack.action.value_or(QString()));
    action_->setVisible(snack.action.has_value());
    onAction_ = snack.onAction;
    close_->setVisible(snack.closeButton);
    session_ = snack.session;
    timer_.start(snack.milliseconds);
    show();
    raise();
}

void SnackBar::dismiss() {
    timer_.stop();
    if (isHidden()) {
        return;
    }
    hide();
    emit closed(session_);
}

QString SnackBar::text() const {
    return text_->text();
}

}  // namespace corvane::ui
