#include "ui/wake/wake_view.h"

#include <QDateTime>

#include "wire/formatting.h"

namespace corvane::ui {

WolCardView wolCardView(bool enabled, const QString& status, bool reported,
                        std::optional<std::chrono::milliseconds> lastSent) {
    WolCardView view;
    if (enabled && !status.isEmpty()) {
        view.status = status;
        view.statusRole =
            reported && status.startsWith(QStringLiteral("On:")) ? TextRole::Accent : TextRole::Warning;
    }
    if (lastSent) {
        const QString at =
            QDateTime::fromMSecsSinceEpoch(lastSent->count(), Qt::UTC).toString(Qt::ISODateWithMs);
        view.lastHelped = QStringLiteral("This desk last sent a wake signal for your account at %1.")
                              .arg(formatSessionTime(at.toStdString()));
    }
    return view;
}

bool wakeActionShows(const WakeFacts& facts, const AccountDevice& device,
                     const std::optional<wol::DeskWake>& wake) {
    return facts.accountsOn && facts.signedIn && (device.wakeable() || wake.has_value());
}

std::optional<QString> connectWakeNote(const AccountDevice& device) {
    if (!device.wakeable()) {
        return std::nullopt;
    }
    const QString name = device.name.isEmpty() ? QStringLiteral("This desk") : device.name;
    return name + QStringLiteral(" is offline. Wake-on-LAN is on for it.");
}

WakeActionView wakeActionView(const WakeFacts& facts, const AccountDevice& device,
                              const std::optional<wol::DeskWake>& wake, bool connectsAfterWake) {
    WakeActionView view;
    const bool busy = wake && wol::isBusy(wake->phase);
    view.buttonShown = device.wakeable() && !(wake && wake->phase == wol::WakePhase::Online);
    if (busy) {
        view.label = QStringLiteral("Waking…");
    } else {
        view.label = connectsAfterWake ? QStringLiteral("Wake up and connect") : QStringLiteral("Wake up");
    }
    view.enabled = view.buttonShown && facts.online && !busy && !(connectsAfterWake && facts.inSession);
    if (wake) {
        view.text = wake->text;
        switch (wake->phase) {
            case wol::WakePhase::Online:
                view.textRole = TextRole::Accent;
                break;
            case wol::WakePhase::Failed:
            case wol::WakePhase::Refused:
            case wol::WakePhase::StillOffline:
                view.textRole = TextRole::Warning;
                break;
            case wol::WakePhase::Asking:
            case wol::WakePhase::Sending:
            case wol::WakePhase::Sent:
                view.textRole = TextRole::Muted;
                break;
        }
    }
    return view;
}

}  // namespace corvane::ui
