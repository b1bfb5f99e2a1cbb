#include "ui/session/file_actions.h"

#include <QPushButton>

#include "locale/language.h"
#include "ui/elements/buttons.h"
#include "ui/session/file_block_rules.h"
#include "ui/session/flow_row.h"

namespace corvane::ui {

FileActions::FileActions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("file-actions"));
    new FlowRow(8, 6, this);
}

QPushButton* FileActions::addButton(const QString& key, const QString& text) {
    QPushButton* button = makeButton(ButtonKind::Outlined, text, key, this);
    layout()->addWidget(button);
    return button;
}

void FileActions::show(const FileBlockView& view) {
    for (QPushButton* old : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    if (view.offerWaiting) {
        connect(addButton(QStringLiteral("file-accept"), corvane::tr(QStringLiteral("Accept file"))),
                &QPushButton::clicked, this, [this] { emit answered(true); });
        connect(addButton(QStringLiteral("file-decline"), corvane::tr(QStringLiteral("Decline"))),
                &QPushButton::clicked, this, [this] { emit answered(false); });
        if (view.acceptAll) {
            QPushButton* all = addButton(QStringLiteral("file-accept-all"), acceptAllLabel(view.partner));
            all->setToolTip(acceptAllTooltip(view.partner));
            connect(all, &QPushButton::clicked, this, &FileActions::acceptAll);
        }
    }
    if (view.transferRunning) {
        connect(addButton(QStringLiteral("file-cancel"), corvane::tr(QStringLiteral("Cancel transfer"))),
                &QPushButton::clicked, this, &FileActions::cancelled);
    }
    if (view.saveWaiting) {
        connect(addButton(QStringLiteral("file-save-again"), corvane::tr(QStringLiteral("Save again"))),
                &QPushButton::clicked, this, &FileActions::saveAgain);
        connect(addButton(QStringLiteral("file-discard"), corvane::tr(QStringLiteral("Discard"))),
                &QPushButton::clicked, this, &FileActions::discarded);
    }
}

}  // namespace corvane::ui
