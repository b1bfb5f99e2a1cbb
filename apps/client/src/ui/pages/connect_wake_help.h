#pragma once
// The wake-on-LAN help of the connect panel: while the typed desk ID is that of another desk of
// the signed-in account that sleeps, the line saying so and the wake action, which connects to
// that desk once it is online.
#include <QCoroTask>
#include <QWidget>
#include <functional>

#include "ui/run_action.h"
#include "ui/wake/wake_access.h"

class QLabel;
class QVBoxLayout;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class WakeDeskAction;

class ConnectWakeHelp : public QWidget {
    Q_OBJECT
public:
    // Asks for a session with a desk ID as the connect panel does.
    using ConnectTo = std::function<QCoro::Task<>(QString deskId)>;

    ConnectWakeHelp(WakeAccess access, RunAction run, ConnectTo connectTo, QWidget* parent = nullptr);
    // Follows the hub and the text of the desk ID field.
    void render(const DeskClient& hub, const QString& typed);

private:
    WakeAccess access_;
    RunAction run_;
    ConnectTo connectTo_;
    QVBoxLayout* column_;
    QLabel* note_;
    WakeDeskAction* action_ = nullptr;
    QString actionDevice_;
};

}  // namespace corvane::ui
