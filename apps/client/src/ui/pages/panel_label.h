#pragma once
// The small, letter-spaced label at the top of a Home panel ("THIS DESK", "CONNECT TO A DESK").
#include <QLabel>

#include "ui/elements/buttons.h"
#include "ui/elements/text_role.h"

namespace corvane::ui {

inline QLabel* panelLabel(const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setBold(true);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(small);
    setTextRole(*label, TextRole::Muted);
    return label;
}

}  // namespace corvane::ui
