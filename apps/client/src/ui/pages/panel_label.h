#pragma once
// The small, letter-spaced label at the top of a Home panel ("THIS DESK", "CONNECT TO A DESK").
#include <QLabel>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"

namespace corvane::ui {

inline QLabel* panelLabel(const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setBold(true);
    label->setFont(small);
    setTextRole(*label, TextRole::Muted);
    return label;
}

// Latin capitals are letter-spaced; spacing would pull apart the joined letters of Devanagari.
inline void setPanelLabelText(QLabel& label, const QString& text) {
    QFont font = label.font();
    bool latin = true;
    for (const QChar c : text) {
        latin = latin && c.unicode() < 0x0250;
    }
    font.setLetterSpacing(QFont::AbsoluteSpacing, latin ? 1.2 : 0);
    label.setFont(font);
    label.setText(text);
}

}  // namespace corvane::ui
