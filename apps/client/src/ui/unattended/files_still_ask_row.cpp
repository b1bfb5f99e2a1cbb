#include "ui/unattended/files_still_ask_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/elements/buttons.h"
#include "ui/host/host_style.h"
#include "ui/unattended/dialog_parts.h"

namespace corvane::ui {

FilesStillAskRow::FilesStillAskRow(const QString& key, std::function<void()> onReview, QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* line =
        wrappedLine(QStringLiteral("Files sent here still wait for someone at this desk to accept them "
                                   "(saved before files could go to Downloads without asking)."),
                    this, HostTextRole::Warning, 13);
    row->addWidget(line, 1);
    QPushButton* review =
        makeButton(ButtonKind::Text, QStringLiteral("Review permissions"), key + "-review", this);
    connect(review, &QPushButton::clicked, this, [onReview = std::move(onReview)] { onReview(); });
    row->addWidget(review, 0, Qt::AlignTop);
}

}  // namespace corvane::ui
