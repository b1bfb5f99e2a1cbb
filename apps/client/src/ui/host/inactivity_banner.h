#pragma once
// The countdown to the end of a session nobody is using, with "Keep session".
#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <optional>

class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class InactivityBanner : public QFrame {
    Q_OBJECT
public:
    InactivityBanner(DeskClient& client, QWidget* parent = nullptr);
    // Another client came on screen: the countdown is that client's from now on.
    void setClient(DeskClient& client);

    // Shows the countdown to that time, or nothing. The client's deadline replaces it at its next
    // change.
    void showUntil(std::optional<QDateTime> endsAt);

private:
    void rebuild();
    void tick();

    QPointer<DeskClient> client_;
    QMetaObject::Connection clientLink_;
    std::optional<QDateTime> endsAt_;
    QLabel* countdown_;
    QPushButton* keep_;
    QTimer ticker_;
};

}  // namespace corvane::ui
