#pragma once
// What the wake-on-LAN screens need of the desk client: its WakeOnLan to read, the switch and a
// wake of another desk. The desk client hands it to the pages once it owns its WakeOnLan; until
// then the pages show nothing of wake-on-LAN.
#include <QCoroTask>
#include <functional>

#include "account/account_model.h"
#include "wake_on_lan/wake_on_lan.h"

namespace corvane::ui {

struct WakeAccess {
    std::function<const wol::WakeOnLan&()> state;
    std::function<QCoro::Task<>(bool on)> setEnabled;
    // Wakes the desk; connectAfterWake (may be empty) runs once it is online.
    std::function<QCoro::Task<>(AccountDevice device, std::function<QCoro::Task<>()> connectAfterWake)>
        wakeDesk;
};

}  // namespace corvane::ui
