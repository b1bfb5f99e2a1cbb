#include "ui/host/dialog_lines.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/elements/dialog_card.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {

constexpr int kTextWidth = 420;

}  // namespace

QLabel* dialogHeading(const QString& title, QWidget& dialog) {
    return dialogTitle(title, &dialog);
}

QString pausedInputText() {
    return QStringLiteral(
        "Remote keyboard and mouse are paused while this is open, so only someone at this computer can "
        "answer it.");
}

QLabel* addPausedInputNote(QVBoxLayout& layout, QWidget& dialog) {
    auto* note = new QLabel(pausedInputText(), &dialog);
    note->setWordWrap(true);
    note->setFixedWidth(kTextWidth);
    setHostTextRole(note, HostTextRole::Warning);
    QFont small = note->font();
    small.setPixelSize(13);
    note->setFont(small);
    layout.addSpacing(12);
    layout.addWidget(note);
    return note;
}

}  // namespace corvane::ui
