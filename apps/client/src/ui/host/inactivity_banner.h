#pragma once
// The countdown to the end of a session nobody is using, with "Keep session".
#include <QDateTime>
#include <QFrame>
#include <QTimer>
#include <optional>

class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// When the session ends for inactivity; none while no end is near. This desk keeps no inactivity
// limit yet, so it is always none.
std::optional<QDateTime> inactivityEndsAt(const DeskClient& client);

class InactivityBanner : public QFrame {
    Q_OBJECT
public:
    InactivityBanner(DeskClient& client, QWidget* parent = nullptr);

    // Shows the countdown to that time, or nothing.
    void showUntil(std::optional<QDateTime> endsAt);

private:
    void rebuild();
    void tick();

    DeskClient& client_;
    std::optional<QDateTime> endsAt_;
    QLabel* countdown_;
    QPushButton* keep_;
    QTimer ticker_;
};

}  // namespace corvane::ui
