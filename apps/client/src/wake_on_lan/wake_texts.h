#pragma once
// The lines the wake-on-LAN roles show: the target's ready line and the steps of waking a desk.
#include <QString>
#include <exception>

#include "wake_on_lan/wol_target.h"

namespace corvane::wol {

// "On: adapter 00:11:22:33:44:55 on 192.168.1.0/24."
QString wolReadyText(const WolTarget& target);

QString wakeSendingText(const QString& helper);
QString wakeSentText(const QString& helper);
// The helper's reason: "socket_error", "not_sent", "bad_request" or anything else.
QString wakeFailedText(const QString& helper, const QString& reason);
QString wakeNoAnswerText(const QString& helper);
QString wakeOnlineText(const QString& name);
QString wakeStillOfflineText(const QString& name);

// Why the service did not take a wake request.
QString wakeErrorText(std::exception_ptr error);

}  // namespace corvane::wol
