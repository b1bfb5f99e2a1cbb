#include "ui/unattended/sign_in_attempts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/elements/buttons.h"
#include "ui/elements/discard.h"
#include "ui/pages/settings_rows.h"

namespace corvane::ui {

namespace {

TextRole attemptRole(AttemptTone tone) {
    switch (tone) {
        case AttemptTone::Muted:
            return TextRole::Muted;
        case AttemptTone::Warning:
            return TextRole::Warning;
        case AttemptTone::Danger:
            return TextRole::Danger;
    }
    return TextRole::Text;
}

}  // namespace

SignInAttempts::SignInAttempts(std::function<void()> onClear, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sign-in-attempts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    lines_ = new QWidget(this);
    linesLayout_ = new QVBoxLayout(lines_);
    linesLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lines_);
    clear_ = makeButton(ButtonKind::Outlined, QString(), QStringLiteral("clear-lockouts"), this);
    connect(clear_, &QPushButton::clicked, this, [onClear = std::move(onClear)] { onClear(); });
    column->addWidget(clear_, 0, Qt::AlignLeft);
}

void SignInAttempts::render(const std::vector<AttemptLine>& lines, bool clearsLockouts,
                            bool anythingRecorded) {
    setButtonText(*clear_, clearQuestion(clearsLockouts).button);
    clear_->setVisible(anythingRecorded);
    if (lines == shown_) {
        return;
    }
    shown_ = lines;
    while (QLayoutItem* item = linesLayout_->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    for (const AttemptLine& attempt : lines) {
        QLabel* label = line(attempt.key, attemptRole(attempt.tone), lines_);
        label->setText(attempt.text);
        linesLayout_->addWidget(label);
    }
}

}  // namespace corvane::ui
