#include "ui/pages/settings_rows.h"

#include "ui/elements/reader_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane::ui {

QLabel* panelTitle(const QString& key, QWidget* parent) {
    auto* title = new QLabel(parent);
    title->setObjectName(key);
    QFont big = title->font();
    big.setPointSizeF(20 * 0.75);
    big.setBold(true);
    title->setFont(big);
    title->setWordWrap(true);
    setTextRole(*title, TextRole::Text);
    return title;
}

QLabel* line(const QString& key, TextRole role, QWidget* parent) {
    auto* text = new QLabel(parent);
    text->setObjectName(key);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(*text, role);
    return text;
}

SwitchRow addSwitchRow(QVBoxLayout& layout, const QString& key, QWidget* parent) {
    SwitchRow row{new QCheckBox(parent), line(key + QStringLiteral("-subtitle"), TextRole::Muted, parent)};
    row.toggle->setObjectName(key);
    row.toggle->setCursor(Qt::PointingHandCursor);
    layout.addWidget(row.toggle);
    layout.addWidget(row.subtitle);
    return row;
}

void setSwitchTexts(const SwitchRow& row, const QString& title, const QString& subtitle) {
    row.toggle->setText(title);
    setReaderName(*row.toggle, title);
    setReaderDescription(*row.toggle, subtitle);
    row.subtitle->setText(subtitle);
}

}  // namespace corvane::ui
