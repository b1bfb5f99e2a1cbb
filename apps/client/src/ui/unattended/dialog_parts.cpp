#include "ui/unattended/dialog_parts.h"

#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_lines.h"

namespace corvane::ui {

QVBoxLayout* frameDialog(QDialog& dialog, const QString& key, const QString& title, LineIcon icon,
                         const QColor& iconColour) {
    frameAsCard(dialog);
    dialog.setObjectName(key);
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    const Palette& p = corvane::palette();
    dialog.setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#") + key));
    auto* layout = new QVBoxLayout(&dialog);
    auto* picture = new QLabel(&dialog);
    picture->setPixmap(lineIconPixmap(icon, iconColour, 32, dialog.devicePixelRatioF()));
    layout->addWidget(picture);
    QLabel* heading = dialogHeading(title, dialog);
    heading->setFixedWidth(kUnattendedDialogWidth);
    layout->addWidget(heading);
    return layout;
}

QLabel* wrappedLine(const QString& text, QWidget* parent, HostTextRole role, int pixelSize) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFixedWidth(kUnattendedDialogWidth);
    setHostTextRole(label, role);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

QLabel* errorLine(const QString& key, QWidget* parent) {
    auto* line = wrappedLine(QString(), parent);
    line->setObjectName(key);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(corvane::palette().danger.name()));
    line->hide();
    return line;
}

void showError(QLabel& line, const QString& text) {
    line.setText(text);
    setReaderName(line, text);
    line.setVisible(!text.isEmpty());
}

QLineEdit* secretField(const QString& key, const QString& label, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    field->setPlaceholderText(label);
    setReaderName(*field, label);
    setReaderDescription(*field, QStringLiteral("Hidden text"));
    field->setEchoMode(QLineEdit::Password);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setFixedWidth(kUnattendedDialogWidth);
    return field;
}

void addLabelledField(QVBoxLayout& layout, QWidget* field, const QString& label) {
    auto* caption = new QLabel(label, field->parentWidget());
    caption->setBuddy(field);
    layout.addWidget(caption);
    layout.addWidget(field);
}

QWidget* wrappingCode(const QString& text, const QString& key, const QString& accessibleName, int width,
                      QWidget* parent) {
    auto* shown = new QPlainTextEdit(text, parent);
    shown->setObjectName(key);
    setReaderName(*shown, accessibleName);
    shown->setReadOnly(true);
    shown->setFrameShape(QFrame::NoFrame);
    shown->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    shown->setWordWrapMode(QTextOption::WrapAnywhere);
    shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shown->setStyleSheet(
        QStringLiteral("background: transparent; color: %1;").arg(corvane::palette().textColor.name()));
    shown->setFixedWidth(width);
    // A monospace face: every character is as wide as the next, so the lines are known in advance.
    const QFontMetrics metrics(shown->font());
    const int margin = static_cast<int>(shown->document()->documentMargin());
    const int perLine = std::max(1, (width - 2 * margin - 4) / metrics.horizontalAdvance(QLatin1Char('M')));
    const int lines = std::max(1, static_cast<int>((text.size() + perLine - 1) / perLine));
    shown->setFixedHeight(lines * metrics.lineSpacing() + 2 * margin + 4);
    return shown;
}

QPushButton* dialogButton(const QString& key, const QString& text, bool filled, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    setReaderName(*button, text);
    button->setAutoDefault(false);
    if (filled) {
        button->setProperty("primary", true);
    }
    return button;
}

}  // namespace corvane::ui
