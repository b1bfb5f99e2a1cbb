#pragma once
// The Settings page's account card: without an account, a way to sign in; signed in, the
// account's address, its other devices, signing out, the two-step sign-in status and deleting the
// account. It keeps nothing of its own and is rebuilt from the hub.
#include <QWidget>
#include <functional>

#include "ui/elements/card.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class AccountPanel : public Card {
    Q_OBJECT
public:
    // onSignOut asks first and then signs out; onDelete opens the account deletion dialog.
    AccountPanel(DeskClient& client, std::function<void()> onSignOut, std::function<void()> onDelete,
                 QWidget* parent = nullptr);
    void render();

private:
    QWidget* signedOutPart();
    QWidget* signedInPart();
    void renderDevices();

    DeskClient& client_;
    std::function<void()> onSignOut_;
    std::function<void()> onDelete_;
    QWidget* signedOut_;
    QWidget* signedIn_;
    QLabel* email_;
    QLabel* devicesLine_;
    QWidget* deviceRows_;
    QVBoxLayout* deviceLayout_;
    QPushButton* signOut_;
    QLabel* twoStep_;
    QPushButton* delete_;
};

}  // namespace corvane::ui
