#pragma once
// Before the app quits (for an update, from the tray or from the unattended settings): every
// session of a client and of its tabs ends with "app_closed", or an end already under way is
// waited for, each at most 1.4 s, all at the same time.
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <vector>

namespace corvane::update {

// What the quitting needs of one client (the hub or a tab). Each answer is false once the client
// is gone.
struct ClosingClient {
    std::function<bool()> hasSession;
    std::function<bool()> ending;
    // Starts the end of its session with the given reason.
    std::function<void(const QString& reason)> end;
    // Calls back, in the receiver's lifetime, after every change of the client.
    std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> callback)> onChanged;
};

QCoro::Task<> closeForExit(std::vector<ClosingClient> clients);

}  // namespace corvane::update
