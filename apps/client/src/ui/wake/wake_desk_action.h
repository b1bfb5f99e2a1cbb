#pragma once
// The wake action under an account desk that sleeps: the "Wake up" button and the line that
// follows the wake until the desk is online.
#include <QWidget>
#include <functional>

#include "ui/run_action.h"
#include "ui/wake/wake_access.h"
#include "ui/wake/wake_view.h"

class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// The client's facts the wake action depends on, read from it.
WakeFacts wakeFactsOf(const DeskClient& client);

class WakeDeskAction : public QWidget {
    Q_OBJECT
public:
    // connectAfterWake (may be empty) runs once the woken desk is online.
    WakeDeskAction(WakeAccess access, RunAction run, AccountDevice device,
                   std::function<QCoro::Task<>()> connectAfterWake, QWidget* parent = nullptr);
    // Whether a page places the action under this desk.
    static bool shows(const WakeAccess& access, const WakeFacts& facts, const AccountDevice& device);
    void render(const WakeFacts& facts, const AccountDevice& device);

private:
    WakeAccess access_;
    RunAction run_;
    AccountDevice device_;
    std::function<QCoro::Task<>()> connectAfterWake_;
    QPushButton* button_;
    QLabel* text_;
};

}  // namespace corvane::ui
