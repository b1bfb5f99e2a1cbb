#include "ui/host/inactivity_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/host/host_style.h"
#include "ui/host/host_texts.h"

namespace corvane::ui {

InactivityBanner::InactivityBanner(DeskClient& client, QWidget* parent) : QFrame(parent), client_(&client) {
    setObjectName(QStringLiteral("inactivity-banner"));
    const Palette& p = corvane::palette();
    setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QFrame#inactivity-banner")) +
                  QStringLiteral("QFrame#inactivity-banner { border: 1px solid %1; border-radius: 8px; }")
                      .arg(p.warningColor.name()));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::Timer, p.warningColor, 20, devicePixelRatioF()));
    layout->addWidget(icon);
    countdown_ = new QLabel(this);
    countdown_->setObjectName(QStringLiteral("inactivity-countdown"));
    setHostTextRole(countdown_, HostTextRole::Normal);
    layout->addWidget(countdown_, 1);
    keep_ = new QPushButton(corvane::tr(QStringLiteral("Keep session")), this);
    keep_->setObjectName(QStringLiteral("keep-session"));
    setReaderName(*keep_, keep_->text());
    connect(keep_, &QPushButton::clicked, this, [this] {
        if (client_ != nullptr) {
            client_->keepSession();
        }
    });
    layout->addWidget(keep_);
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, &InactivityBanner::tick);
    clientLink_ = connect(client_.data(), &DeskClient::changed, this, &InactivityBanner::rebuild);
    rebuild();
}

void InactivityBanner::setClient(DeskClient& client) {
    disconnect(clientLink_);
    client_ = &client;
    clientLink_ = connect(client_.data(), &DeskClient::changed, this, &InactivityBanner::rebuild);
    rebuild();
}

void InactivityBanner::rebuild() {
    showUntil(client_ != nullptr ? client_->inactivityEndsAt() : std::nullopt);
}

void InactivityBanner::showUntil(std::optional<QDateTime> endsAt) {
    endsAt_ = endsAt;
    setVisible(endsAt_.has_value());
    if (endsAt_ && !ticker_.isActive()) {
        ticker_.start();
    }
    tick();
}

void InactivityBanner::tick() {
    if (!endsAt_) {
        ticker_.stop();
        return;
    }
    const std::chrono::milliseconds left(QDateTime::currentDateTimeUtc().msecsTo(*endsAt_));
    const QString text = inactivityWarningText(left);
    countdown_->setText(text);
    setReaderName(*countdown_, text);
    if (left.count() <= 0) {
        ticker_.stop();
    }
}

}  // namespace corvane::ui
