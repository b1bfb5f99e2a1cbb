#include "ui/update/announcement_banner.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/update/banner_strip.h"

namespace corvane::ui {

namespace {

QString levelName(AnnouncementLevel level) {
    switch (level) {
        case AnnouncementLevel::Warning:
            return QStringLiteral("warning");
        case AnnouncementLevel::Maintenance:
            return QStringLiteral("maintenance");
        case AnnouncementLevel::Info:
            break;
    }
    return QStringLiteral("info");
}

}  // namespace

AnnouncementBanner::AnnouncementBanner(std::function<std::optional<Announcement>()> shown,
                                       std::function<void()> learnMore, std::function<void()> dismiss,
                                       QWidget* parent)
    : QWidget(parent),
      shown_(std::move(shown)),
      learnMore_(std::move(learnMore)),
      dismiss_(std::move(dismiss)) {
    setObjectName(QStringLiteral("announcement-banner"));
    setReaderName(*this, QStringLiteral("Announcement"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    strip_ = new BannerStrip(QStringLiteral("announcement-text"), this);
    setTextRole(*strip_->text(), TextRole::Text);
    layout->addWidget(strip_);
    rebuild();
}

void AnnouncementBanner::rebuild() {
    const auto shown = shown_();
    setVisible(shown.has_value());
    if (!shown) {
        shownId_.clear();
        return;
    }
    const Palette& p = corvane::palette();
    const qreal ratio = devicePixelRatioF();
    strip_->setObjectName(QStringLiteral("announcement-") + levelName(shown->level));
    if (shown->level == AnnouncementLevel::Info) {
        strip_->setColours(p.surfacePanel, p.surfaceBorder);
        strip_->setIcon(lineIconPixmap(LineIcon::Information, p.muted, 22, ratio));
    } else {
        QColor tint = p.warningColor;
        tint.setAlphaF(0.12);
        strip_->setColours(tint, p.surfaceBorder);
        strip_->setIcon(
            lineIconPixmap(shown->level == AnnouncementLevel::Warning ? LineIcon::Warning : LineIcon::Tool,
                           p.warningColor, 22, ratio));
    }
    const QString key = shown->id + u'|' + shown->text + u'|' + QString::number(shown->link.has_value());
    if (key == shownId_) {
        return;
    }
    shownId_ = key;
    strip_->text()->setText(shown->text);
    setReaderName(*strip_->text(), shown->text);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    QList<QPushButton*> actions;
    if (shown->link) {
        QPushButton* more = makeButton(ButtonKind::Text, QStringLiteral("Learn more"),
                                       QStringLiteral("announcement-link"), strip_);
        connect(more, &QPushButton::clicked, this, [this] { learnMore_(); });
        actions << more;
    }
    QPushButton* close = makeButton(ButtonKind::Text, QString(), QStringLiteral("announcement-dismiss"),
                                    strip_, QIcon(lineIconPixmap(LineIcon::Close, p.muted, 18, ratio)));
    setReaderName(*close, QStringLiteral("Dismiss"));
    close->setToolTip(QStringLiteral("Dismiss"));
    connect(close, &QPushButton::clicked, this, [this] { dismiss_(); });
    strip_->setControls(actions, close);
}

}  // namespace corvane::ui
