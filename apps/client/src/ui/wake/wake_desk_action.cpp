#include "ui/wake/wake_desk_action.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "theme/palette.h"
#include "ui/elements/buttons.h"
#include "ui/elements/line_icons.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/settings_rows.h"

namespace corvane::ui {

namespace {

std::optional<wol::DeskWake> wakeOf(const WakeAccess& access, const QString& deviceId) {
    const auto& wakes = access.state().wakes();
    const auto it = wakes.constFind(deviceId);
    return it == wakes.constEnd() ? std::nullopt : std::optional(*it);
}

}  // namespace

WakeFacts wakeFactsOf(const DeskClient& client) {
    return {.accountsOn = client.accountsOn(),
            .signedIn = client.signedIn(),
            .online = client.online(),
            .inSession = client.session().has_value()};
}

WakeDeskAction::WakeDeskAction(WakeAccess access, RunAction run, AccountDevice device,
                               std::function<QCoro::Task<>()> connectAfterWake, QWidget* parent)
    : QWidget(parent),
      access_(std::move(access)),
      run_(std::move(run)),
      device_(std::move(device)),
      connectAfterWake_(std::move(connectAfterWake)) {
    setObjectName(QStringLiteral("wake-") + device_.deviceId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    button_ = makeButton(ButtonKind::Text, QString(), QStringLiteral("wake-button-") + device_.deviceId, this,
                         lineIcon(LineIcon::Power, corvane::palette().accent));
    column->addWidget(button_, 0, Qt::AlignLeft);
    text_ = line(QStringLiteral("wake-text-") + device_.deviceId, TextRole::Muted, this);
    QFont small = text_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    text_->setFont(small);
    column->addWidget(text_);
    connect(button_, &QPushButton::clicked, this, [this] {
        auto wakeDesk = access_.wakeDesk;
        run_([wakeDesk, device = device_, then = connectAfterWake_]() -> QCoro::Task<> {
            co_await wakeDesk(device, then);
        });
    });
}

bool WakeDeskAction::shows(const WakeAccess& access, const WakeFacts& facts, const AccountDevice& device) {
    return access.state && wakeActionShows(facts, device, wakeOf(access, device.deviceId));
}

void WakeDeskAction::render(const WakeFacts& facts, const AccountDevice& device) {
    device_ = device;
    const WakeActionView view =
        wakeActionView(facts, device, wakeOf(access_, device.deviceId), static_cast<bool>(connectAfterWake_));
    button_->setVisible(view.buttonShown);
    const QString name = device.name.isEmpty() ? corvane::tr(QStringLiteral("This desk")) : device.name;
    setButtonText(*button_, corvane::tr(view.label), corvane::tr(view.label) + QStringLiteral(" — ") + name);
    button_->setEnabled(view.enabled);
    const QString shown = text_->isHidden() ? QString() : text_->text();
    text_->setText(view.text.value_or(QString()));
    setReaderName(*text_, view.text.value_or(QString()));
    text_->setVisible(view.text.has_value());
    setTextRole(*text_, view.textRole);
    if (view.text && *view.text != shown && QAccessible::isActive()) {
        // Announced as a live region.
        QAccessibleEvent event(text_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace corvane::ui
