#include "ui/pages/history_entry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/settings_rows.h"

namespace corvane::ui {

HistoryEntry::HistoryEntry(const HistoryRow& row, std::function<void(QString, bool)> onConnect,
                           QWidget* parent)
    : Card(QStringLiteral("history-entry"), parent) {
    auto* first = new QHBoxLayout;
    auto* title = new QLabel(row.title, this);
    title->setObjectName(QStringLiteral("history-title"));
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    setTextRole(*title, TextRole::Text);
    first->addWidget(title, 1);
    auto* state = line(QStringLiteral("history-state"), TextRole::Muted, this);
    state->setText(row.state);
    first->addWidget(state);
    body()->addLayout(first);
    auto* when = line(QStringLiteral("history-when"), TextRole::Muted, this);
    when->setText(row.when);
    body()->addWidget(when);
    if (!row.peerDeskId.isEmpty()) {
        auto* peer = line(QStringLiteral("history-peer"), TextRole::Muted, this);
        peer->setText(row.peerDeskId);
        body()->addWidget(peer);
    }
    if (!row.endText.isEmpty()) {
        auto* reason = line(QStringLiteral("history-reason"), TextRole::Text, this);
        reason->setText(row.endText);
        body()->addWidget(reason);
    }
    if (row.connectAgainId && onConnect) {
        auto* again = makeButton(ButtonKind::Text, QStringLiteral("Connect again"),
                                 QStringLiteral("history-connect-again"), this,
                                 lineIcon(LineIcon::Retry, corvane::palette().accent));
        setReaderName(*again, QStringLiteral("Connect again — ") + row.title);
        const QString deskId = *row.connectAgainId;
        const bool unattended = row.connectAgainUnattended;
        connect(again, &QPushButton::clicked, this,
                [onConnect, deskId, unattended] { onConnect(deskId, unattended); });
        body()->addWidget(again, 0, Qt::AlignLeft);
    }
}

}  // namespace corvane::ui
