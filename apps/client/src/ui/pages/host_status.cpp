#include "ui/pages/host_status.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "theme/palette.h"
#include "theme/text_role.h"
#include "ui/elements/labelled_icon_button.h"
#include "ui/elements/line_icons.h"
#include "ui/pages/home_view.h"

namespace corvane::ui {

HostStatus::HostStatus(QWidget* parent) : QWidget(parent), text_(new QLabel(this)), time_(new QLabel(this)) {
    setObjectName(QStringLiteral("host-status-line"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    text_->setObjectName(QStringLiteral("host-status"));
    text_->setWordWrap(true);
    setTextRole(*text_, TextRole::Text);
    row->addWidget(text_, 1);
    time_->setObjectName(QStringLiteral("host-status-time"));
    setTextRole(*time_, TextRole::Muted);
    QFont small = time_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    time_->setFont(small);
    row->addWidget(time_);
    dismiss_ = labelledIconButton(
        lineIcon(LineIcon::Close, corvane::palette().accent, 18), QStringLiteral("Dismiss"),
        [this] { emit dismissed(); }, QStringLiteral("host-status-dismiss"), this);
    setTextRole(*dismiss_, TextRole::Accent);
    row->addWidget(dismiss_);
}

void HostStatus::render(const HubView& hub, const QDateTime& now) {
    const auto line = hostStatusLine(hub);
    setVisible(line.has_value());
    if (!line) {
        return;
    }
    if (text_->text() != line->text) {
        text_->setText(line->text);
        // Announced as a live region.
        QAccessibleEvent event(text_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    const bool timed = line->dismissable && hub.hostNoticeAt.has_value();
    time_->setVisible(timed);
    if (timed) {
        time_->setText(noteTime(*hub.hostNoticeAt, now));
    }
    dismiss_->setVisible(line->dismissable);
}

}  // namespace corvane::ui
