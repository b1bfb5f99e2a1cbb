#include "unattended/login_entry.h"

#include "platform/autostart.h"
#include "wire/user_message.h"

namespace corvane::unattended {

QString checkLoginEntry(Autostart& autostart) {
    try {
        switch (autostart.state()) {
            case AutostartState::stale:
                autostart.enable();
                return {};
            case AutostartState::missing:
                return QStringLiteral(
                    "The login entry is missing, so Corvane will not start when you log in. Turn this off "
                    "and on again to restore it.");
            case AutostartState::disabled:
                return QStringLiteral("Your desktop's startup settings have turned this login entry off.");
            case AutostartState::ok:
                return {};
        }
    } catch (const std::exception& e) {
        return QStringLiteral("The login entry could not be checked: ") + userMessage(e);
    }
    return {};
}

}  // namespace corvane::unattended
