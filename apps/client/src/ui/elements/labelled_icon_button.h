#pragma once
// An icon button whose label is both its tooltip and its accessible name, so a screen reader
// reads the label once. Without an action the button shows disabled.
#include <QIcon>
#include <QSize>
#include <QString>
#include <functional>

class QToolButton;
class QWidget;

namespace corvane::ui {

QToolButton* labelledIconButton(const QIcon& icon, const QString& label, std::function<void()> onPressed,
                                const QString& key, QWidget* parent, QSize size = QSize(20, 20));

}  // namespace corvane::ui
