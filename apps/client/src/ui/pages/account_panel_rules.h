#pragma once
// What the account panel says about the account's other devices and about two-step sign-in.
#include <QString>
#include <optional>

#include "account/account_model.h"
#include "ui/elements/line_icons.h"

namespace corvane::ui {

// The picture before a device's row: a phone, a globe or a desktop computer.
LineIcon deviceIcon(const QString& platform);
QString deviceTitle(const AccountDevice& device);
// Desk ID, platform, state and, while not online, when it was last seen; joined by " · ".
QString deviceSubtitle(const AccountDevice& device);
// The one line shown instead of device rows: why they could not be listed, or that there are
// none; none when rows are shown.
std::optional<QString> devicesLine(const QString& devicesError, bool noOtherDevices);
// enabled: whether two-step sign-in is on, none while not yet known.
QString twoStepText(std::optional<bool> enabled, const QString& consoleAddress);

}  // namespace corvane::ui
