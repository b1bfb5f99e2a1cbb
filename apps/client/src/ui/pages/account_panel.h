#pragma once
// The Settings page's account card: without an account, a way to sign in; signed in, the
// account's address, its other devices, signing out, the two-step sign-in status and deleting the
// account. It keeps nothing of its own and is rebuilt from the hub.
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/elements/card.h"
#include "ui/run_action.h"
#include "ui/wake/wake_access.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class WakeDeskAction;

class AccountPanel : public Card {
    Q_OBJECT
public:
    // onSignOut asks first and then signs out; onDelete opens the account deletion dialog.
    AccountPanel(DeskClient& client, std::function<void()> onSignOut, std::function<void()> onDelete,
                 QWidget* parent = nullptr);
    void render();
    // The wake action under each sleeping device, from the moment the client hands over its
    // WakeOnLan.
    void setWakeOnLan(WakeAccess access, RunAction run);

private:
    QWidget* signedOutPart();
    QWidget* signedInPart();
    void renderDevices();
    // The devices and which of them have a wake action, so the rows are rebuilt when that changes.
    QString devicesKey(const QList<AccountDevice>& devices) const;

    DeskClient& client_;
    std::function<void()> onSignOut_;
    std::function<void()> onDelete_;
    QWidget* signedOut_;
    QWidget* signedIn_;
    QLabel* email_;
    QLabel* devicesLine_;
    QWidget* deviceRows_;
    QVBoxLayout* deviceLayout_;
    QString shownDevices_;
    std::optional<WakeAccess> wake_;
    RunAction run_;
    QList<WakeDeskAction*> wakeActions_;
    QPushButton* signOut_;
    QLabel* twoStep_;
    QPushButton* delete_;
};

}  // namespace corvane::ui
