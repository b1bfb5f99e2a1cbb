#include "ui/update/banner_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/update/update_controls.h"
#include "ui/update/update_view.h"

namespace corvane::ui {

BannerStrip::BannerStrip(const QString& textKey, QWidget* parent) : QFrame(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(4);
    row_ = new QHBoxLayout;
    row_->setSpacing(12);
    icon_ = new QLabel(this);
    row_->addWidget(icon_, 0, Qt::AlignVCenter);
    text_ = new QLabel(this);
    text_->setObjectName(textKey);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row_->addWidget(text_, 1);
    column->addLayout(row_);
    secondRow_ = new QHBoxLayout;
    secondRow_->addStretch(1);
    column->addLayout(secondRow_);
    extra_ = new QVBoxLayout;
    extra_->setSpacing(4);
    column->addLayout(extra_);
}

void BannerStrip::setColours(const QColor& background, const QColor& border) {
    setStyleSheet(
        QStringLiteral(
            "corvane--ui--BannerStrip { background: %1; border: none; border-bottom: 1px solid %2; }")
            .arg(background.name(QColor::HexArgb), border.name(QColor::HexArgb)));
}

void BannerStrip::setIcon(const QPixmap& icon) {
    icon_->setPixmap(icon);
}

void BannerStrip::setControls(const QList<QPushButton*>& actions, QPushButton* dismiss) {
    for (QPushButton* old : actions_) {
        retireControl(old);
    }
    if (dismiss_ != nullptr) {
        retireControl(dismiss_);
    }
    actions_ = actions;
    dismiss_ = dismiss;
    place();
}

void BannerStrip::place() {
    QList<QPushButton*> controls = actions_;
    if (dismiss_ != nullptr) {
        controls << dismiss_;
    }
    const bool wrap =
        controlsWrap(width(), static_cast<int>(actions_.size()),
                     dismiss_ != nullptr && !dismiss_->text().isEmpty(), static_cast<int>(controls.size()));
    QHBoxLayout* target = wrap ? secondRow_ : row_;
    for (QPushButton* control : controls) {
        row_->removeWidget(control);
        secondRow_->removeWidget(control);
        target->addWidget(control, 0, Qt::AlignVCenter);
    }
}

void BannerStrip::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) {
        place();
    }
}

}  // namespace corvane::ui
