#include "ui/pages/connect_wake_help.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desk/desk_client.h"
#include "theme/text_role.h"
#include "ui/elements/reader_text.h"
#include "ui/pages/settings_rows.h"
#include "ui/wake/wake_desk_action.h"
#include "ui/wake/wake_view.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

ConnectWakeHelp::ConnectWakeHelp(WakeAccess access, RunAction run, ConnectTo connectTo, QWidget* parent)
    : QWidget(parent), access_(std::move(access)), run_(std::move(run)), connectTo_(std::move(connectTo)) {
    setObjectName(QStringLiteral("connect-wake"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    note_ = line(QStringLiteral("connect-wake-note"), TextRole::Muted, this);
    column_->addWidget(note_);
    hide();
}

void ConnectWakeHelp::render(const DeskClient& hub, const QString& typed) {
    const WakeFacts facts = wakeFactsOf(hub);
    std::optional<AccountDevice> device;
    if (!hub.session()) {
        device = hub.accountDeskById(normalizeDeskId(typed));
        if (device && !WakeDeskAction::shows(access_, facts, *device)) {
            device.reset();
        }
    }
    if (!device || device->deviceId != actionDevice_) {
        // The action belongs to one desk: another desk gets an action of its own.
        delete action_;
        action_ = nullptr;
        actionDevice_.clear();
    }
    setVisible(device.has_value());
    if (!device) {
        return;
    }
    const std::optional<QString> note = connectWakeNote(*device);
    note_->setText(note.value_or(QString()));
    setReaderName(*note_, note.value_or(QString()));
    note_->setVisible(note.has_value());
    if (action_ == nullptr) {
        // The connect waits for the woken desk even when this help has gone meanwhile.
        action_ = new WakeDeskAction(
            access_, run_, *device,
            [connectTo = connectTo_, deskId = device->publicId]() -> QCoro::Task<> {
                co_await connectTo(deskId);
            },
            this);
        actionDevice_ = device->deviceId;
        column_->addWidget(action_);
    }
    action_->render(facts, *device);
}

}  // namespace corvane::ui
