#pragma once
// What the wake-on-LAN card of Settings and the wake action under an account desk show, as
// functions of the client's facts and the wake-on-LAN state.
#include <QString>
#include <chrono>
#include <optional>

#include "account/account_model.h"
#include "theme/text_role.h"
#include "wake_on_lan/wake_on_lan.h"

namespace corvane::ui {

// The card's lines under its switch.
struct WolCardView {
    std::optional<QString> status;  // shown only while on and not empty
    TextRole statusRole = TextRole::Warning;
    std::optional<QString> lastHelped;  // once this desk sent a wake signal for the account
};
WolCardView wolCardView(bool enabled, const QString& status, bool reported,
                        std::optional<std::chrono::milliseconds> lastSent);

// The client's facts the wake action depends on.
struct WakeFacts {
    bool accountsOn = false;
    bool signedIn = false;
    bool online = false;
    bool inSession = false;
};

// Whether a page places the wake action under this account desk.
bool wakeActionShows(const WakeFacts& facts, const AccountDevice& device,
                     const std::optional<wol::DeskWake>& wake);

struct WakeActionView {
    bool buttonShown = false;
    QString label;
    bool enabled = false;
    std::optional<QString> text;  // the wake's line
    TextRole textRole = TextRole::Muted;
};
// The line of the connect panel for a typed desk of the account that sleeps: "<name> is offline.
// Wake-on-LAN is on for it." ("This desk" for a desk without a name); none unless it can be woken.
std::optional<QString> connectWakeNote(const AccountDevice& device);

WakeActionView wakeActionView(const WakeFacts& facts, const AccountDevice& device,
                              const std::optional<wol::DeskWake>& wake, bool connectsAfterWake);

}  // namespace corvane::ui
