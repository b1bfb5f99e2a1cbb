#pragma once
// The connect panel of Home: the desk ID field, the Attended/Unattended choice and its
// explanation, the Connect button, the status row (or the wait counting down), and while the own
// request waits its countdown and "Cancel request".
#include <functional>

#include "ui/elements/card.h"
#include "ui/pages/home_view.h"

class QLabel;
class QPushButton;

namespace corvane::ui {

class CountdownText;
class TextField;

class ConnectPanel : public Card {
    Q_OBJECT
public:
    // The wait text for the typed desk and mode now; empty when none.
    using WaitText = std::function<QString()>;

    explicit ConnectPanel(QWidget* parent = nullptr);
    void render(const HubView& hub, const ConnectInput& input, const std::optional<QString>& error,
                WaitText waitText);
    TextField& field() const { return *field_; }
    // Puts the wake-on-LAN help in its place: after the status row, before "Download".
    void placeWakeHelp(QWidget* help);
    void retranslate();

signals:
    void submitted(const QString& text);
    void edited(const QString& text);
    void modeChosen(bool unattended);
    void cancelRequest();
    void download();

private:
    void renderStatus(const HubView& hub, const ConnectInput& input, WaitText waitText);
    void renderStatusIcon(const StatusRow& row);

    QLabel* label_;
    TextField* field_;
    QPushButton* attended_;
    QPushButton* unattended_;
    QLabel* explanation_;
    QPushButton* connect_;
    QLabel* updateReason_;
    QWidget* statusRow_;
    QLabel* statusIcon_;
    QLabel* status_;
    CountdownText* wait_;
    QPushButton* download_;
    CountdownText* requestCountdown_;
    QPushButton* cancel_;
    bool unattendedShown_ = false;
    int wakeSlot_ = 0;
};

}  // namespace corvane::ui
