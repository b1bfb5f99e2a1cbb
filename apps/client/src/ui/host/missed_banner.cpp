#include "ui/host/missed_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/host_style.h"

namespace corvane::ui {

namespace {

constexpr qsizetype kShownMissed = 5;

}  // namespace

MissedBanner::MissedBanner(DeskClient& client, QWidget* parent) : QFrame(parent), client_(client) {
    setObjectName(QStringLiteral("missed-banner"));
    const Palette& p = corvane::palette();
    // Amber at about 12 % over the window's background.
    setStyleSheet(hostSheet(p, QColor(0xD9, 0xC5, 0x8E, 0x1F), QStringLiteral("QFrame#missed-banner")) +
                  QStringLiteral("QFrame#missed-banner { border-radius: 8px; }"));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::Bell, amber(p), 24, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("missed-heading"));
    heading_->setWordWrap(true);
    QFont semibold = heading_->font();
    semibold.setWeight(QFont::DemiBold);
    heading_->setFont(semibold);
    column->addWidget(heading_);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(2);
    column->addLayout(lines_);
    layout->addLayout(column, 1);
    auto* dismiss = new QPushButton(corvane::tr(QStringLiteral("Dismiss")), this);
    dismiss->setObjectName(QStringLiteral("missed-dismiss"));
    setReaderName(*dismiss, dismiss->text());
    connect(dismiss, &QPushButton::clicked, this, [this] { client_.dismissMissed(); });
    layout->addWidget(dismiss, 0, Qt::AlignTop);
    connect(&client_, &DeskClient::changed, this, &MissedBanner::rebuild);
    rebuild();
}

void MissedBanner::rebuild() {
    showMissed(client_.missed());
}

void MissedBanner::showMissed(const QList<MissedRequest>& missed) {
    setVisible(!missed.isEmpty());
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (missed.isEmpty()) {
        return;
    }
    heading_->setText(missedHeading(missed.size()));
    const qsizetype first = qMax<qsizetype>(0, missed.size() - kShownMissed);
    auto addLine = [this](const QString& text, const QString& name) {
        auto* line = new QLabel(text, this);
        line->setObjectName(name);
        line->setWordWrap(true);
        setHostTextRole(line, HostTextRole::Muted);
        QFont small = line->font();
        small.setPixelSize(13);
        line->setFont(small);
        lines_->addWidget(line);
    };
    for (qsizetype i = first; i < missed.size(); ++i) {
        addLine(missedLine(missed[i]), QStringLiteral("missed-line"));
    }
    if (first > 0) {
        addLine(QStringLiteral("and %1 earlier.").arg(first), QStringLiteral("missed-earlier"));
    }
}

}  // namespace corvane::ui
