#include "ui/elements/card.h"

#include <QVBoxLayout>

namespace corvane::ui {

Card::Card(const QString& key, QWidget* parent) : QFrame(parent), body_(new QVBoxLayout(this)) {
    setObjectName(key);
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    body_->setContentsMargins(20, 18, 20, 18);
    body_->setSpacing(10);
}

}  // namespace corvane::ui
