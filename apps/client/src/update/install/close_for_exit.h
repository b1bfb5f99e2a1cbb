#pragma once
// Before the app quits (for an update, from the tray or from the unattended settings): every
// session of a client and of its tabs ends with "app_closed", or an end already under way is
// waited for, each at most 1.4 s, all at the same time.
#include <QCoroTask>

namespace corvane {
class DeskClient;
}

namespace corvane::update {

QCoro::Task<> closeForExit(DeskClient& client);

}  // namespace corvane::update
