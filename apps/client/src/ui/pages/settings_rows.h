#pragma once
// The pieces the Settings panels are made of: a panel title, a wrapped line in a text role, and a
// switch with its title and the sentence under it.
#include <QString>

#include "theme/text_role.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace corvane::ui {

QLabel* panelTitle(const QString& key, QWidget* parent);
QLabel* line(const QString& key, TextRole role, QWidget* parent);

// A switch: the title is its label and accessible name, the subtitle (muted, wrapped) its
// description, shown under it.
struct SwitchRow {
    QCheckBox* toggle;
    QLabel* subtitle;
};
SwitchRow addSwitchRow(QVBoxLayout& layout, const QString& key, QWidget* parent);
void setSwitchTexts(const SwitchRow& row, const QString& title, const QString& subtitle);

}  // namespace corvane::ui
