#include "ui/update/update_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "theme/text_role.h"
#include "ui/elements/reader_text.h"

namespace corvane::ui {

namespace {

constexpr int kSteps = 1000;

}  // namespace

void UpdateProgressLines::show(bool progressBar, const std::optional<double>& progress,
                               const std::optional<QString>& reason) const {
    bar->setVisible(progressBar);
    if (progressBar) {
        if (progress) {
            bar->setRange(0, kSteps);
            bar->setValue(static_cast<int>(*progress * kSteps));
        } else {
            bar->setRange(0, 0);
        }
    }
    blocked->setVisible(reason.has_value());
    blocked->setText(reason.value_or(QString()));
}

UpdateProgressLines addUpdateProgressLines(const QString& name, QWidget& parent, QVBoxLayout& layout) {
    UpdateProgressLines lines;
    lines.bar = new QProgressBar(&parent);
    lines.bar->setObjectName(name + QStringLiteral("-progress"));
    setReaderName(*lines.bar, QStringLiteral("Update progress"));
    lines.bar->setTextVisible(false);
    lines.bar->setMaximumHeight(6);
    layout.addWidget(lines.bar);
    lines.blocked = new QLabel(&parent);
    lines.blocked->setObjectName(name + QStringLiteral("-blocked-reason"));
    lines.blocked->setWordWrap(true);
    setTextRole(*lines.blocked, TextRole::Muted);
    layout.addWidget(lines.blocked);
    return lines;
}

}  // namespace corvane::ui
